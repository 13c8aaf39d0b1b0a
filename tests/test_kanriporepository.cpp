// Kanseki Repository texts read from their git repositories: every edition
// branch a book beside the others, master only when named, names from the
// repository checked before git sees them and nothing written outside the
// output. The repositories are made here with git, from the samples.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include <sys/wait.h>

#include "import/editionselection.h"
#include "import/gitrepository.h"
#include "import/importerror.h"
#include "import/kanripoimporter.h"
#include "import/sourcewriter.h"
#include "import/titlevariants.h"
#include "sourcefixture.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const fs::path kSamples = QUOREL_KANRIPO_SAMPLES;

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command line of the test's own making; its exit status.
int Shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void Git(const fs::path& work, const std::string& args) {
    const std::string command = "git -C " + Quoted(work.string()) +
                                " -c user.name=test -c user.email=test@example.com -c commit.gpgsign=false " + args +
                                " >/dev/null 2>&1";
    ASSERT_EQ(Shell(command), 0) << command;
}

struct Branch {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // path in the branch, bytes
};

// The files of a sample folder, as a branch holds them.
std::vector<std::pair<std::string, std::string>> SampleFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(kSamples / folder))
        files.emplace_back(entry.path().filename().string(), ReadFileBytes(entry.path()));
    return files;
}

// A repository with the branches given, each holding only its files: work
// is the working folder (on master when there is one), bare a bare copy of it.
void MakeRepository(const fs::path& work, const std::vector<Branch>& branches, const fs::path& bare = {}) {
    fs::create_directories(work);
    Git(work, "init -q --initial-branch=master");
    for (const Branch& branch : branches) {
        Git(work, "checkout -q --orphan " + Quoted(branch.name));
        Git(work, "rm -rqf --ignore-unmatch .");
        WriteSourceFiles(work, branch.files);
        Git(work, "add -A");
        Git(work, "commit -q -m " + Quoted(branch.name));
    }
    if (std::any_of(branches.begin(), branches.end(), [](const Branch& b) { return b.name == "master"; }))
        Git(work, "checkout -q master");
    if (!bare.empty()) Git(work.parent_path(), "clone -q --bare " + Quoted(work.string()) + " " + Quoted(bare.string()));
}

// 說苑 as the Kanseki Repository keeps it: two editions, master (the base
// edition with a correction) and the images' data.
std::vector<Branch> Shuoyuan() {
    std::vector<Branch> branches = {{"SBCK", SampleFiles("KR3a0007-SBCK")}, {"WYG", SampleFiles("KR3a0007-WYG")}};
    Branch master{"master", SampleFiles("KR3a0007-SBCK")};
    for (auto& [name, bytes] : master.files)
        if (name == "KR3a0007_001.txt") bytes.replace(bytes.find("扵師曠"), 3, "於");
    branches.push_back(std::move(master));
    branches.push_back({"_data", {{"imglist/KR3a0007_001.txt", "1a.png\n"}}});
    return branches;
}

struct Imported {
    std::vector<std::string> books;  // category/book folders
    std::vector<std::string> notes;
    size_t volumes = 0;
};

Imported Import(const std::vector<fs::path>& texts, std::optional<EditionSelection> editions, const fs::path& out) {
    Imported imported;
    const CTitleVariants variants({{U'說', U'説'}});
    CSourceWriter writer(out);
    imported.volumes = CKanripoImporter(texts, std::nullopt, [&](const std::string& note) { imported.notes.push_back(note); },
                                        editions, &variants)
                           .Run(writer)
                           .volumes;
    writer.Commit();
    std::set<std::string> books;
    for (const std::string& file : TreeFiles(out))
        if (file.find('/') != std::string::npos) books.insert(file.substr(0, file.rfind('/')));
    imported.books.assign(books.begin(), books.end());
    return imported;
}

