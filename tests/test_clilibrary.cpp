// quorel-cli on a library: every command, the collection column of the
// listings, COLLECTION:RECORD and its errors, and a damaged collection told
// while the others are listed.
#include <gtest/gtest.h>

#include "cliprocess.h"
#include "libraryfixture.h"

namespace fs = std::filesystem;

namespace {

class CliLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        libraryfixture::WriteSources(s_dir->Path() / "src");
        libraryfixture::Build(s_dir->Path() / "src", Library(), false);
    }
    static void TearDownTestSuite() { delete s_dir; }
    static fs::path Library() { return s_dir->Path() / "library"; }
    static CliResult On(const fs::path& data, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", data.string()});
        return RunCli(args);
    }

    static CTempDir* s_dir;
};
CTempDir* CliLibraryTest::s_dir = nullptr;

// Each listing opens with the collection's name, and a range names a
// collection by position, folder or name, with or without a record.
TEST_F(CliLibraryTest, ListingsCarryTheCollection) {
    const std::string all = "全部で 4 頁で、4 箇所でした。\n甲集\t經部\t論語\t學而\t1\t0\t1\n甲集\t經部\t論語\t學而\t2\t1\t1\n"
                            "乙集\t集部\t詩\t風\t1\t0\t1\n乙集\t集部\t詩\t雅\t1\t1\t1\n";
    const std::string ya = "全部で 1 頁で、1 箇所でした。\n乙集\t集部\t詩\t雅\t1\t1\t1\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"search", "學而"}, all},
        {{"search", "--range", "2:4", "學而"}, ya},
        {{"search", "--range", "02-yi:4", "學而"}, ya},
        {{"search", "--range", "乙集:4", "學而"}, ya},
        {{"search", "--range", "3", "學而"}, "全部で 0 頁で、0 箇所でした。\n"},
        {{"search", "--range", "2:99", "學而"}, "全部で 0 頁で、0 箇所でした。\n"},
        {{"search", "--range", "01-jia", "--format", "csv", "學而"},
         "collection,category,book,volume,pageInVolume,page,hits\r\n甲集,經部,論語,學而,1,0,1\r\n甲集,經部,論語,學而,2,1,1\r\n"},
        {{"search", "--range", "1:3", "--json", "學而"},
         "{\"pages\":2,\"hits\":2,\"results\":[{\"collection\":\"甲集\",\"category\":\"經部\",\"book\":\"論語\","
         "\"volume\":\"學而\",\"pageInVolume\":1,\"page\":0,\"hits\":1},{\"collection\":\"甲集\",\"category\":\"經部\","
         "\"book\":\"論語\",\"volume\":\"學而\",\"pageInVolume\":2,\"page\":1,\"hits\":1}]}\n"},
        {{"search", "--by-book", "學而"}, "全部で 4 頁で、4 箇所でした。\n甲集\t經部\t論語\t2\t2\n乙集\t集部\t詩\t2\t2\n"},
        {{"search", "--raw", "學而"}, "甲集\t0\t1\n甲集\t1\t1\n乙集\t0\t1\n乙集\t1\t1\n"},
        {{"kwic", "--context", "2", "--range", "2", "學而"},
         "COLLECTION\tCATEGORY\tBOOK\tVOLUME\tPAGEINVOLUME\tPAGE\tANCHOR\tLEFT\tMATCH\tRIGHT\n"
         "乙集\t集部\t詩\t風\t1\t0\t0\t雎鳩\t學而\t\n乙集\t集部\t詩\t雅\t1\t1\t0\t鹿鳴\t學而\t\n"},
        {{"toc"},
         "collection=1\tfolder=01-jia\tname=甲集\nname=經部\tdocID=1\tdocNo=3\tcurFileName=1\n"
         "\tname=論語\tdocID=1\tdocNo=3\tcurFileName=1\n\t\tname=學而\tdocID=1\tdocNo=2\tcurFileName=1\n"
         "\t\tname=為政\tdocID=3\tdocNo=1\tcurFileName=1\n"
         "collection=2\tfolder=02-yi\tname=乙集\nname=集部\tdocID=1\tdocNo=3\tcurFileName=1\n"
         "\tname=詩\tdocID=1\tdocNo=3\tcurFileName=1\n\t\tname=風\tdocID=1\tdocNo=1\tcurFileName=1\n"
         "\t\tname=雅\tdocID=2\tdocNo=2\tcurFileName=1\n"
         "collection=3\tfolder=03-bing\tname=丙集\nname=子部\tdocID=1\tdocNo=1\tcurFileName=1\n"
         "\tname=家語\tdocID=1\tdocNo=1\tcurFileName=1\n\t\tname=卷一\tdocID=1\tdocNo=1\tcurFileName=1\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = On(Library(), c.args);
        EXPECT_EQ(r.status, 0) << c.args[c.args.size() - 2];
        EXPECT_EQ(r.out, c.out) << c.args[c.args.size() - 2];
        EXPECT_EQ(r.err, "") << c.args[c.args.size() - 2];
    }
}

// A page and a hit page of a collection of the library are those of the
// collection opened alone.
TEST_F(CliLibraryTest, PagesAsInTheCollectionAlone) {
    const fs::path yi = Library() / "02-yi";
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"page", "2:4", "2"}, {"page", "4", "2"}},
        {{"page", "02-yi:3"}, {"page", "3"}},
        {{"render", "2:1", "學而 鹿鳴"}, {"render", "1", "學而 鹿鳴"}},
        {{"render", "--scope", "main", "乙集:0", "雎鳩"}, {"render", "--scope", "main", "0", "雎鳩"}},
    };
    for (const auto& [inLibrary, alone] : cases) {
        const CliResult a = On(Library(), inLibrary), b = On(yi, alone);
        EXPECT_EQ(a.status, 0) << inLibrary[0];
        EXPECT_EQ(a.out, b.out) << inLibrary[0];
        EXPECT_EQ(a.err, b.err) << inLibrary[0];
        EXPECT_NE(a.out, "");
    }
}

