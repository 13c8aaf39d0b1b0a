// The reading aids' model: the margin of a page, citations in the three
// styles, and go-to from every form a reader types, on a built collection.
#include <gtest/gtest.h>

#include "citationfixture.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/citation.h"
#include "panel/model/goto.h"
#include "panel/model/pagelocator.h"
#include "panel/model/pagemargin.h"

namespace {

class ReadingAidsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        BuildCitationCollection(s_dir->Path());
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(toc.LoadTableOfContents(Out()));
        ASSERT_TRUE(index.Open(Out(), storeformat::kBaseName, 0));
        locator = std::make_unique<CPageLocator>(toc, index.GetFileList());
    }
    static std::filesystem::path Out() { return s_dir->Path() / "out"; }
    std::u16string Cite(int first, int last, CCitation::Style style) {
        return CCitation::OfPages(*locator, first, last, style).value_or(u"(none)");
    }

    static inline CTempDir* s_dir = nullptr;
    CTocModel toc;
    CIndex index;
    std::unique_ptr<CPageLocator> locator;
};

// Records: 1 經部, 2 論語, 3 學而, 4 為政, 5 子部, 6 說苑（四部叢刊）, 7 卷一, 8 卷二,
// 9 說苑（文淵閣）, 10 卷一, 11 大學, 12 大學.
constexpr int kXueEr = 3, kSbckJuan1 = 7, kDaXue = 12;

