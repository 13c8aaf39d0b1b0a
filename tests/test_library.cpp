// Libraries of collections: the list file read and refused, quorel-build
// --library (what it writes, what it rebuilds, what a fault leaves), the
// search pool, and the library model searching, reading and telling what it
// could not open, against each collection searched alone.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

#include "build/builderror.h"
#include "cliprocess.h"
#include "docstore/libraryformat.h"
#include "libraryfixture.h"
#include "panel/model/libraryfolder.h"
#include "panel/model/librarymodel.h"
#include "panel/model/searchpool.h"

namespace fs = std::filesystem;

namespace {

// The list file: what each line becomes, and what is told of those refused.
TEST(LibraryFormat, ListLinesTakenAndRefused) {
    const libraryformat::Listing listing = libraryformat::DecodeList(
        "\xEF\xBB\xBF"
        "01-a\r\n"
        "\n"
        "   \n"
        "../outside\n"
        "a/b\n"
        "/etc\n"
        "..\n"
        "c\\d\n"
        "01-a\n"
        "\xFF\xFE\n"
        "詩 集");
    EXPECT_EQ(listing.names, (std::vector<std::string>{"01-a", "詩 集"}));
    EXPECT_EQ(listing.problems,
              (std::vector<std::string>{"library.txt の 4 行目「../outside」はライブラリの中のフォルダの名前ではありません。",
                                        "library.txt の 5 行目「a/b」はライブラリの中のフォルダの名前ではありません。",
                                        "library.txt の 6 行目「/etc」はライブラリの中のフォルダの名前ではありません。",
                                        "library.txt の 7 行目「..」はライブラリの中のフォルダの名前ではありません。",
                                        "library.txt の 8 行目「c\\d」はライブラリの中のフォルダの名前ではありません。",
                                        "library.txt の 9 行目「01-a」はすでに挙げられています。",
                                        "library.txt の 10 行目は UTF-8 の名前ではありません。"}));
    EXPECT_EQ(libraryformat::DecodeList(libraryformat::EncodeList({"b", "a"})).names, (std::vector<std::string>{"b", "a"}));
}

// Name order reads numbers by value and the rest byte by byte.
TEST(LibraryFormat, NameOrder) {
    std::vector<std::string> names = {"10-b", "9-a", "b", "a", "01-c", "1-c", "x2", "x10", "甲"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return libraryformat::NameBefore(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"01-c", "1-c", "9-a", "10-b", "a", "b", "x2", "x10", "甲"}));
}

// A task of a batch runs once, on whichever thread takes it; batches follow
// each other on the same threads, and a task's exception reaches the caller
// once the batch is over.
TEST(SearchPool, EveryTaskOnceAndExceptionsPassedOn) {
    CSearchPool pool(3);
    EXPECT_EQ(pool.Threads(), 3u);
    for (int batch = 0; batch < 200; ++batch) {
        std::vector<std::atomic<int>> runs(17);
        std::vector<size_t> order(runs.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = order.size() - 1 - k;
        pool.Run(order, [&](size_t k) { ++runs[k]; });
        for (const auto& count : runs) ASSERT_EQ(count.load(), 1);
    }
    std::atomic<int> done{0};
    EXPECT_THROW(pool.Run({0, 1, 2, 3}, [&](size_t k) {
        ++done;
        if (k == 2) throw std::runtime_error("task");
    }), std::runtime_error);
    EXPECT_EQ(done.load(), 4);
    CSearchPool single(1);
    std::thread::id ran;
    single.Run({0}, [&](size_t) { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, std::this_thread::get_id());
}

class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        libraryfixture::WriteSources(s_dir->Path() / "src");
        libraryfixture::Build(s_dir->Path() / "src", Library());
    }
    static void TearDownTestSuite() { delete s_dir; }
    static fs::path Library() { return s_dir->Path() / "library"; }

    // "collection/volume:printed page" of each entry, in list order.
    static std::vector<std::string> Entries(const std::vector<SearchNodeTag>& results) {
        std::vector<std::string> found;
        for (const SearchNodeTag& entry : results)
            found.push_back(std::to_string(entry.collection) + "/" + CCodeConverter::ToUtf8(entry.volumeName) + ":" +
                            std::to_string(entry.pageInVolume) + "#" + std::to_string(entry.page) + "x" +
                            std::to_string(entry.hitCount));
        return found;
    }

    static CTempDir* s_dir;
};
CTempDir* LibraryTest::s_dir = nullptr;

