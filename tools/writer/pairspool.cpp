#include "writer/pairspool.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "base/littleendian.h"
#include "index/indexformat.h"
#include "writer/paircollector.h"
#include "writer/radixsort.h"
#include "writer/writererror.h"

// A range's file is a run of segments, one per window that found pairs there:
//   segment   LEB128 byte count, then its records in ascending cell order
//   record    LEB128 cell minus the cell of the segment's record before (or 0),
//             LEB128 count of page entries, LEB128 page of the last, LEB128
//             byte count, then the list's entries on the window's pages in the
//             posting-list entry format, the first entry's page delta being its
//             page itself. 0 entries (and no bytes): the list is unwritable
//             from here on, past the format's limits or past what is kept.
// Reading a range joins each cell's records in window order, the first page
// delta of each record made the distance from the record before.

namespace {

// Writes value 7 bits a byte, low bits first, the high bit set on all but
// the last byte; returns the place past it (at most 10 bytes on).
char* PutLeb128(uint64_t value, char* out) {
    while (value >= 0x80) {
        *out++ = char(0x80 | (value & 0x7F));
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}

void AppendLeb128(uint64_t value, std::string& out) {
    char bytes[10];
    out.append(bytes, size_t(PutLeb128(value, bytes) - bytes));
}

[[noreturn, gnu::cold]] void FailSpool(const std::filesystem::path& path) {
    throw CWriterError("the spooled pairs in " + path.string() + " cannot be read back");
}

// Reads spooled bytes in [m_at, m_end); any fault raises CWriterError.
class CSpoolReader {
public:
    CSpoolReader(std::string_view bytes, const std::filesystem::path& path)
        : m_at(reinterpret_cast<const unsigned char*>(bytes.data())), m_end(m_at + bytes.size()), m_path(path) {}

    bool AtEnd() const { return m_at == m_end; }
    const unsigned char* Here() const { return m_at; }

    uint64_t Leb128() {
        uint64_t value = 0;
        for (unsigned shift = 0; shift < 64; shift += 7) {
            if (m_at == m_end) FailSpool(m_path);
            const unsigned char byte = *m_at++;
            value |= uint64_t(byte & 0x7F) << shift;
            if (byte < 0x80) return value;
        }
        FailSpool(m_path);
    }

    // The next count bytes.
    const unsigned char* Take(uint64_t count) {
        if (count > uint64_t(m_end - m_at)) FailSpool(m_path);
        const unsigned char* at = m_at;
        m_at += count;
        return at;
    }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
    const std::filesystem::path& m_path;
};

// A record read back.
struct Record {
    uint32_t entries = 0;  // 0: unwritable from here on
    uint32_t lastPage = 0;
    std::string_view bytes;
};

}  // namespace

CPairSpool::CPairSpool(const std::filesystem::path& folder, std::vector<uint32_t> rankPages, uint32_t selectivity,
                       std::vector<uint32_t> rangeStarts, bool spaced)
    : m_rankCount(uint32_t(rankPages.size())), m_rankPages(std::move(rankPages)), m_selectivity(selectivity),
      m_spaced(spaced), m_spooledPages(size_t(m_rankCount) * m_rankCount * (spaced ? 2 : 1)),
      m_rangeOfRank(m_rankCount) {
    const uint32_t rankCount = m_rankCount;
    if (rangeStarts.empty() || rangeStarts[0] != 0) rangeStarts.insert(rangeStarts.begin(), 0);
    for (size_t r = 0; r < rangeStarts.size(); ++r) {
        auto range = std::make_unique<Range>();
        range->firstRank = rangeStarts[r];
        range->endRank = r + 1 < rangeStarts.size() ? rangeStarts[r + 1] : rankCount;
        if (range->endRank <= range->firstRank) continue;
        range->file.Create(folder / ("pairs-" + std::to_string(m_ranges.size())));
        for (uint32_t rank = range->firstRank; rank < range->endRank; ++rank) m_rangeOfRank[rank] = uint32_t(m_ranges.size());
        m_ranges.push_back(std::move(range));
    }
}

CPairSpool::~CPairSpool() {
    for (const auto& range : m_ranges) {
        std::error_code ignored;
        const std::filesystem::path path = range->file.Path();
        range->file.Close();
        std::filesystem::remove(path, ignored);
    }
}

void CPairSpool::AddWindow(uint32_t firstPage, const std::vector<uint64_t>& found) {
    const uint64_t squares = uint64_t(m_rankCount) * m_rankCount;
    for (size_t i = 0; i < found.size();) {
        const auto cell = uint32_t(found[i] >> CPairCollector::kCellShift);
        // The counts of the cells a little ahead are asked for now: they are
        // far apart, and each would be a wait.
        constexpr size_t kAhead = 32;
        if (i + kAhead < found.size()) __builtin_prefetch(&m_spooledPages[found[i + kAhead] >> CPairCollector::kCellShift]);
        size_t end = i + 1;
        while (end < found.size() && uint32_t(found[end] >> CPairCollector::kCellShift) == cell) ++end;
        const auto left = uint32_t((cell % squares) / m_rankCount);
        EncodeList(*m_ranges[m_rangeOfRank[left]], cell, firstPage, found.data() + i, end - i);
        i = end;
    }
    for (const auto& range : m_ranges) {
        if (range->segment.empty()) continue;
        std::string length;
        AppendLeb128(range->segment.size(), length);
        range->file.Append(length);
        range->file.Append(range->segment);
        range->segment.clear();
        range->lastCell = 0;
    }
}

uint32_t CPairSpool::SpooledPages(uint32_t cell) const {
    const uint16_t small = m_spooledPages[cell];
    if (small == kSmallOverflowed) return kOverflowed;
    return small == kLarge ? m_largePages.at(cell) : small;
}

std::vector<uint32_t> CPairSpool::TakeOverflowed() {
    std::vector<uint32_t> cells;
    cells.swap(m_overflowed);
    return cells;
}

void CPairSpool::MarkOverflowed(uint32_t cell) {
    uint16_t& small = m_spooledPages[cell];
    if (small == kLarge) m_largePages.erase(cell);
    small = kSmallOverflowed;
    m_overflowed.push_back(cell);
}

bool CPairSpool::Overflows(uint32_t cell, uint32_t count) {
    uint16_t& small = m_spooledPages[cell];
    if (small == kSmallOverflowed) return true;
    const uint64_t spooled = (small == kLarge ? m_largePages[cell] : small) + uint64_t(count);
    if (spooled >= kOverflowed) {  // more entries than any list can have
        MarkOverflowed(cell);
        return true;
    }
    if (m_selectivity != 0) {
        const uint64_t squares = uint64_t(m_rankCount) * m_rankCount;
        const uint64_t pair = cell % squares;
        const uint32_t rarer = std::min(m_rankPages[pair / m_rankCount], m_rankPages[pair % m_rankCount]);
        if (spooled * m_selectivity > rarer) {
            MarkOverflowed(cell);
            return true;
        }
    }
    if (spooled < kLarge && small != kLarge) {
        small = uint16_t(spooled);
    } else {
        small = kLarge;
        m_largePages[cell] = uint32_t(spooled);
    }
    return false;
}

void CPairSpool::AppendRecordHeader(Range& range, uint32_t cell, uint32_t entries, uint32_t lastPage, size_t bytes) {
    char header[4 * 10];
    char* out = PutLeb128(cell - range.lastCell, header);
    out = PutLeb128(entries, out);
    if (entries > 0) {
        out = PutLeb128(lastPage, out);
        out = PutLeb128(bytes, out);
    }
    range.lastCell = cell;
    range.segment.append(header, size_t(out - header));
}

// One record: keys are the window's pairs of cell, by page and position. A
// position found twice on a page (a spaced pair reached over two ways) is
// written once.
void CPairSpool::EncodeList(Range& range, uint32_t cell, uint32_t firstPage, const uint64_t* keys, size_t count) {
    if (m_spooledPages[cell] == kSmallOverflowed) return;  // told already
    uint32_t pages = 1;
    for (size_t i = 1; i < count; ++i) pages += (keys[i] ^ keys[i - 1]) >> CPairCollector::kPageShift != 0;
    if (Overflows(cell, pages)) {
        AppendRecordHeader(range, cell, 0, 0, 0);
        return;
    }
    // Encoded in place: each position takes at most 3 bytes, each header 5.
    const size_t most = count * indexformat::kMaxVarintBytes + size_t(pages) * indexformat::kMaxEntryHeaderBytes;
    if (m_entry.size() < most) m_entry.resize(std::max(most, 2 * m_entry.size()));
    auto* const start = reinterpret_cast<unsigned char*>(m_entry.data());
    unsigned char* out = start;
    uint32_t previousPage = 0;
    for (size_t i = 0; i < count;) {
        const uint64_t pageBits = keys[i] >> CPairCollector::kPageShift;
        const uint32_t page = firstPage + uint32_t(pageBits & CPairCollector::kPageMask);
        if (page > indexformat::kMaxVarint) break;
        // The header with room for the length, the positions, then the length.
        out = indexformat::PutVarint(page - previousPage, out);
        unsigned char* const length = out;
        out += indexformat::kLengthBytes;
        uint32_t previous = 0;
        for (const size_t first = i; i < count && keys[i] >> CPairCollector::kPageShift == pageBits; ++i) {
            const auto position = uint32_t(keys[i] & CPairCollector::kPositionMask);
            if (i > first && position == previous) continue;
            out = indexformat::PutVarint(position - previous, out);
            previous = position;
        }
        const size_t bytes = size_t(out - length) - indexformat::kLengthBytes;
        if (bytes > indexformat::kMaxPositionBytes) break;
        littleendian::StoreUint16(uint32_t(bytes), length);
        previousPage = page;
        if (i == count) {
            AppendRecordHeader(range, cell, pages, previousPage, size_t(out - start));
            range.segment.append(reinterpret_cast<const char*>(start), size_t(out - start));
            return;
        }
    }
    // An entry past the format's limits: the list cannot be written.
    MarkOverflowed(cell);
    AppendRecordHeader(range, cell, 0, 0, 0);
}

void CPairSpool::Read(const std::function<bool(const List&)>& wanted,
                      const std::function<void(const List&, std::string_view)>& take) {
    for (const auto& range : m_ranges) {
        ReadRange(*range, wanted, take);
        // The range's file is done with: its disk and buffer go back at once.
        std::error_code ignored;
        std::filesystem::remove(range->file.Path(), ignored);
    }
    std::string().swap(m_readBuffer);
    std::vector<uint64_t>().swap(m_keys);
    std::vector<uint64_t>().swap(m_sortedKeys);
}

void CPairSpool::ReadRange(Range& range, const std::function<bool(const List&)>& wanted,
                           const std::function<void(const List&, std::string_view)>& take) {
    const std::filesystem::path& path = range.file.Path();
    range.file.Close();
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) FailSpool(path);
        m_readBuffer.resize(range.file.Size());
        const size_t read = std::fread(m_readBuffer.data(), 1, m_readBuffer.size(), file);
        std::fclose(file);
        if (read != m_readBuffer.size()) FailSpool(path);
    }
    // The range's cells, side by side ones first: (left - firstRank) * ranks + right,
    // then the spaced ones after them.
    const uint64_t squares = uint64_t(m_rankCount) * m_rankCount;
    const uint64_t span = uint64_t(range.endRank - range.firstRank) * m_rankCount;
    const uint64_t sideBase = uint64_t(range.firstRank) * m_rankCount;
    const auto local = [&](uint64_t cell) -> uint64_t {
        const bool spaced = cell >= squares;
        const uint64_t within = (spaced ? cell - squares : cell) - sideBase;
        if (within >= span || (spaced && !m_spaced)) FailSpool(path);
        return spaced ? span + within : within;
    };
    const uint64_t cells = span * (m_spaced ? 2 : 1);
    // Every record as its local cell above its offset in the buffer, in file
    // (window) order, then sorted by cell, stably, so that window order stays
    // within a cell.
    const auto offsetBits = unsigned(std::bit_width(m_readBuffer.size()));
    const auto cellBits = unsigned(std::bit_width(cells));
    if (offsetBits + cellBits > 64) FailSpool(path);
    m_keys.clear();
    {
        CSpoolReader segments(m_readBuffer, path);
        while (!segments.AtEnd()) {
            const uint64_t length = segments.Leb128();
            const unsigned char* segmentStart = segments.Take(length);
            CSpoolReader records(std::string_view(reinterpret_cast<const char*>(segmentStart), length), path);
            uint64_t cell = 0;
            while (!records.AtEnd()) {
                cell += records.Leb128();
                const auto offset = uint64_t(records.Here() - reinterpret_cast<const unsigned char*>(m_readBuffer.data()));
                if (records.Leb128() > 0) {
                    records.Leb128();
                    records.Take(records.Leb128());
                }
                m_keys.push_back(local(cell) << offsetBits | offset);
            }
        }
    }
    SortByField(m_keys, offsetBits, cellBits, m_sortedKeys, m_buckets);
    const uint64_t offsetMask = (uint64_t(1) << offsetBits) - 1;
    const auto recordAt = [&](uint64_t key) {
        CSpoolReader reader(std::string_view(m_readBuffer).substr(size_t(key & offsetMask)), path);
        Record record;
        record.entries = uint32_t(reader.Leb128());
        if (record.entries == 0) return record;
        record.lastPage = uint32_t(reader.Leb128());
        const uint64_t size = reader.Leb128();
        record.bytes = std::string_view(reinterpret_cast<const char*>(reader.Take(size)), size);
        return record;
    };
    for (size_t first = 0, end; first < m_keys.size(); first = end) {
        const uint64_t c = m_keys[first] >> offsetBits;
        for (end = first + 1; end < m_keys.size() && m_keys[end] >> offsetBits == c;) ++end;
        const bool spaced = c >= span;
        List list{uint32_t((spaced ? squares : 0) + sideBase + (spaced ? c - span : c))};
        for (size_t r = first; r < end; ++r) {
            const Record record = recordAt(m_keys[r]);
            if (record.entries == 0) {
                list.writable = false;
                continue;
            }
            list.pages += record.entries;
            list.lastPage = record.lastPage;
        }
        if (!wanted(list) || !list.writable) continue;
        m_listBytes.clear();
        uint32_t lastPage = 0;
        for (size_t r = first; r < end; ++r) {
            const Record record = recordAt(m_keys[r]);
            const auto* bytes = reinterpret_cast<const unsigned char*>(record.bytes.data());
            indexformat::EntryHeader header;
            const unsigned char* positions = indexformat::GetEntryHeader(bytes, bytes + record.bytes.size(), header);
            if (!positions || header.pageDelta < lastPage || (r > first && header.pageDelta == lastPage))
                FailSpool(path);
            header.pageDelta -= lastPage;
            indexformat::AppendEntryHeader(header, m_listBytes);
            m_listBytes.append(record.bytes.substr(size_t(positions - bytes)));
            lastPage = record.lastPage;
        }
        take(list, m_listBytes);
    }
}
