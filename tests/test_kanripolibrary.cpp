// The Kanseki Repository by catalogue into a library: selections read and
// checked, the catalogue's classes split into collections, and
// tools/import/kanripo-library run on a folder of bare repositories made here
// from the samples (fetching, the split, a second run, texts that cannot be
// fetched, bad selections).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <sys/stat.h>

#include "import/importerror.h"
#include "import/kanripocatalog.h"
#include "import/kanripolibraryplan.h"
#include "kanripofixture.h"
#include "sourcefixture.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace kanripofixture;

namespace {

// A catalogue of two divisions in memory; reads are counted.
struct SmallCatalog {
    std::map<std::string, std::string> files = {
        {"KR/KR1.txt", "# -*- mode: org; -*-\n* KR1 經部\n** [[file:KR1a.txt][KR1a 易類]]\n** [[file:KR1b.txt][KR1b 書類]]\n"},
        {"KR/KR1a.txt",
         "** KR1a ZB1a 易類\n*** KR1a0002 子夏易傳-周-卜商\n:PROPERTIES:\n:KR_ID: KR1a0002\n:END:\n**** 版本\n***** WYG\n"
         "*** KR1a0001 周易--\n*** not-an-id 何か\n*** KR1b0001 ほかの類\n*** KR1a0001 周易--\n"},
        {"KR/KR1b.txt", "** KR1b ZB1b 書類\n*** KR1b0001 尚書-漢-孔安國\n"},
        {"KR/KR3.txt", "* KR3 子部\n** [[file:KR3a.txt][KR3a 儒家類]]\n"},
        {"KR/KR3a.txt", "*** KR3a0007 説苑-漢-劉向\n"},
    };
    std::vector<std::string> reads;

