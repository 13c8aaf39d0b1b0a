// CSearchModel: one search over an open collection, the same for the reader
// window and the command line. It owns the collection's index (one scope open
// at a time) and table of contents, takes or refuses a keyword, runs the
// search with the options, lists the result entries of a range with their
// totals, and renders the hit pages, the concordance lines and the totals by
// book of the last search. No Qt: the front ends show its outcomes and
// messages; the notifier given at construction must outlive it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "docstore/pagemarks.h"
#include "index/index.h"
#include "index/searchscope.h"
#include "panel/model/booktotals.h"
#include "panel/model/concordance.h"
#include "panel/model/contentsnodetag.h"
#include "panel/model/searchnodetag.h"
#include "panel/model/tocmodel.h"

class CNotifier;

class CSearchModel {
public:
    struct Options {
        bool any = false;                // pages with any word instead of every word
        bool variants = true;            // variant characters count as the same
        bool ignorePunctuation = false;  // punctuation may stand inside a phrase
    };

    // What a search did. Only kSearched replaces the result entries and totals.
    enum class Outcome {
        kSearched,
        kNoKeyword,   // an empty keyword: nothing changes, nothing is said
        kNoRange,     // no range: kNoRangeMessage; the keyword is the one given
        kSpacesOnly,  // kNoKeywordMessage; the keyword stays that of the search before
        kDamaged,     // the scope's index is damaged: DamageMessage()
    };

    static constexpr const char* kNoRangeMessage = "検索範囲をまた指定していません。";
    static constexpr const char* kNoKeywordMessage = "何かキーワードを入力して検索をして下さい。";
    static constexpr const char* kNoTocMessage = "you delete data file!";

    // notifier (may be null) is told when the index cannot be opened or is damaged.
    explicit CSearchModel(CNotifier* notifier);
    CSearchModel(const CSearchModel&) = delete;
    CSearchModel& operator=(const CSearchModel&) = delete;

    // Opens scope's index of the collection in folder; the folder is kept for
    // later switches. A failure is told to the notifier; the model then finds nothing.
    bool Open(const std::filesystem::path& folder, const SearchScope& scope);
    // Opens the index on another scope of the same collection. The result
    // entries stay; hit pages are marked in the new scope from now on.
    bool SwitchScope(const SearchScope& scope);
    // Reads the collection's table of contents; false (and an empty outline)
    // when it cannot be read. The caller says kNoTocMessage.
    bool LoadTableOfContents();

    const std::filesystem::path& Folder() const { return m_Folder; }
    const SearchScope& Scope() const { return *m_pScope; }
    CIndex& Index() { return m_Index; }
    const CIndex& Index() const { return m_Index; }
    CTocModel& Toc() { return m_Toc; }
    const CTocModel& Toc() const { return m_Toc; }

    // Searches keyword (words separated by spaces or ideographic spaces) in
    // range, an outline node; the root searches every category in turn. The
    // and/or and variant options hold from now on, whatever the outcome; the
    // punctuation option from the next search that runs.
    Outcome Search(std::u16string_view keyword, const ContentsNodeTag* range, const Options& options);
    // The same search without a range: only the index's result lists
    // (Index().GetResultPages() and GetResultCounts()) are new.
    Outcome SearchIndex(std::u16string_view keyword, const Options& options);
    // The entries within range (the root: every category in turn) of what the
    // last search that ran found, in list order, as Search lists them;
    // returns their hits. A null range covers no page.
    int BuildEntries(const ContentsNodeTag* range, std::vector<SearchNodeTag>& entries) const;
    // Marks keyword on the hit pages from now on, as a search with options would.
    void UseKeyword(std::u16string_view keyword, const Options& options);

    // The keyword as the last search left it (ideographic spaces between the
    // words, punctuation dropped when it was ignored): what the hit pages mark.
    const std::u16string& Keyword() const { return m_Keyword; }
    const Options& SearchedOptions() const { return m_Options; }
    // The entries of the last search, in list order, the range it searched
    // (null before the first) and their hits.
    const std::vector<SearchNodeTag>& Results() const { return m_Results; }
    const ContentsNodeTag* SearchedRange() const { return m_pSearchedRange; }
    int TotalHits() const { return m_nTotalHits; }

    // The keyword's acceptance before any search, in the panel's order: kNoKeyword
    // for an empty one; otherwise keyword becomes typed (ideographic spaces made
    // plain), then kNoRange without a range, and kSpacesOnly (keyword back as it
    // was) for spaces alone; kSearched when the search may run.
    static Outcome AcceptKeyword(std::u16string_view typed, bool hasRange, std::u16string& keyword);

    // "全部で N 頁で、M 箇所でした。", the totals of a result.
    static std::string TotalsText(size_t pages, int hits);
    std::string TotalsText() const { return TotalsText(m_Results.size(), m_nTotalHits); }
    // What the user is told of a damaged index.
    std::string DamageMessage() const;

    // Renders page with the last search's keyword marked, in the scope now open;
    // returns its anchor count. Throws when the store cannot read the page.
    int RenderHitPage(int page, std::string& html, PageMarks* marks = nullptr) const;
    // The same for the concordance, which may call it on a thread of its own
    // while the model lives and its index stays open.
    CConcordance::PageRenderer HitPageRenderer() const;
    // The concordance lines of the last search, context characters around each match.
    CConcordance Concordance(int context = CConcordance::kDefaultContext) const;
    // The pages and hits of the last search per book of its range.
    std::vector<CBookTotals::Book> BookTotals() const;

private:
    // The keyword's acceptance before any search: kSearched when it may run.
    Outcome Accept(std::u16string_view keyword, const Options& options, bool needsRange,
                   const ContentsNodeTag* range);
    // Searches the keyword accepted with options into the index's result lists.
    void RunIndexSearch(const Options& options);

    CIndex m_Index;
    CTocModel m_Toc;
    std::filesystem::path m_Folder;
    const SearchScope* m_pScope = &SearchScope::kFull;

    std::u16string m_Keyword;
    Options m_Options;
    std::vector<SearchNodeTag> m_Results;
    const ContentsNodeTag* m_pSearchedRange = nullptr;
    int m_nTotalHits = 0;
};
