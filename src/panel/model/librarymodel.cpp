/*
 * Ties the collections of the opened data to one search and its results. Open closes what was
 * there, asks CLibraryFolder what the folder holds, and builds one CLibraryCollection per
 * collection, reading only store headers. Indexes and outlines open later through UseIndex and
 * UseToc, whose queued messages Tell drains and passes to the notifier with the collection's name
 * in front. Search opens what each covered collection needs on the calling thread, runs SearchPart
 * per collection (on the pool when there are several), then Merge lays the searched entries into
 * m_Results and records each collection's slice in m_Shares, which SortInTextOrder, Concordance
 * and BookTotals read back.
 */
#include "panel/model/librarymodel.h"

#include <algorithm>
#include <climits>
#include <map>

#include "base/punctuation.h"
#include "index/notifier.h"
#include "panel/model/libraryfolder.h"
#include "panel/model/searchpool.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenFailedMessage = "データを開けませんでした。";
constexpr const char* kMissingMessage = "フォルダがありません。";
constexpr const char* kSkippedHeading = "次の叢書は検索できませんでした。";

std::string Quoted(const std::string& name) { return std::string(CLibraryModel::kCollectionWord) + "「" + name + "」"; }

// The folder's own name, also for "." or a path ending in "/".
std::string FolderName(const fs::path& folder) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::absolute(folder, error), error);
    // A path ending in a separator has an empty filename, so its parent is used: "data/" gives
    // "data"; weakly_canonical turns "." into the current folder, whose last component becomes the
    // name.
    if (!path.has_filename()) path = path.parent_path();
    return path.filename().string();
}

}  // namespace

// One collection's share of a search. collection and node are filled on the calling thread, then
// entries, hits, searched and skipped by SearchPart, possibly on a pool thread; Merge reads them
// all. skipped can be set while searched is true, for a library collection that has no outline.
struct CLibraryModel::Part {
    size_t collection = 0;
    const ContentsNodeTag* node = nullptr;
    std::vector<SearchNodeTag> entries;
    int hits = 0;
    bool searched = false;
    std::string skipped;  // why the collection was not searched
};

CLibraryModel::CLibraryModel(CNotifier* notifier, size_t threads) : m_pNotifier(notifier), m_nThreads(threads) {}

CLibraryModel::~CLibraryModel() = default;

void CLibraryModel::ClearResults() {
    m_Results.clear();
    m_Shares.clear();
    m_SearchedRange.reset();
    m_nTotalHits = 0;
    m_strDamageMessage.clear();
    m_strSkippedMessage.clear();
}

// Results are dropped before the collections, because m_Shares keeps outline node pointers that
// came from the collections.
void CLibraryModel::Close() {
    ClearResults();
    m_Collections.clear();
    m_pPool.reset();
    m_bLibrary = false;
}

bool CLibraryModel::Open(const fs::path& folder, const SearchScope& scope) {
    Close();
    m_Folder = folder;
    m_strName = FolderName(folder);
    // The scope is kept by address, so the caller's scope must stay alive while indexes may still
    // open on it.
    m_pScope = &scope;
    const CLibraryFolder::Listing listing = CLibraryFolder::Read(folder);
    if (!listing.isLibrary) {
        // Anything that is not a library opens as a single collection and returns true even if
        // nothing in it can be read; the failure is told at first use.
        OpenSingle();
        return true;
    }
    m_bLibrary = true;
    // The list's refused lines are told before any collection's messages.
    TellAll(listing.problems);
    OpenLibrary(listing.folders);
    // Returns false for a library whose list named nothing; OpenLibrary has already told that.
    if (m_Collections.size() > 1) m_pPool = std::make_unique<CSearchPool>(m_nThreads);
    return !m_Collections.empty();
}

void CLibraryModel::OpenSingle() {
    m_Collections.push_back(std::make_unique<CLibraryCollection>(m_strName, m_Folder));
    CLibraryCollection& collection = *m_Collections.back();
    // The shown name is the header text when the header reads and the text is non-empty, else the
    // folder's name.
    if (collection.ReadHeader() && !collection.HeaderText().empty()) collection.SetName(collection.HeaderText());
}

