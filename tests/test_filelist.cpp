// The document store: opening, raw page reads, printed page numbers and the
// scan by printed page number, on stores written by the writer or by hand.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>

#include "docstore/filelist.h"
#include "docstore/storeformat.h"
#include "fixture.h"

namespace {

// One page-table record as WriteRawStore lays it out: the name padded or cut to the table's width,
// then the end offset and the length as 32-bit words.
struct RawRecord {
    std::string name;
    uint32_t endOffset;
    uint32_t length;
};

// Little-endian, low byte first: 268 becomes the bytes 0x0C, 0x01, 0, 0.
std::string Uint32Bytes(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((value >> shift) & 0xFF));
    return out;
}

// A page table written byte by byte, for layouts the writer never produces.
void WriteRawStore(const std::filesystem::path& folder, int32_t width, const std::vector<RawRecord>& records,
                   const std::string& content) {
    // Header word 7, then the name width, then 260 filler bytes, so the first record starts at
    // byte 4 + 4 + 260 = 268, the offset the INT_MAX test seeks from.
    std::string table = Uint32Bytes(7) + Uint32Bytes(uint32_t(width)) + std::string(260, 'h');
    for (const RawRecord& r : records) {
        std::string name = r.name;
        // Every record then takes width + 8 bytes whatever its name's length.
        name.resize(size_t(width), '\0');
        table += name + Uint32Bytes(r.endOffset) + Uint32Bytes(r.length);
    }
    WriteFileBytes(folder / "Index-fl.h", table);
    std::string masked = content;
    // The content file holds each byte XORed with 0x5A; the reads below get the plain bytes back.
    for (char& c : masked) c = char(c ^ 0x5A);
    WriteFileBytes(folder / "Index-fl.cnt", masked);
}

class FileListTest : public ::testing::Test {
protected:
    // The writer's header word 42 is what GetHeaderWord reports after the Open; an ASSERT failing
    // here returns only from this helper.
    void WritePages(const std::vector<std::pair<std::string, std::string>>& pages) {
        WriterOptions options;
        options.headerWord = 42;
        options.headerText = "header";
        CCollectionWriter writer(options);
        for (const auto& [name, html] : pages) writer.AddPage(WriterPage{name, html, {}});
        writer.Write(dir.Path());
        ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    }
    CTempDir dir;
    CFileList store;
};

TEST_F(FileListTest, ReadsPagesAndHeaderWord) {
    // The third page is raw UTF-8 bytes, which ReadPage returns unchanged.
    WritePages({{"a\\1.htm", "<p>one</p>"}, {"a\\2.htm", ""}, {"b\\1.htm", "\xE5\xA4\xA9 third"}});
    EXPECT_EQ(store.GetHeaderWord(), 42);
    EXPECT_EQ(store.GetPageCount(), 3);
    uint32_t length = 0;
    ASSERT_TRUE(store.GetPageLength(0, length));
    // "<p>one</p>" is 10 bytes.
    EXPECT_EQ(length, 10u);
    // Preset so the check shows ReadPage replaces the string rather than appending to it.
    std::string page = "stale";
    ASSERT_TRUE(store.ReadPage(2, page));
    EXPECT_EQ(page, "\xE5\xA4\xA9 third");
    // Reading twice gives the same bytes; an empty record reads as empty.
    ASSERT_TRUE(store.ReadPage(2, page));
    EXPECT_EQ(page, "\xE5\xA4\xA9 third");
    ASSERT_TRUE(store.ReadPage(1, page));
    EXPECT_EQ(page, "");
    std::string name;
    ASSERT_TRUE(store.GetRecordName(2, name));
    EXPECT_EQ(name, "b\\1.htm");
    // The name read with the page, from the same record.
    name.clear();
    ASSERT_TRUE(store.ReadPage(0, page, &name));
    EXPECT_EQ(page, "<p>one</p>");
    EXPECT_EQ(name, "a\\1.htm");
}

// With one page, 1 is the first number past the end; failed calls leave both outputs as they were.
TEST_F(FileListTest, PageNumbersOutsideTheStoreReturnFalse) {
    WritePages({{"a\\1.htm", "x"}});
    uint32_t length = 99;
    std::string page = "kept";
    for (int n : {-1, 1, 1000000, INT32_MAX}) {
        EXPECT_FALSE(store.GetPageLength(n, length)) << n;
        EXPECT_FALSE(store.ReadPage(n, page)) << n;
    }
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(page, "kept");
}

