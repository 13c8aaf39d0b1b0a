// The collation of two editions on a collection built with planted
// differences: each class found with its readings, context and places in
// both editions and nothing else; variants off; identical volumes; the notes
// and the scopes; punctuation passed over; two books paired by juan with a
// volume on one side only; refused and cancelled collations; the juan a
// volume's name gives and the pairing of two books' volumes; the editions of
// one text. On the default collection, 說苑 卷一 in its 四部叢刊 and 文淵閣
// editions is collated and its distance checked against a Levenshtein
// distance computed here from the stored pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <unordered_map>

#include "align/collationdifferences.h"
#include "base/punctuation.h"
#include "build/collectionbuilder.h"
#include "docstore/filelist.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/collation.h"
#include "panel/model/collationrows.h"
#include "panel/model/editions.h"
#include "panel/model/juanpairing.h"
#include "panel/model/tocmodel.h"
#include "sourcefixture.h"

namespace fs = std::filesystem;

namespace {

// Forty characters that share nothing with the planted readings.
std::string Text40(char32_t from) {
    std::u32string text;
    for (char32_t c = from; text.size() < 40; ++c) text.push_back(c);
    return Utf8(text);
}

// Replaces the character at offset (counted in characters) with to.
std::string At(const std::string& text, size_t offset, size_t count, const std::string& to) {
    std::u32string chars = U32(text);
    return Utf8(chars.replace(offset, count, U32(to)));
}

const std::string kPage1a = At(Text40(0x5100), 5, 1, "為");
const std::string kPage1b = At(Text40(0x5200), 30, 1, "哉");

class CollationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new CTempDir;
        const fs::path source = s_root->Path() / "source";
        // The second edition of 卷一: 為 written 爲 (a variant), the 21st
        // character changed (a substitution), 也之 added after the 10th
        // character of leaf 1b and its 哉 dropped.
        const std::string changed1a = At(At(kPage1a, 5, 1, "爲"), 20, 1, "丙");
        const std::string changed1b = At(At(kPage1b, 30, 1, ""), 10, 0, "也之");
        const std::string preface = Text40(0x5300), second = Text40(0x5400), third = Text40(0x5500);
        WriteSourceFiles(source, {
            {"yitizi.txt", "70BA,7232\n"},
            {"01-子部/01-甲書（A本）/01-卷首.txt", preface + "\n"},
            {"01-子部/01-甲書（A本）/02-卷一.txt", "---page--- 1a\n" + kPage1a + "\n---page--- 1b\n" + kPage1b + "\n"},
            {"01-子部/01-甲書（A本）/03-卷二.txt", "---page--- 1a\n" + second + "\n"},
            {"01-子部/02-甲書（B本）/01-卷第一.txt", "---page--- 1a\n" + changed1a + "\n---page--- 1b\n" + changed1b + "\n"},
            {"01-子部/02-甲書（B本）/02-卷第二.txt", "---page--- 1a\n" + second + "\n"},
            {"01-子部/02-甲書（B本）/03-卷第三.txt", "---page--- 1a\n" + third + "\n"},
            // The same text punctuated and laid on other pages; a note that differs.
            {"02-集部/01-乙書/01-卷一.txt", "---page--- 1a\n" + At(second, 20, 20, "，") + "\n---page--- 1b\n" +
                                               At(second, 0, 20, "") + "。\n"},
            {"02-集部/01-乙書/02-卷二.txt", "---page--- 1a\n" + At(second, 30, 0, "（甲乙丙）") + "\n"},
            {"02-集部/01-乙書/03-卷三.txt", "---page--- 1a\n" + At(second, 30, 0, "（甲丁丙）") + "\n"},
            // Characters without a code point, by their numbers.
            {"02-集部/01-乙書/04-卷四.txt", "---page--- 1a\n甲&KR0001;乙&KR0002;丙\n"},
            {"02-集部/01-乙書/05-卷五.txt", "---page--- 1a\n甲&KR0001;乙&KR0003;丙\n"},
        });
        BuildOptions options;
        options.source = source;
        options.output = s_root->Path() / "collection";
        CCollectionBuilder(options).Run();
        ASSERT_TRUE(s_toc.LoadTableOfContents(options.output));
        ASSERT_TRUE(s_index.Open(options.output, storeformat::kBaseName, 0));
    }
    static void TearDownTestSuite() {
        s_index.Close();
        delete s_root;
        s_root = nullptr;
    }

    // The entry named name under the book named book (or the book itself).
    static const ContentsNodeTag* Entry(const std::u16string& book, const std::u16string& volume = u"") {
        for (int record = 1; record < s_toc.NodeCount(); ++record) {
            const ContentsNodeTag* node = s_toc.Node(record);
            if (node->level == 2 && node->name == book) {
                if (volume.empty()) return node;
                for (const auto& child : node->children)
                    if (child->name == volume) return child.get();
            }
        }
        ADD_FAILURE() << "no entry " << CCodeConverter::ToUtf8(book) << " " << CCodeConverter::ToUtf8(volume);
        return nullptr;
    }

    static CollationResult Collate(const ContentsNodeTag* a, const ContentsNodeTag* b, CCollation::Options options = {}) {
        const CCollation collation(s_index.GetVariantGroups());
        return collation.Collate({&s_index.GetFileList(), a}, {&s_index.GetFileList(), b}, options);
    }

    // "class 卷一/1a/1:5 甲>乙 卷一/1a/1:5" per difference: the volume, leaf,
    // printed page and (unless left out) position in each edition.
    static std::vector<std::string> Describe(const CollationResult& result, bool positions = true) {
        std::vector<std::string> out;
        const auto place = [positions](const CollationPlace& p) {
            if (!p.volume) return std::string("-");
            return CCodeConverter::ToUtf8(p.volume->name) + "/" + CCodeConverter::ToUtf8(p.leaf) + "/" +
                   std::to_string(p.printedPage) + (positions ? ":" + std::to_string(p.position) : "");
        };
        for (const CollatedDifference& d : result.differences)
            out.push_back(std::string(CCollationDifferences::ClassName(d.kind)) + " " + place(d.placeFirst) + " " +
                          Utf8(d.first) + ">" + Utf8(d.second) + " " + place(d.placeSecond));
        return out;
    }

    static CTempDir* s_root;
    static CTocModel s_toc;
    static CIndex s_index;
};

