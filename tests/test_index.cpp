// Opening and closing a search scope, and what corrupt or missing index files
// do: the open fails once with its message, tables that do not fit the
// posting file are told as damage, or the walk ends early, never reading
// outside the mapped file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "docstore/storeformat.h"
#include "fixture.h"
#include "index/index.h"
#include "index/indexformat.h"

namespace {

constexpr const char* kOpenFailed = "データを開けませんでした。";

std::vector<uint32_t> Pages(const CIndex& index) { return index.GetResultPages(); }

std::vector<uint32_t> Search(CIndex& index, const std::string& query) {
    std::u16string q = U16(query);
    index.SearchAll(q, false);
    return Pages(index);
}

// Overwrites four bytes at offset with value, least significant byte first. ASSERT_LE leaves only
// this helper on a short file, so the calling test keeps running and the later checks see the
// unpatched file.
void PatchUint32(const std::filesystem::path& path, size_t offset, uint32_t value) {
    std::string bytes = ReadFileBytes(path);
    ASSERT_LE(offset + 4, bytes.size());
    // Byte i takes bits 8i to 8i+7, so 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    WriteFileBytes(path, bytes);
}

// The first-block table starts at offset 0 of the header and holds four bytes per character
// number. A character whose number is 10 has its entry at byte 40.
size_t FirstBlockEntry(char32_t cp) { return 4 * size_t(CCodeConverter::ToCharNumber(cp)); }

class IndexFilesTest : public ::testing::Test {
protected:
    // The collection has pages 0, 1 and 2 in this order, with 天 on pages 0 and 2; that is why the
    // searches below expect {0, 2}.
    void SetUp() override { WriteTextCollection(dir.Path(), {"天地", "山川", "天山"}); }
    std::filesystem::path File(const std::string& name) const { return dir.Path() / name; }
    CTempDir dir;
    CRecordingNotifier notifier;
    // The index keeps a pointer to notifier, which is declared just above it; members are built in
    // declaration order, so notifier exists when index is constructed.
    CIndex index{&notifier};
};

TEST_F(IndexFilesTest, OpensSearchesAndCloses) {
    ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(Search(index, "天"), (std::vector<uint32_t>{0, 2}));
    // The second Close runs on an index that is already closed and must have no effect.
    index.Close();
    index.Close();
    EXPECT_FALSE(index.IsOpen());
    // The results survive the close; a closed index finds nothing.
    EXPECT_EQ(Pages(index), (std::vector<uint32_t>{0, 2}));
    // A search on the closed index replaces the kept results with an empty list.
    EXPECT_EQ(Search(index, "天"), (std::vector<uint32_t>{}));
}

// Each missing or broken file fails the open with one message and leaves it closed.
TEST_F(IndexFilesTest, BrokenFilesFailTheOpenOnce) {
    // Each case names the damage and a function that applies it to a freshly written collection
    // folder.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> breakIt;
    };
    const Case cases[] = {
        {"missing header", [](auto& d) { std::filesystem::remove(d / "Index-idx.h"); }},
        {"missing postings", [](auto& d) { std::filesystem::remove(d / "Index-idx.m"); }},
        {"missing page table", [](auto& d) { std::filesystem::remove(d / "Index-fl.h"); }},
        {"missing page content", [](auto& d) { std::filesystem::remove(d / "Index-fl.cnt"); }},
        {"empty header", [](auto& d) { WriteFileBytes(d / "Index-idx.h", ""); }},
        {"short header", [](auto& d) {
             WriteFileBytes(d / "Index-idx.h", ReadFileBytes(d / "Index-idx.h").substr(0, 1399999));
         }},
        {"header is a folder", [](auto& d) {
             // A folder with the header's name makes a path that exists but cannot be read as a
             // file.
             std::filesystem::remove(d / "Index-idx.h");
             std::filesystem::create_directory(d / "Index-idx.h");
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and index, so damage from one case cannot carry into the
        // next.
        CTempDir broken;
        WriteTextCollection(broken.Path(), {"天地"});
        c.breakIt(broken.Path());
        CRecordingNotifier messages;
        CIndex failing(&messages);
        std::u16string q = u"天";
        // The search runs before the failed open, so the count check below also shows that the
        // open leaves no earlier results behind.
        failing.SearchAll(q, false);
        EXPECT_FALSE(failing.Open(broken.Path(), storeformat::kBaseName, 0)) << c.what;
        // Exactly one message is expected, so an open that reports its failure twice fails this
        // check.
        EXPECT_EQ(messages.messages, std::vector<std::string>{kOpenFailed}) << c.what;
        EXPECT_FALSE(failing.IsOpen()) << c.what;
        EXPECT_EQ(failing.GetResultPageCount(), 0) << c.what;
        EXPECT_EQ(Search(failing, "天"), (std::vector<uint32_t>{})) << c.what;
    }
}

TEST_F(IndexFilesTest, HeaderOfExactlyTheTablesOpensWithNoChain) {
    // The header is cut where the chain table begins. The first-block table stays but no chain
    // entries remain, and the open still succeeds and still finds both pages.
    WriteFileBytes(File("Index-idx.h"), ReadFileBytes(File("Index-idx.h")).substr(0, indexformat::kChainOffset));
    ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
    EXPECT_EQ(Search(index, "天"), (std::vector<uint32_t>{0, 2}));
}

TEST_F(IndexFilesTest, MissingVariantTableDoesNotFailTheOpen) {
    // Without yitizi.txt the open succeeds with no message and has no variant groups.
    std::filesystem::remove(File("yitizi.txt"));
    EXPECT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_TRUE(index.GetVariantGroups().empty());
}

TEST(IndexScopes, EachScopeReadsItsOwnFiles) {
    CTempDir dir;
    CCollectionWriter writer;
    WriterPage page = TextPage("a\\0001.htm", "天地");
    // Scopes 1 and 2 find only 注 and 正, the words in these occurrence slots, while scope 0 finds
    // the page text 天地.
    page.occurrences[1] = CCollectionWriter::Occurrences(u"注");
    page.occurrences[2] = CCollectionWriter::Occurrences(u"正");
    writer.AddPage(page);
    writer.Write(dir.Path());
    CIndex index;
    struct Case {
        int scope;
        const char* hit;
        const char* miss;
    };
    for (const Case& c : {Case{0, "天地", "注"}, Case{1, "注", "天"}, Case{2, "正", "天"}, Case{7, "天地", "正"}}) {
        index.Close();
        std::u16string previous = u"天";
        // A search before the open leaves results, so the check below shows that Open clears them.
        index.SearchAll(previous, false);
        ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, c.scope));
        EXPECT_EQ(index.GetResultPageCount(), 0) << "the open empties the results";
        EXPECT_EQ(Search(index, c.hit), (std::vector<uint32_t>{0})) << c.scope;
        EXPECT_EQ(Search(index, c.miss), (std::vector<uint32_t>{})) << c.scope;
    }
}