EditionSelection Editions(const char* text) {
    std::string problem;
    const auto selection = EditionSelection::Parse(text, problem);
    EXPECT_TRUE(selection) << text << ": " << problem;
    return selection.value_or(EditionSelection{});
}

class KanripoRepository : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        MakeRepository(s_dir->Path() / "KR3a0007", Shuoyuan(), s_dir->Path() / "KR3a0007.git");
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static fs::path Bare() { return s_dir->Path() / "KR3a0007.git"; }
    static fs::path Work() { return s_dir->Path() / "KR3a0007"; }

    static inline CTempDir* s_dir = nullptr;
    CTempDir m_out;
};

// Every edition branch is a book named by the title and its edition, beside
// the others; master only when named, told apart; _data never.
TEST_F(KanripoRepository, EveryEditionBranchIsABook) {
    const char* const sbck = "01-子部/01-説苑（四部叢刊）";
    const struct {
        const char* editions;  // nullptr: the option not given
        std::vector<std::string> books;
    } cases[] = {
        {nullptr, {"01-子部/01-説苑（四部叢刊）", "01-子部/02-說苑（四庫全書・文淵閣）"}},
        {"all", {"01-子部/01-説苑（四部叢刊）", "01-子部/02-說苑（四庫全書・文淵閣）"}},
        {"all,master", {"01-子部/01-説苑（四部叢刊）", "01-子部/02-說苑（四庫全書・文淵閣）", "01-子部/03-説苑（四部叢刊・master）"}},
        {"WYG", {"01-子部/01-說苑（四庫全書・文淵閣）"}},
        {"master,SBCK", {"01-子部/01-説苑（四部叢刊・master）", "01-子部/02-説苑（四部叢刊）"}},
    };
    for (const auto& c : cases) {
        const fs::path out = m_out.Path() / (c.editions ? c.editions : "default");
        const Imported imported =
            Import({Bare()}, c.editions ? std::optional(Editions(c.editions)) : std::nullopt, out);
        EXPECT_EQ(imported.books, c.books) << (c.editions ? c.editions : "default");
        EXPECT_THAT(imported.notes, ElementsAre()) << (c.editions ? c.editions : "default");
        if (c.books.size() == 2) {
            EXPECT_EQ(imported.volumes, 42u);
        }
    }
    // Each book is its edition's text: the same juan file, as the edition's branch holds it.
    const fs::path both = m_out.Path() / "all,master";
    const std::string base = ReadFileBytes(both / (std::string(sbck) + "/02-卷一.txt"));
    const std::string master = ReadFileBytes(both / "01-子部/03-説苑（四部叢刊・master）/02-卷一.txt");
    const std::string witness = ReadFileBytes(both / "01-子部/02-說苑（四庫全書・文淵閣）/02-卷一.txt");
    EXPECT_THAT(base, HasSubstr("晉平公問扵師曠"));
    EXPECT_THAT(master, HasSubstr("晉平公問於師曠"));
    EXPECT_THAT(witness,
                HasSubstr("---page--- 1b <KR3a0007_WYG_001-1b>\n齊宣王謂尹文曰人君之事何如尹文對曰人君之事\u2028無為而能容下"));
    EXPECT_EQ(base.substr(0, base.find('\n')), "---page--- 1a <KR3a0007_SBCK_001-1a>");
}

// A clone reads its checked-out files unless editions are asked for; then its
// branches, the remote ones it has not checked out among them.
TEST_F(KanripoRepository, AClonesBranchesWhenAskedFor) {
    const fs::path clone = m_out.Path() / "clone";
    Git(m_out.Path(), "clone -q " + Quoted(Bare().string()) + " " + Quoted(clone.string()));
    EXPECT_EQ(Import({clone}, std::nullopt, m_out.Path() / "files").books,
              (std::vector<std::string>{"01-子部/01-説苑（四部叢刊）"}));
    EXPECT_EQ(Import({clone}, Editions("all,master"), m_out.Path() / "branches").books,
              (std::vector<std::string>{"01-子部/01-説苑（四部叢刊）", "01-子部/02-說苑（四庫全書・文淵閣）",
                                        "01-子部/03-説苑（四部叢刊・master）"}));
    // A repository's editions go beside a checked-out text's, by text ID.
    EXPECT_EQ(Import({clone, kSamples / "KR3a0001"}, Editions("WYG"), m_out.Path() / "mixed").books,
              (std::vector<std::string>{"01-子部/01-孔子家語（四部叢刊）", "01-子部/02-說苑（四庫全書・文淵閣）"}));
}