CTempDir* CollationTest::s_root = nullptr;
CTocModel CollationTest::s_toc;
CIndex CollationTest::s_index;

using Lines = std::vector<std::string>;

std::string Char(const std::string& text, size_t offset) { return Utf8(U32(text).substr(offset, 1)); }

// Each planted difference with its readings and its leaf, printed page and
// position in both editions, and nothing else; the distance counts the
// substitution, the two added and the one omitted character.
TEST_F(CollationTest, PlantedDifferencesWithTheirPlaces) {
    const CollationResult result = Collate(Entry(u"甲書（A本）", u"卷一"), Entry(u"甲書（B本）", u"卷第一"));
    ASSERT_EQ(result.status, CollationResult::Status::kOk);
    EXPECT_EQ(Describe(result), (Lines{
                                    "variant 卷一/1a/1:5 為>爲 卷第一/1a/1:5",
                                    "substitution 卷一/1a/1:20 " + Char(kPage1a, 20) + ">丙 卷第一/1a/1:20",
                                    "addition 卷一/1b/2:10 >也之 卷第一/1b/2:10",
                                    "omission 卷一/1b/2:30 哉> 卷第一/1b/2:32",
                                }));
    const CollationSummary& summary = result.summary;
    EXPECT_EQ(summary.firstLength, 80u);
    EXPECT_EQ(summary.secondLength, 81u);
    EXPECT_EQ(summary.distance, 4u);
    EXPECT_EQ(summary.pairs, 1u);
    EXPECT_EQ(summary.differences[AlignedColumn::kVariant], 1u);
    EXPECT_EQ(summary.characters[AlignedColumn::kInsertion], 2u);
    // The context is the first edition's text around the reading; store pages lead to the reader.
    const CollatedDifference& omission = result.differences[3];
    EXPECT_EQ(Utf8(omission.before), Utf8(U32(kPage1b).substr(25, 5)));
    EXPECT_EQ(Utf8(omission.after), Utf8(U32(kPage1b).substr(31, 5)));
    EXPECT_EQ(Utf8(CCollationRows::Context(omission)), Utf8(U32(kPage1b).substr(25, 5)) + "【哉】" +
                                                           Utf8(U32(kPage1b).substr(31, 5)));
    EXPECT_EQ(omission.placeFirst.page, Entry(u"甲書（A本）", u"卷一")->docID);  // the second page of the volume
    EXPECT_EQ(result.differences[2].placeSecond.page, Entry(u"甲書（B本）", u"卷第一")->docID);
}

