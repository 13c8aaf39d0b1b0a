#include "writer/paircollector.h"

#include <algorithm>
#include <bit>

#include "base/codeconverter.h"
#include "base/punctuation.h"
#include "index/indexformat.h"
#include "writer/radixsort.h"
#include "writer/writererror.h"

namespace {

// An occurrence of the window: page within it << 34 | position << 12 | rank.
constexpr unsigned kOccurrencePageShift = 34;
constexpr unsigned kOccurrencePositionShift = 12;
constexpr uint64_t kOccurrenceRankMask = (uint64_t(1) << kOccurrencePositionShift) - 1;

[[noreturn, gnu::cold]] void FailReadBack() { throw CWriterError("a posting list cannot be read back"); }

}  // namespace

CPairCollector::CPairCollector(const CIndexFiles& files, const std::vector<int32_t>& numbers, bool spaced)
    : m_files(files), m_spaced(spaced), m_walks(numbers.size()) {
    if (numbers.size() > kMaxRanks) throw CWriterError("more long lists than pairs are made of");
    for (size_t rank = 0; rank < numbers.size(); ++rank) {
        Walk& walk = m_walks[rank];
        const auto n = size_t(numbers[rank]);
        walk.group = numbers[rank] >= indexformat::kFirstGroupNumber;
        walk.punctuation = !walk.group && punctuation::IsIgnorable(CCodeConverter::FromCharNumber(numbers[rank]));
        walk.list.Start(&files.Postings(), uint32_t(files.FirstBlocks()[n]), files.LastPages()[n]);
        if (walk.list.Bad()) FailReadBack();
    }
}

bool CPairCollector::NextWindow(uint32_t windowPages, std::vector<uint64_t>& found, uint32_t& firstPage) {
    found.clear();
    windowPages = std::clamp<uint32_t>(windowPages, 1, kMaxWindowPages);
    uint32_t next;
    if (!FirstPageLeft(next)) return false;
    // Windows start at multiples of their size, so that where they fall does
    // not depend on where the lists begin.
    firstPage = next / windowPages * windowPages;
    ReadWindow(firstPage, windowPages);
    SortWindowByPage(windowPages);
    m_found = &found;
    for (uint32_t k = 0; k < windowPages; ++k) {
        if (m_pageStart[k] == m_pageStart[k + 1]) continue;
        uint32_t low = UINT32_MAX, high = 0;
        for (uint32_t i = m_pageStart[k]; i < m_pageStart[k + 1]; ++i) {
            const uint64_t occurrence = m_byPage[i];
            const auto position = uint32_t(occurrence >> kOccurrencePositionShift & kPositionMask);
            low = std::min(low, position);
            high = std::max(high, position);
            if (m_slots.size() < size_t(high) + punctuation::kMaxRun + 3)
                m_slots.resize(size_t(high) + punctuation::kMaxRun + 3);
            Place(occurrence);
        }
        AddPage(k, low, high);
    }
    SortByCell(found);
    // The lists' pages read so far are not needed again: the next window reads on from there.
    m_files.ReleasePostingPages();
    return true;
}

// The page of the first entry not yet read of any list; false when all are read.
bool CPairCollector::FirstPageLeft(uint32_t& page) const {
    bool left = false;
    for (const Walk& walk : m_walks) {
        if (walk.done) continue;
        page = left ? std::min(page, walk.list.Page()) : walk.list.Page();
        left = true;
    }
    return left;
}

// Reads every list's entries on the pages [first, first + pages).
void CPairCollector::ReadWindow(uint32_t first, uint32_t pages) {
    const uint64_t end = uint64_t(first) + pages;
    m_window.clear();
    for (uint32_t rank = 0; rank < m_walks.size(); ++rank) {
        Walk& walk = m_walks[rank];
        while (!walk.done && walk.list.Page() < end) {
            if (walk.list.Page() < first) FailReadBack();
            const uint64_t page = uint64_t(walk.list.Page() - first) << kOccurrencePageShift | rank;
            uint32_t position = 0, delta;
            unsigned bytes;
            while (walk.list.NextPosition(delta, bytes)) {
                position += delta;
                if (position > indexformat::kMaxVarint) FailReadBack();
                m_window.push_back(page | uint64_t(position) << kOccurrencePositionShift);
            }
            ++walk.pages;
            walk.done = !walk.list.Next();
            if (walk.list.Bad()) FailReadBack();
        }
    }
}

// m_byPage: the window's occurrences by page, in the order read;
// m_pageStart[k]: where those of the window's page k begin.
void CPairCollector::SortWindowByPage(uint32_t pages) {
    m_pageStart.assign(size_t(pages) + 1, 0);
    for (const uint64_t occurrence : m_window) ++m_pageStart[size_t(occurrence >> kOccurrencePageShift) + 1];
    for (uint32_t k = 0; k < pages; ++k) m_pageStart[k + 1] += m_pageStart[k];
    m_byPage.resize(m_window.size());
    m_buckets.assign(m_pageStart.begin(), m_pageStart.end() - 1);
    for (const uint64_t occurrence : m_window) m_byPage[m_buckets[size_t(occurrence >> kOccurrencePageShift)]++] = occurrence;
}