void CLibraryModel::OpenLibrary(const std::vector<std::string>& folders) {
    std::map<std::string, int> uses;  // how many collections carry a name
    for (const std::string& folderName : folders) {
        m_Collections.push_back(std::make_unique<CLibraryCollection>(folderName, m_Folder / folderName));
        CLibraryCollection& collection = *m_Collections.back();
        std::error_code error;
        // A collection whose folder is gone still takes its place in the list, so positions match
        // the library list; SetMissing keeps its index and outline from ever opening.
        if (!fs::is_directory(collection.Folder(), error)) {
            collection.SetMissing();
            collection.AddMessage(kMissingMessage);
        } else if (!collection.ReadHeader()) {
            collection.AddMessage(kOpenFailedMessage);
        } else if (!collection.HeaderText().empty()) {
            collection.SetName(collection.HeaderText());
        }
        ++uses[collection.Name()];
    }
    // Names two collections share carry their folder's too.
    for (auto& collection : m_Collections)
        if (uses[collection->Name()] > 1 && collection->Name() != collection->FolderName())
            collection->SetName(collection->Name() + "（" + collection->FolderName() + "）");
    // Messages are told only after renaming, so their prefixes carry the final names, in library
    // order.
    for (size_t i = 0; i < m_Collections.size(); ++i) Tell(i);
    if (m_Collections.empty()) TellAll({"ライブラリに叢書がありません。"});
}

std::string CLibraryModel::MessagePrefix(size_t collection) const {
    return m_bLibrary ? Quoted(m_Collections[collection]->Name()) + "：" : std::string();
}

void CLibraryModel::Tell(size_t collection) {
    std::vector<std::string> messages = m_Collections[collection]->TakeMessages();
    for (std::string& message : messages) message = MessagePrefix(collection) + message;
    TellAll(messages);
}

void CLibraryModel::TellAll(const std::vector<std::string>& messages) {
    if (!m_pNotifier) return;
    for (const std::string& message : messages) m_pNotifier->ShowMessage(message);
}

bool CLibraryModel::UseToc(size_t collection, bool tell) {
    if (collection >= m_Collections.size()) return false;
    CLibraryCollection& c = *m_Collections[collection];
    // The outline is loaded only while its state is still kUnopened. A missing collection gets no
    // no-outline message, since its missing-folder message was already queued.
    if (c.TocState() == CLibraryCollection::State::kUnopened && !c.LoadToc() && !c.IsMissing())
        c.AddMessage(CSearchModel::kNoTocMessage);
    // With tell false the message stays queued in the collection until a later Tell drains it.
    if (tell) Tell(collection);
    return c.TocLoaded();
}

bool CLibraryModel::UseIndex(size_t collection) {
    if (collection >= m_Collections.size()) return false;
    // Tell runs on every call, so anything queued earlier, such as a held-back outline message, is
    // told here too.
    const bool open = m_Collections[collection]->OpenIndex(*m_pScope);
    Tell(collection);
    return open;
}

bool CLibraryModel::UseCollection(size_t collection) {
    const bool open = UseIndex(collection);
    // The index is opened before the outline, so its messages come first; the result reflects only
    // the index.
    UseToc(collection);
    return open;
}

void CLibraryModel::SwitchScope(const SearchScope& scope) {
    m_pScope = &scope;
    for (size_t i = 0; i < m_Collections.size(); ++i) {
        // Collections never opened are skipped; they pick up the new scope through m_pScope at
        // first use.
        if (m_Collections[i]->IndexState() == CLibraryCollection::State::kUnopened) continue;
        m_Collections[i]->ReopenIndex(scope);
        Tell(i);
    }
}

std::vector<size_t> CLibraryModel::CoveredCollections(const LibraryRange& range) const {
    std::vector<size_t> covered;
    // An index that is neither kWholeLibrary nor a valid position gives an empty list, and Search
    // then merges nothing.
    if (range.collection == LibraryRange::kWholeLibrary) {
        for (size_t i = 0; i < m_Collections.size(); ++i) covered.push_back(i);
    } else if (range.collection >= 0 && size_t(range.collection) < m_Collections.size()) {
        covered.push_back(size_t(range.collection));
    }
    return covered;
}

const ContentsNodeTag* CLibraryModel::RangeNode(size_t collection, const LibraryRange& range) {
    // In a library, a collection without an outline gets the root of its unloaded table of
    // contents; a single collection always goes on to the lookup below. Record 0 means the whole
    // collection's root.
    if (!UseToc(collection) && m_bLibrary) return m_Collections[collection]->Model().Toc().Root();
    const CTocModel& toc = m_Collections[collection]->Model().Toc();
    return range.record == 0 ? toc.Root() : toc.Node(range.record);
}