TEST_F(FileListTest, FindPrintedPageScansFromTheStart) {
    WritePages({{"a\\1.htm", ""}, {"a\\2.htm", ""}, {"b\\1.htm", ""}});
    struct Case {
        int start, printed;
        bool found;
        int page;
    };
    // On failure page holds the last page index, here 3 − 1 = 2; {1, 1} skips page 0 and finds
    // b\1.htm at page 2.
    const Case cases[] = {
        {0, 1, true, 0}, {1, 1, true, 2}, {0, 3, false, 2}, {0, 2, true, 1},
        {3, 1, false, 2},   // start at the page count examines nothing
        {-5, 1, true, 0},   // a negative start counts as 0
        {-5, 9, false, 2},
    };
    for (const Case& c : cases) {
        int page = -100;
        EXPECT_EQ(store.FindPrintedPage(c.start, c.printed, page), c.found) << c.start << "," << c.printed;
        EXPECT_EQ(page, c.page) << c.start << "," << c.printed;
    }
}

TEST_F(FileListTest, HeaderOnlyStoreHasNoPages) {
    WritePages({});
    EXPECT_EQ(store.GetPageCount(), 0);
    int page = 5;
    EXPECT_FALSE(store.FindPrintedPage(0, 1, page));
    // With no pages, count − 1 gives −1.
    EXPECT_EQ(page, -1);
}

TEST_F(FileListTest, FindPrintedPageCrossesReadChunks) {
    std::vector<std::pair<std::string, std::string>> pages;
    // 1500 records are more than one read chunk, and each printed number is its page index plus
    // one.
    for (int i = 1; i <= 1500; ++i) pages.push_back({"v\\" + std::to_string(i) + ".htm", ""});
    WritePages(pages);
    int page = 0;
    ASSERT_TRUE(store.FindPrintedPage(0, 1300, page));
    EXPECT_EQ(page, 1299);
    ASSERT_TRUE(store.FindPrintedPage(700, 1500, page));
    EXPECT_EQ(page, 1499);
}

// A table of INT_MAX records (a sparse file: all but the last record are
// zeros): the scan from near the top reads its last chunk and stops there,
// its record index never passing INT_MAX.
TEST_F(FileListTest, FindPrintedPageAtTheTopOfTheRecordRange) {
    constexpr int32_t kWidth = 8;
    // 8 name bytes plus end offset and length; INT_MAX records put the table near 32 GiB, kept
    // sparse by resize_file's zero fill.
    constexpr uint64_t kRecordBytes = kWidth + 8;
    WriteRawStore(dir.Path(), kWidth, {}, "");
    const std::filesystem::path table = dir.Path() / "Index-fl.h";
    std::filesystem::resize_file(table, 268 + kRecordBytes * uint64_t(INT_MAX));
    {
        std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
        // The last record, index INT_MAX − 1; the literal's 7 characters and its terminating zero
        // fill the 8-byte name.
        file.seekp(std::streamoff(268 + kRecordBytes * uint64_t(INT_MAX - 1)));
        file.write("a\\5.htm", 8);
    }
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    ASSERT_EQ(store.GetPageCount(), INT_MAX);
    int page = 0;
    // The scan covers the last 600 records, through the one record that has a name.
    EXPECT_TRUE(store.FindPrintedPage(INT_MAX - 600, 5, page));
    EXPECT_EQ(page, INT_MAX - 1);
    // No record prints 6, and page still ends at INT_MAX − 1, the last index.
    EXPECT_FALSE(store.FindPrintedPage(INT_MAX - 600, 6, page));
    EXPECT_EQ(page, INT_MAX - 1);
}

TEST_F(FileListTest, OpenTwiceAndClose) {
    WritePages({{"a\\1.htm", "x"}});
    // The store is already open from WritePages; opening again succeeds with the same single page.
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    EXPECT_EQ(store.GetPageCount(), 1);
    store.Close();
    // A second Close does nothing more; afterwards the header word is 0 and every read fails.
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetHeaderWord(), 0);
    std::string page;
    EXPECT_FALSE(store.ReadPage(0, page));
    int found = 0;
    EXPECT_FALSE(store.FindPrintedPage(0, 1, found));
}

TEST(FileList, MissingFilesFailTheOpen) {
    CTempDir dir;
    CFileList store;
    EXPECT_FALSE(store.Open(dir.Path(), storeformat::kBaseName));
    WriteRawStore(dir.Path(), 20, {}, "");
    // The table alone is not enough: the content file must exist too.
    std::filesystem::remove(dir.Path() / "Index-fl.cnt");
    EXPECT_FALSE(store.Open(dir.Path(), storeformat::kBaseName));
    EXPECT_FALSE(store.IsOpen());
}

