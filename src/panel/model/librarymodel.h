// CLibraryModel: the data the reader window and the command line open, a
// library of collections or a single collection, and one search over it. It
// holds the collections in library order; a collection's index and table of
// contents open when it is first searched or read, so opening a library
// reads only its list and each store's header. A search runs in each
// collection its range covers, side by side on a pool of threads (a
// collection used by one thread at a time), and the entries come back in
// library order, each collection's as its search model lists them. The hit
// pages, the concordance and the totals by book of the last search follow.
// A single collection opens at once and behaves as its search model does:
// the same entries, totals, messages and outcomes. No Qt; the notifier given
// at construction must outlive the model and is told on the calling thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/searchscope.h"
#include "panel/model/booktotals.h"
#include "panel/model/concordance.h"
#include "panel/model/librarycollection.h"
#include "panel/model/libraryrange.h"
#include "panel/model/searchmodel.h"
#include "panel/model/searchnodetag.h"

class CNotifier;
class CSearchPool;

class CLibraryModel {
public:
    using Options = CSearchModel::Options;
    using Outcome = CSearchModel::Outcome;

    // What the user reads for "collection" in messages and headers.
    static constexpr const char* kCollectionWord = "叢書";

    // threads: how many search a library side by side; 0 one per core.
    explicit CLibraryModel(CNotifier* notifier, size_t threads = 0);
    ~CLibraryModel();
    CLibraryModel(const CLibraryModel&) = delete;
    CLibraryModel& operator=(const CLibraryModel&) = delete;

    // Opens folder (CLibraryFolder says which kind it is) with scope for the
    // indexes to come: reads a library's list and each collection's store
    // header, and tells what it refused and which folders are missing (false
    // when it holds no collection), or a single collection's store header.
    // Indexes and tables of contents open on first use (UseIndex, UseToc; a
    // front end opens a single collection's at once). Whatever was open
    // before is closed first; the last search's result is dropped.
    bool Open(const std::filesystem::path& folder, const SearchScope& scope);
    bool IsLibrary() const { return m_bLibrary; }
    const std::filesystem::path& Folder() const { return m_Folder; }
    // The library's name: its folder's.
    const std::string& Name() const { return m_strName; }
    size_t CollectionCount() const { return m_Collections.size(); }
    CLibraryCollection& Collection(size_t collection) { return *m_Collections[collection]; }
    const CLibraryCollection& Collection(size_t collection) const { return *m_Collections[collection]; }
    // How a collection is named in messages: nothing for a single collection,
    // "叢書「NAME」：" in a library.
    std::string MessagePrefix(size_t collection) const;

    // Opens the collection's index on the scope now open at its first use;
    // what goes wrong is told. False when its pages cannot be read.
    bool UseIndex(size_t collection);
    // UseIndex, and UseToc: what a search in the collection needs.
    bool UseCollection(size_t collection);
    // Reads the collection's table of contents at its first use; false when
    // there is none. What went wrong is told now, or with tell false (an
    // enable rule asking) the next time the collection is used and tells.
    bool UseToc(size_t collection, bool tell = true);
    const SearchScope& Scope() const { return *m_pScope; }
    // Every index opened so far opens on scope now (the others when first
    // used); the entries of the last search stay.
    void SwitchScope(const SearchScope& scope);

    // Searches keyword in range (none: kNoRange), with the outcomes of the
    // search model, in every collection the range covers. In a library, a
    // range of one collection whose index is damaged is kDamaged (told by
    // DamageMessage()); a range of several searches the collections that can
    // be, and SkippedMessage() tells the others.
    Outcome Search(std::u16string_view keyword, const std::optional<LibraryRange>& range, const Options& options);
    // The collections range covers, in library order.
    std::vector<size_t> CoveredCollections(const LibraryRange& range) const;
    // The outline node of range in collection (its table of contents read):
    // the root for a whole collection, null for a record it does not have.
    const ContentsNodeTag* RangeNode(size_t collection, const LibraryRange& range);

    const std::u16string& Keyword() const { return m_Keyword; }
    // The options of the last search, or of the keyword given to UseKeyword.
    const Options& SearchedOptions() const { return m_Options; }
    const std::vector<SearchNodeTag>& Results() const { return m_Results; }
    const std::optional<LibraryRange>& SearchedRange() const { return m_SearchedRange; }
    int TotalHits() const { return m_nTotalHits; }
    std::string TotalsText() const { return CSearchModel::TotalsText(m_Results.size(), m_nTotalHits); }
    const std::string& DamageMessage() const { return m_strDamageMessage; }
    // What the last search could not search in a library; empty when it searched everything.
    const std::string& SkippedMessage() const { return m_strSkippedMessage; }
    // Sorts the entries into text order: by collection, then by page (the
    // order of the outline); until the next search.
    void SortInTextOrder();

    // Marks keyword on the collection's hit pages from now on (its index open).
    void UseKeyword(size_t collection, std::u16string_view keyword, const Options& options);
    // The hit page of a page of a collection with the last search's keyword
    // marked; its anchor count. Throws when the store cannot read the page.
    int RenderHitPage(size_t collection, int page, std::string& html, PageMarks* marks = nullptr);
    // The concordance lines of the last search (see CSearchModel::HitPageRenderer).
    CConcordance Concordance(int context = CConcordance::kDefaultContext) const;
    // The pages and hits of the last search per book of its range, in library order.
    std::vector<CBookTotals::Book> BookTotals() const;

    // The volume after (before) a volume record of a collection, in library
    // order: on into the next collections (back into the ones before) that
    // have volumes. None at the end.
    // tell as for UseToc.
    std::optional<LibraryPlace> NextVolume(const LibraryPlace& place, bool tell = true);
    std::optional<LibraryPlace> PreviousVolume(const LibraryPlace& place, bool tell = true);
    // Drops the last search's result (its entries, hit pages and lines), the
    // collections staying open.
    void ClearResults();

private:
    struct Part;  // one collection's share of a search

    void Close();
    void OpenSingle();
    void OpenLibrary(const std::vector<std::string>& folders);
    // Tells what the collection's model said, named.
    void Tell(size_t collection);
    void TellAll(const std::vector<std::string>& messages);
    void SearchPart(Part& part, const Options& options);
    void Merge(std::vector<Part>& parts);

    CNotifier* m_pNotifier;
    size_t m_nThreads;
    std::unique_ptr<CSearchPool> m_pPool;  // made for a library of several collections
    std::filesystem::path m_Folder;
    std::string m_strName;
    bool m_bLibrary = false;
    std::vector<std::unique_ptr<CLibraryCollection>> m_Collections;
    const SearchScope* m_pScope = &SearchScope::kFull;

    std::u16string m_Keyword;
    Options m_Options;
    std::vector<SearchNodeTag> m_Results;
    // Where each collection's entries stand in m_Results, in library order.
    struct Share {
        size_t collection;
        const ContentsNodeTag* node;
        size_t first;
        size_t count;
    };
    std::vector<Share> m_Shares;
    std::optional<LibraryRange> m_SearchedRange;
    int m_nTotalHits = 0;
    std::string m_strDamageMessage;
    std::string m_strSkippedMessage;
};
