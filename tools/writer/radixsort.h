// SortByField: the pair-index build's stable sort of 64-bit keys by a field of
// their bits (a least-significant-digit radix sort in as few passes of at most
// 13 bits as the field needs). Keys equal in the field keep their order.
#pragma once

#include <cstdint>
#include <vector>

// Sorts keys by bits [lowBit, lowBit + bits); scratch and buckets are working
// storage the caller keeps between calls.
inline void SortByField(std::vector<uint64_t>& keys, unsigned lowBit, unsigned bits, std::vector<uint64_t>& scratch,
                        std::vector<uint32_t>& buckets) {
    constexpr unsigned kMaxDigitBits = 13;
    if (bits == 0) return;
    const unsigned passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const unsigned digitBits = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t(1) << digitBits) - 1;
    scratch.resize(keys.size());
    for (unsigned shift = 0; shift < bits; shift += digitBits) {
        buckets.assign(size_t(mask) + 2, 0);
        const unsigned at = lowBit + shift;
        for (const uint64_t key : keys) ++buckets[(key >> at & mask) + 1];
        for (uint64_t d = 0; d <= mask; ++d) buckets[d + 1] += buckets[d];
        for (const uint64_t key : keys) scratch[buckets[key >> at & mask]++] = key;
        keys.swap(scratch);
    }
}
