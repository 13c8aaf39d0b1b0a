// A posting list walked entry by entry: pages and positions through chained
// blocks, jumps through the skip table landing where a plain walk lands, and
// lists that leave their file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "index/indexformat.h"
#include "index/postinglist.h"

namespace {

struct Entry {
    uint32_t page;
    std::vector<uint32_t> positions;
};

// Entries laid out as the posting file holds them, in blocks stored in
// reverse order so that every hop goes back in the file.
class LaidOutList {
public:
    explicit LaidOutList(const std::vector<Entry>& entries) : m_entries(entries) {
        std::string list;
        uint32_t previousPage = 0;
        for (const Entry& entry : entries) {
            std::string positions;
            uint32_t previous = 0;
            for (uint32_t position : entry.positions) {
                indexformat::AppendVarint(position - previous, positions);
                previous = position;
            }
            indexformat::AppendEntryHeader({entry.page - previousPage, uint32_t(positions.size())}, list);
            list += positions;
            previousPage = entry.page;
        }
        const size_t block = indexformat::kBlockSize;
        const size_t blocks = (list.size() + block - 1) / block;
        list.resize(blocks * block, '\0');
        m_bytes.resize(list.size());
        m_chain.assign(blocks, indexformat::kNoBlock);
        for (size_t k = 0; k < blocks; ++k) {
            const size_t stored = blocks - 1 - k;  // the list's k-th block
            m_bytes.replace(stored * block, block, list, k * block, block);
            if (k + 1 < blocks) m_chain[stored] = uint32_t(stored - 1);
        }
        m_first = uint32_t(blocks - 1);
        m_source = {reinterpret_cast<const unsigned char*>(m_bytes.data()), m_bytes.size(), m_chain.data(),
                    uint32_t(m_chain.size())};
    }

    CPostingList Open() const {
        CPostingList list;
        list.Start(&m_source, m_first, m_entries.back().page);
        return list;
    }
    CPostingList::SkipTable Skips(uint32_t pageLimit = UINT32_MAX) const {
        return CPostingList::BuildSkipTable(&m_source, m_first, m_entries.back().page, pageLimit);
    }
    std::vector<uint32_t>& Chain() { return m_chain; }

private:
    std::vector<Entry> m_entries;
    std::string m_bytes;
    std::vector<uint32_t> m_chain;
    uint32_t m_first = 0;
    CPostingCursor::Source m_source;
};

// 600 entries on pages 3, 6, 9, ... with 1 to 40 positions each: several blocks.
std::vector<Entry> ManyEntries() {
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < 600; ++i) {
        Entry entry{3 * (i + 1), {}};
        for (uint32_t k = 0; k <= i % 40; ++k) entry.positions.push_back(k * (i % 7 + 1) * 50);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<uint32_t> ReadPositions(CPostingList& list) {
    std::vector<uint32_t> positions;
    uint32_t position = 0, delta;
    unsigned bytes;
    while (list.NextPosition(delta, bytes)) positions.push_back(position += delta);
    return positions;
}

TEST(PostingList, WalksEveryEntryThroughTheChain) {
    const std::vector<Entry> entries = ManyEntries();
    const LaidOutList laid(entries);
    CPostingList list = laid.Open();
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_FALSE(list.Bad()) << i;
        EXPECT_EQ(list.Page(), entries[i].page);
        EXPECT_EQ(list.AtLastEntry(), i + 1 == entries.size());
        // Every third entry is left unread: the step skips its positions.
        if (i % 3 == 1) {
            EXPECT_EQ(ReadPositions(list), entries[i].positions) << entries[i].page;
        } else if (i % 3 == 2) {
            EXPECT_EQ(list.CountPositions(), entries[i].positions.size());
        }
        EXPECT_EQ(list.Next(), i + 1 < entries.size());
    }
    EXPECT_EQ(list.Page(), entries.back().page);
}

// For every target, the jump through the skip table leaves the list on the
// entry (and the positions) a plain walk reaches, whether it starts at the
// beginning or after an earlier target.
TEST(PostingList, JumpsLandWhereThePlainWalkLands) {
    const std::vector<Entry> entries = ManyEntries();
    const LaidOutList laid(entries);
    const CPostingList::SkipTable skips = laid.Skips();
    ASSERT_EQ(skips.pages.size(), (entries.size() - 1) / CPostingList::kSkipSpacing);
    CPostingList rising = laid.Open();
    rising.UseSkipTable(&skips);
    for (uint32_t target = 0; target <= entries.back().page + 1; target += 7) {
        CPostingList plain = laid.Open();
        CPostingList jumping = laid.Open();
        jumping.UseSkipTable(&skips);
        const bool reached = plain.SkipTo(target);
        EXPECT_EQ(jumping.SkipTo(target), reached) << target;
        EXPECT_EQ(rising.SkipTo(target), reached) << target;
        EXPECT_EQ(jumping.Page(), plain.Page()) << target;
        EXPECT_EQ(rising.Page(), plain.Page()) << target;
        if (!reached) continue;
        const std::vector<uint32_t> expected = ReadPositions(plain);
        EXPECT_EQ(ReadPositions(jumping), expected) << target;
        EXPECT_EQ(ReadPositions(rising), expected) << target;
    }
}

TEST(PostingList, SkipTableStopsAtThePageLimit) {
    const LaidOutList laid(ManyEntries());
    const CPostingList::SkipTable skips = laid.Skips(300);
    ASSERT_FALSE(skips.pages.empty());
    EXPECT_LT(skips.pages.back(), 300u);
    EXPECT_GE(skips.pages.back() + 3 * CPostingList::kSkipSpacing, 300u);
}

TEST(PostingList, CopiesAnEntrysPositionBytes) {
    const LaidOutList laid({{5, {1, 200, 70000}}, {9, {4}}});
    CPostingList list = laid.Open();
    std::string bytes;
    ASSERT_TRUE(list.AppendPositionBytes(bytes));
    std::string expected;
    for (uint32_t delta : {1u, 199u, 69800u}) indexformat::AppendVarint(delta, expected);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(list.PositionBytes(), 0u);
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(list.Page(), 9u);
    EXPECT_FALSE(list.Next());
}

// A chain that points past the file, or nowhere, ends the walk.
TEST(PostingList, AListLeavingItsFileGoesBad) {
    for (const uint32_t wrongNext : {uint32_t(1000), indexformat::kNoBlock}) {
        LaidOutList laid(ManyEntries());
        const size_t blocks = laid.Chain().size();
        ASSERT_GT(blocks, 2u);
        laid.Chain()[blocks - 1] = wrongNext;  // the list's first block
        CPostingList list = laid.Open();
        size_t steps = 0;
        while (list.Next()) ++steps;
        EXPECT_TRUE(list.Bad()) << wrongNext;
        EXPECT_FALSE(list.SkipTo(UINT32_MAX));
        EXPECT_LT(steps, 600u);
    }
    // A block that continues in itself is read at most as often as the file
    // has blocks: the walk ends.
    LaidOutList cycle(ManyEntries());
    const size_t blocks = cycle.Chain().size();
    cycle.Chain()[blocks - 1] = uint32_t(blocks - 1);
    CPostingList list = cycle.Open();
    size_t steps = 0;
    while (list.Next()) ++steps;
    EXPECT_LT(steps, 600u * blocks);
}

}  // namespace