CLibraryModel::Outcome CLibraryModel::Search(std::u16string_view keyword, const std::optional<LibraryRange>& range,
                                             const Options& options) {
    // The and/or and variant options are taken whatever comes of the keyword.
    m_Options.any = options.any;
    m_Options.variants = options.variants;
    const Outcome accepted = CSearchModel::AcceptKeyword(keyword, range.has_value(), m_Keyword);
    // On any outcome but kSearched, the previous results, range and totals are left as they were.
    if (accepted != Outcome::kSearched) return accepted;

    std::vector<Part> parts;
    for (size_t collection : CoveredCollections(*range)) {
        Part part;
        part.collection = collection;
        parts.push_back(std::move(part));
    }
    // Indexes and outlines open here, on this thread, so that what they tell
    // is told in library order; the searches then run side by side.
    for (Part& part : parts) {
        UseCollection(part.collection);
        part.node = RangeNode(part.collection, *range);
    }
    // Only a one-collection range stops as kDamaged, including a single collection; in a wider
    // range, SearchPart lists the damaged collection as skipped.
    if (parts.size() == 1 && m_Collections[parts[0].collection]->IsDamaged()) {
        m_strDamageMessage = MessagePrefix(parts[0].collection) +
                             m_Collections[parts[0].collection]->Model().DamageMessage();
        return Outcome::kDamaged;
    }
    if (parts.size() == 1 || !m_pPool) {
        for (Part& part : parts) SearchPart(part, options);
    } else {
        // The largest collections first, so that no thread is left with one at the end.
        std::vector<size_t> order(parts.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Descending page estimates with a stable sort, so ties keep library order: estimates 10,
        // 50, 50 give the order 1, 2, 0. Only the order of work changes; parts stay in library
        // order for Merge.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return m_Collections[parts[a].collection]->PageEstimate() > m_Collections[parts[b].collection]->PageEstimate();
        });
        m_pPool->Run(order, [&](size_t k) { SearchPart(parts[k], options); });
    }
    Merge(parts);
    m_SearchedRange = range;
    m_Options = options;
    return Outcome::kSearched;
}

// Runs on a thread of the pool: uses only its own collection.
void CLibraryModel::SearchPart(Part& part, const Options& options) {
    CLibraryCollection& collection = *m_Collections[part.collection];
    // A single collection whose index cannot be opened searches it all the
    // same and finds nothing, as its search model does.
    if (m_bLibrary && collection.IndexState() != CLibraryCollection::State::kOpen) {
        part.skipped = collection.IsMissing() ? kMissingMessage : kOpenFailedMessage;
        return;
    }
    if (collection.IsDamaged()) {
        part.skipped = collection.Model().DamageMessage();
        return;
    }
    // A library collection without an outline is still searched (against its root), but its reason
    // still appears in the skipped message.
    if (m_bLibrary && !collection.TocLoaded()) part.skipped = CSearchModel::kNoTocMessage;
    CSearchModel& model = collection.Model();
    model.SearchIndex(m_Keyword, options);
    // BuildEntries fills the entries under part.node and returns the hit count.
    part.hits = model.BuildEntries(part.node, part.entries);
    part.searched = true;
}