// Branch names and file names come from the repository: those no edition's
// branch or text file can have are left out before git or the file system
// sees them, a Readme's names stay inside the output, and nothing is left
// behind outside it.
TEST(KanripoRepositoryNames, NothingARepositoryHoldsWritesOutsideTheOutput) {
    CTempDir dir;
    const std::string text = "#+TITLE: ../../甲\n<pb:KR3a9999_A_001-1a>¶\n甲\n";
    const std::string readme = " |     A|../../../escape|\n - [[file:KR3a9999_001.txt][../../../../tmp/x]]\n";
    MakeRepository(dir.Path() / "work",
                   {{"A", {{"KR3a9999_001.txt", text}, {"Readme.org", readme}, {"sub/KR3a9999_002.txt", text},
                           {"KR3a9999_003.txt.bak", text}}},
                    {"ev;il$x", {{"KR3a9999_001.txt", text}}},
                    {"a/b", {{"KR3a9999_001.txt", text}}},
                    {"B", {{"notes.txt", "x\n"}}}},
                   dir.Path() / "KR3a9999.git");
    // A link named as a juan file is no file of the text.
    Git(dir.Path() / "work", "checkout -q A");
    fs::create_symlink("/etc/passwd", dir.Path() / "work" / "KR3a9999_004.txt");
    Git(dir.Path() / "work", "add -A");
    Git(dir.Path() / "work", "commit -q -m link");
    Git(dir.Path() / "work", "push -q ../KR3a9999.git A");

    // The import's own temporary folder, looked at alone: other tests may make
    // and remove theirs in the shared one meanwhile.
    const fs::path temp = dir.Path() / "tmp";
    fs::create_directory(temp);
    const char* const previousTemp = std::getenv("TMPDIR");
    const std::string restoreTemp = previousTemp ? previousTemp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    const Imported imported = Import({dir.Path() / "KR3a9999.git"}, std::nullopt, dir.Path() / "out");
    EXPECT_EQ(imported.volumes, 1u);
    const std::vector<std::string> files = TreeFiles(dir.Path() / "out");
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files)
        for (const auto& part : fs::path(file)) EXPECT_TRUE(part != ".." && part != ".") << file;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "out" / files[0]), "---page--- 1a <KR3a9999_A_001-1a>\n甲\n");
    ASSERT_EQ(imported.notes.size(), 3u);
    EXPECT_THAT(imported.notes[0], HasSubstr("branch name \"a/b\" is not an edition's"));
    EXPECT_THAT(imported.notes[1], HasSubstr("branch name \"ev;il$x\" is not an edition's"));
    EXPECT_THAT(imported.notes[2], HasSubstr("branch B holds no Kanripo text files; left out"));
    if (previousTemp)
        ::setenv("TMPDIR", restoreTemp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(temp)) << "the import left its temporary files";
    EXPECT_FALSE(fs::exists(dir.Path() / "escape"));
}

