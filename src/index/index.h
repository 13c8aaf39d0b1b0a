// CIndex: one open search scope of the collection. It owns the scope's index
// tables, the mapped posting file, the document store (CFileList) and the
// variant groups (CVariantGroups), runs phrase searches over the posting lists
// and keeps the result lists of the last query. Searches on a closed index
// find nothing. Its code lies in three files:
//   index.cpp         opening the scope, a query split into words, their pages combined
//   phrasesearch.cpp  one word's posting lists walked to its pages and counts
//   pagehtml.cpp      the hit page, with the variant spellings of the query, and
//                     the pages on which it can mark anything
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/indexfiles.h"
#include "docstore/filelist.h"
#include "index/indexformat.h"
#include "index/pairindex.h"
#include "index/postingcursor.h"
#include "index/postinglist.h"
#include "index/variantgroups.h"
#include "index/wordplan.h"

class CNotifier;

class CIndex {
public:
    // The combine modes of SearchPhrase.
    enum CombineMode { kReplace = 0, kUnion = 1, kIntersection = 2 };
    // Longest normalised word (with its closing "*") the search accepts, in
    // UTF-16 units; a longer one finds nothing.
    static constexpr size_t kMaxWordUnits = 299;
    // Most strings ExpandVariants returns, and most UTF-16 units in all of them.
    static constexpr size_t kMaxExpansions = CVariantGroups::kMaxExpansions;
    static constexpr size_t kMaxExpansionUnits = CVariantGroups::kMaxExpansionUnits;

    // notifier (may be null) is told when an open fails; it must outlive the index.
    explicit CIndex(CNotifier* notifier = nullptr);
    ~CIndex();
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    // Opens scope scopeType (0 full text, 1 annotations, 2 main text; any
    // other value is 0) of folder/baseName with the store and the variant table.
    // On failure tells the notifier "データを開けませんでした。" and stays closed;
    // a damaged scope is told with GetDamageMessage().
    bool Open(const std::filesystem::path& folder, const std::string& baseName, int scopeType);
    // Releases the tables, the mapping and the store; keeps the variant groups
    // and the result lists. Safe on a closed index.
    void Close();
    bool IsOpen() const { return m_bOpen; }
    // The scope's index files do not fit each other (a posting file cut short,
    // lists pointing past its end): told at the open, which still succeeds so
    // that the pages can be read, and every search finds nothing.
    bool IsDamaged() const { return m_bDamaged; }
    // What the user is told of it: the files of the scope, by name.
    const std::string& GetDamageMessage() const { return m_strDamageMessage; }
    // The scope's pair index opened and matches its index files.
    bool HasPairIndex() const { return m_Pairs.IsOpen(); }
    // And its spaced pair index, which the searches that ignore punctuation walk.
    bool HasSpacedPairIndex() const { return m_SpacedPairs.IsOpen(); }

    // The document store's header word, shown first in the page label.
    int GetHeaderWord() const { return m_FileList.GetHeaderWord(); }
    bool GetPageLength(int page, uint32_t& length) const { return m_FileList.GetPageLength(page, length); }
    bool ReadPage(int page, std::string& buffer) const { return m_FileList.ReadPage(page, buffer); }
    bool FindPrintedPage(int startPage, int printedPage, int& page) const {
        return m_FileList.FindPrintedPage(startPage, printedPage, page);
    }
    const CFileList& GetFileList() const { return m_FileList; }

    // Replaces the variant groups with those of folder/"yitizi.txt"; false (and
    // no groups) when it cannot be read or is larger than 64 MiB. Groups past
    // the index tables' range are ignored.
    bool LoadVariantTable(const std::filesystem::path& folder);
    // The group number (88065 + group index) of the first group holding codePoint.
    bool FindVariantGroup(uint32_t codePoint, int32_t& groupNumber) const;
    // The members of the first group holding unit, or just the unit.
    std::vector<uint32_t> GetVariantAlternatives(char16_t unit) const;
    // Every variant spelling of query, character by character (a surrogate
    // pair is one character), the first varying slowest. A member above U+FFFF
    // is written as its surrogate pair; a member 0 is never a spelling.
    std::vector<std::u16string> ExpandVariants(std::u16string_view query) const;
    const std::vector<std::vector<uint32_t>>& GetVariantGroups() const { return m_Variants.Groups(); }
    const CVariantGroups& GetVariants() const { return m_Variants; }

    // With the option on, the searches and the hit pages drop the query's
    // punctuation and let runs of punctuation and white space stand between
    // the characters of a word (base/punctuation.h); off by default.
    void SetIgnorePunctuation(bool ignore) { m_bIgnorePunctuation = ignore; }

    // Finds the pages holding word and merges them into the result lists.
    void SearchPhrase(std::u16string_view word, int combineMode, bool useVariants);
    // Appends every place of phrase on the pages [firstPage, endPage), in
    // page and position order: the page and the position of its first
    // character in the open scope. phrase is characters only: a wildcard or a
    // character the index does not number finds nothing. Punctuation is not
    // passed over, whatever SetIgnorePunctuation says; the result lists stay.
    void FindPhrasePlaces(std::u16string_view phrase, bool useVariants, uint32_t firstPage, uint32_t endPage,
                          std::vector<PhrasePlace>& places) const;
    // The part of the text the open index covers.
    IndexScope GetScope() const { return m_Scope; }
    // Words of query (up to a NUL); 0 when empty or holding a unit below
    // U+0100 other than space, "*" and "?".
    static int CountWords(std::u16string_view query);
    // Pages holding every word / any word of query. The spaces of query are
    // overwritten with U+3000. A rejected query leaves the results unchanged.
    void SearchAll(std::u16string& query, bool useVariants);
    void SearchAny(std::u16string& query, bool useVariants);

