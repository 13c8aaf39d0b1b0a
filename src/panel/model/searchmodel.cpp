/*
 * Holds one collection's index and outline and runs a search in steps. Accept checks the keyword,
 * RunIndexSearch stores it through UseKeyword and fills the index's result lists, and BuildEntries
 * turns those lists into a range's entries through CResultBuilder. The keyword and options kept
 * from the last search are what RenderHitPage, HitPageRenderer and Concordance mark.
 */
#include "panel/model/searchmodel.h"

#include <algorithm>

#include "base/punctuation.h"
#include "docstore/storeformat.h"
#include "index/notifier.h"
#include "panel/model/resultbuilder.h"

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';

}  // namespace

CSearchModel::CSearchModel(CNotifier* notifier) : m_Index(notifier) {}

bool CSearchModel::Open(const std::filesystem::path& folder, const SearchScope& scope) {
    m_Folder = folder;
    return SwitchScope(scope);
}

bool CSearchModel::SwitchScope(const SearchScope& scope) {
    // Only a pointer to scope is kept, so scope must outlive its use here. The index is closed
    // before it is reopened on the new scope.
    m_pScope = &scope;
    m_Index.Close();
    return m_Index.Open(m_Folder, storeformat::kBaseName, int(scope.indexScope));
}

bool CSearchModel::LoadTableOfContents() { return m_Toc.LoadTableOfContents(m_Folder); }

CSearchModel::Outcome CSearchModel::AcceptKeyword(std::u16string_view typed, bool hasRange, std::u16string& keyword) {
    if (typed.empty()) return Outcome::kNoKeyword;
    std::u16string spaced(typed);
    // Ideographic spaces become plain spaces before the keyword is stored, so both kinds separate
    // words alike.
    std::replace(spaced.begin(), spaced.end(), kIdeographicSpace, u' ');
    // The old keyword is set aside so that a spaces-only entry can restore it; without a range,
    // the new keyword stays anyway.
    std::u16string previous = std::move(keyword);
    keyword = std::move(spaced);
    if (!hasRange) return Outcome::kNoRange;
    // Spaces alone are no keyword either.
    if (keyword.find_first_not_of(u' ') == std::u16string::npos) {
        keyword = std::move(previous);
        return Outcome::kSpacesOnly;
    }
    return Outcome::kSearched;
}

CSearchModel::Outcome CSearchModel::Accept(std::u16string_view keyword, const Options& options, bool needsRange,
                                           const ContentsNodeTag* range) {
    // The and/or and variant options are taken whatever comes of the keyword;
    // punctuation is ignored from the next search that runs.
    m_Options.any = options.any;
    m_Options.variants = options.variants;
    // hasRange is true when no range is needed, so SearchIndex never gets kNoRange.
    const Outcome outcome = AcceptKeyword(keyword, !needsRange || range, m_Keyword);
    if (outcome != Outcome::kSearched) return outcome;
    // A damaged index refuses the search only after the new keyword has already been stored in
    // m_Keyword.
    if (m_Index.IsDamaged()) return Outcome::kDamaged;
    return Outcome::kSearched;
}

void CSearchModel::RunIndexSearch(const Options& options) {
    // UseKeyword must come first: it sets the index's punctuation flag and strips punctuation from
    // m_Keyword, which the search then reads.
    UseKeyword(m_Keyword, options);
    // A query the index rejects (ASCII letters, say) leaves its lists as the
    // previous query left them.
    if (options.any)
        m_Index.SearchAny(m_Keyword, options.variants);
    else
        m_Index.SearchAll(m_Keyword, options.variants);  // its spaces become ideographic
}

CSearchModel::Outcome CSearchModel::SearchIndex(std::u16string_view keyword, const Options& options) {
    const Outcome outcome = Accept(keyword, options, false, nullptr);
    if (outcome == Outcome::kSearched) RunIndexSearch(options);
    return outcome;
}

CSearchModel::Outcome CSearchModel::Search(std::u16string_view keyword, const ContentsNodeTag* range,
                                           const Options& options) {
    const Outcome outcome = Accept(keyword, options, true, range);
    if (outcome != Outcome::kSearched) return outcome;
    RunIndexSearch(options);
    // Entries and totals are replaced only here, after an accepted run; a refused keyword leaves
    // the previous results in place.
    m_nTotalHits = BuildEntries(range, m_Results);
    m_pSearchedRange = range;
    return Outcome::kSearched;
}

int CSearchModel::BuildEntries(const ContentsNodeTag* range, std::vector<SearchNodeTag>& entries) const {
    // A rejected query finds nothing here, whatever the lists hold.
    static const std::vector<uint32_t> kNone;
    const bool accepted = CIndex::CountWords(m_Keyword) > 0;
    const std::vector<uint32_t>& pages = accepted ? m_Index.GetResultPages() : kNone;
    const std::vector<uint32_t>& counts = accepted ? m_Index.GetResultCounts() : kNone;
    // A level-0 range is the root and is searched category by category. Any other range, null
    // included, goes to BuildResults, which returns 0 for null.
    return range && range->level == 0 ? CResultBuilder::BuildCollectionResults(range, pages, counts, entries)
                                      : CResultBuilder::BuildResults(range, pages, counts, entries);
}

void CSearchModel::UseKeyword(std::u16string_view keyword, const Options& options) {
    m_Options = options;
    // Without its punctuation the query is what both the search and the hit pages read.
    m_Index.SetIgnorePunctuation(options.ignorePunctuation);
    m_Keyword = options.ignorePunctuation ? punctuation::WithoutPunctuation(keyword) : std::u16string(keyword);
}

std::string CSearchModel::TotalsText(size_t pages, int hits) {
    return "全部で " + std::to_string(pages) + " 頁で、" + std::to_string(hits) + " 箇所でした。";
}

std::string CSearchModel::DamageMessage() const { return m_Index.GetDamageMessage(); }

int CSearchModel::RenderHitPage(int page, std::string& html, PageMarks* marks) const {
    // Hit pages are marked in the scope now open but with the last search's keyword and variant
    // option, so a scope switch changes how later pages are marked.
    return m_Index.GetPageHtml(page, html, m_Keyword, int(m_pScope->renderScope), m_Options.variants, marks);
}

CConcordance::PageRenderer CSearchModel::HitPageRenderer() const {
    // The keyword, scope and option of now: a later search does not change what it marks.
    return [index = &m_Index, query = m_Keyword, scope = int(m_pScope->renderScope),
            variants = m_Options.variants](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
        index->GetPageHtml(entry.page, hitPage.html, query, scope, variants, &hitPage.marks);
    };
}

CConcordance CSearchModel::Concordance(int context) const {
    return CConcordance(m_Results, HitPageRenderer(), context);
}

std::vector<CBookTotals::Book> CSearchModel::BookTotals() const {
    if (!m_pSearchedRange) return {};
    return CBookTotals::Count(m_pSearchedRange, m_Results);
}