    CKanripoCatalog Catalog() {
        return CKanripoCatalog([this](const std::string& path) {
            reads.push_back(path);
            const auto file = files.find(path);
            if (file == files.end()) throw CImportError(path + ": missing");
            return file->second;
        });
    }
};

std::string Describe(const std::vector<CKanripoCatalog::SelectedClass>& classes) {
    std::string text;
    for (const auto& cls : classes) {
        text += cls.code + " " + cls.divisionName + " " + cls.name + ":";
        for (const auto& t : cls.texts) text += " " + t.id + (t.title.empty() ? "" : "=" + t.title);
        text += "\n";
    }
    return text;
}

// IDs are the repository's patterns exactly; nothing else passes for one.
TEST(KanripoCatalogTest, Patterns) {
    const struct {
        const char* code;
        bool division, cls, text;
    } cases[] = {
        {"KR1", true, false, false},      {"KR6", true, false, false},       {"KR7", false, false, false},
        {"KR0", false, false, false},     {"KR3a", false, true, false},      {"KR3A", false, false, false},
        {"KR3a0007", false, false, true}, {"KR3a007", false, false, false},  {"KR3a00071", false, false, false},
        {"kr3a0007", false, false, false}, {"KR3a000x", false, false, false}, {"../KR1", false, false, false},
        {"KR3a0007\n", false, false, false}, {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CKanripoCatalog::IsDivisionCode(c.code), c.division) << c.code;
        EXPECT_EQ(CKanripoCatalog::IsClassCode(c.code), c.cls) << c.code;
        EXPECT_EQ(CKanripoCatalog::IsTextId(c.code), c.text) << c.code;
    }
}

// Arguments are codes or files of codes; a bad argument or line is named.
TEST(KanripoCatalogTest, ParsesSelections) {
    CTempDir dir;
    const fs::path list = dir.Path() / "ids.txt";
    WriteFileBytes(list, "\xEF\xBB\xBF# my texts\r\nKR3a0007\r\n\n  KR1a \nKR3a0007\n");
    EXPECT_THAT(CKanripoCatalog::ParseSelection({"KR1", list.string(), "KR3a0001"}),
                ElementsAre("KR1", "KR3a0007", "KR1a", "KR3a0007", "KR3a0001"));

    const fs::path bad = dir.Path() / "bad.txt";
    WriteFileBytes(bad, "KR3a0007\nKR3a0007; rm -rf /\n");
    const struct {
        std::string argument;
        std::string message;
    } cases[] = {
        {bad.string(), bad.string() + ":2: \"KR3a0007; rm -rf /\" is not a Kanseki Repository ID"},
        {"KR7", "\"KR7\" is neither a Kanseki Repository ID"},
        {"--upload-pack=x", "\"--upload-pack=x\" is neither"},
        {(dir.Path() / "missing.txt").string(), "is neither"},
        {dir.Path().string(), "is neither"},  // a folder is no file of IDs
        {"", "is neither"},
    };
    for (const auto& c : cases) {
        try {
            CKanripoCatalog::ParseSelection({"KR1", c.argument});
            ADD_FAILURE() << c.argument << " taken";
        } catch (const CImportError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// Divisions, classes and texts select the catalogue's texts, each once, in
// class and ID order; only the files needed are read.
TEST(KanripoCatalogTest, SelectsTexts) {
    const struct {
        std::vector<std::string> codes;
        std::string selected;
    } cases[] = {
        {{"KR1a"}, "KR1a 經部 易類: KR1a0001=周易 KR1a0002=子夏易傳\n"},
        {{"KR1"}, "KR1a 經部 易類: KR1a0001=周易 KR1a0002=子夏易傳\nKR1b 經部 書類: KR1b0001=尚書\n"},
        {{"KR3a0007", "KR1a0002", "KR1a"}, "KR1a 經部 易類: KR1a0001=周易 KR1a0002=子夏易傳\nKR3a 子部 儒家類: KR3a0007=説苑\n"},
        // A text the catalogue does not list is taken in the class of its ID.
        {{"KR1b0099"}, "KR1b 經部 書類: KR1b0099\n"},
    };
    for (const auto& c : cases) {
        SmallCatalog small;
        CKanripoCatalog catalog = small.Catalog();
        EXPECT_EQ(Describe(catalog.Select(c.codes)), c.selected);
    }
    SmallCatalog small;
    CKanripoCatalog catalog = small.Catalog();
    catalog.Select({"KR3a0007"});
    EXPECT_THAT(small.reads, ElementsAre("KR/KR3.txt", "KR/KR3a.txt"));
}

// A class or division the catalogue does not have stops the selection.
TEST(KanripoCatalogTest, RefusesWhatTheCatalogueLacks) {
    const struct {
        std::string code;
        std::string message;
    } cases[] = {
        {"KR1c", "KR1c: no such class"},
        {"KR1c0001", "KR1c: no such class"},
        {"KR2", "KR/KR2.txt: missing"},
    };
    for (const auto& c : cases) {
        SmallCatalog small;
        CKanripoCatalog catalog = small.Catalog();
        try {
            catalog.Select({c.code});
            ADD_FAILURE() << c.code << " taken";
        } catch (const CImportError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
    SmallCatalog small;
    small.files["KR/KR1.txt"] = "** [[file:KR1a.txt][KR1a 易類]]\n";
    CKanripoCatalog catalog = small.Catalog();
    EXPECT_THROW(catalog.Select({"KR1a"}), CImportError);  // a division file without its heading
}

namespace plan = kanripolibraryplan;

plan::Class MakeClass(const std::string& code, const std::string& name, const std::string& division,
                      const std::vector<size_t>& records) {
    plan::Class cls{code, name, division, {}};
    for (size_t i = 0; i < records.size(); ++i)
        cls.texts.push_back({code + "000" + std::to_string(i + 1), "", {"SBCK"}, {"c"}, records[i]});
    return cls;
}

// "FOLDER|HEADER|records|CLASS:ID,ID;CLASS:ID" per collection.
std::vector<std::string> Describe(const std::vector<plan::Collection>& collections) {
    std::vector<std::string> lines;
    for (const auto& collection : collections) {
        std::string line = collection.folder + "|" + collection.headerText + "|" + std::to_string(collection.records) + "|";
        for (size_t c = 0; c < collection.categories.size(); ++c) {
            line += (c ? ";" : "") + collection.categories[c].code + ":";
            for (size_t t = 0; t < collection.categories[c].texts.size(); ++t)
                line += (t ? "," : "") + collection.categories[c].texts[t].id;
        }
        lines.push_back(line);
    }
    return lines;
}

// Classes pack into collections up to the limit, never across divisions; a
// class too large is cut between texts into numbered parts; a text too large
// for any collection is left out and named.
TEST(KanripoLibraryPlan, SplitsAlongTheClasses) {
    const plan::Class yi = MakeClass("KR1a", "易類", "經部", {3, 4});        // 1 + 7 records
    const plan::Class shu = MakeClass("KR1b", "書類", "經部", {2});          // 1 + 2
    const plan::Class li = MakeClass("KR1d", "禮類", "經部", {5, 6, 4, 3});  // 1 + 18
    const plan::Class ru = MakeClass("KR3a", "儒家類", "子部", {2});         // 1 + 2
    const struct {
        const char* name;
        std::vector<plan::Class> classes;
        size_t limit;
        std::vector<std::string> collections;
        std::vector<std::string> tooLarge;
    } cases[] = {
        {"classes of a division share a collection", {yi, shu, ru}, 9999,
         {"KR1a|經部 易類～書類|11|KR1a:KR1a0001,KR1a0002;KR1b:KR1b0001", "KR3a|子部 儒家類|3|KR3a:KR3a0001"}, {}},
        {"a class that does not fit starts the next", {yi, shu}, 10,
         {"KR1a|經部 易類|8|KR1a:KR1a0001,KR1a0002", "KR1b|經部 書類|3|KR1b:KR1b0001"}, {}},
        {"a class too large is cut, its last part takes the next class", {yi, li, shu}, 12,
         {"KR1a|經部 易類|8|KR1a:KR1a0001,KR1a0002", "KR1d|經部 禮類（1）|12|KR1d:KR1d0001,KR1d0002",
          "KR1d-02|經部 禮類（2）～書類|11|KR1d:KR1d0003,KR1d0004;KR1b:KR1b0001"}, {}},
        {"a text too large for any collection", {MakeClass("KR1a", "易類", "經部", {3, 12, 2})}, 12,
         {"KR1a|經部 易類|6|KR1a:KR1a0001,KR1a0003"}, {"KR1a0002"}},
        {"classes without texts make nothing", {MakeClass("KR1a", "易類", "經部", {}), ru}, 9999,
         {"KR3a|子部 儒家類|3|KR3a:KR3a0001"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tooLarge;
        EXPECT_EQ(Describe(plan::Split(c.classes, c.limit, tooLarge)), c.collections) << c.name;
        EXPECT_EQ(tooLarge, c.tooLarge) << c.name;
    }
    // A header too long for the store is cut at a character.
    const plan::Class longName = MakeClass("KR1a", std::string(60, 'x') + std::string(40 * 3, 'y') + "類", "經部", {1});
    plan::Class longer = MakeClass("KR1b", "易" + std::string(200, 'z'), "經部", {1});
    std::vector<std::string> tooLarge;
    const auto collections = plan::Split({longName, longer}, 9999, tooLarge);
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_LE(collections[0].headerText.size(), 259u);
    EXPECT_EQ(collections[0].headerText.back(), 'z');
}

// Runs of the script on a folder of bare repositories like the Kanseki
// Repository's: the catalogue, 周易 (tls), 孔子家語 (SBCK, and a branch of
// another text's file), 說苑 (SBCK, WYG, master, _data) and a text kept only
// in master.
class KanripoLibraryRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        const fs::path mirror = s_dir->Path() / "mirror";
        const fs::path work = s_dir->Path() / "work";
        std::vector<std::pair<std::string, std::string>> catalog;
        for (const auto& entry : fs::directory_iterator(kSamples / "KR-Catalog" / "KR"))
            catalog.emplace_back("KR/" + entry.path().filename().string(), ReadFileBytes(entry.path()));
        MakeRepository(work / "KR-Catalog", {{"master", catalog}}, mirror / "KR-Catalog.git");
        MakeRepository(work / "KR1a0001", {{"tls", SampleFiles("KR1a0001")}}, mirror / "KR1a0001.git");
        // A branch also holding another text's file is left out, not the text.
        MakeRepository(work / "KR3a0001",
                       {{"SBCK", SampleFiles("KR3a0001")}, {"WYG", {{"KR3a0001_001.txt", "#+TITLE: 孔子家語\n本文\n"}, {"KR3a0002_001.txt", "#+TITLE: 荀子\n本文\n"}}}},
                       mirror / "KR3a0001.git");
        MakeRepository(work / "KR3a0007", Shuoyuan(), mirror / "KR3a0007.git");
        MakeRepository(work / "KR1a0099",
                       {{"master",
                         {{"KR1a0099_001.txt", "#+TITLE: 試驗易\n#+PROPERTY: JUAN 1\n<pb:KR1a0099_SBCK_001-1a>乾元亨利貞¶\n"}}}},
                       mirror / "KR1a0099.git");
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    // A copy of the mirror folder of this test's own.
    fs::path Mirror() {
        const fs::path copy = m_dir.Path() / "mirror";
        if (!fs::exists(copy)) fs::copy(s_dir->Path() / "mirror", copy, fs::copy_options::recursive);
        return copy;
    }
    fs::path Library() const { return m_dir.Path() / "library"; }

    // Runs the script with args and the library; its exit status, its output in m_output.
    int Run(const std::string& args) {
        const fs::path log = m_dir.Path() / "log";
        const std::string command = "QUOREL_IMPORT=" + Quoted(QUOREL_IMPORT) + " QUOREL_BUILD=" + Quoted(QUOREL_BUILD) +
                                    " " + Quoted(QUOREL_KANRIPO_LIBRARY) + " " + args + " " + Quoted(Library().string()) +
                                    " >" + Quoted(log.string()) + " 2>&1";
        const int status = Shell(command);
        m_output = ReadFileBytes(log);
        return status;
    }
    std::string Source() { return "--source " + Quoted(Mirror().string()) + " "; }

    // The collection sources' folders: "NAME/CATEGORY/BOOK".
    std::vector<std::string> Books() const {
        std::set<std::string> books;
        for (const std::string& file : TreeFiles(Library() / ".kanripo" / "source"))
            if (std::count(file.begin(), file.end(), '/') == 3) books.insert(file.substr(0, file.rfind('/')));
        return {books.begin(), books.end()};
    }
    // Every file of the library but the work folder, with its size and change time.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Library())) {
            const std::string name = entry.path().lexically_relative(Library()).generic_string();
            if (name.starts_with(".kanripo") || !entry.is_regular_file()) continue;
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            files[name] = std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
                          std::to_string(info.st_mtim.tv_nsec);
        }
        return files;
    }

    static inline CTempDir* s_dir = nullptr;
    CTempDir m_dir;
    std::string m_output;
};

// With a lowered record limit the class is cut into two collections, each
// text whole with its editions; a second run fetches and builds nothing; a
// new commit in one text imports and builds only its collection.
TEST_F(KanripoLibraryRun, SplitsAndRebuildsOnlyWhatChanged) {
    // 孔子家語 takes 1 + 12 records, 說苑 2 + 42: with the category, 58 in all.
    ASSERT_EQ(Run(Source() + "--max-records 50 KR3a0007 KR3a0001"), 0) << m_output;
    EXPECT_EQ(ReadFileBytes(Library() / "library.txt"), "KR3a\nKR3a-02\n");
    EXPECT_THAT(Books(), ElementsAre("KR3a-02/01-儒家類/01-説苑（四部叢刊）", "KR3a-02/01-儒家類/02-說苑（四庫全書・文淵閣）",
                                     "KR3a/01-儒家類/01-孔子家語（四部叢刊）"));
    EXPECT_EQ(ReadFileBytes(Library() / ".kanripo" / "source" / "KR3a-02" / "collection.txt"), "1\n子部 儒家類（2）\n");
    for (const char* name : {"KR3a", "KR3a-02"}) EXPECT_TRUE(fs::exists(Library() / name / "Index-fl.h")) << name;
    EXPECT_THAT(m_output, HasSubstr("[2/2] KR3a0007 說苑: fetched"));
    EXPECT_THAT(m_output, HasSubstr("KR3a0001: branch WYG holds files of another text; left out"));

    const auto before = Snapshot();
    ASSERT_EQ(Run(Source() + "--max-records 50 KR3a0007 KR3a0001"), 0) << m_output;
    EXPECT_THAT(m_output, HasSubstr("KR3a0007 說苑: up to date"));
    EXPECT_THAT(m_output, HasSubstr("0 imported"));
    EXPECT_THAT(m_output, HasSubstr("2 collections, 0 built"));
    EXPECT_EQ(Snapshot(), before);

    // A correction in the WYG edition of 說苑.
    const fs::path clone = m_dir.Path() / "clone";
    Git(m_dir.Path(), "clone -q -b WYG " + Quoted((Mirror() / "KR3a0007.git").string()) + " " + Quoted(clone.string()));
    std::string juan = ReadFileBytes(clone / "KR3a0007_001.txt");
    juan.append("\n追記¶\n");
    WriteFileBytes(clone / "KR3a0007_001.txt", juan);
    Git(clone, "commit -q -am correction");
    Git(clone, "push -q origin WYG");
    ASSERT_EQ(Run(Source() + "--max-records 50 KR3a0007 KR3a0001"), 0) << m_output;
    EXPECT_THAT(m_output, HasSubstr("KR3a0007 說苑: updated"));
    EXPECT_THAT(m_output, HasSubstr("KR3a 子部 儒家類（1）: unchanged"));
    EXPECT_THAT(m_output, HasSubstr("KR3a-02: building"));
    EXPECT_THAT(m_output, HasSubstr("2 collections, 1 built"));
}

// A text the mirror does not have is named at the end (exit 1) and the rest
// is built; a text whose repository disappears later keeps its copy; a text
// kept only in master comes from master.
TEST_F(KanripoLibraryRun, TextsThatCannotBeFetched) {
    const fs::path list = m_dir.Path() / "ids.txt";
    WriteFileBytes(list, "# 易類 and 儒家類\nKR1a0001\nKR3a0003\nKR1a0099\n");
    EXPECT_EQ(Run(Source() + Quoted(list.string()) + " KR3a0007"), 1) << m_output;
    EXPECT_THAT(m_output, HasSubstr("[3/4] KR3a0003 孔叢子: cannot be fetched; skipped"));
    EXPECT_THAT(m_output, HasSubstr("these were skipped or not updated:\nKR3a0003: not fetched: git fetch failed"));
    EXPECT_THAT(m_output, HasSubstr("KR1a0099: no edition branch; master is imported"));
    EXPECT_EQ(ReadFileBytes(Library() / "library.txt"), "KR1a\nKR3a\n");
    EXPECT_THAT(Books(), ElementsAre("KR1a/01-易類/01-周易（tls）", "KR1a/01-易類/02-試驗易（SBCK・master）",
                                     "KR3a/01-儒家類/01-説苑（四部叢刊）", "KR3a/01-儒家類/02-說苑（四庫全書・文淵閣）"));

    fs::remove_all(Mirror() / "KR3a0007.git");
    EXPECT_EQ(Run(Source() + "KR3a0007"), 1) << m_output;
    EXPECT_THAT(m_output, HasSubstr("KR3a0007 說苑: cannot be updated; the copy fetched before is used"));
    EXPECT_THAT(m_output, HasSubstr("KR3a0007: not updated: git fetch failed"));
    EXPECT_THAT(m_output, HasSubstr("KR3a: unchanged"));
    // The collection of 易類 is no longer selected: its source goes, and the library lists only 儒家類.
    EXPECT_EQ(ReadFileBytes(Library() / "library.txt"), "KR3a\n");
}

// Bad selections and options are refused before any repository is fetched.
TEST_F(KanripoLibraryRun, RefusesBadSelections) {
    const fs::path bad = m_dir.Path() / "bad.txt";
    WriteFileBytes(bad, "KR3a0007\n--upload-pack=touch /tmp/x\n");
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"KR7", 2, "\"KR7\" is neither a Kanseki Repository ID"},
        {"'KR3a0007;touch x'", 2, "is neither a Kanseki Repository ID"},
        {"../KR3a0007", 2, "is neither a Kanseki Repository ID"},
        {Quoted(bad.string()), 2, bad.string() + ":2: \"--upload-pack=touch /tmp/x\" is not a Kanseki Repository ID"},
        {"--max-records 1 KR3a0007", 2, "--max-records takes a number from 2 to 9999"},
        {"--editions ../x KR3a0007", 2, "is not an edition's branch name"},
        {"--source 'ftp:/nowhere' KR3a0007", 1, "is neither a URL (https://…) nor a folder of repositories"},
        {"--source " + Quoted((m_dir.Path() / "none").string()) + " KR3a0007", 1, "nor a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args << "\n" << m_output;
        EXPECT_THAT(m_output, HasSubstr(c.message)) << c.args;
        EXPECT_FALSE(fs::exists(Library() / ".kanripo" / "repos")) << c.args;
    }
    // A class the catalogue does not have stops the run after the catalogue.
    EXPECT_EQ(Run(Source() + "KR3z"), 1) << m_output;
    EXPECT_THAT(m_output, HasSubstr("KR3z: no such class"));
    EXPECT_FALSE(fs::exists(Library() / "library.txt"));
}

}  // namespace