TEST(FileList, NameWidthMustLieInOneTo260) {
    for (int32_t width : {0, -1, 261, 100000, INT32_MIN}) {
        CTempDir dir;
        WriteRawStore(dir.Path(), width, {}, "");
        CFileList store;
        EXPECT_FALSE(store.Open(dir.Path(), storeformat::kBaseName)) << width;
    }
    for (int32_t width : {1, 260}) {
        CTempDir dir;
        // Each accepted width is opened with one record of an empty name.
        WriteRawStore(dir.Path(), width, {{"", 0, 0}}, "");
        CFileList store;
        ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName)) << width;
        EXPECT_EQ(store.GetPageCount(), 1);
    }
}

TEST(FileList, TruncatedPageTableKeepsWhatItHas) {
    CTempDir dir;
    // Only the header word and width, without filler or records: it still opens, with no pages.
    WriteFileBytes(dir.Path() / "Index-fl.h", Uint32Bytes(3) + Uint32Bytes(20));
    WriteFileBytes(dir.Path() / "Index-fl.cnt", "");
    CFileList store;
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    EXPECT_EQ(store.GetHeaderWord(), 3);
    EXPECT_EQ(store.GetPageCount(), 0);
    // A partial last record is no page.
    WriteRawStore(dir.Path(), 20, {{"a\\1.htm", 0, 0}}, "");
    std::string table = ReadFileBytes(dir.Path() / "Index-fl.h");
    // Seven extra bytes, less than one 28-byte record (20 + 8), so they are ignored.
    WriteFileBytes(dir.Path() / "Index-fl.h", table + "partial");
    // Opening the same object again replaces the earlier table's state.
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    EXPECT_EQ(store.GetPageCount(), 1);
}

TEST(FileList, RecordsOutsideTheContentFileFailTheRead) {
    CTempDir dir;
    // A record spans the bytes from end minus length up to end: {10, 4} reads bytes 6 to 9,
    // "ghij"; {11, 4} ends past the 10-byte content; {3, 4} would start before 0; the all-ones
    // record overflows.
    WriteRawStore(dir.Path(), 20,
                  {{"a\\1.htm", 10, 4}, {"a\\2.htm", 11, 4}, {"a\\3.htm", 3, 4}, {"a\\4.htm", 0xFFFFFFFF, 0xFFFFFFFF},
                   {"a\\5.htm", 4, 4}},
                  "abcdefghij");
    CFileList store;
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    std::string page;
    ASSERT_TRUE(store.ReadPage(0, page));
    EXPECT_EQ(page, "ghij");
    std::string name;
    ASSERT_TRUE(store.ReadPage(4, page, &name));  // pages need not lie in page order
    EXPECT_EQ(page, "abcd");
    EXPECT_EQ(name, "a\\5.htm");
    for (int n : {1, 2, 3}) EXPECT_FALSE(store.ReadPage(n, page, &name)) << n;
}

TEST(FileList, PrintedPageNumbersOfRecordNames) {
    struct Case {
        const char* name;
        std::optional<int> printed;
        int parity;
    };
    // The number comes from the last name part, after the final backslash, and needs a dot after
    // that backslash; it is read like a signed integer with leading blanks, so "cover" and "" give
    // 0 and "12b" gives 12. Eleven digits that overflow clamp to INT32_MAX; parity is 1 only for
    // odd numbers, −3 included.
    const Case cases[] = {
        {"b003\\v012\\0012.htm", 12, 0},
        {"a\\7.htm", 7, 1},
        {"a\\cover.htm", 0, 0},
        {"a\\12b.htm", 12, 0},
        {"v.1\\7.htm", 7, 1},
        {"a\\ +9.htm", 9, 1},
        {"a\\-3.htm", -3, 1},
        {"abc.htm", std::nullopt, 0},
        {"a\\b", std::nullopt, 0},
        {"a.b\\c", std::nullopt, 0},
        {"a\\.htm", 0, 0},
        {"a\\00000000001999.htm", 1, 1},  // only 11 characters are read
        {"a\\99999999999.htm", INT32_MAX, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileList::PrintedPageOf(c.name), c.printed) << c.name;
        EXPECT_EQ(CFileList::PageParity(c.name), c.parity) << c.name;
    }
}

}  // namespace