// The builder lists the collections in name order and writes each folder as
// quorel-build writes the collection alone; its bookkeeping stays outside
// the collection folders.
TEST_F(LibraryTest, BuildsEveryCollectionAsAloneAndListsThem) {
    EXPECT_EQ(ReadFileBytes(Library() / "library.txt"), "01-jia\n02-yi\n03-bing\n");
    for (const char* folder : libraryfixture::kFolders) {
        SCOPED_TRACE(folder);
        CTempDir alone;
        BuildOptions options;
        options.source = s_dir->Path() / "src" / folder;
        options.output = alone.Path() / "c";
        options.threads = 1;
        options.pairIndex = true;
        CCollectionBuilder(options).Run();
        ASSERT_EQ(TreeFiles(Library() / folder), TreeFiles(alone.Path() / "c"));
        for (const std::string& file : TreeFiles(alone.Path() / "c"))
            EXPECT_EQ(ReadFileBytes(Library() / folder / file), ReadFileBytes(alone.Path() / "c" / file)) << file;
    }
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(Library())) top.insert(entry.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{".library-build", "01-jia", "02-yi", "03-bing", "library.txt"}));
}

// Sources that cannot make a library, told before anything is written.
TEST_F(LibraryTest, SourceRootsRefused) {
    CTempDir dir;
    const fs::path root = dir.Path();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* told;
    };
    const Case cases[] = {
        {"no sources", {{"a/01-x/01-y/01-z.txt", "天\n"}}, "no collection sources"},
        {"two of a name", {{"a/same/collection.txt", "1\n"}, {"b/same/collection.txt", "1\n"}}, "two collection sources are named same"},
        {"the root a source", {{"collection.txt", "1\n"}}, "holds collection.txt itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "case");
        WriteSourceFiles(root / "case", c.files);
        try {
            CLibraryBuilder::FindSources(root / "case");
            ADD_FAILURE() << "accepted";
        } catch (const CBuildError& error) {
            EXPECT_NE(std::string(error.what()).find(c.told), std::string::npos) << error.what();
        }
    }
}

// Every file of a library by path: its inode (a file replaced gets a new one)
// and a hash of its bytes.
std::map<std::string, std::string> Stamps(const fs::path& library) {
    std::map<std::string, std::string> stamps;
    for (const std::string& file : TreeFiles(library)) {
        struct stat status {};
        ::stat((library / file).c_str(), &status);
        stamps[file] = std::to_string(status.st_ino) + ":" + std::to_string(std::hash<std::string>()(ReadFileBytes(library / file)));
    }
    return stamps;
}