// The commands that read one collection: cite and parallels read the
// collection their places name, as if it were opened alone; goto finds the
// first collection holding the place and names its page COLLECTION:PAGE;
// places without a collection, or of two, are refused.
TEST_F(CliLibraryTest, OneCollectionCommands) {
    const fs::path yi = Library() / "02-yi";
    const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
        {{"cite", "2:1"}, {"cite", "1"}},
        {{"cite", "--format", "ja", "乙集:1", "02-yi:2"}, {"cite", "--format", "ja", "1", "2"}},
        {{"parallels", "--range", "02-yi", "--min-score", "8", "關關雎鳩學而鹿鳴"},
         {"parallels", "--min-score", "8", "關關雎鳩學而鹿鳴"}},
        {{"parallels", "--range", "2:4", "--min-score", "8", "關關雎鳩學而鹿鳴"},
         {"parallels", "--range", "4", "--min-score", "8", "關關雎鳩學而鹿鳴"}},
    };
    for (const auto& [inLibrary, alone] : same) {
        const CliResult a = On(Library(), inLibrary), b = On(yi, alone);
        EXPECT_EQ(a.status, b.status) << inLibrary[0];
        EXPECT_EQ(a.out, b.out) << inLibrary[0];
        EXPECT_NE(a.out, "") << inLibrary[0];
    }
    const CliResult found = On(Library(), {"goto", "詩 雅 2"});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "02-yi:2\t集部\t詩\t雅\t2\n");
    EXPECT_EQ(On(Library(), {"goto", "--volume", "1:4", "1"}).out, "01-jia:2\t經部\t論語\t為政\t1\n");
    EXPECT_EQ(On(Library(), {"goto", "詩 雅 9"}).status, 1);
    struct Refused {
        std::vector<std::string> args;
        int status;
    };
    const Refused refused[] = {
        {{"cite", "1"}, 2},
        {{"cite", "1:1", "2:1"}, 2},
        {{"cite", "9:1"}, 2},
        {{"parallels", "關關雎鳩學而鹿鳴"}, 2},
        {{"goto", "--volume", "4", "1"}, 2},
    };
    for (const Refused& r : refused) {
        const CliResult result = On(Library(), r.args);
        EXPECT_EQ(result.status, r.status) << r.args[0] << " " << r.args[1];
        EXPECT_EQ(result.out, "") << r.args[0];
        EXPECT_NE(result.err, "") << r.args[0];
    }
}

// A place a library does not have exits 1; one a library cannot read as a
// place (a record without its collection) is a usage error.
TEST_F(CliLibraryTest, PlacesRefused) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"search", "--range", "9", "學而"}, 1, "there is no collection 9"},
        {{"search", "--range", "04-none:1", "學而"}, 1, "there is no collection"},
        {{"search", "--range", "2:x", "學而"}, 2, "COLLECTION:RECORD"},
        {{"search", "--range", "2:0", "學而"}, 2, "RECORD is a record number from 1"},
        {{"page", "3"}, 2, "COLLECTION:RECORD"},
        {{"page", "0:3"}, 1, "there is no collection"},
        {{"page", "2:9"}, 1, "there is no record"},
        {{"render", "0", "學而"}, 2, "COLLECTION:PAGE"},
        {{"render", "3:5", "學而"}, 1, "out of range"},
    };
    for (const Case& c : cases) {
        const CliResult r = On(Library(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args[c.args.size() - 2];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A damaged collection, a missing folder and a line refused are named on
// stderr; the others' entries are listed, and the status says not all were
// searched.
TEST_F(CliLibraryTest, DamagedCollectionToldOthersListed) {
    CTempDir dir;
    const fs::path library = dir.Path() / "library";
    fs::copy(Library(), library, fs::copy_options::recursive);
    const fs::path postings = library / "01-jia" / "Index-idx.m";
    fs::resize_file(postings, fs::file_size(postings) / 2);
    WriteFileBytes(library / "library.txt", "01-jia\n../library\n02-yi\n04-gone\n");
    const CliResult r = On(library, {"search", "學而"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "全部で 2 頁で、2 箇所でした。\n乙集\t集部\t詩\t風\t1\t0\t1\n乙集\t集部\t詩\t雅\t1\t1\t1\n");
    const std::string damage = "索引ファイル（Index-idx.h、Index-idx.m）が壊れています。";
    EXPECT_EQ(r.err, "library.txt の 2 行目「../library」はライブラリの中のフォルダの名前ではありません。\n"
                     "叢書「04-gone」：フォルダがありません。\n"
                     "叢書「甲集」：" + damage + "\n"
                     "次の叢書は検索できませんでした。\n叢書「甲集」：" + damage + "\n叢書「04-gone」：フォルダがありません。\n");
    const CliResult damaged = On(library, {"search", "--range", "1", "學而"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    const CliResult main = On(library, {"search", "--scope", "main", "--range", "1", "學而"});
    EXPECT_EQ(main.status, 0);
    EXPECT_NE(main.out.find("甲集"), std::string::npos);
}

}  // namespace
