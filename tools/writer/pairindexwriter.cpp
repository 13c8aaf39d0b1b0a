#include "writer/pairindexwriter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/datafileerror.h"
#include "index/indexfiles.h"
#include "index/indexformat.h"
#include "index/pairformat.h"
#include "index/postinglist.h"
#include "writer/paircollector.h"
#include "writer/pairfileoutput.h"
#include "writer/pairspool.h"
#include "writer/writererror.h"

namespace {

// A list long enough to pair.
struct LongList {
    int32_t number;
    uint32_t pages;          // page entries
    uint64_t positionBytes;  // of all its entries
    uint64_t checksum;       // pairformat::ListChecksum
};

// The lists that hold at least minPages page entries, ascending by number; of
// more than CPairCollector::kMaxRanks, those with the most entries.
std::vector<LongList> LongLists(const CIndexFiles& files, uint32_t minPages) {
    // The pass reads the whole posting file: the pages read are let go
    // whenever about kReleaseBytes of lists have been read since the last time.
    constexpr uint64_t kReleaseBytes = uint64_t(16) << 20;
    uint64_t readSinceRelease = 0;
    const auto read = [&](uint64_t bytes) {
        readSinceRelease += bytes;
        if (readSinceRelease < kReleaseBytes) return;
        files.ReleasePostingPages();
        readSinceRelease = 0;
    };
    std::vector<LongList> found;
    for (int32_t n = 0; n < int32_t(indexformat::kCharTableSize); ++n) {
        if (files.FirstBlocks()[size_t(n)] < 0) continue;
        CPostingList list;
        list.Start(&files.Postings(), uint32_t(files.FirstBlocks()[size_t(n)]), files.LastPages()[size_t(n)]);
        uint32_t pages = 1;
        uint64_t bytes = list.PositionBytes();
        while (list.Next()) {
            ++pages;
            bytes += list.PositionBytes();
        }
        if (list.Bad()) throw CWriterError("a posting list cannot be read back");
        if (pages >= minPages) found.push_back({n, pages, bytes, 0});
        read(bytes + uint64_t(pages) * indexformat::kMaxEntryHeaderBytes);
    }
    if (found.size() > CPairCollector::kMaxRanks) {
        std::stable_sort(found.begin(), found.end(), [](const LongList& a, const LongList& b) { return a.pages > b.pages; });
        found.resize(CPairCollector::kMaxRanks);
        std::sort(found.begin(), found.end(), [](const LongList& a, const LongList& b) { return a.number < b.number; });
    }
    for (LongList& list : found) {
        const auto checksum = pairformat::ListChecksum(files.Postings(), uint32_t(files.FirstBlocks()[size_t(list.number)]));
        if (!checksum) throw CWriterError("a posting list cannot be read back");
        list.checksum = *checksum;
        read(list.positionBytes + uint64_t(list.pages) * indexformat::kMaxEntryHeaderBytes);
    }
    files.ReleasePostingPages();
    return found;
}

// The first rank of each range of the spool: about rangeBytes of position
// bytes of the left lists each, and at most kMaxRangeCells cells, so that a
// range's table of cells stays small.
std::vector<uint32_t> RangeStarts(const std::vector<LongList>& lists, uint64_t rangeBytes) {
    constexpr uint64_t kMaxRangeCells = uint64_t(1) << 20;
    const uint64_t ranks = lists.size();
    const uint64_t maxRanks = std::max<uint64_t>(1, kMaxRangeCells / std::max<uint64_t>(1, ranks));
    std::vector<uint32_t> starts{0};
    uint64_t bytes = 0;
    for (uint32_t rank = 0; rank < ranks; ++rank) {
        if (rank > starts.back() && (bytes + lists[rank].positionBytes > rangeBytes || rank - starts.back() >= maxRanks)) {
            starts.push_back(rank);
            bytes = 0;
        }
        bytes += lists[rank].positionBytes;
    }
    return starts;
}

// Pages per window: about kWindowBytes of the lists' position bytes.
uint32_t WindowPages(const std::vector<LongList>& lists, const CIndexFiles& files, uint32_t asked) {
    if (asked > 0) return std::min(asked, CPairCollector::kMaxWindowPages);
    uint64_t bytes = 0;
    uint64_t pages = 1;
    for (const LongList& list : lists) {
        bytes += list.positionBytes;
        pages = std::max<uint64_t>(pages, uint64_t(files.LastPages()[size_t(list.number)]) + 1);
    }
    const uint64_t window = bytes == 0 ? pages : pages * CPairIndexWriter::kWindowBytes / bytes;
    return uint32_t(std::clamp<uint64_t>(window, 64, CPairCollector::kMaxWindowPages));
}

// A folder for the spool, removed with it.
class CSpoolFolder {
public:
    explicit CSpoolFolder(const std::filesystem::path& beside) : m_path(beside.string() + ".spool") {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        std::filesystem::create_directory(m_path, error);
        if (error) throw CWriterError("cannot create " + m_path.string() + ": " + error.message());
    }
    ~CSpoolFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

void CPairIndexWriter::Write(const std::filesystem::path& headerPath, const std::filesystem::path& postingPath,
                             const std::filesystem::path& pairPath, const std::filesystem::path& spacedPath,
                             const Options& options) {
    CIndexFiles files;
    try {
        files.Open(headerPath, postingPath);
    } catch (const CDataFileError&) {
        throw CWriterError("cannot read back " + headerPath.string());
    }
    const std::optional<pairformat::Stamp> stamp = pairformat::StampOf(headerPath, files.Postings().size);
    if (!stamp) throw CWriterError("cannot read back " + headerPath.string());
    const std::vector<LongList> lists = LongLists(files, options.minPages);
    std::vector<int32_t> numbers;
    for (const LongList& list : lists) numbers.push_back(list.number);
    const bool spaced = !spacedPath.empty();
    const CSpoolFolder folder(pairPath);

    // The pairs found window by window into the spool.
    CPairCollector collector(files, numbers, spaced);
    const uint32_t ranks = collector.RankCount();
    std::vector<uint32_t> rankPages;
    for (const LongList& list : lists) rankPages.push_back(list.pages);
    CPairSpool spool(folder.Path(), rankPages, options.selectivity, RangeStarts(lists, options.rangeBytes), spaced);
    const uint32_t windowPages = WindowPages(lists, files, options.windowPages);
    std::vector<uint64_t> found;
    for (uint32_t firstPage; collector.NextWindow(windowPages, found, firstPage);) {
        spool.AddWindow(firstPage, found);
        collector.DropCells(spool.TakeOverflowed());
    }
    std::vector<uint64_t>().swap(found);
    for (uint32_t rank = 0; rank < ranks; ++rank)
        if (collector.PagesOf(rank) != lists[rank].pages) throw CWriterError("a posting list cannot be read back");

    // What goes where is known from the pages spooled: a side-by-side list
    // is kept when selectivity keeps it; a spaced list goes to the spaced
    // index when its pair's list is kept (as unknown when it overflowed), or
    // when selectivity keeps it and the pair never stands side by side or
    // its list side by side overflowed.
    const uint64_t squares = uint64_t(ranks) * ranks;
    enum Fate : uint8_t { kDropped, kPair, kSpaced, kSpacedAlone, kSpacedUnknown, kSideUnknown };
    const auto keepable = [](uint32_t pages) { return pages > 0 && pages != CPairSpool::kOverflowed; };
    // The fate of cell's list side by side (kPair or kDropped) and of its
    // spaced list (kDropped or a spaced fate), from the pages spooled.
    const auto sideFate = [&](uint64_t cell) -> Fate { return keepable(spool.SpooledPages(uint32_t(cell))) ? kPair : kDropped; };
    const auto spacedFate = [&](uint64_t cell) -> Fate {
        if (!spaced) return kDropped;
        const uint32_t side = spool.SpooledPages(uint32_t(cell));
        const uint32_t apart = spool.SpooledPages(uint32_t(squares + cell));
        if (keepable(side)) return apart == 0 ? kDropped : apart == CPairSpool::kOverflowed ? kSpacedUnknown : kSpaced;
        if (keepable(apart)) return side == 0 ? kSpacedAlone : kSideUnknown;
        return kDropped;
    };
    std::vector<bool> inPairs(ranks), inSpaced(ranks);
    uint32_t pairCount = 0, spacedCount = 0;
    for (uint64_t cell = 0; cell < squares; ++cell) {
        if (sideFate(cell) == kPair) {
            inPairs[cell / ranks] = inPairs[cell % ranks] = true;
            ++pairCount;
        }
        if (spacedFate(cell) == kDropped) continue;
        inSpaced[cell / ranks] = inSpaced[cell % ranks] = true;
        ++spacedCount;
    }
    const auto numberTable = [&](const std::vector<bool>& used) {
        std::vector<pairformat::NumberEntry> entries;
        for (uint32_t rank = 0; rank < ranks; ++rank)
            if (used[rank]) entries.push_back({lists[rank].number, lists[rank].checksum});
        return entries;
    };
    CPairFileOutput pairs(pairPath, pairformat::kMagic, numberTable(inPairs), pairCount);
    std::optional<CPairFileOutput> spacedPairs;
    if (spaced) spacedPairs.emplace(spacedPath, pairformat::kSpacedMagic, numberTable(inSpaced), spacedCount);
    const auto entryOf = [&](const CPairSpool::List& list, uint64_t cell, uint32_t flags) {
        pairformat::PairEntry entry;
        entry.first = lists[cell / ranks].number;
        entry.second = lists[cell % ranks].number;
        entry.lastPage = list.lastPage;
        entry.pages = list.pages;
        entry.flags = flags;
        return entry;
    };
    spool.Read(
        [&](const CPairSpool::List& list) {
            if (list.cell < squares) return sideFate(list.cell) != kDropped;
            const Fate fate = spacedFate(list.cell - squares);
            if (fate != kSpacedUnknown) return fate != kDropped;
            // Its bytes are not all there: the pair's spaced places are not
            // known, and neither are its pages (how many were spooled before it
            // overflowed depends on the windows, which must not show in the file).
            pairformat::PairEntry unknown = entryOf(list, list.cell - squares, pairformat::kSpacedUnknown);
            unknown.pages = unknown.lastPage = 0;
            spacedPairs->Add(unknown, {});
            return false;
        },
        [&](const CPairSpool::List& list, std::string_view bytes) {
            if (list.cell < squares) return pairs.Add(entryOf(list, list.cell, 0), bytes);
            const Fate fate = spacedFate(list.cell - squares);
            const uint32_t flags = fate == kSpacedAlone  ? uint32_t(pairformat::kSpacedAlone)
                                   : fate == kSideUnknown ? uint32_t(pairformat::kSideUnknown)
                                                          : 0;
            spacedPairs->Add(entryOf(list, list.cell - squares, flags), bytes);
        });
    const uint64_t pairTableChecksum = pairs.Finish(*stamp);
    if (spacedPairs) spacedPairs->Finish(pairformat::SpacedStamp(*stamp, pairTableChecksum));
}
