// CPairCollector: walks a scope's long lists a window of pages at a time and
// finds on each page where two of them stand side by side, and, for the spaced
// pair index, where they stand two to punctuation::kMaxRun + 1 positions apart
// with no long list of a character that is not punctuation in between. It
// holds one window's occurrences and pairs; the lists' pages it has read are
// given back to the page cache after every window.
#pragma once

#include <cstdint>
#include <vector>

#include "index/indexfiles.h"
#include "index/postinglist.h"

class CPairCollector {
public:
    // Most lists pairs are made of: a pair's cell, below 2 * kMaxRanks^2, must fit its 25 bits.
    static constexpr uint32_t kMaxRanks = 4096;
    // Most pages of a window: a found pair's page within it must fit its 15 bits.
    static constexpr uint32_t kMaxWindowPages = 1u << 15;

    // A found pair: cell << kCellShift | page within the window << kPageShift | position.
    // The cell of ranks (left, right) is left * RankCount() + right, and
    // RankCount()^2 more for a spaced pair.
    static constexpr unsigned kPageShift = 22;
    static constexpr unsigned kCellShift = 37;
    static constexpr uint64_t kPositionMask = (uint64_t(1) << kPageShift) - 1;
    static constexpr uint64_t kPageMask = (uint64_t(1) << (kCellShift - kPageShift)) - 1;

    // numbers: the long lists, ascending (characters before groups), at most
    // kMaxRanks; a list's rank is its place there. With spaced, spaced pairs
    // are found too.
    CPairCollector(const CIndexFiles& files, const std::vector<int32_t>& numbers, bool spaced);

    uint32_t RankCount() const { return uint32_t(m_walks.size()); }

    // Reads the lists' entries of the next windowPages pages (at most
    // kMaxWindowPages) that any list has left: found gets their pairs sorted
    // by cell, page and position, firstPage the window's first page. False
    // (and nothing found) when every list has been read. Raises CWriterError
    // when a list cannot be read back.
    bool NextWindow(uint32_t windowPages, std::vector<uint64_t>& found, uint32_t& firstPage);

    // The page entries read of rank's list: all of them once NextWindow is false.
    uint32_t PagesOf(uint32_t rank) const { return m_walks[rank].pages; }

    // Later windows leave out the pairs of these cells (no longer wanted).
    void DropCells(const std::vector<uint32_t>& cells);

private:
    static constexpr uint16_t kNone = UINT16_MAX;
    struct Walk {
        CPostingList list;
        bool group;         // a variant group's list
        bool punctuation;   // a character's list, and the character is punctuation
        uint32_t pages = 0; // entries read
        bool done = false;  // read to its last entry
    };
    // What stands at one position of the page being read: its character's
    // rank and the ranks of its groups (kNone: not among the long lists).
    struct Slot {
        uint16_t character = kNone;
        uint16_t firstGroup = kNone;
        uint16_t moreGroups = 0;  // further groups, in m_moreGroups
    };

    bool FirstPageLeft(uint32_t& page) const;
    void ReadWindow(uint32_t first, uint32_t pages);
    void SortWindowByPage(uint32_t pages);
    void Place(uint64_t occurrence);
    void SideRanks(uint32_t position, std::vector<uint16_t>& ranks) const;
    void AddPage(uint32_t pageInWindow, uint32_t low, uint32_t high);
    void AddSpaced(uint32_t pageInWindow, uint32_t position, const Slot& left);
    void AddCells(uint64_t page, uint32_t leftPosition, uint32_t rightPosition, bool spaced);
    bool Blocks(const Slot& slot) const { return slot.character != kNone && !m_walks[slot.character].punctuation; }
    void SortByCell(std::vector<uint64_t>& found);
    // Adds the pair of cell at page and position unless its cell was dropped.
    [[gnu::always_inline]] void Found(uint64_t cell, uint64_t pageAndPosition) {
        if (!m_dropped.empty() && (m_dropped[cell / 64] >> (cell % 64) & 1)) return;
        m_found->push_back(cell << kCellShift | pageAndPosition);
    }

    const CIndexFiles& m_files;
    const bool m_spaced;
    std::vector<Walk> m_walks;  // by rank
    // The window: occurrences (page within it << 34 | position << 12 | rank),
    // in the order read and by page.
    std::vector<uint64_t> m_window, m_byPage;
    std::vector<uint32_t> m_pageStart;
    // The page being read.
    std::vector<Slot> m_slots;  // by position
    std::vector<std::pair<uint32_t, uint16_t>> m_moreGroups;  // (position, rank)
    std::vector<uint16_t> m_left, m_right;
    std::vector<uint64_t>* m_found = nullptr;
    std::vector<uint64_t> m_sorted;
    std::vector<uint64_t> m_dropped;  // a bit per cell; empty until a cell is dropped
    std::vector<uint32_t> m_buckets;
};
