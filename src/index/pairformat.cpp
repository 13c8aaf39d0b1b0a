/*
 * Encodes and decodes the little-endian preamble and table entries of the pair index files, and
 * computes the checksums that tie such a file to its scope. Each Append function writes its fields
 * in the order, and at the offsets, that the matching Decode function reads them. All checksums
 * are 64-bit XXH3 with a seed, so one checksum can be continued over further bytes. TableChecksum
 * and CTableChecksum seed the tables' hash with the hash of the preamble. SpacedStamp chains the
 * scope's header checksum into the pair index's table checksum. ListChecksum chains the blocks of
 * a posting list in chain order.
 */
#include "index/pairformat.h"

#include <xxhash.h>

#include <new>

#include "base/littleendian.h"
#include "base/mappedfile.h"
#include "index/indexformat.h"

namespace pairformat {

using littleendian::AppendUint32;
using littleendian::AppendUint64;
using littleendian::LoadInt32;
using littleendian::LoadUint32;
using littleendian::LoadUint64;

Preamble DecodePreamble(const unsigned char* p) {
    Preamble preamble;
    preamble.stamp = {LoadUint64(p + kHeaderFileSizeOffset), LoadUint64(p + kPostingFileSizeOffset),
                      LoadUint64(p + kHeaderChecksumOffset)};
    preamble.numberCount = LoadUint32(p + kNumberCountOffset);
    preamble.pairCount = LoadUint32(p + kPairCountOffset);
    preamble.tableChecksum = LoadUint64(p + kTableChecksumOffset);
    return preamble;
}

void AppendPreamble(const Preamble& preamble, std::string& out) {
    out.append(kMagic, sizeof kMagic);
    AppendUint64(preamble.stamp.headerSize, out);
    AppendUint64(preamble.stamp.postingSize, out);
    AppendUint64(preamble.stamp.headerChecksum, out);
    AppendUint32(preamble.numberCount, out);
    AppendUint32(preamble.pairCount, out);
    AppendUint64(preamble.tableChecksum, out);
}

// The 4 bytes at +4 are skipped; AppendNumberEntry always writes them as 0.
NumberEntry DecodeNumberEntry(const unsigned char* p) { return {LoadInt32(p), LoadUint64(p + 8)}; }

void AppendNumberEntry(const NumberEntry& entry, std::string& out) {
    // A negative number is stored as its two's complement bit pattern (-1 becomes 0xFFFFFFFF),
    // which LoadInt32 reads back as -1.
    AppendUint32(uint32_t(entry.number), out);
    AppendUint32(0, out);
    AppendUint64(entry.listChecksum, out);
}

PairEntry DecodePairEntry(const unsigned char* p) {
    return {LoadInt32(p),       LoadInt32(p + 4),   LoadUint64(p + 8),  LoadUint32(p + 16),
            LoadUint32(p + 20), LoadUint32(p + 24), LoadUint32(p + 28), LoadUint64(p + 32)};
}

void AppendPairEntry(const PairEntry& entry, std::string& out) {
    AppendUint32(uint32_t(entry.first), out);
    AppendUint32(uint32_t(entry.second), out);
    AppendUint64(entry.offset, out);
    AppendUint32(entry.bytes, out);
    AppendUint32(entry.lastPage, out);
    AppendUint32(entry.pages, out);
    AppendUint32(entry.flags, out);
    AppendUint64(entry.checksum, out);
}

uint64_t Checksum(const void* bytes, size_t count, uint64_t seed) { return XXH3_64bits_withSeed(bytes, count, seed); }

uint64_t TableChecksum(const unsigned char* preamble, const unsigned char* tables, size_t tableBytes) {
    // Bytes 0 .. 39 are hashed with seed 0, and that value seeds the hash of the tables, so the
    // stored checksum at offset 40 never covers itself.
    return Checksum(tables, tableBytes, Checksum(preamble, kTableChecksumOffset));
}

CTableChecksum::CTableChecksum(const unsigned char* preamble) : m_state(XXH3_createState()) {
    // Throwing here keeps m_state non-null for Update, Value and the destructor.
    if (!m_state) throw std::bad_alloc();
    // Same seed as TableChecksum, so updates over consecutive parts digest to TableChecksum over
    // their concatenation.
    XXH3_64bits_reset_withSeed(static_cast<XXH3_state_t*>(m_state), Checksum(preamble, kTableChecksumOffset));
}

CTableChecksum::~CTableChecksum() { XXH3_freeState(static_cast<XXH3_state_t*>(m_state)); }

void CTableChecksum::Update(const void* bytes, size_t count) {
    XXH3_64bits_update(static_cast<XXH3_state_t*>(m_state), bytes, count);
}

uint64_t CTableChecksum::Value() const { return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(m_state)); }

std::optional<uint64_t> ListChecksum(const CPostingCursor::Source& source, uint32_t firstBlock) {
    // Rounds up: a posting file of 2.5 blocks counts 3, the last one short.
    const size_t fileBlocks = (source.size + indexformat::kBlockSize - 1) / indexformat::kBlockSize;
    uint64_t checksum = 0;
    uint32_t block = firstBlock;
    // A chain that visits each block once takes at most fileBlocks hops, so a cycle ends the loop
    // and gives none.
    for (size_t hops = 0; hops < fileBlocks; ++hops) {
        if (block >= fileBlocks || block >= source.chainCount) return std::nullopt;
        const size_t start = size_t(block) * indexformat::kBlockSize;
        const size_t end = std::min(source.size, start + indexformat::kBlockSize);
        // Each block's checksum seeds the next, so the same blocks in another chain order give
        // another value.
        checksum = Checksum(source.data + start, end - start, checksum);
        block = source.chain[block];
        if (block == indexformat::kNoBlock) return checksum;
    }
    return std::nullopt;
}

std::optional<Stamp> StampOf(const std::filesystem::path& headerPath, uint64_t postingSize) {
    CMappedFile header;
    if (!header.Open(headerPath)) return std::nullopt;
    // The checksum of all the header's bytes uses seed 0; callers compare the whole Stamp with its
    // defaulted ==.
    return Stamp{header.Size(), postingSize, Checksum(header.Data(), header.Size())};
}

Stamp SpacedStamp(const Stamp& scope, uint64_t pairTableChecksum) {
    std::string bytes;
    // The table checksum is hashed as its 8 little-endian bytes, seeded by the scope's header
    // checksum, so a spaced index matches only the pair index whose table checksum it was stamped
    // with.
    AppendUint64(pairTableChecksum, bytes);
    return {scope.headerSize, scope.postingSize, Checksum(bytes.data(), bytes.size(), scope.headerChecksum)};
}

}  // namespace pairformat