// quorel-build --library builds again only what changed; a fault in one
// source leaves the whole library as it was, with no work files left.
TEST_F(LibraryTest, RebuildsOnlyChangedSourcesAndFaultsLeaveTheLibrary) {
    CTempDir dir;
    const fs::path root = dir.Path() / "src", library = dir.Path() / "library";
    libraryfixture::WriteSources(root);
    const auto build = [&](std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--library", "--threads", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(root.string());
        args.push_back(library.string());
        return RunProgram(QUOREL_BUILD, args);
    };
    const CliResult first = build();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(library / "02-yi" / "Index-idx.pair"));  // pair indexes by default
    const auto before = Stamps(library);

    const CliResult again = build();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("3 collections, 0 built"), std::string::npos) << again.err;
    EXPECT_EQ(Stamps(library), before);

    WriteSourceFile(root, "02-yi/01-集部/01-詩/01-風.txt", "關關雎鳩在河之洲學而\n");
    const CliResult changed = build();
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(changed.err.find("3 collections, 1 built"), std::string::npos) << changed.err;
    const auto after = Stamps(library);
    for (const auto& [file, stamp] : after) {
        SCOPED_TRACE(file);
        if (file.starts_with("02-yi/Index") || file == ".library-build") {
            EXPECT_NE(stamp, before.at(file));  // written anew
        } else if (file.starts_with("01-jia/") || file.starts_with("03-bing/")) {
            EXPECT_EQ(stamp, before.at(file));  // not touched
        }
    }

    // An option of the build is part of what a collection is built from.
    const CliResult unpaired = build({"--no-pair-index"});
    ASSERT_EQ(unpaired.status, 0) << unpaired.err;
    EXPECT_NE(unpaired.err.find("3 collections, 3 built"), std::string::npos) << unpaired.err;
    EXPECT_FALSE(fs::exists(library / "02-yi" / "Index-idx.pair"));

    const auto whole = Stamps(library);
    WriteSourceFile(root, "01-jia/01-經部/01-論語/02-為政.txt", "為政以德，譬如北辰\n");
    WriteSourceFile(root, "03-bing/collection.txt", "not a number\n");
    const CliResult failed = build({"--no-pair-index"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("03-bing: "), std::string::npos) << failed.err;
    EXPECT_EQ(Stamps(library), whole);  // 01-jia, built before the fault, did not take its place
    for (const auto& entry : fs::directory_iterator(library))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".") &&
                     entry.path().filename() != ".library-build")
            << entry.path();
}

// A library search is each collection's search, merged in library order
// with every entry's collection; a collection or an entry of one searches
// only there. One thread or several find the same.
TEST_F(LibraryTest, SearchEqualsEachCollectionAloneMerged) {
    std::vector<std::vector<SearchNodeTag>> alone;
    int aloneHits = 0;
    for (const char* folder : libraryfixture::kFolders) {
        CRecordingNotifier told;
        CSearchModel model(&told);
        ASSERT_TRUE(model.Open(Library() / folder, SearchScope::kFull));
        ASSERT_TRUE(model.LoadTableOfContents());
        ASSERT_EQ(model.Search(U16("學而"), model.Toc().Root(), {}), CSearchModel::Outcome::kSearched);
        alone.push_back(model.Results());
        aloneHits += model.TotalHits();
    }
    std::vector<SearchNodeTag> merged;
    for (size_t c = 0; c < alone.size(); ++c)
        for (SearchNodeTag entry : alone[c]) {
            entry.collection = int(c);
            merged.push_back(entry);
        }
    for (const size_t threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(threads);
        CRecordingNotifier told;
        CLibraryModel library(&told, threads);
        ASSERT_TRUE(library.Open(Library(), SearchScope::kFull));
        ASSERT_TRUE(library.IsLibrary());
        ASSERT_EQ(library.Search(U16("學而"), LibraryRange{}, {}), CSearchModel::Outcome::kSearched);
        EXPECT_EQ(Entries(library.Results()), Entries(merged));
        EXPECT_EQ(library.TotalHits(), aloneHits);
        EXPECT_EQ(library.TotalsText(), CSearchModel::TotalsText(merged.size(), aloneHits));
        EXPECT_EQ(library.Keyword(), U16("學而"));
        EXPECT_TRUE(told.messages.empty());
        EXPECT_TRUE(library.SkippedMessage().empty());
    }
    CRecordingNotifier told;
    CLibraryModel library(&told);
    ASSERT_TRUE(library.Open(Library(), SearchScope::kFull));
    struct Case {
        LibraryRange range;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {{1, 0}, {"1/風:1#0x1", "1/雅:1#1x1"}},
        {{1, 4}, {"1/雅:1#1x1"}},
        {{0, 3}, {"0/學而:1#0x1", "0/學而:2#1x1"}},
        {{2, 0}, {}},
        {{5, 0}, {}},  // no such collection: nothing covered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.collection) + ":" + std::to_string(c.range.record));
        ASSERT_EQ(library.Search(U16("學而"), c.range, {}), CSearchModel::Outcome::kSearched);
        EXPECT_EQ(Entries(library.Results()), c.entries);
        EXPECT_EQ(library.SearchedRange(), c.range);
    }
    EXPECT_EQ(library.Search(U16("學而"), std::nullopt, {}), CSearchModel::Outcome::kNoRange);
    EXPECT_TRUE(told.messages.empty());
}