// A collection where 天 stands on every page, so its list runs through several
// chained blocks.
class CorruptPostingsTest : public ::testing::Test {
protected:
    static constexpr int kPages = 3000;
    void SetUp() override {
        std::vector<std::string> texts(kPages, "天地");
        WriteTextCollection(dir.Path(), texts);
        header = dir.Path() / "Index-idx.h";
        postings = dir.Path() / "Index-idx.m";
    }
    // A fresh index per call reads the files as they are patched at that moment. A failed open
    // returns size_t(-1), which is larger than kPages, so it fails every upper-bound check below.
    size_t Found(const std::string& query) {
        CIndex index;
        if (!index.Open(dir.Path(), storeformat::kBaseName, 0)) return size_t(-1);
        return Search(index, query).size();
    }
    uint32_t FirstBlockOf(char32_t cp) {
        const std::string bytes = ReadFileBytes(header);
        uint32_t value = 0;
        // The entry is read with memcpy from the offset FirstBlockEntry gives, the same entry
        // PatchUint32 overwrites.
        std::memcpy(&value, bytes.data() + FirstBlockEntry(cp), 4);
        return value;
    }
    CTempDir dir;
    std::filesystem::path header, postings;
};

TEST_F(CorruptPostingsTest, IntactListsFindEveryPage) {
    EXPECT_EQ(Found("天"), size_t(kPages));
    EXPECT_EQ(Found("天地"), size_t(kPages));
}

TEST_F(CorruptPostingsTest, FirstBlockPastTheFileFindsNothing) {
    // These block numbers lie past the posting file, and two of them read as negative as signed
    // 32-bit values. Each pass patches the same entry anew, so each value is tried alone.
    for (uint32_t block : {9999u, 0xFFFFFFFEu, 0x7FFFFFFFu}) {
        PatchUint32(header, FirstBlockEntry(U'天'), block);
        EXPECT_EQ(Found("天"), 0u) << block;
        EXPECT_EQ(Found("天地"), 0u) << block;
    }
}

// A block that chains to itself, in a list whose last page is never reached,
// must not walk forever.
TEST_F(CorruptPostingsTest, ChainCycleEnds) {
    const uint32_t first = FirstBlockOf(U'天');
    // The chain entry of block n sits at kChainOffset + 4n. Pointing block first at itself makes a
    // one-block cycle.
    PatchUint32(header, indexformat::kChainOffset + 4 * first, first);
    // A last page that the list never reaches keeps the walk from stopping when it finds that
    // page.
    PatchUint32(header, indexformat::kLastPageOffset + FirstBlockEntry(U'天'), 0xFFFFFFF0u);
    // Only an upper bound is checked here: the walk may stop anywhere, but it must stop.
    EXPECT_LE(Found("天"), size_t(kPages));
    EXPECT_LE(Found("天地"), size_t(kPages));
}