void CLibraryModel::Merge(std::vector<Part>& parts) {
    m_Results.clear();
    m_Shares.clear();
    // The hit sum is kept in 64 bits and clamped so many collections' int counts cannot overflow:
    // INT_MAX - 5 plus 10 stays INT_MAX.
    int64_t hits = 0;
    size_t total = 0;
    std::vector<std::string> skipped;
    bool keywordTaken = false;
    for (Part& part : parts) {
        if (!part.skipped.empty()) skipped.push_back(Quoted(m_Collections[part.collection]->Name()) + "：" + part.skipped);
        if (!part.searched) continue;
        // The keyword shown is the one the first searched collection in library order normalised.
        if (!keywordTaken) {  // as the search left it: words apart by ideographic spaces
            m_Keyword = m_Collections[part.collection]->Model().Keyword();
            keywordTaken = true;
        }
        // first is the running total: entry counts 3, 0, 4 give firsts 0, 3, 3.
        m_Shares.push_back({part.collection, part.node, total, part.entries.size()});
        total += part.entries.size();
        hits = std::min<int64_t>(hits + part.hits, INT_MAX);
    }
    // Each collection's entries move to their place in the merged list, the
    // collections side by side when there are several.
    m_Results.resize(total);
    // byShare[k] pairs with m_Shares[k], since both list the searched parts in the same order.
    std::vector<Part*> byShare;
    for (Part& part : parts)
        if (part.searched) byShare.push_back(&part);
    // Each call writes only its own slice of m_Results, so slices can be filled side by side.
    // Every entry is stamped with its collection's position, and the emptied vector is swapped
    // away to release its memory.
    const auto place = [&](size_t k) {
        SearchNodeTag* to = m_Results.data() + m_Shares[k].first;
        for (SearchNodeTag& entry : byShare[k]->entries) {
            entry.collection = int(byShare[k]->collection);
            *to++ = std::move(entry);
        }
        std::vector<SearchNodeTag>().swap(byShare[k]->entries);
    };
    if (m_pPool && byShare.size() > 1) {
        std::vector<size_t> order(byShare.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        m_pPool->Run(order, place);
    } else {
        for (size_t k = 0; k < byShare.size(); ++k) place(k);
    }
    m_nTotalHits = int(hits);
    m_strSkippedMessage.clear();
    // Skipped reasons are reported only for a library; a single collection's are dropped.
    if (m_bLibrary && !skipped.empty()) {
        m_strSkippedMessage = kSkippedHeading;
        for (const std::string& line : skipped) m_strSkippedMessage += "\n" + line;
    }
}

void CLibraryModel::SortInTextOrder() {
    // Each collection's slice is sorted by page alone, so collections keep library order and equal
    // pages keep their earlier order.
    for (const Share& share : m_Shares)
        std::stable_sort(m_Results.begin() + ptrdiff_t(share.first), m_Results.begin() + ptrdiff_t(share.first + share.count),
                         [](const SearchNodeTag& a, const SearchNodeTag& b) { return uint32_t(a.page) < uint32_t(b.page); });
}

void CLibraryModel::UseKeyword(size_t collection, std::u16string_view keyword, const Options& options) {
    m_Collections[collection]->Model().UseKeyword(keyword, options);
    // The keyword is read back from the collection's model, in the form that model stores it.
    m_Keyword = m_Collections[collection]->Model().Keyword();
    m_Options = options;
}

int CLibraryModel::RenderHitPage(size_t collection, int page, std::string& html, PageMarks* marks) {
    // Opens the index if needed; 0 anchors when it cannot be opened.
    if (!UseIndex(collection)) return 0;
    return m_Collections[collection]->Model().RenderHitPage(page, html, marks);
}

CConcordance CLibraryModel::Concordance(int context) const {
    std::vector<CConcordance::PageRenderer> renderers(m_Collections.size());
    // Renderers are indexed by collection position; only collections with a share get one, and
    // entries of any other collection render nothing.
    for (const Share& share : m_Shares) renderers[share.collection] = m_Collections[share.collection]->Model().HitPageRenderer();
    return CConcordance(m_Results,
                        [renderers = std::move(renderers)](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
                            const size_t collection = size_t(entry.collection);
                            if (collection < renderers.size() && renderers[collection]) renderers[collection](entry, hitPage);
                        },
                        context);
}

std::vector<CBookTotals::Book> CLibraryModel::BookTotals() const {
    std::vector<CBookTotals::Book> books;
    for (const Share& share : m_Shares) {
        // Each share is counted against its own node and slice, then stamped with its collection,
        // so the books come out in library order.
        std::vector<CBookTotals::Book> part =
            CBookTotals::Count(share.node, std::span<const SearchNodeTag>(m_Results.data() + share.first, share.count));
        for (CBookTotals::Book& book : part) {
            book.collection = int(share.collection);
            books.push_back(std::move(book));
        }
    }
    return books;
}

std::optional<LibraryPlace> CLibraryModel::NextVolume(const LibraryPlace& place, bool tell) {
    // A negative collection starts at 0. The search goes on from place.record in its own
    // collection and from record 0 in later ones; collections without an outline are skipped, and
    // record 0 means none found.
    for (size_t c = size_t(std::max(place.collection, 0)); c < m_Collections.size(); ++c) {
        if (!UseToc(c, tell)) continue;
        const int record = m_Collections[c]->Model().Toc().NextVolume(int(c) == place.collection ? place.record : 0);
        if (record != 0) return LibraryPlace{int(c), record};
    }
    return std::nullopt;
}

std::optional<LibraryPlace> CLibraryModel::PreviousVolume(const LibraryPlace& place, bool tell) {
    // The start is clamped to the last collection, and earlier collections are searched back from
    // NodeCount. With no collections, c starts at -1 and the loop never runs.
    for (int c = std::min(place.collection, int(m_Collections.size()) - 1); c >= 0; --c) {
        if (!UseToc(size_t(c), tell)) continue;
        const CTocModel& toc = m_Collections[size_t(c)]->Model().Toc();
        const int record = toc.PreviousVolume(c == place.collection ? place.record : toc.NodeCount());
        if (record != 0) return LibraryPlace{c, record};
    }
    return std::nullopt;
}