// The hit pages, the concordance, the totals by book and the text order of a
// library result all come from each entry's own collection.
TEST_F(LibraryTest, HitPagesLinesAndBooksAcrossCollections) {
    CRecordingNotifier told;
    CLibraryModel library(&told);
    ASSERT_TRUE(library.Open(Library(), SearchScope::kFull));
    ASSERT_EQ(library.Search(U16("學而"), LibraryRange{}, {}), CSearchModel::Outcome::kSearched);
    ASSERT_EQ(library.Results().size(), 4u);
    std::string html;
    EXPECT_EQ(library.RenderHitPage(1, 0, html), 1);
    EXPECT_NE(html.find("關關雎鳩"), std::string::npos);

    CConcordance concordance = library.Concordance(4);
    std::vector<ConcordanceLine> lines;
    concordance.FetchMore(100, lines);
    std::vector<std::string> shown;
    for (const ConcordanceLine& line : lines)
        shown.push_back(std::to_string(line.collection) + ":" + CCodeConverter::ToUtf8(line.left));
    EXPECT_EQ(shown, (std::vector<std::string>{"0:", "0:自遠方來", "1:關關雎鳩", "1:鹿鳴"}));

    std::vector<std::string> books;
    for (const CBookTotals::Book& book : library.BookTotals())
        books.push_back(std::to_string(book.collection) + ":" + CCodeConverter::ToUtf8(book.bookName) + ":" +
                        std::to_string(book.pages));
    EXPECT_EQ(books, (std::vector<std::string>{"0:論語:2", "1:詩:2"}));

    // The entries of a category come by printed page, the volumes interleaved;
    // text order reads the pages in turn, collection by collection.
    ASSERT_EQ(library.Search(U16("學 德"), LibraryRange{}, {true, true, false}), CSearchModel::Outcome::kSearched);
    EXPECT_EQ(Entries(library.Results()),
              (std::vector<std::string>{"0/學而:1#0x1", "0/為政:1#2x1", "0/學而:2#1x1", "1/風:1#0x1", "1/雅:1#1x1"}));
    library.SortInTextOrder();
    EXPECT_EQ(Entries(library.Results()),
              (std::vector<std::string>{"0/學而:1#0x1", "0/學而:2#1x1", "0/為政:1#2x1", "1/風:1#0x1", "1/雅:1#1x1"}));
    std::vector<std::string> sortedBooks;
    for (const CBookTotals::Book& book : library.BookTotals()) sortedBooks.push_back(CCodeConverter::ToUtf8(book.bookName));
    EXPECT_EQ(sortedBooks, (std::vector<std::string>{"論語", "詩"}));
}

// The volume steps run on into the next collection and back into the one before.
TEST_F(LibraryTest, VolumeStepsCrossCollections) {
    CRecordingNotifier told;
    CLibraryModel library(&told);
    ASSERT_TRUE(library.Open(Library(), SearchScope::kFull));
    EXPECT_EQ(library.NextVolume({0, 3}), (LibraryPlace{0, 4}));
    EXPECT_EQ(library.NextVolume({0, 4}), (LibraryPlace{1, 3}));
    EXPECT_EQ(library.NextVolume({1, 4}), (LibraryPlace{2, 3}));
    EXPECT_EQ(library.NextVolume({2, 3}), std::nullopt);
    EXPECT_EQ(library.PreviousVolume({2, 3}), (LibraryPlace{1, 4}));
    EXPECT_EQ(library.PreviousVolume({1, 3}), (LibraryPlace{0, 4}));
    EXPECT_EQ(library.PreviousVolume({0, 3}), std::nullopt);
}