TEST_F(CorruptPostingsTest, ChainTableShorterThanTheListEndsIt) {
    // Only one four-byte chain entry is kept, so a list that spans several blocks loses its links
    // and yields fewer than kPages pages.
    WriteFileBytes(header, ReadFileBytes(header).substr(0, indexformat::kChainOffset + 4));
    EXPECT_LT(Found("天"), size_t(kPages));
}

// Tables that do not fit the posting file are told when the scope opens, by
// the names of its files; the store stays readable and every search finds
// nothing, where the lists would have been walked until they left the file.
TEST_F(CorruptPostingsTest, TablesNotFittingThePostingsAreToldAsDamage) {
    const std::string bytes = ReadFileBytes(postings);
    const std::string headerBytes = ReadFileBytes(header);
    const uint32_t first = FirstBlockOf(U'天');
    struct Case {
        std::string what;
        std::function<void()> damage;
    };
    std::vector<Case> cases;
    // The cut lengths run from an empty file to one byte short of the full one.
    for (size_t keep : {size_t(0), size_t(1000), size_t(4096), bytes.size() - 4096 - 17, bytes.size() - 4096,
                        bytes.size() - 1})
        cases.push_back({"posting file cut to " + std::to_string(keep),
                         [&, keep] { WriteFileBytes(postings, bytes.substr(0, keep)); }});
    cases.push_back({"a first block past the end", [&] { PatchUint32(header, FirstBlockEntry(U'天'), 123456); }});
    cases.push_back({"a negative first block", [&] { PatchUint32(header, FirstBlockEntry(U'地'), 0xFFFFFFFEu); }});
    cases.push_back({"a chain entry past the end",
                     [&] { PatchUint32(header, indexformat::kChainOffset + 4 * first, 123456); }});
    // Appending four 0xFF bytes adds a chain entry for a block past those the posting file holds.
    cases.push_back({"a chain entry for a block the file lacks",
                     [&] { WriteFileBytes(header, headerBytes + std::string(4, '\xFF')); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are restored before each case, so only that case's damage is present.
        WriteFileBytes(postings, bytes);
        WriteFileBytes(header, headerBytes);
        c.damage();
        CRecordingNotifier notifier;
        CIndex index(&notifier);
        // Damage does not fail the open; IsDamaged and the single message report it instead.
        ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
        EXPECT_TRUE(index.IsDamaged());
        EXPECT_EQ(notifier.messages,
                  (std::vector<std::string>{"索引ファイル（Index-idx.h、Index-idx.m）が壊れています。"}));
        EXPECT_EQ(Search(index, "天地"), (std::vector<uint32_t>{}));
        std::string page;
        // The store files are untouched, so page 0 still reads.
        EXPECT_TRUE(index.ReadPage(0, page));
    }
    // The restored files must open undamaged and find every page, which shows the damage came from
    // the patches alone.
    WriteFileBytes(postings, bytes);
    WriteFileBytes(header, headerBytes);
    CIndex index;
    ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
    EXPECT_FALSE(index.IsDamaged());
    EXPECT_EQ(Search(index, "天地").size(), size_t(kPages));
}

TEST_F(CorruptPostingsTest, LastPageBeyondTheListStopsAtTheFileEnd) {
    PatchUint32(header, indexformat::kLastPageOffset + FirstBlockEntry(U'天'), 0xFFFFFFF0u);
    // With 天's last page set beyond the list, the walk ends at the end of the posting file and
    // still finds at least kPages - 1 pages.
    EXPECT_GE(Found("天地"), size_t(kPages - 1));
}

// Random bytes in place of the posting file and the tables: searches end, and
// AddressSanitizer sees no read outside the mapping.
TEST_F(CorruptPostingsTest, RandomPostingBytesNeverReadOutside) {
    // The fixed seed makes every run damage the same bytes in the same way.
    std::mt19937 random(7);
    std::string bytes = ReadFileBytes(postings);
    for (int round = 0; round < 20; ++round) {
        std::string noise = bytes;
        // Bytes are overwritten at random steps of 1 to 7, so the file keeps its length before the
        // optional cut.
        for (size_t i = 0; i < noise.size(); i += 1 + random() % 7) noise[i] = char(random());
        // A file cut short is told as damage and not walked; half the rounds keep its size.
        if (round % 2) noise.resize(random() % (noise.size() + 1));
        WriteFileBytes(postings, noise);
        // 地's last page is also set to a random value, so the walk cannot rely on it to stop.
        PatchUint32(header, indexformat::kLastPageOffset + FirstBlockEntry(U'地'), random());
        // The counts are ignored; these calls check only that each search ends without reading
        // outside the mapping.
        Found("天地");
        Found("天*地");
        Found("天?地");
    }
}

}  // namespace