    const std::vector<uint32_t>& GetResultPages() const { return m_ResultPages; }
    const std::vector<uint32_t>& GetResultCounts() const { return m_ResultCounts; }
    int GetResultPageCount() const { return m_nResultPageCount; }

    // Renders page with every term of query marked (variant spellings too when
    // useVariants); html gets the UTF-8 page, the result is its anchor count.
    // marks, when given, gets the text cell's parity and the anchors of every match marked.
    int GetPageHtml(int page, std::string& html, std::u16string_view query, int renderScope, bool useVariants,
                    PageMarks* marks = nullptr) const;
    // The pages (ascending) outside of which the hit pages of query mark
    // nothing, when the index can tell: a word with a full-width "？" finds any
    // character there, but its hit page marks only a "？" of the text, so its
    // marks stand only on pages that hold every character of it, "？" and
    // variants too. False (pages untouched) when some word of query may be
    // marked on any page it is found on, or punctuation is ignored (the hit
    // page then reads "？" as the search does).
    bool FindMarkablePages(std::u16string_view query, bool useVariants, std::vector<uint32_t>& pages) const;

private:
    // The skip table of character number's list, built on first use and kept
    // until the index closes. Covers the list only as far as its pages ascend.
    const CPostingList::SkipTable& SkipTableOf(int32_t number) const;
    // Skip tables of pair lists, by pair id.
    using PairSkipTables = std::unordered_map<size_t, CPostingList::SkipTable>;
    // Starts list on pair's list in index (the pair index or the spaced one)
    // with its skip table, built on first use into tables; false when the
    // list cannot be read.
    bool StartPairList(CPostingList& list, const CPairIndex& index, PairSkipTables& tables,
                       const CPairIndex::PairList& pair) const;
    // Adds to each term of plan the lists of the rarest pairs of its
    // characters side by side that the pair index holds (numbers: the
    // character number of each walk). Each stands with its first character and
    // takes the place of the two characters' own lists, which leave the walk.
    void AddPairWalks(WordPlan& plan, const std::array<int32_t, kMaxChars>& numbers) const;
    // For a search that ignores punctuation: adds to plan the links of the
    // rarest pairs of its characters side by side in a term whose places the
    // pair indexes know (the pair's list and its spaced list). A page that
    // neither list of a link holds cannot hold the term, and a place the
    // spaced list does not name has no punctuation between the two. A pair
    // too common for the pair index but whose spaced list the spaced index
    // holds gives a link of that list alone, which rules out places, not pages.
    void AddLinks(WordPlan& plan, const std::array<int32_t, kMaxChars>& numbers) const;
    // Puts the walks of the normalised word's characters into plan (numbers:
    // the character number of each); false when a character has no list or
    // the word holds none. With questionAsCharacter a full-width "？" is the
    // character itself, not any character.
    bool PlanWord(std::u16string_view normalised, bool useVariants, WordPlan& plan,
                  std::array<int32_t, kMaxChars>& numbers, bool questionAsCharacter = false) const;
    void SearchWords(std::u16string& query, int laterMode, bool useVariants);
    void IntersectWords(std::vector<std::u16string_view> words, bool useVariants);
    // The pages (ascending) and counts of word; with candidates, only among
    // them. With questionAsCharacter a full-width "？" is the character itself,
    // not any character.
    void FindPhrase(std::u16string_view word, bool useVariants, const std::vector<uint32_t>* candidates,
                    std::vector<uint32_t>& pages, std::vector<uint32_t>& counts, bool questionAsCharacter = false) const;
    // The character number of the character at word[k] (k moves past a
    // surrogate pair), its variant group's number when useVariants.
    int32_t CharNumberAt(std::u16string_view word, size_t& k, bool useVariants) const;
    // How much a word's walk is likely to read: the blocks of its shortest
    // list (0 when it cannot occur). Only orders the words of a query.
    uint32_t EstimateWordCost(std::u16string_view word, bool useVariants) const;
    // The same for the list of number: its blocks, at most kCostBlockBound; 0 when it has none.
    uint32_t EstimateListCost(int32_t number) const;
    static constexpr uint32_t kCostBlockBound = 1024;
    // Merges a word's pages and counts into the result lists; with kReplace
    // they trade places with the result lists, whose storage pages and counts keep.
    void Combine(int combineMode, std::vector<uint32_t>& pages, std::vector<uint32_t>& counts);

    CNotifier* m_pNotifier;
    CFileList m_FileList;
    bool m_bOpen = false;
    bool m_bDamaged = false;
    std::string m_strDamageMessage;
    IndexScope m_Scope = IndexScope::kFullText;  // of the open files
    bool m_bIgnorePunctuation = false;
    CIndexFiles m_Files;
    CPairIndex m_Pairs;  // closed when the scope has none that matches
    CPairIndex m_SpacedPairs;  // closed when m_Pairs is, or none matches it

    std::vector<uint32_t> m_ResultPages;
    std::vector<uint32_t> m_ResultCounts;
    // The pages and counts of the word searched last, kept between searches
    // so that a long list of pages finds its storage ready.
    std::vector<uint32_t> m_FoundPages;
    std::vector<uint32_t> m_FoundCounts;
    int m_nResultPageCount = 0;

    // Skip tables of the lists searched so far, by character number. A cache:
    // filled by the const searches, it never changes what they find.
    mutable std::unordered_map<int32_t, CPostingList::SkipTable> m_SkipTables;
    mutable PairSkipTables m_PairSkipTables;
    mutable PairSkipTables m_SpacedSkipTables;

    CVariantGroups m_Variants;
};