// The margin as the builder writes it and a hit page copies it: a leaf lost,
// a location taken for the leaf or an entity left unread would show here.
TEST_F(ReadingAidsTest, ReadsEveryPagesMargin) {
    struct Case {
        int page;
        const char* volume;
        const char* printed;
        const char* leaf;
        const char* location;
    };
    const Case cases[] = {
        {0, "學而", "1", "", ""},
        {4, "卷一", "1", "", ""},
        {6, "卷一", "3", "1b", "KR3a0007_SBCK_001-1b"},
        {9, "卷一", "1", "1a", "KR3a0007_WYG_001-1a"},
        {11, "大學", "2", "", ""},
        {12, "", "", "", ""},  // past the last page
        {-1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const PageMargin& margin = locator->MarginOf(c.page);
        EXPECT_EQ(margin.volumeName, U16(c.volume)) << c.page;
        EXPECT_EQ(margin.printed, U16(c.printed)) << c.page;
        EXPECT_EQ(margin.leaf, U16(c.leaf)) << c.page;
        EXPECT_EQ(margin.location, c.location) << c.page;
    }
    // A rendered hit page keeps the stored page's margin.
    std::string html;
    ASSERT_GT(index.GetPageHtml(6, html, u"正文", 0, false), 0);
    const PageMargin hit = CPageMargins::Parse(html, CFileList::PageParity("b002\\v001\\0003.htm"));
    EXPECT_EQ(hit.leaf, u"1b");
    EXPECT_EQ(hit.location, "KR3a0007_SBCK_001-1b");
}

// Margins of other shapes: entities read, a title in another tag, parts missing.
TEST(PageMargin, ParsesMarginsOfAnyShape) {
    struct Case {
        const char* html;
        int textCell;
        const char* volume;
        const char* leaf;
        const char* location;
    };
    const Case cases[] = {
        {"<title>t</title><TD>text</TD><TD>A&amp;B<br>3<br>2a</TD>", 0, "A&B", "2a", ""},
        {"<title>t</title><TD>卷一<br>3<br><span title=\"X-2a\">2a</span></TD><TD>text</TD>", 1, "卷一", "2a", "X-2a"},
        {"<title>t</title><TD>卷一</TD><TD>text</TD>", 1, "卷一", "", ""},
        {"<title>t</title><TD>text</TD>", 0, "", "", ""},
        {"", 0, "", "", ""},
        {"<title>t</title><TD>x</TD><TD>v<br>1<br><span title=\"unclosed>1a</TD>", 0, "v", "1a", ""},
    };
    for (const Case& c : cases) {
        const PageMargin margin = CPageMargins::Parse(c.html, c.textCell);
        EXPECT_EQ(margin.volumeName, U16(c.volume)) << c.html;
        EXPECT_EQ(margin.leaf, U16(c.leaf)) << c.html;
        EXPECT_EQ(margin.location, c.location) << c.html;
    }
}

// Each style for a page with and without a leaf, across two leaves and two
// pages, with the volume left out where it repeats the title.
TEST_F(ReadingAidsTest, CitesPagesInEachStyle) {
    using Style = CCitation::Style;
    struct Case {
        int first, last;
        Style style;
        const char* citation;
    };
    const Case cases[] = {
        {5, 5, Style::kChinese, "《說苑》（四部叢刊）卷一，葉1a"},
        {5, 5, Style::kJapanese, "『說苑』（四部叢刊）巻一・一丁表"},
        {5, 5, Style::kKanripo, "KR3a0007_SBCK_001-1a"},
        {5, 6, Style::kChinese, "《說苑》（四部叢刊）卷一，葉1a-1b"},
        {6, 5, Style::kJapanese, "『說苑』（四部叢刊）巻一・一丁表～一丁裏"},
        {5, 7, Style::kKanripo, "KR3a0007_SBCK_001-1a~2a"},
        {4, 4, Style::kChinese, "《說苑》（四部叢刊）卷一，頁1"},  // no leaf: the printed page
        {4, 5, Style::kJapanese, "『說苑』（四部叢刊）巻一・1～2頁"},
        {4, 4, Style::kKanripo, "《說苑》（四部叢刊）卷一，頁1"},  // no location: the Chinese style
        {1, 1, Style::kChinese, "《論語》學而，頁2"},
        {1, 2, Style::kJapanese, "『論語』學而・2～3頁"},
        {10, 11, Style::kChinese, "《大學》，頁1-2"},
        {9, 9, Style::kJapanese, "『說苑』（文淵閣）巻一・一丁表"},
        {3, 4, Style::kChinese, "(none)"},   // two volumes
        {11, 12, Style::kChinese, "(none)"},  // past the last page
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cite(c.first, c.last, c.style), U16(c.citation)) << c.first << "-" << c.last;
}

// The parts of a citation that need no collection.
TEST(Citation, WritesNumbersLeavesAndBookNames) {
    const std::pair<int, const char*> numbers[] = {{1, "一"}, {10, "十"}, {15, "十五"}, {20, "二十"}, {21, "二十一"},
                                                   {100, "百"}, {105, "百五"}, {110, "百十"}, {1234, "千二百三十四"},
                                                   {0, "0"}, {10000, "10000"}};
    for (const auto& [number, kanji] : numbers) EXPECT_EQ(CCitation::KanjiNumber(number), U16(kanji)) << number;
    const std::pair<const char*, const char*> leaves[] = {{"1a", "一丁表"}, {"15b", "十五丁裏"}, {"1c", ""}, {"a", ""},
                                                          {"0a", ""}, {"前1a", ""}};
    for (const auto& [leaf, japanese] : leaves)
        EXPECT_EQ(CCitation::JapaneseLeaf(U16(leaf)).value_or(u""), U16(japanese)) << leaf;
    const std::tuple<const char*, const char*, const char*> books[] = {
        {"孔子家語（四部叢刊）", "孔子家語", "四部叢刊"}, {"論語", "論語", ""}, {"（序）", "（序）", ""},
        {"甲（乙", "甲（乙", ""}, {"甲（）", "甲（）", ""}};
    for (const auto& [name, title, edition] : books) {
        const CCitation::BookName split = CCitation::SplitBookName(U16(name));
        EXPECT_EQ(split.title, U16(title)) << name;
        EXPECT_EQ(split.edition, U16(edition)) << name;
    }
}

// Every form a reader types, good and bad: the page found, or the problem
// and the first candidate offered.
TEST_F(ReadingAidsTest, GoesToEveryFormOfReference) {
    struct Case {
        const char* typed;
        int currentVolume;
        int page;              // -1: not found
        const char* problem;   // a part of the problem
        const char* candidate; // the first candidate's label; "" for none
    };
    const Case cases[] = {
        // Kanseki locations, in any case, a range at its first end.
        {"KR3a0007_SBCK_001-1b", 0, 6, "", ""},
        {"kr3a0007_sbck_001-2A", 0, 7, "", ""},
        {"KR3a0007_WYG_001-1a", 0, 9, "", ""},
        {"KR3a0007_SBCK_001-1a~1b", 0, 5, "", ""},
        {"ＫＲ3a0007_SBCK_002-1a", 0, 8, "", ""},
        {"KR3a0007_SBCK_001-9a", 0, -1, "頁が見つかりません", "說苑（四部叢刊） 卷一 1頁"},
        {"KR3a0007_SBCK_003-1a", 0, -1, "巻が見つかりません", "說苑（四部叢刊） 卷一"},
        {"KR3a0007_ZZZ_001-1a", 0, -1, "書名が見つかりません", "說苑（四部叢刊）"},
        {"KR9z9999_SBCK_001-1a", 0, -1, "書名が見つかりません", ""},
        // Citations in both styles, with variants of the title.
        {"《說苑》（四部叢刊）卷一，葉1b", 0, 6, "", ""},
        {"『說苑』（四部叢刊）巻一・一丁表", 0, 5, "", ""},
        {"《说苑》(四部叢刊)卷二,葉1a", 0, 8, "", ""},
        {"《説苑》（文淵閣）卷一葉1a", 0, 9, "", ""},
        {"《論語》學而，頁3", 0, 2, "", ""},
        {"『論語』學而・2頁", 0, 1, "", ""},
        {"《大學》，頁2", 0, 11, "", ""},
        {"《說苑》卷一，葉1a", 0, -1, "2箇所", "說苑（四部叢刊）"},  // two editions
        {"《說苑》（四部叢刊）卷九，葉1a", 0, -1, "巻が見つかりません", "說苑（四部叢刊） 卷一"},
        {"《說苑》（四部叢刊）卷一，葉9a", 0, -1, "頁が見つかりません", "說苑（四部叢刊） 卷一 1頁"},
        {"《荀子》卷一，葉1a", 0, -1, "書名が見つかりません", ""},
        {"《論語", 0, -1, "書名が見つかりません", ""},
        // A leaf or page of the volume read.
        {"1b", kSbckJuan1, 6, "", ""},
        {"葉2a", kSbckJuan1, 7, "", ""},
        {"一丁裏", kSbckJuan1, 6, "", ""},
        {"3", kXueEr, 2, "", ""},
        {"頁2", kXueEr, 1, "", ""},
        {"2頁", kDaXue, 11, "", ""},
        {"p.1", kDaXue, 10, "", ""},
        {"9", kXueEr, -1, "頁が見つかりません", "論語 學而 1頁"},
        {"1b", 0, -1, "巻が分かりません", ""},
        // Book, volume and page typed loosely.
        {"說苑 四部叢刊 卷一 1b", 0, 6, "", ""},
        {"说苑 文淵閣 卷一", 0, 9, "", ""},
        {"論語 學而 2", 0, 1, "", ""},
        {"論語　為政", 0, 3, "", ""},
        {"論語", 0, 0, "", ""},
        {"大學 2", 0, 11, "", ""},
        {"說苑 四部叢刊 卷1 1a", 0, 5, "", ""},
        {"為政", 0, 3, "", ""},
        {"論語 學而 9", 0, -1, "頁が見つかりません", "論語 學而 1頁"},
        {"論語 鄉黨 1", 0, -1, "巻が見つかりません", "論語 學而"},
        {"荀子 勸學 1a", 0, -1, "書名が見つかりません", ""},
        {"   ", 0, -1, "入力して", ""},
        {"?!", 0, -1, "書名が見つかりません", ""},
    };
    CGoTo go(*locator, &index.GetVariantGroups());
    for (const Case& c : cases) {
        const CGoTo::Result result = go.Find(U16(c.typed), c.currentVolume);
        EXPECT_EQ(result.page, c.page) << c.typed;
        EXPECT_NE(result.problem.find(c.problem), std::string::npos) << c.typed << ": " << result.problem;
        EXPECT_EQ(result.page < 0, !result.problem.empty()) << c.typed;
        if (*c.candidate) {
            ASSERT_FALSE(result.candidates.empty()) << c.typed;
            EXPECT_EQ(result.candidates[0].label, U16(c.candidate)) << c.typed;
            EXPECT_GE(result.candidates[0].page, 0) << c.typed;
        }
    }
}

}  // namespace
