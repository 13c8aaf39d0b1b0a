/*
 * Hands out numbered fixed-size slots carved from 2 MB chunks of CHugePageAllocator, reusing
 * given-back slots before growing. Slot n lives in chunk n / kSlotsPerChunk, so slot numbers stay
 * valid as chunks are added.
 */
#include "writer/blockslots.h"

#include "writer/hugepageallocator.h"

CBlockSlots::~CBlockSlots() { Release(); }

void CBlockSlots::Release() {
    for (char* chunk : m_chunks) CHugePageAllocator<char>().deallocate(chunk, kChunkBytes);
    m_chunks.clear();
    m_free.clear();
    m_taken = 0;
}

uint32_t CBlockSlots::Take() {
    if (!m_free.empty()) {
        const uint32_t slot = m_free.back();
        m_free.pop_back();
        return slot;
    }
    if (m_taken == m_chunks.size() * kSlotsPerChunk) {
        // reserve runs before the allocation, so a failing push_back cannot lose a chunk that was
        // just allocated.
        m_chunks.reserve(m_chunks.size() + 1);
        m_chunks.push_back(CHugePageAllocator<char>().allocate(kChunkBytes));
    }
    return m_taken++;
}

void CBlockSlots::Give(uint32_t slot) { m_free.push_back(slot); }