// With variants off 為 and 爲 differ as any two characters do.
TEST_F(CollationTest, VariantsOffMakeSubstitutions) {
    CCollation::Options options;
    options.useVariants = false;
    const CollationResult result = Collate(Entry(u"甲書（A本）", u"卷一"), Entry(u"甲書（B本）", u"卷第一"), options);
    ASSERT_FALSE(result.differences.empty());
    EXPECT_EQ(Describe(result)[0], "substitution 卷一/1a/1:5 為>爲 卷第一/1a/1:5");
    EXPECT_EQ(result.summary.distance, 5u);
    EXPECT_EQ(result.summary.differences[AlignedColumn::kVariant], 0u);
}

// Identical volumes, the same text laid on other pages with punctuation, and
// notes that agree: no difference.
TEST_F(CollationTest, NoDifferenceWhereTheTextsAgree) {
    struct Case {
        const char* why;
        const ContentsNodeTag* a;
        const ContentsNodeTag* b;
        size_t length;
    };
    const Case cases[] = {
        {"identical volumes", Entry(u"甲書（A本）", u"卷二"), Entry(u"甲書（B本）", u"卷第二"), 40},
        {"a volume with itself", Entry(u"甲書（A本）", u"卷一"), Entry(u"甲書（A本）", u"卷一"), 80},
        {"punctuation and page ends", Entry(u"甲書（A本）", u"卷二"), Entry(u"乙書", u"卷一"), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CollationResult result = Collate(c.a, c.b);
        EXPECT_EQ(result.status, CollationResult::Status::kOk);
        EXPECT_TRUE(result.differences.empty()) << Describe(result)[0];
        EXPECT_EQ(result.summary.distance, 0u);
        EXPECT_EQ(result.summary.firstLength, c.length);
        EXPECT_EQ(result.summary.secondLength, c.length);
    }
}

// A note's difference counts in the full text and the notes, not in the main
// text; positions are the scope's, as the index counts them.
TEST_F(CollationTest, TheScopeChoosesTheText) {
    struct Case {
        RenderScope scope;
        size_t length;
        Lines differences;
    };
    const Case cases[] = {
        {RenderScope::kAll, 43, {"substitution 卷二/1a/1 乙>丁 卷三/1a/1"}},
        {RenderScope::kMainText, 40, {}},
        {RenderScope::kNotes, 3, {"substitution 卷二/1a/1 乙>丁 卷三/1a/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.scope));
        CCollation::Options options;
        options.scope = c.scope;
        const CollationResult result = Collate(Entry(u"乙書", u"卷二"), Entry(u"乙書", u"卷三"), options);
        EXPECT_EQ(result.summary.firstLength, c.length);
        EXPECT_EQ(Describe(result, false), c.differences);
        if (c.scope == RenderScope::kNotes && !result.differences.empty()) {
            EXPECT_EQ(result.differences[0].placeFirst.position, 1u);
        }
    }
}

// A numbered character equals one of its number and differs from another,
// its reading written as the Kanseki Repository writes it.
TEST_F(CollationTest, NumberedCharactersByTheirNumbers) {
    const CollationResult result = Collate(Entry(u"乙書", u"卷四"), Entry(u"乙書", u"卷五"));
    EXPECT_EQ(Describe(result), (Lines{"substitution 卷四/1a/1:3 &KR0002;>&KR0003; 卷五/1a/1:3"}));
    EXPECT_EQ(Utf8(CCollationRows::Context(result.differences.at(0))), "甲&KR0001;乙【&KR0002;】丙");
    EXPECT_TRUE(Collate(Entry(u"乙書", u"卷四"), Entry(u"乙書", u"卷四")).differences.empty());
}

// Two books: volumes paired by juan (卷一 with 卷第一), a volume on one side
// only compared with nothing, in the books' order.
TEST_F(CollationTest, BooksArePairedByJuan) {
    CCollation::Options options;
    options.keepPairs = true;
    const CollationResult result = Collate(Entry(u"甲書（A本）"), Entry(u"甲書（B本）"), options);
    ASSERT_EQ(result.status, CollationResult::Status::kOk);
    ASSERT_EQ(result.pairs.size(), 4u);
    const auto name = [](const ContentsNodeTag* node) { return node ? CCodeConverter::ToUtf8(node->name) : "-"; };
    Lines pairs;
    for (const CollatedPair& pair : result.pairs)
        pairs.push_back(name(pair.first) + "|" + name(pair.second) + "|" + std::to_string(pair.distance) + "|" +
                        std::to_string(pair.endDifference - pair.firstDifference));
    EXPECT_EQ(pairs, (Lines{"卷首|-|40|1", "卷一|卷第一|4|4", "卷二|卷第二|0|0", "-|卷第三|40|1"}));
    const Lines described = Describe(result);
    EXPECT_EQ(described.front(), "omission 卷首//1:0 " + Text40(0x5300) + "> -");  // a page without a leaf
    EXPECT_EQ(described.back(), "addition - >" + Text40(0x5500) + " 卷第三/1a/1:0");
    EXPECT_EQ(result.summary.distance, 84u);
    EXPECT_EQ(result.summary.firstLength, 160u);
    EXPECT_EQ(result.summary.secondLength, 161u);
    // The kept pairs hold their runs and columns, each text whole.
    const CollatedPair& planted = result.pairs[1];
    EXPECT_EQ(planted.firstRun.run.text.Size(), 80u);
    EXPECT_EQ(planted.secondRun.leaves, (std::vector<std::u16string>{u"1a", u"1b"}));
    EXPECT_EQ(planted.columns.size(), 82u);  // 78 pairs, two added, one omitted
}

// A volume against a book, or a category, is refused; a cancelled collation stops after the pair it was told of.
TEST_F(CollationTest, RefusedAndCancelled) {
    const ContentsNodeTag* category = Entry(u"甲書（A本）")->parent;
    EXPECT_EQ(Collate(Entry(u"甲書（A本）"), Entry(u"甲書（B本）", u"卷第一")).status,
              CollationResult::Status::kMismatched);
    EXPECT_EQ(Collate(category, category).status, CollationResult::Status::kMismatched);
    EXPECT_EQ(Collate(nullptr, Entry(u"乙書")).status, CollationResult::Status::kMismatched);
    CCollation::Options options;
    size_t told = 0;
    options.progress = [&told](size_t done, size_t total) {
        EXPECT_EQ(total, 4u);
        told = done;
        return done < 2;
    };
    const CollationResult result = Collate(Entry(u"甲書（A本）"), Entry(u"甲書（B本）"), options);
    EXPECT_EQ(result.status, CollationResult::Status::kCancelled);
    EXPECT_EQ(told, 2u);
    EXPECT_EQ(result.pairs.size(), 2u);
}

// The editions of one text: the same title but for the bracketed edition.
TEST_F(CollationTest, OtherEditionsOfTheText) {
    const ContentsNodeTag* a = Entry(u"甲書（A本）");
    const ContentsNodeTag* b = Entry(u"甲書（B本）");
    EXPECT_EQ(CEditions::OtherEditions(s_toc.Root(), a, nullptr), (std::vector<const ContentsNodeTag*>{b}));
    EXPECT_TRUE(CEditions::OtherEditions(s_toc.Root(), Entry(u"乙書"), nullptr).empty());
    EXPECT_EQ(CEditions::Counterpart(Entry(u"甲書（A本）", u"卷二"), b), Entry(u"甲書（B本）", u"卷第二"));
    EXPECT_EQ(CEditions::Counterpart(Entry(u"甲書（A本）", u"卷首"), b), nullptr);
    EXPECT_EQ(CEditions::BookOf(Entry(u"甲書（A本）", u"卷二")), a);
}

// The title without its edition: full-width or ASCII brackets at the end only.
TEST(Editions, TitleOf) {
    EXPECT_EQ(CEditions::TitleOf(u"說苑（四庫全書・文淵閣）"), u"說苑");
    EXPECT_EQ(CEditions::TitleOf(u"周易(tls)"), u"周易");
    EXPECT_EQ(CEditions::TitleOf(u"論語"), u"論語");
    EXPECT_EQ(CEditions::TitleOf(u"（序）"), u"（序）");
    EXPECT_EQ(CEditions::TitleOf(u"說苑（四部叢刊）補"), u"說苑（四部叢刊）補");
}

// The juan a name gives, in the forms the importer writes and the sources use.
TEST(JuanPairing, JuanOfAName) {
    const std::pair<std::u16string, int> cases[] = {
        {u"卷首", 0},        {u"卷一", 1},      {u"卷第一", 1},  {u"卷十", 10},       {u"卷十一", 11},
        {u"卷二十", 20},     {u"卷二十三", 23}, {u"卷一百二", 102}, {u"巻三", 3},     {u"〈乾〉第一", 1},
        {u"卷12", 12},       {u"卷一〇", 10},   {u"説苑卷第五", 5}, {u"卷", -1},     {u"学而篇", -1},
        {u"卷上", -1},
    };
    for (const auto& [name, juan] : cases) {
        SCOPED_TRACE(CCodeConverter::ToUtf8(name));
        EXPECT_EQ(CJuanPairing::JuanOf(name).value_or(-1), juan);
    }
}

// Pairs by juan, by name where no juan is given, in order where keys repeat or never meet.
TEST(JuanPairing, MatchesTwoBooks) {
    using Names = std::vector<std::u16string>;
    struct Case {
        const char* why;
        Names first;
        Names second;
        std::vector<std::pair<int, int>> pairs;
    };
    const Case cases[] = {
        {"by juan", {u"卷首", u"卷一", u"卷二"}, {u"卷第一", u"卷第二", u"卷第三"}, {{0, -1}, {1, 0}, {2, 1}, {-1, 2}}},
        {"a second's volume alone comes where it stands", {u"卷一", u"卷三"}, {u"卷一", u"卷二", u"卷三"},
         {{0, 0}, {-1, 1}, {1, 2}}},
        {"by name", {u"序", u"学而篇", u"為政篇"}, {u"学而篇", u"為政篇"}, {{0, -1}, {1, 0}, {2, 1}}},
        {"repeated juan: in order", {u"卷一上", u"卷一下"}, {u"卷一上", u"卷一下", u"卷二"}, {{0, 0}, {1, 1}, {-1, 2}}},
        {"nothing meets: in order", {u"甲", u"乙"}, {u"丙"}, {{0, 0}, {1, -1}}},
        {"empty", {}, {u"卷一"}, {{-1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::pair<int, int>> pairs;
        for (const CJuanPairing::VolumePair& pair : CJuanPairing::Match(c.first, c.second))
            pairs.push_back({pair.first, pair.second});
        EXPECT_EQ(pairs, c.pairs);
    }
}

// The variant table of a collection folder read plainly: each character's first group.
std::unordered_map<char32_t, size_t> ReadVariantGroups(const fs::path& file) {
    std::unordered_map<char32_t, size_t> groups;
    std::ifstream in(file);
    std::string line;
    for (size_t group = 0; std::getline(in, line); ++group) {
        std::stringstream fields(line);
        std::string hex;
        while (std::getline(fields, hex, ','))
            if (!hex.empty()) groups.try_emplace(char32_t(std::stoul(hex, nullptr, 16)), group);
    }
    return groups;
}

// 說苑 卷一 of the 四部叢刊 against the 文淵閣: the collation's distance is
// the Levenshtein distance of the two volumes' texts as read here from the
// stored pages' text cells, punctuation dropped, variants keyed alike by the
// collection's table and numbered characters by their numbers.
TEST(CollationOfTheSamples, ShuoyuanJuanOneDistanceIsLevenshtein) {
    const fs::path folder = QUOREL_DEFAULT_COLLECTION;
    CTocModel toc;
    ASSERT_TRUE(toc.LoadTableOfContents(folder));
    CIndex index;
    ASSERT_TRUE(index.Open(folder, storeformat::kBaseName, 0));
    const ContentsNodeTag* sbck = nullptr;
    const ContentsNodeTag* wyg = nullptr;
    for (int record = 1; record < toc.NodeCount(); ++record) {
        const ContentsNodeTag* node = toc.Node(record);
        if (node->level != 3 || node->name != u"卷一") continue;
        if (node->parent->name == u"説苑（四部叢刊）") sbck = node;
        if (node->parent->name == u"說苑（四庫全書・文淵閣）") wyg = node;
    }
    ASSERT_TRUE(sbck && wyg);
    // The two editions are one text's.
    EXPECT_EQ(CEditions::OtherEditions(toc.Root(), sbck->parent, nullptr).size(), 0u);  // 説 and 說 differ plainly
    const CVariantClasses variants(index.GetVariantGroups());
    EXPECT_EQ(CEditions::OtherEditions(toc.Root(), sbck->parent, &variants),
              (std::vector<const ContentsNodeTag*>{wyg->parent}));
    EXPECT_EQ(CEditions::Counterpart(sbck, wyg->parent), wyg);

    const CCollation collation(index.GetVariantGroups());
    const CollationResult result = collation.Collate({&index.GetFileList(), sbck}, {&index.GetFileList(), wyg}, {});
    ASSERT_EQ(result.status, CollationResult::Status::kOk);

    const std::unordered_map<char32_t, size_t> groups = ReadVariantGroups(folder / "yitizi.txt");
    const std::vector<StoredPage> pages = ReadStoredPages(folder);
    const auto keys = [&](const ContentsNodeTag* volume) {
        std::vector<uint64_t> out;
        for (int n = volume->docID - 1; n < volume->docID - 1 + volume->docNo; ++n) {
            const StoredPage& page = pages[size_t(n)];
            // The numbers of the numbered characters (〓 in <span title="KR0099">), in text order.
            const std::string& cell = page.cells[CFileList::PageParity(page.recordName)];
            std::vector<uint64_t> numbers;
            const std::regex numbered("title=\"KR([0-9]+)\"");
            for (auto it = std::sregex_iterator(cell.begin(), cell.end(), numbered); it != std::sregex_iterator(); ++it)
                numbers.push_back(std::stoull((*it)[1]));
            size_t nextNumber = 0;
            for (const CellChar& c : page.text) {
                if (punctuation::IsIgnorable(c.cp)) continue;
                const auto group = groups.find(c.cp);
                if (c.cp == U'〓') {
                    EXPECT_LT(nextNumber, numbers.size());
                    out.push_back((uint64_t(1) << 40) + numbers[nextNumber++]);
                } else {
                    out.push_back(group != groups.end() ? (uint64_t(1) << 32) + group->second : uint64_t(c.cp));
                }
            }
        }
        return out;
    };
    const std::vector<uint64_t> a = keys(sbck), b = keys(wyg);
    EXPECT_EQ(result.summary.firstLength, a.size());
    EXPECT_EQ(result.summary.secondLength, b.size());
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    EXPECT_EQ(result.summary.distance, row[b.size()]);
    EXPECT_GT(result.summary.distance, 100u);  // the editions differ in more than a hundred places
}

}  // namespace

namespace {

// A damaged table of contents whose volume runs far past the store's end is
// read to the store's end: the collation ends at once, the pages it has compared.
TEST(CollationOfAWrittenCollection, AVolumePastTheStoreEndStopsThere) {
    CTempDir dir;
    CCollectionWriter writer;
    writer.AddPage(TextPage("a\\0001.htm", "天地玄黃"));
    writer.AddPage(TextPage("a\\0002.htm", "天地玄黄宇宙"));
    writer.AddTocRecord({u"經部", 1, 1, 2, 1});
    writer.AddTocRecord({u"甲書", 2, 1, 2, 1});
    writer.AddTocRecord({u"卷一", 3, 2, 1, 2});
    writer.AddTocRecord({u"卷二", 3, 2, 2000000000, 2});
    writer.Write(dir.Path());
    CTocModel toc;
    ASSERT_TRUE(toc.LoadTableOfContents(dir.Path()));
    CIndex index;
    ASSERT_TRUE(index.Open(dir.Path(), storeformat::kBaseName, 0));
    const CCollation collation(index.GetVariantGroups());
    const CollationResult result =
        collation.Collate({&index.GetFileList(), toc.Node(3)}, {&index.GetFileList(), toc.Node(4)}, {});
    ASSERT_EQ(result.status, CollationResult::Status::kOk);
    EXPECT_EQ(result.summary.firstLength, 6u);
    EXPECT_EQ(result.summary.secondLength, 6u);  // the one page the store holds from there
    EXPECT_EQ(result.summary.distance, 0u);
}

}  // namespace