// Records an occurrence of the page being read in its position's slot.
void CPairCollector::Place(uint64_t occurrence) {
    const auto position = uint32_t(occurrence >> kOccurrencePositionShift & kPositionMask);
    const auto rank = uint16_t(occurrence & kOccurrenceRankMask);
    Slot& slot = m_slots[position];
    if (!m_walks[rank].group) {
        slot.character = rank;
    } else if (slot.firstGroup == kNone) {
        slot.firstGroup = rank;
    } else {
        ++slot.moreGroups;
        m_moreGroups.push_back({position, rank});
    }
}

// The ranks that pair as a position's left or right side besides its
// character: its groups, or its character when it has none.
void CPairCollector::SideRanks(uint32_t position, std::vector<uint16_t>& ranks) const {
    ranks.clear();
    const Slot& slot = m_slots[position];
    if (slot.firstGroup == kNone) {
        if (slot.character != kNone) ranks.push_back(slot.character);
        return;
    }
    ranks.push_back(slot.firstGroup);
    if (slot.moreGroups == 0) return;
    for (const auto& [at, rank] : m_moreGroups)
        if (at == position) ranks.push_back(rank);
}

// The pairs of the page's positions in [low, high], in position order; then
// its slots are cleared. The pairs of two positions are their characters' and,
// where either has groups, those of its side ranks with the other's, so that
// each pair's list gets every position it has.
void CPairCollector::AddPage(uint32_t pageInWindow, uint32_t low, uint32_t high) {
    const uint64_t page = uint64_t(pageInWindow) << kPageShift;
    for (uint32_t position = low; position <= high; ++position) {
        const Slot& left = m_slots[position];
        if (left.character == kNone && left.firstGroup == kNone) continue;
        const Slot& right = m_slots[position + 1];
        if (left.character != kNone && right.character != kNone)
            Found(uint64_t(left.character) * RankCount() + right.character, page | position);
        if (left.firstGroup != kNone || right.firstGroup != kNone) AddCells(page, position, position + 1, false);
        if (m_spaced) AddSpaced(pageInWindow, position, left);
    }
    std::fill(m_slots.begin() + low, m_slots.begin() + high + 1, Slot{});
    m_moreGroups.clear();
}

// The spaced pairs whose left side stands at position: each later position
// up to punctuation::kMaxRun + 1 on, as long as no character that is not
// punctuation stands in between. Pairs with a punctuation side are left out:
// no word of a search that ignores punctuation holds one.
void CPairCollector::AddSpaced(uint32_t pageInWindow, uint32_t position, const Slot& left) {
    const uint64_t page = uint64_t(pageInWindow) << kPageShift;
    const uint64_t spacedCells = uint64_t(RankCount()) * RankCount();
    for (uint32_t distance = 2; distance <= punctuation::kMaxRun + 1; ++distance) {
        if (Blocks(m_slots[position + distance - 1])) return;
        const Slot& right = m_slots[position + distance];
        if (right.character == kNone && right.firstGroup == kNone) continue;
        if (left.character != kNone && right.character != kNone && !m_walks[left.character].punctuation &&
            !m_walks[right.character].punctuation)
            Found(spacedCells + uint64_t(left.character) * RankCount() + right.character, page | position);
        if (left.firstGroup != kNone || right.firstGroup != kNone)
            AddCells(page, position, position + distance, true);
    }
}

// The pairs of the side ranks of leftPosition with those of rightPosition,
// but the pair of their characters, recorded at leftPosition.
void CPairCollector::AddCells(uint64_t page, uint32_t leftPosition, uint32_t rightPosition, bool spaced) {
    const uint16_t leftCharacter = m_slots[leftPosition].character;
    const uint16_t rightCharacter = m_slots[rightPosition].character;
    SideRanks(leftPosition, m_left);
    SideRanks(rightPosition, m_right);
    const uint64_t base = spaced ? uint64_t(RankCount()) * RankCount() : 0;
    for (const uint16_t x : m_left) {
        if (spaced && m_walks[x].punctuation) continue;
        for (const uint16_t y : m_right) {
            if (x == leftCharacter && y == rightCharacter) continue;
            if (spaced && m_walks[y].punctuation) continue;
            Found(base + uint64_t(x) * RankCount() + y, page | leftPosition);
        }
    }
}

void CPairCollector::DropCells(const std::vector<uint32_t>& cells) {
    if (cells.empty()) return;
    if (m_dropped.empty()) m_dropped.assign((uint64_t(RankCount()) * RankCount() * 2 + 63) / 64, 0);
    for (const uint32_t cell : cells)
        if (cell / 64 < m_dropped.size()) m_dropped[cell / 64] |= uint64_t(1) << (cell % 64);
}

// A stable sort by cell: the pairs were found in page and position order.
void CPairCollector::SortByCell(std::vector<uint64_t>& found) {
    const uint64_t cells = uint64_t(RankCount()) * RankCount() * (m_spaced ? 2 : 1);
    SortByField(found, kCellShift, unsigned(std::bit_width(cells > 0 ? cells - 1 : 0)), m_sorted, m_buckets);
}