// A selection the repository cannot give stops the import before anything
// replaces the output.
TEST(KanripoRepositoryNames, BadSelectionsStopTheImport) {
    CTempDir dir;
    MakeRepository(dir.Path() / "work",
                   {{"A", {{"KR3a9999_001.txt", "#+TITLE: 甲\n甲\n"}}},
                    {"B", {{"notes.txt", "x\n"}}},
                    {"C", {{"KR3a9998_001.txt", "#+TITLE: 乙\n乙\n"}, {"KR3a9999_001.txt", "#+TITLE: 甲\n甲\n"}}}},
                   dir.Path() / "KR3a9999.git");
    fs::create_directories(dir.Path() / "empty.git/objects");
    fs::create_directories(dir.Path() / "empty.git/refs");
    WriteFileBytes(dir.Path() / "empty.git/HEAD", "nonsense\n");
    const struct {
        const char* editions;
        const char* repository;
        const char* message;
    } cases[] = {
        {"Z", "KR3a9999.git", "no branch Z"},
        {"B", "KR3a9999.git", "branch B holds no Kanripo text files"},
        {"C", "KR3a9999.git", "branch C holds files of two texts"},
        {"all", "empty.git", "git for-each-ref failed"},
    };
    for (const auto& c : cases) {
        const fs::path out = dir.Path() / "out";
        WriteSourceFiles(out, {{"collection.txt", "1\nold\n"}});
        std::string message;
        try {
            Import({dir.Path() / c.repository}, Editions(c.editions), out);
        } catch (const CImportError& error) {
            message = error.what();
        }
        EXPECT_THAT(message, HasSubstr(c.message)) << c.editions;
        EXPECT_THAT(TreeFiles(out), ElementsAre("collection.txt")) << c.editions;
    }
}

// The option's value: "all", names, or both; names no edition branch has are refused.
TEST(EditionSelectionTest, ParsesTheOption) {
    const struct {
        const char* text;
        bool valid;
        bool all;
        std::vector<std::string> names;
    } cases[] = {
        {"all", true, true, {}},
        {"SBCK,WYG", true, false, {"SBCK", "WYG"}},
        {"all,master", true, true, {"master"}},
        {"WYG,SBCK,WYG", true, false, {"WYG", "SBCK"}},
        {"", false, false, {}},
        {"SBCK,", false, false, {}},
        {"_data", false, false, {}},
        {"-x", false, false, {}},
        {"a/b", false, false, {}},
        {"a..b", false, false, {}},
        {"SB CK", false, false, {}},
        {"$(touch x)", false, false, {}},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto selection = EditionSelection::Parse(c.text, problem);
        EXPECT_EQ(selection.has_value(), c.valid) << c.text;
        if (!selection) {
            EXPECT_FALSE(problem.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(selection->all, c.all) << c.text;
        EXPECT_EQ(selection->names, c.names) << c.text;
    }
}

// The command line: --editions on the repository, its usage errors, and a
// repository that is none.
TEST_F(KanripoRepository, CommandLine) {
    const std::string tool = QUOREL_IMPORT;
    const std::string log = (m_out.Path() / "log").string();
    const std::string out = (m_out.Path() / "out").string();
    const std::string repository = Quoted(Bare().string());
    const struct {
        std::string args;
        int status;
        const char* output;
    } cases[] = {
        {"--kanripo --editions all " + repository + " " + out, 0, "1 categories, 2 books, 42 volumes"},
        {"--kanripo --editions all,master " + repository + " " + out, 0, "1 categories, 3 books, 63 volumes"},
        {"--kanripo --editions '' " + repository + " " + out, 2, "an empty edition"},
        {"--kanripo --editions '../x' " + repository + " " + out, 2, "is not an edition's branch name"},
        {"--kanripo --editions _data " + repository + " " + out, 2, "is not an edition's branch name"},
        {"--kanripo --editions", 2, "unknown option --editions without its value"},
        {"--editions all " + std::string(QUOREL_DEFAULT_JSON) + " " + out, 2, "for Kanseki Repository texts only"},
        {"--kanripo --editions XYZ " + repository + " " + out, 1, "no branch XYZ"},
        {"--kanripo --variants /nonexistent " + repository + " " + out, 1, "/nonexistent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shell(tool + " " + c.args + " >" + log + " 2>&1"), c.status) << c.args;
        EXPECT_THAT(ReadFileBytes(log), HasSubstr(c.output)) << c.args;
    }
}

}  // namespace
