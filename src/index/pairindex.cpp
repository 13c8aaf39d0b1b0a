/*
 * Maps a pair or spaced pair index and answers lookups of a pair's list. Open and OpenSpaced run
 * Map (magic, bounds, block chain), then TablesIntact, then the stamp comparison, and close on any
 * failure, so IsOpen (pair count above zero) holds only for a file that passed all three. Look
 * binary-searches the pair table, then checks the pair once, by its bytes' checksum and both
 * numbers' posting lists against the number table, caching each verdict. Find hands out a list
 * only when Look reports kFound. The caches are cleared on Close because their keys belong to the
 * mapped file.
 */
#include "index/pairindex.h"

#include <algorithm>
#include <cstring>

#include "index/indexformat.h"
#include "index/pairformat.h"

namespace {

// The entry whose key is wanted in a table of count entries of entryBytes,
// ascending by the key that keyOf reads from an entry; null when none has it.
template <typename KeyOf>
const unsigned char* FindSorted(const unsigned char* table, size_t count, size_t entryBytes, uint64_t wanted,
                                KeyOf keyOf) {
    // Searches the half-open range [low, high). For count 5 with the key at index 3: middle 2 is
    // lower, so low becomes 3; middle 4 is higher, so high becomes 4; middle 3 matches.
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const uint64_t found = keyOf(table + middle * entryBytes);
        if (found == wanted) return table + middle * entryBytes;
        if (found < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

}  // namespace

bool CPairIndex::Open(const std::filesystem::path& path, const std::filesystem::path& headerPath,
                      uint64_t postingSize) {
    // Closing first means a failed open leaves nothing of an earlier file.
    Close();
    if (Map(path, pairformat::kMagic) && TablesIntact() &&
        pairformat::StampOf(headerPath, postingSize) == m_Preamble.stamp)
        return true;
    // Needed even after Map succeeded: Map has already set m_PairCount, and without this a failed
    // table or stamp check would leave IsOpen true.
    Close();
    return false;
}

bool CPairIndex::OpenSpaced(const std::filesystem::path& path, const CPairIndex& pairs) {
    Close();
    // A closed pair index has a zeroed preamble, so pairs.IsOpen() is checked before its stamp and
    // table checksum are used to derive the expected spaced stamp.
    if (pairs.IsOpen() && Map(path, pairformat::kSpacedMagic) && TablesIntact() &&
        pairformat::SpacedStamp(pairs.m_Preamble.stamp, pairs.m_Preamble.tableChecksum) == m_Preamble.stamp)
        return true;
    Close();
    return false;
}

bool CPairIndex::Map(const std::filesystem::path& path, const char (&magic)[8]) {
    if (!m_File.Open(path) || m_File.Size() < pairformat::kPreambleBytes) return false;
    const unsigned char* data = m_File.Data();
    if (std::memcmp(data, magic, sizeof magic) != 0) return false;
    const pairformat::Preamble preamble = pairformat::DecodePreamble(data);
    m_Preamble = preamble;
    // Widened to 64 bits so tableEnd cannot wrap: 2^32 pairs of 40 bytes exceed 32 bits.
    const uint64_t numberCount = preamble.numberCount;
    const uint64_t pairCount = preamble.pairCount;
    const uint64_t tableEnd = pairformat::kPreambleBytes + numberCount * pairformat::kNumberEntryBytes +
                              pairCount * pairformat::kPairEntryBytes;
    const size_t dataBytes = m_File.Size() - size_t(std::min<uint64_t>(tableEnd, m_File.Size()));
    const size_t blocks = (dataBytes + indexformat::kBlockSize - 1) / indexformat::kBlockSize;
    // A pair count of zero is refused because IsOpen depends on it. Blocks must stay below
    // kNoBlock so that no chain entry equals the end marker.
    if (tableEnd > m_File.Size() || pairCount == 0 || blocks >= indexformat::kNoBlock) return false;
    m_Numbers = data + pairformat::kPreambleBytes;
    m_Pairs = m_Numbers + numberCount * pairformat::kNumberEntryBytes;
    m_NumberCount = uint32_t(numberCount);
    m_PairCount = uint32_t(pairCount);
    // The lists fill the data, the last one ending the file.
    const pairformat::PairEntry last =
        pairformat::DecodePairEntry(m_Pairs + (pairCount - 1) * pairformat::kPairEntryBytes);
    // Only the last entry is bounded here; every other entry is bounded by PairIntact when it is
    // first looked up.
    if (last.offset > dataBytes || last.offset + last.bytes != dataBytes) return false;
    m_Chain.resize(blocks);
    // Three blocks give the chain {1, 2, kNoBlock}, so a list that crosses a block boundary reads
    // on into the next block.
    for (size_t b = 0; b < blocks; ++b) m_Chain[b] = b + 1 < blocks ? uint32_t(b + 1) : indexformat::kNoBlock;
    // Points into the mapping and m_Chain, so it stays valid only until Close.
    m_Data = {data + tableEnd, dataBytes, m_Chain.data(), uint32_t(blocks)};
    return true;
}

void CPairIndex::Close() {
    m_File.Close();
    m_Preamble = {};
    m_Numbers = m_Pairs = nullptr;
    m_NumberCount = m_PairCount = 0;
    m_Chain = {};
    m_Data = {};
    // The cached verdicts are keyed by this file's pair ids and must not carry over to another
    // file.
    m_PairChecked.clear();
    m_NumberChecked.clear();
}

bool CPairIndex::TablesIntact() const {
    const size_t tableBytes = size_t(m_NumberCount) * pairformat::kNumberEntryBytes +
                              size_t(m_PairCount) * pairformat::kPairEntryBytes;
    // The number table starts right after the preamble and the pair table follows it, so one span
    // covers both tables.
    return pairformat::TableChecksum(m_File.Data(), m_Numbers, tableBytes) == m_Preamble.tableChecksum;
}

const unsigned char* CPairIndex::FindEntry(int32_t first, int32_t second) const {
    // Packs first into the high half and second into the low half, both as unsigned: (1, 2)
    // becomes 0x0000000100000002.
    const auto key = [](int32_t a, int32_t b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); };
    return FindSorted(m_Pairs, m_PairCount, pairformat::kPairEntryBytes, key(first, second),
                      [&key](const unsigned char* at) {
                          const pairformat::PairEntry entry = pairformat::DecodePairEntry(at);
                          return key(entry.first, entry.second);
                      });
}

bool CPairIndex::PairIntact(const pairformat::PairEntry& entry) const {
    // A list of 0 bytes is refused. The bounds test compares bytes against size - offset, so
    // offset + bytes is never formed and cannot overflow.
    if (entry.bytes == 0 || entry.offset > m_Data.size || entry.bytes > m_Data.size - entry.offset) return false;
    return pairformat::Checksum(m_Data.data + entry.offset, entry.bytes) == entry.checksum;
}

bool CPairIndex::NumberMatches(int32_t number, const CIndexFiles& files) const {
    // False is stored before checking, so every early return below leaves false cached and each
    // number is checked only once.
    const auto [known, isNew] = m_NumberChecked.try_emplace(number, false);
    if (!isNew) return known->second;
    const std::vector<int32_t>& firstBlocks = files.FirstBlocks();
    if (number < 0 || size_t(number) >= firstBlocks.size() || firstBlocks[size_t(number)] < 0) return false;
    const unsigned char* entry =
        FindSorted(m_Numbers, m_NumberCount, pairformat::kNumberEntryBytes, uint64_t(uint32_t(number)),
                   [](const unsigned char* at) { return uint64_t(uint32_t(pairformat::DecodeNumberEntry(at).number)); });
    if (!entry) return false;
    // A chain that is broken or cyclic gives none, which makes the number fail.
    const auto checksum = pairformat::ListChecksum(files.Postings(), uint32_t(firstBlocks[size_t(number)]));
    known->second = checksum && *checksum == pairformat::DecodeNumberEntry(entry).listChecksum;
    return known->second;
}

std::optional<CPairIndex::PairList> CPairIndex::Find(int32_t first, int32_t second, const CIndexFiles& files) const {
    const Lookup lookup = Look(first, second, files);
    if (lookup.state != Lookup::kFound) return std::nullopt;
    // kAbsent and kUnusable both give none.
    return lookup.list;
}

CPairIndex::Lookup CPairIndex::Look(int32_t first, int32_t second, const CIndexFiles& files) const {
    if (!IsOpen()) return {};
    const unsigned char* at = FindEntry(first, second);
    if (!at) return {};
    // The entry's index in the table, used as the pair's cache key and handed out as PairList::id.
    const size_t id = size_t(at - m_Pairs) / pairformat::kPairEntryBytes;
    const pairformat::PairEntry entry = pairformat::DecodePairEntry(at);
    const auto [known, isNew] = m_PairChecked.try_emplace(id, false);
    if (isNew)
        known->second = PairIntact(entry) && NumberMatches(first, files) && NumberMatches(second, files);
    // An unusable pair still carries its flags, which callers can read.
    if (!known->second) return {Lookup::kUnusable, {}, entry.flags};
    // The data is read as chained blocks, so the byte offset is split into a block and an offset
    // within it. With kBlockSize 4096, offset 10000 gives block 2, offset 1808.
    return {Lookup::kFound,
            {uint32_t(entry.offset / indexformat::kBlockSize), uint32_t(entry.offset % indexformat::kBlockSize),
             entry.lastPage, entry.pages, id},
            entry.flags};
}
