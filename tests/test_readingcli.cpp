// quorel-cli cite, goto and char, and the leaf column of search and kwic, on
// a collection with an edition's leaves and locations.
#include <gtest/gtest.h>

#include "citationfixture.h"
#include "cliprocess.h"

namespace {

// Each test runs quorel-cli as a separate process against one collection, which is built once for
// the whole suite in a temporary directory.
class ReadingCliTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the collection is not rebuilt for every TEST_F.
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        BuildCitationCollection(s_dir->Path());
    }
    // Runs after the suite's last test; setting s_dir back to null leaves no dangling pointer
    // behind.
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Prepends the collection's data directory, so {"cite", "6"} runs as {"--data", "<dir>/out",
    // "cite", "6"}; args is taken by value, so the caller's vector is left as it was.
    static CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", (s_dir->Path() / "out").string()});
        return RunCli(args);
    }
    static inline CTempDir* s_dir = nullptr;
};

// One expected run: the exact stdout and exit status, and a piece of text that must appear
// somewhere in stderr.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;  // a part of stderr
};

// Stdout must match exactly, but stderr only has to contain c.err, so an empty err always passes;
// each failure is labelled with the last argument.
void Check(const Case& c, const CliResult& r) {
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args.back() << ": " << r.err;
}

// What the window copies after a selection, and the page a citation names.
TEST_F(ReadingCliTest, CitesAndFindsPages) {
    // Exit status 1 marks a lookup that finds nothing or crosses volumes, and 2 marks a usage
    // error.
    const Case cases[] = {
        {{"cite", "6"}, 0, "《說苑》（四部叢刊）卷一，葉1b\n", ""},
        {{"cite", "--format", "ja", "5", "6"}, 0, "『說苑』（四部叢刊）巻一・一丁表～一丁裏\n", ""},
        {{"cite", "--format", "kanripo", "7"}, 0, "KR3a0007_SBCK_001-2a\n", ""},
        {{"cite", "--format", "zh", "2"}, 0, "《論語》學而，頁3\n", ""},
        {{"cite", "3", "4"}, 1, "", "two volumes"},
        {{"cite", "12"}, 1, "", "no page"},
        {{"goto", "KR3a0007_SBCK_001-1b"}, 0, "6\t子部\t說苑（四部叢刊）\t卷一\t3\n", ""},
        {{"goto", "『說苑』（文淵閣）巻一・一丁表"}, 0, "9\t子部\t說苑（文淵閣）\t卷一\t1\n", ""},
        {{"goto", "論語", "學而", "3"}, 0, "2\t經部\t論語\t學而\t3\n", ""},
        {{"goto", "--volume", "7", "2a"}, 0, "7\t子部\t說苑（四部叢刊）\t卷一\t4\n", ""},
        {{"goto", "KR3a0007_SBCK_001-9a"}, 1, "", "頁が見つかりません。\n近い候補:\n4\t說苑（四部叢刊） 卷一 1頁\n"},
        {{"goto", "--volume", "2", "1"}, 1, "", "record 2 is no volume"},
        {{"search", "--leaf", "君道"}, 0, "全部で 2 頁で、2 箇所でした。\n子部\t說苑（文淵閣）\t卷一\t1\t1a\t9\t1\n"
                                         "子部\t說苑（四部叢刊）\t卷一\t2\t1a\t5\t1\n", ""},
        {{"search", "--leaf", "--format", "csv", "--range", "2", "學而"}, 0,
         "category,book,volume,pageInVolume,leaf,page,hits\r\n經部,論語,學而,1,,0,1\r\n", ""},
        {{"kwic", "--leaf", "--context", "1", "正文"}, 0,
         "CATEGORY\tBOOK\tVOLUME\tPAGEINVOLUME\tLEAF\tPAGE\tANCHOR\tLEFT\tMATCH\tRIGHT\n"
         "子部\t說苑（四部叢刊）\t卷一\t3\t1b\t6\t0\t〕\t正文\t\n", ""},
    };
    for (const Case& c : cases) Check(c, Run(c.args));
}

// The character table compiled into quorel-cli, with the collection's group.
TEST_F(ReadingCliTest, TellsWhatACharacterIs) {
    const CliResult shuo = Run({"char", "說"});
    EXPECT_EQ(shuo.status, 0) << shuo.err;
    for (const char* line : {"文字\t說 (U+8AAA)\n", "普通話\tshuō\n", "音読み\tセツ ゼイ エツ\n", "簡体字\t说 (U+8BF4)\n",
                             "異体字表\t説 (U+8AAC)\u3000说 (U+8BF4)\n"})
        EXPECT_NE(shuo.out.find(line), std::string::npos) << line << shuo.out;
    // The U+ form, even in lower case, must print exactly what the literal character prints.
    EXPECT_EQ(Run({"char", "U+8aaa"}).out, shuo.out);
    const Case cases[] = {
        {{"char", "A"}, 1, "", "has nothing on U+0041"},
        {{"char", "U+110000"}, 2, "", "usage:"},
        {{"char", "說說"}, 2, "", "usage:"},
        {{"char"}, 2, "", "usage:"},
        {{"cite"}, 2, "", "usage:"},
        {{"cite", "--format", "en", "1"}, 2, "", "usage:"},
        {{"cite", "1", "2", "3"}, 2, "", "usage:"},
        {{"goto"}, 2, "", "usage:"},
        {{"goto", "--volume", "x", "1a"}, 2, "", "usage:"},
    };
    for (const Case& c : cases) Check(c, Run(c.args));
    // Without a collection the character is still told, without the collection's group.
    const CliResult alone = RunCli({"--data", (s_dir->Path() / "missing").string(), "char", "說"});
    // The "missing" directory is never built, yet char still succeeds; only the 異体字表 line, which
    // comes from the collection, drops out.
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.out.find("異体字表"), std::string::npos);
}

}  // namespace