// An enable rule asking for the next volume reads the tables of contents but
// tells nothing; what it found wrong is told when the collection is used.
TEST_F(LibraryTest, QuietVolumeLookupsTellLater) {
    CTempDir dir;
    fs::copy(Library(), dir.Path() / "library", fs::copy_options::recursive);
    fs::remove(dir.Path() / "library" / "02-yi" / "vrn.dir");
    CRecordingNotifier told;
    CLibraryModel library(&told);
    ASSERT_TRUE(library.Open(dir.Path() / "library", SearchScope::kFull));
    EXPECT_EQ(library.NextVolume({0, 4}, false), (LibraryPlace{2, 3}));  // past the one without volumes
    EXPECT_TRUE(told.messages.empty());
    EXPECT_EQ(library.NextVolume({0, 4}), (LibraryPlace{2, 3}));
    EXPECT_EQ(told.messages, (std::vector<std::string>{"叢書「乙集」：you delete data file!"}));
}

// A collection damaged, missing or refused by the list: the others search on
// and each is named; a range of the damaged one alone is told as damaged.
TEST_F(LibraryTest, DamagedAndMissingCollectionsAreNamed) {
    CTempDir dir;
    const fs::path library = dir.Path() / "library";
    fs::copy(Library(), library, fs::copy_options::recursive);
    const fs::path postings = library / "02-yi" / "Index-idx.m";
    fs::resize_file(postings, fs::file_size(postings) / 2);
    WriteFileBytes(library / "library.txt", "01-jia\n02-yi\n../src\n04-gone\n03-bing\n");

    CRecordingNotifier told;
    CLibraryModel model(&told);
    ASSERT_TRUE(model.Open(library, SearchScope::kFull));
    EXPECT_EQ(model.CollectionCount(), 4u);
    EXPECT_EQ(told.messages, (std::vector<std::string>{
                                 "library.txt の 3 行目「../src」はライブラリの中のフォルダの名前ではありません。",
                                 "叢書「04-gone」：フォルダがありません。"}));
    told.messages.clear();
    ASSERT_EQ(model.Search(U16("學而"), LibraryRange{}, {}), CSearchModel::Outcome::kSearched);
    EXPECT_EQ(Entries(model.Results()), (std::vector<std::string>{"0/學而:1#0x1", "0/學而:2#1x1"}));
    const std::string damage = "索引ファイル（Index-idx.h、Index-idx.m）が壊れています。";
    EXPECT_EQ(told.messages, (std::vector<std::string>{"叢書「乙集」：" + damage}));
    EXPECT_EQ(model.SkippedMessage(), "次の叢書は検索できませんでした。\n叢書「乙集」：" + damage +
                                          "\n叢書「04-gone」：フォルダがありません。");
    told.messages.clear();
    EXPECT_EQ(model.Search(U16("鹿鳴"), LibraryRange{1, 0}, {}), CSearchModel::Outcome::kDamaged);
    EXPECT_EQ(model.DamageMessage(), "叢書「乙集」：" + damage);
    EXPECT_EQ(model.Results().size(), 2u);  // the last result stays
    EXPECT_TRUE(told.messages.empty());      // told once, when it was opened
    // Its pages still read.
    std::string html;
    EXPECT_TRUE(model.Collection(1).Model().Index().ReadPage(0, html));
    EXPECT_NE(html.find("關關雎鳩"), std::string::npos);
}

