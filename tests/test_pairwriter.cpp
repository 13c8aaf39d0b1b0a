// The pair index writer: the pair and spaced pair lists it spools are the
// same however little it holds at once (a window of one page, a range of one
// list, or everything in one go), and they hold exactly the places a plain
// reading of the pages gives, characters, variant groups and punctuation
// included.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/codeconverter.h"
#include "base/punctuation.h"
#include "docstore/storeformat.h"
#include "fixture.h"
#include "index/indexformat.h"
#include "index/pairformat.h"
#include "writer/paircollector.h"
#include "writer/pairspool.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<uint32_t>> kGroups = {{0x5929, 0x5172}};  // 天 兲

// Pages of six characters, the variant 兲 of 天, and runs of punctuation
// (the comma is indexed, the others take positions only), some followed by
// 鳥, which stands nowhere else, drawn with a seed.
std::vector<std::string> PunctuatedTexts(unsigned seed, int pages) {
    const char* characters[] = {"天", "地", "人", "山", "水", "月", "兲"};
    const char* marks[] = {"，", "。", "「", "」", " ", "、"};
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int page = 0; page < pages; ++page) {
        std::string text;
        const int length = 3 + int(random() % 90);
        for (int i = 0; i < length; ++i) {
            if (random() % 5 == 0) {
                for (int run = 1 + int(random() % 5); run > 0; --run) text += marks[random() % 6];
                if (random() % 3 == 0) text += "鳥";
            } else {
                text += characters[random() % 13 == 12 ? 6 : random() % 6];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

std::string FileName(int scope, const char* extension) {
    return std::string(storeformat::kBaseName) + indexformat::ScopeSuffix(IndexScope(scope)) + extension;
}

// A pair's places: page -> positions.
using Places = std::map<uint32_t, std::vector<uint32_t>>;
struct ListOf {
    Places places;
    uint32_t flags = 0;
    bool operator==(const ListOf&) const = default;
};
using PairLists = std::map<std::pair<int32_t, int32_t>, ListOf>;

// Every list of a pair index file, decoded.
PairLists ReadPairFile(const fs::path& path) {
    const std::string bytes = ReadFileBytes(path);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_GE(bytes.size(), pairformat::kPreambleBytes) << path;
    if (bytes.size() < pairformat::kPreambleBytes) return {};
    const pairformat::Preamble preamble = pairformat::DecodePreamble(data);
    const size_t pairsAt = pairformat::kPreambleBytes + preamble.numberCount * pairformat::kNumberEntryBytes;
    const size_t dataAt = pairsAt + preamble.pairCount * pairformat::kPairEntryBytes;
    PairLists lists;
    for (uint32_t i = 0; i < preamble.pairCount; ++i) {
        const pairformat::PairEntry entry = pairformat::DecodePairEntry(data + pairsAt + i * pairformat::kPairEntryBytes);
        ListOf& list = lists[{entry.first, entry.second}];
        list.flags = entry.flags;
        const unsigned char* at = data + dataAt + entry.offset;
        const unsigned char* const end = at + entry.bytes;
        uint32_t page = 0;
        while (at < end) {
            indexformat::EntryHeader header;
            at = indexformat::GetEntryHeader(at, end, header);
            EXPECT_NE(at, nullptr);
            if (!at) break;
            page += header.pageDelta;
            const unsigned char* const positionsEnd = at + header.positionBytes;
            uint32_t position = 0, delta;
            std::vector<uint32_t>& positions = list.places[page];
            while (at < positionsEnd && (at = indexformat::GetVarint(at, positionsEnd, delta))) {
                position += delta;
                positions.push_back(position);
            }
            at = positionsEnd;
        }
        EXPECT_EQ(list.places.size(), entry.pages);
        EXPECT_EQ(list.places.empty() ? 0u : list.places.rbegin()->first, entry.lastPage);
    }
    return lists;
}

// The lists written from texts, read plainly: each position's numbers are its
// character's and its groups'; two positions pair their characters, and,
// where either has groups, their groups (or character) with the other's; a
// spaced pair stands two to five positions apart with no character between
// that is not punctuation, neither side punctuation.
std::pair<PairLists, PairLists> PlainLists(const std::vector<std::string>& texts) {
    std::map<std::pair<int32_t, int32_t>, Places> side, apart;
    for (uint32_t page = 0; page < texts.size(); ++page) {
        std::u32string text;
        for (const CharOccurrence& occurrence : CCollectionWriter::Occurrences(U16(texts[page])))
            text.push_back(occurrence.codePoint);
        const auto numbers = [&](size_t at, bool sides) {
            std::vector<int32_t> found;
            const int32_t number = CCodeConverter::ToCharNumber(text[at]);
            if (number < 0) return found;
            for (size_t g = 0; g < kGroups.size(); ++g)
                for (uint32_t member : kGroups[g])
                    if (member == text[at]) found.push_back(indexformat::kFirstGroupNumber + int32_t(g));
            if (!sides || found.empty()) found.insert(found.begin(), number);
            return found;
        };
        const auto pairUp = [&](auto& lists, size_t left, size_t right, bool spaced) {
            std::set<std::pair<int32_t, int32_t>> pairs;
            const std::vector<int32_t> a = numbers(left, false), b = numbers(right, false);
            if (a.empty() || b.empty()) return;
            pairs.insert({a[0], b[0]});
            if (a.size() > 1 || b.size() > 1)
                for (int32_t x : numbers(left, true))
                    for (int32_t y : numbers(right, true)) pairs.insert({x, y});
            for (const auto& pair : pairs) {
                const auto punctuationNumber = [](int32_t n) {
                    return n < indexformat::kFirstGroupNumber && punctuation::IsIgnorable(CCodeConverter::FromCharNumber(n));
                };
                if (spaced && (punctuationNumber(pair.first) || punctuationNumber(pair.second))) continue;
                std::vector<uint32_t>& positions = lists[pair][page];
                if (positions.empty() || positions.back() != left) positions.push_back(uint32_t(left));
            }
        };
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            pairUp(side, i, i + 1, false);
            for (size_t d = 2; d <= punctuation::kMaxRun + 1 && i + d < text.size(); ++d) {
                const char32_t between = text[i + d - 1];
                if (CCodeConverter::ToCharNumber(between) >= 0 && !punctuation::IsIgnorable(between)) break;
                pairUp(apart, i, i + d, true);
            }
        }
    }
    PairLists sideLists, apartLists;
    for (const auto& [pair, places] : side) sideLists[pair] = {places, 0};
    for (const auto& [pair, places] : apart)
        apartLists[pair] = {places, side.count(pair) ? 0u : uint32_t(pairformat::kSpacedAlone)};
    return {sideLists, apartLists};
}

WriterOptions EveryPair() {
    WriterOptions options;
    options.pairIndex = true;
    options.pairMinPages = 1;
    options.pairSelectivity = 1;
    return options;
}

// A fault in the spool (a window's list split wrongly, a range joined out of
// order, a first entry's page delta left as the page) shows as a file that
// differs with the sizes, and most as lists unlike the plain reading.
TEST(PairIndexWriter, WritesThePlacesOfAPlainReading) {
    const std::vector<std::string> texts = PunctuatedTexts(11, 60);
    CTempDir dir;
    WriterOptions options = EveryPair();
    options.pairWindowPages = 7;
    options.pairRangeBytes = 1;
    WriteTextCollection(dir.Path(), texts, options, kGroups);
    const auto [side, apart] = PlainLists(texts);
    EXPECT_EQ(ReadPairFile(dir.Path() / FileName(0, pairformat::kExtension)), side);
    EXPECT_EQ(ReadPairFile(dir.Path() / FileName(0, pairformat::kSpacedExtension)), apart);
    size_t alone = 0;
    for (const auto& [pair, list] : apart) alone += list.flags == pairformat::kSpacedAlone;
    EXPECT_GT(alone, 0u);  // the case is there to be met
}

TEST(PairIndexWriter, WritesTheSameFilesHoweverLittleItHolds) {
    struct Way {
        const char* what;
        uint32_t windowPages;
        uint64_t rangeBytes;
    };
    const Way ways[] = {
        {"a window of one page, a range per list", 1, 1},
        {"windows of three pages", 3, 1},
        {"windows of 64 pages, ranges of a few lists", 64, 200},
        {"the whole collection in one window and one range", 1u << 15, uint64_t(1) << 40},
    };
    const std::vector<std::string> texts = PunctuatedTexts(5, 150);
    // Selectivity 1 keeps every pair; 3 drops the common ones as they pass
    // the bound, and with them their spaced lists.
    for (const uint32_t selectivity : {1u, 3u}) {
        std::map<std::string, std::string> first;
        for (const Way& way : ways) {
            CTempDir dir;
            WriterOptions options = EveryPair();
            options.pairSelectivity = selectivity;
            options.pairWindowPages = way.windowPages;
            options.pairRangeBytes = way.rangeBytes;
            WriteTextCollection(dir.Path(), texts, options, kGroups);
            for (const std::string& name : CCollectionWriter::PairIndexNames()) {
                const std::string bytes = ReadFileBytes(dir.Path() / name);
                if (first.count(name) == 0) {
                    first[name] = bytes;
                    continue;
                }
                EXPECT_EQ(bytes, first[name]) << name << ", selectivity " << selectivity << ": " << way.what;
            }
            // No spool is left behind.
            for (const auto& entry : fs::directory_iterator(dir.Path()))
                EXPECT_EQ(entry.path().string().find(".spool"), std::string::npos) << entry.path();
        }
    }
}

// A spaced list that overflows windows after its first places were spooled,
// beside a pair's list that is kept: its entry names it unknown, the same
// whatever the windows (how much was spooled before it overflowed is not kept).
TEST(PairIndexWriter, NamesAnOverflowedSpacedListTheSameInAnyWindows) {
    std::vector<std::string> texts;
    for (int page = 0; page < 40; ++page) texts.push_back(page < 2 ? "天地山" : page % 2 ? "天山地" : "天，地");
    std::string first;
    for (const uint32_t windowPages : {1u, 4u, 1u << 15}) {
        CTempDir dir;
        WriterOptions options = EveryPair();
        options.pairSelectivity = 3;
        options.pairWindowPages = windowPages;
        WriteTextCollection(dir.Path(), texts, options);
        const fs::path spaced = dir.Path() / FileName(0, pairformat::kSpacedExtension);
        const PairLists lists = ReadPairFile(spaced);
        const std::pair<int32_t, int32_t> heavenEarth{CCodeConverter::ToCharNumber(U'天'), CCodeConverter::ToCharNumber(U'地')};
        ASSERT_EQ(lists.count(heavenEarth), 1u) << windowPages;
        EXPECT_EQ(lists.at(heavenEarth).flags, uint32_t(pairformat::kSpacedUnknown)) << windowPages;
        const std::string bytes = ReadFileBytes(spaced);
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << "windows of " << windowPages << " pages";
    }
}

// The spool's counts of pages per pair take two bytes until a list passes
// what they hold: counts past it, a bound above it, and lists that overflow
// there or early are told as before, and told once to the collector.
TEST(PairSpool, CountsListsOnMorePagesThanTwoBytesHold) {
    CTempDir dir;
    // Ranks 0 and 1 on 600,000 pages: selectivity 8 keeps their pairs on up to
    // 75,000. Rank 2 on 16: its pairs on up to 2.
    CPairSpool spool(dir.Path(), {600000, 600000, 16}, 8, {0}, false);
    constexpr uint32_t kWindow = 30000;
    const uint32_t kept = 0, overflowing = 1, early = 2;  // cells (0, 0), (0, 1), (0, 2)
    const auto window = [&](uint32_t w, uint32_t keptPages, uint32_t overflowingPages, uint32_t earlyPages) {
        std::vector<uint64_t> found;
        for (const auto& [cell, pages] : {std::pair{kept, keptPages}, {overflowing, overflowingPages}, {early, earlyPages}})
            for (uint32_t page = 0; page < pages; ++page)
                found.push_back(uint64_t(cell) << CPairCollector::kCellShift | uint64_t(page) << CPairCollector::kPageShift | 1);
        spool.AddWindow(w * kWindow, found);
        return spool.TakeOverflowed();
    };
    EXPECT_EQ(window(0, kWindow, kWindow, 3), std::vector<uint32_t>{early});
    EXPECT_EQ(spool.SpooledPages(kept), kWindow);
    EXPECT_EQ(spool.SpooledPages(early), CPairSpool::kOverflowed);
    EXPECT_EQ(window(1, kWindow, kWindow, 0), std::vector<uint32_t>{});
    EXPECT_EQ(window(2, 10000, kWindow, 0), std::vector<uint32_t>{overflowing});
    EXPECT_EQ(spool.SpooledPages(kept), 70000u);
    EXPECT_EQ(spool.SpooledPages(overflowing), CPairSpool::kOverflowed);
    std::map<uint32_t, CPairSpool::List> lists;
    uint32_t entries = 0;
    spool.Read(
        [&](const CPairSpool::List& list) {
            lists[list.cell] = list;
            return true;
        },
        [&](const CPairSpool::List& list, std::string_view bytes) {
            EXPECT_EQ(list.cell, kept);
            const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
            const auto* const end = at + bytes.size();
            while (at && at < end) {
                indexformat::EntryHeader header;
                at = indexformat::GetEntryHeader(at, end, header);
                ASSERT_NE(at, nullptr);
                at += header.positionBytes;
                ++entries;
            }
        });
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[kept].writable);
    EXPECT_EQ(lists[kept].pages, 70000u);
    EXPECT_EQ(lists[kept].lastPage, 2 * kWindow + 9999);
    EXPECT_EQ(entries, 70000u);
    EXPECT_FALSE(lists[overflowing].writable);
    EXPECT_FALSE(lists[early].writable);
}

TEST(PairIndexWriter, DropsThePairsSelectivityDoesNotKeep) {
    const std::vector<std::string> texts = PunctuatedTexts(5, 150);
    CTempDir all, selective;
    WriteTextCollection(all.Path(), texts, EveryPair(), kGroups);
    WriterOptions options = EveryPair();
    options.pairSelectivity = 3;
    options.pairWindowPages = 2;
    WriteTextCollection(selective.Path(), texts, options, kGroups);
    const PairLists everySide = ReadPairFile(all.Path() / FileName(0, pairformat::kExtension));
    const PairLists everyApart = ReadPairFile(all.Path() / FileName(0, pairformat::kSpacedExtension));
    const PairLists keptSide = ReadPairFile(selective.Path() / FileName(0, pairformat::kExtension));
    const PairLists keptApart = ReadPairFile(selective.Path() / FileName(0, pairformat::kSpacedExtension));
    // Each list's pages, by number.
    std::map<int32_t, size_t> pagesOf;
    {
        std::map<int32_t, std::set<uint32_t>> pages;
        for (uint32_t page = 0; page < texts.size(); ++page)
            for (const CharOccurrence& occurrence : CCollectionWriter::Occurrences(U16(texts[page]))) {
                const int32_t number = CCodeConverter::ToCharNumber(occurrence.codePoint);
                if (number < 0) continue;
                pages[number].insert(page);
                for (size_t g = 0; g < kGroups.size(); ++g)
                    for (uint32_t member : kGroups[g])
                        if (member == occurrence.codePoint) {
                            pages[indexformat::kFirstGroupNumber + int32_t(g)].insert(page);
                        }
            }
        for (const auto& [number, set] : pages) pagesOf[number] = set.size();
    }
    size_t dropped = 0, sideUnknown = 0;
    for (const auto& [pair, list] : everySide) {
        const bool keep = list.places.size() * 3 <= std::min(pagesOf[pair.first], pagesOf[pair.second]);
        EXPECT_EQ(keptSide.count(pair), size_t(keep));
        if (keep) {
            EXPECT_EQ(keptSide.at(pair), list);
        }
        dropped += !keep;
        // A spaced list goes with its pair's list, one past the bound named
        // as unknown; where its pair's list is dropped, it is kept on its own
        // when within the bound, the pair's places side by side named unknown.
        if (everyApart.count(pair) == 0) continue;
        const ListOf& apart = everyApart.at(pair);
        const bool keepApart = apart.places.size() * 3 <= std::min(pagesOf[pair.first], pagesOf[pair.second]);
        if (!keep) {
            EXPECT_EQ(keptApart.count(pair), size_t(keepApart));
            if (keepApart) {
                EXPECT_EQ(keptApart.at(pair).places, apart.places);
                EXPECT_EQ(keptApart.at(pair).flags, uint32_t(pairformat::kSideUnknown));
                ++sideUnknown;
            }
            continue;
        }
        ASSERT_EQ(keptApart.count(pair), 1u);
        if (keepApart) {
            EXPECT_EQ(keptApart.at(pair), apart);
        } else {
            EXPECT_EQ(keptApart.at(pair).flags, uint32_t(pairformat::kSpacedUnknown));
            EXPECT_TRUE(keptApart.at(pair).places.empty());
        }
    }
    EXPECT_GT(dropped, 0u);
    EXPECT_GT(sideUnknown, 0u);
    for (const auto& [pair, list] : everyApart) {
        if (everySide.count(pair)) continue;
        const bool keep = list.places.size() * 3 <= std::min(pagesOf[pair.first], pagesOf[pair.second]);
        EXPECT_EQ(keptApart.count(pair), size_t(keep));
    }
}

}  // namespace