// An entry header or number encoded and read back: through the bounded
// decoders, which refuse a cut one, and through a cursor with the bytes lying
// across a block's end at every split (a decoder that read the length's bytes
// in the wrong order, or the middle byte of a number, would fail here).
TEST(EntryCoding, RoundTripsInsideAndAcrossBlocks) {
    const struct {
        uint32_t pageDelta, positionBytes;
        const char* bytes;  // the header as the file holds it
    } kCases[] = {
        {0, 0, "00 00 00"},
        {5, 2, "05 02 00"},
        {127, 255, "7f ff 00"},
        {128, 256, "80 80 00 01"},
        {300, 0x1234, "81 2c 34 12"},
        {16383, 0xFFFF, "bf ff ff ff"},
        {16384, 1, "c0 40 00 01 00"},
        {70000, 3, "c1 11 70 03 00"},
        {indexformat::kMaxVarint, indexformat::kMaxPositionBytes, "ff ff ff ff ff"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pageDelta);
        std::string encoded;
        indexformat::AppendEntryHeader({c.pageDelta, c.positionBytes}, encoded);
        std::string hex;
        for (unsigned char byte : encoded) {
            char two[4];
            std::snprintf(two, sizeof two, "%02x ", byte);
            hex += two;
        }
        EXPECT_EQ(hex, std::string(c.bytes) + " ");

        const auto* begin = reinterpret_cast<const unsigned char*>(encoded.data());
        const unsigned char* end = begin + encoded.size();
        indexformat::EntryHeader header;
        ASSERT_EQ(indexformat::GetEntryHeader(begin, end, header), end);
        EXPECT_EQ(header.pageDelta, c.pageDelta);
        EXPECT_EQ(header.positionBytes, c.positionBytes);
        for (const unsigned char* cut = begin; cut < end; ++cut)
            EXPECT_EQ(indexformat::GetEntryHeader(begin, cut, header), nullptr);
        uint32_t number = 0;
        const unsigned char* afterNumber = indexformat::GetVarint(begin, end, number);
        ASSERT_NE(afterNumber, nullptr);
        EXPECT_EQ(number, c.pageDelta);
        EXPECT_EQ(size_t(afterNumber - begin), indexformat::VarintSize(c.pageDelta));

        // Block 0 ends split bytes into the header; the list goes on in block 1.
        for (size_t split = 0; split <= encoded.size(); ++split) {
            std::string file(2 * indexformat::kBlockSize, '\0');
            const size_t at = indexformat::kBlockSize - split;
            std::memcpy(file.data() + at, encoded.data(), split);
            std::memcpy(file.data() + indexformat::kBlockSize, encoded.data() + split, encoded.size() - split);
            const uint32_t chain[] = {1, indexformat::kNoBlock};
            const CPostingCursor::Source source{reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                                chain, 2};
            CPostingCursor cursor;
            if (split == 0)
                cursor.Start(&source, 1);
            else
                cursor.Start(&source, 0, uint32_t(at));
            uint32_t delta = 0, length = 0;
            cursor.NextHeader(0, delta, length);
            EXPECT_FALSE(cursor.Bad()) << "split " << split;
            EXPECT_EQ(delta, c.pageDelta) << "split " << split;
            EXPECT_EQ(length, c.positionBytes) << "split " << split;
        }
    }
}
