// CPairSpool: the pairs a CPairCollector finds, window by window, encoded as
// page entries and spooled to files by ranges of their left rank; read back a
// range at a time with each pair's entries joined in page order. Memory holds
// one window's entries while they are spooled, one range while it is read, and
// a count of two bytes for every pair of ranks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "writer/spoolfile.h"

class CPairSpool {
public:
    // One pair's list as the spool holds it.
    struct List {
        uint32_t cell;
        uint32_t pages = 0;     // page entries
        uint32_t lastPage = 0;  // page of the last one
        bool writable = true;   // no entry past the format's limits
    };

    // folder: where the spool files go (it must exist; they are removed with
    // the spool). rankPages: the page entries of each rank's list, of which a
    // pair kept is on at most one in selectivity of its rarer list's (0: every
    // pair is kept). rangeStarts: the first rank of each range, ascending from
    // 0. With spaced, cells run to twice rankCount^2.
    CPairSpool(const std::filesystem::path& folder, std::vector<uint32_t> rankPages, uint32_t selectivity,
               std::vector<uint32_t> rangeStarts, bool spaced);
    ~CPairSpool();
    CPairSpool(const CPairSpool&) = delete;
    CPairSpool& operator=(const CPairSpool&) = delete;

    // Encodes a window's pairs (CPairCollector::NextWindow) into the ranges'
    // files. Windows come in page order.
    void AddWindow(uint32_t firstPage, const std::vector<uint64_t>& found);

    // Reads the ranges back in order and calls each list's cells in ascending
    // order, side-by-side pairs of a range before its spaced ones: wanted(list)
    // says whether its bytes are needed, and take(list, bytes) gets those of a
    // writable list wanted (in the posting-list entry format). A list found on
    // more pages than selectivity keeps is no longer spooled once it is: it
    // comes back unwritable. Call once, after the last window.
    void Read(const std::function<bool(const List&)>& wanted,
              const std::function<void(const List&, std::string_view bytes)>& take);

    // The page entries spooled of cell's list: 0 for none, kOverflowed once it
    // is on more pages than selectivity keeps, or an entry of it is past the
    // format's limits. A list not overflowed is kept by selectivity.
    static constexpr uint32_t kOverflowed = UINT32_MAX;
    uint32_t SpooledPages(uint32_t cell) const;

    // The cells that overflowed since the last call: no later window need
    // find their pairs, which the spool would pass over.
    std::vector<uint32_t> TakeOverflowed();

private:
    struct Range {
        uint32_t firstRank;
        uint32_t endRank;
        CSpoolFile file;
        std::string segment;  // the window's records
        uint32_t lastCell = 0;
    };
    void EncodeList(Range& range, uint32_t cell, uint32_t firstPage, const uint64_t* keys, size_t count);
    void AppendRecordHeader(Range& range, uint32_t cell, uint32_t entries, uint32_t lastPage, size_t bytes);
    // Whether cell's list has gone past what selectivity keeps, counting count more pages.
    bool Overflows(uint32_t cell, uint32_t count);
    void MarkOverflowed(uint32_t cell);
    void ReadRange(Range& range, const std::function<bool(const List&)>& wanted,
                   const std::function<void(const List&, std::string_view)>& take);

    uint32_t m_rankCount;
    std::vector<uint32_t> m_rankPages;
    uint32_t m_selectivity;
    bool m_spaced;
    // The page entries spooled per cell, two bytes each: a count too large for
    // them (kept only where selectivity keeps such lists) is in m_largePages.
    static constexpr uint16_t kSmallOverflowed = UINT16_MAX;
    static constexpr uint16_t kLarge = UINT16_MAX - 1;
    std::vector<uint16_t> m_spooledPages;
    std::unordered_map<uint32_t, uint32_t> m_largePages;
    std::vector<uint32_t> m_overflowed;  // since TakeOverflowed
    std::vector<std::unique_ptr<Range>> m_ranges;
    std::vector<uint32_t> m_rangeOfRank;
    std::string m_entry;       // scratch: one list's entries of a window
    std::string m_readBuffer;  // a range read back
    std::vector<uint64_t> m_keys;  // its records: local cell, offset
    std::vector<uint64_t> m_sortedKeys;  // scratch of their sort
    std::vector<uint32_t> m_buckets;     // scratch of their sort
    std::string m_listBytes;   // one list joined
};