// What a data folder is: a list file makes a library; without one, a folder of
// collections is a library in name order, anything else a single collection.
TEST_F(LibraryTest, WhatAFolderHolds) {
    CTempDir dir;
    fs::create_directories(dir.Path() / "plain" / "sub");
    fs::create_directories(dir.Path() / "named" / "notes");  // no collection: not listed
    fs::copy(Library() / "02-yi", dir.Path() / "named" / "10-b", fs::copy_options::recursive);
    fs::copy(Library() / "01-jia", dir.Path() / "named" / "9-a", fs::copy_options::recursive);
    fs::copy(Library() / "03-bing", dir.Path() / "named" / ".9-hidden", fs::copy_options::recursive);
    fs::create_directories(dir.Path() / "big");
    WriteFileBytes(dir.Path() / "big" / "library.txt", std::string(libraryformat::kMaxListBytes + 1, 'a'));
    struct Case {
        const char* folder;
        bool isLibrary;
        std::vector<std::string> folders;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"plain", false, {}, {}},
        {"named", true, {"9-a", "10-b"}, {}},
        {"big", true, {}, {"library.txt が大きすぎます（1 MB まで）。"}},
        {"missing", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const CLibraryFolder::Listing listing = CLibraryFolder::Read(dir.Path() / c.folder);
        EXPECT_EQ(listing.isLibrary, c.isLibrary);
        EXPECT_EQ(listing.folders, c.folders);
        EXPECT_EQ(listing.problems, c.problems);
    }
    EXPECT_FALSE(CLibraryFolder::Read(Library() / "01-jia").isLibrary);
}

// A collection's name is its header text; names two collections share, or an
// empty one, fall back on their folders.
TEST_F(LibraryTest, CollectionNames) {
    CTempDir dir;
    const fs::path root = dir.Path() / "src";
    WriteSourceFiles(root, {{"a/collection.txt", "1\n同名\n"},
                            {"a/01-c/01-b/01-v.txt", "天\n"},
                            {"b/collection.txt", "1\n同名\n"},
                            {"b/01-c/01-b/01-v.txt", "地\n"},
                            {"c/collection.txt", "1\n"},
                            {"c/01-c/01-b/01-v.txt", "人\n"}});
    libraryfixture::Build(root, dir.Path() / "library", false);
    CRecordingNotifier told;
    CLibraryModel model(&told);
    ASSERT_TRUE(model.Open(dir.Path() / "library", SearchScope::kFull));
    std::vector<std::string> names;
    for (size_t c = 0; c < model.CollectionCount(); ++c) names.push_back(model.Collection(c).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"同名（a）", "同名（b）", "c"}));
    EXPECT_EQ(model.Name(), "library");
}

// A single collection opens as its search model does: the same entries, the
// same keyword, no collection named in what is told.
TEST_F(LibraryTest, SingleCollectionSearchesAsItsModel) {
    CRecordingNotifier told;
    CLibraryModel single(&told);
    ASSERT_TRUE(single.Open(Library() / "02-yi", SearchScope::kFull));
    ASSERT_FALSE(single.IsLibrary());
    ASSERT_TRUE(single.UseIndex(0));
    EXPECT_EQ(single.Collection(0).Name(), "乙集");
    EXPECT_EQ(single.MessagePrefix(0), "");
    ASSERT_EQ(single.Search(U16("學而 鹿鳴"), LibraryRange{0, 0}, {}), CSearchModel::Outcome::kSearched);
    CSearchModel model(nullptr);
    ASSERT_TRUE(model.Open(Library() / "02-yi", SearchScope::kFull));
    ASSERT_TRUE(model.LoadTableOfContents());
    ASSERT_EQ(model.Search(U16("學而 鹿鳴"), model.Toc().Root(), {}), CSearchModel::Outcome::kSearched);
    EXPECT_EQ(Entries(single.Results()), Entries(model.Results()));
    EXPECT_EQ(single.Keyword(), model.Keyword());
    EXPECT_TRUE(told.messages.empty());
}

}  // namespace
