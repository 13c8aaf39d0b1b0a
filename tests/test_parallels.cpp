// The parallel-passage search on a collection built with planted parallels:
// substitutions, a variant, a gap, a parallel across a page end, two in one
// volume and one in the notes only, found with their exact scores and
// differences; the threshold, the scopes, variants off, the passage's limits
// and own place, a book against the collection and a cancelled search; a
// parallel's page marked where it stands; the window's runs on a thread of
// their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <random>
#include <thread>

#include "align/localaligner.h"
#include "align/textnormaliser.h"
#include "build/collectionbuilder.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/hitpagetext.h"
#include "panel/model/pagealigntexts.h"
#include "panel/model/paralleljob.h"
#include "panel/model/parallelpage.h"
#include "panel/model/parallelsearch.h"
#include "panel/model/tocmodel.h"
#include "sourcefixture.h"

namespace fs = std::filesystem;

namespace {

// The passage: forty different characters.
const std::string kPassage = "天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜";

// Text that shares no character with the passage or with any other filler:
// each call takes characters no earlier call took.
std::string Filler(size_t length) {
    static char32_t next = 0x5000;
    const std::u32string passage = U32(kPassage);
    std::u32string text;
    while (text.size() < length) {
        const char32_t c = next++;
        if (passage.find(c) == std::u32string::npos && c != U'爲') text.push_back(c);
    }
    return Utf8(text);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

struct Planted {
    const char* volume;  // the shown name of the volume
    int fullScore;       // of its best parallel with the passage in 全文, variants on; 0: none
};

class ParallelSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new CTempDir;
        const fs::path source = s_root->Path() / "source";
        const std::string punctuated = "天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。寒來暑往，秋收冬藏。閏餘成歲，律呂調陽。雲騰致雨，露結為霜。";
        std::string changed = Replace(Replace(Replace(kPassage, "日", "白"), "秋", "夏"), "為", "爲");
        std::string gapped = Replace(Replace(kPassage, "寒來暑", ""), "列張", "之列張");
        const std::string firstHalf = kPassage.substr(0, 20 * 3), secondHalf = kPassage.substr(20 * 3);
        WriteSourceFiles(source, {
            {"yitizi.txt", "70BA,7232\n"},
            {"01-經部/01-甲書/01-卷一.txt", Filler(50) + "\n" + punctuated + "\n" + Filler(50) + "\n"},
            {"01-經部/02-乙書/01-卷一.txt", Filler(30) + changed + Filler(30) + "\n"},
            {"02-子部/01-丙書/01-卷一.txt", Filler(20) + "\n" + gapped + "\n"},
            {"02-子部/01-丙書/02-卷二.txt", "---page--- 1a <KR9z0001_001-1a>\n" + Filler(10) + kPassage.substr(0, 25 * 3) +
                                                "\n---page--- 1b\n" + kPassage.substr(25 * 3) + Filler(10) + "\n"},
            {"02-子部/02-丁書/01-卷一.txt", firstHalf + Filler(60) + secondHalf + "\n"},
            {"03-集部/01-戊書/01-卷一.txt", Filler(20) + "（" + kPassage + "）" + Filler(20) + "\n"},
            {"03-集部/02-己書/01-卷一.txt", Filler(80) + "\n"},
        });
        BuildOptions options;
        options.source = source;
        options.output = Folder();
        CCollectionBuilder(options).Run();
        ASSERT_TRUE(s_toc.LoadTableOfContents(Folder()));
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    static fs::path Folder() { return s_root->Path() / "collection"; }

    // The record of the entry named name (the first in outline order).
    static const ContentsNodeTag* Entry(const std::u16string& name) {
        for (int record = 1; record < s_toc.NodeCount(); ++record)
            if (s_toc.Node(record)->name == name) return s_toc.Node(record);
        return nullptr;
    }

    CParallelSearch::Result Find(const std::string& passage, int scope = 0, CParallelSearch::Options options = {}) {
        if (!index.IsOpen() || openScope != scope) {
            EXPECT_TRUE(index.Open(Folder(), storeformat::kBaseName, scope));
            openScope = scope;
        }
        return CParallelSearch(index, s_toc).FindPassage(U32(passage), nullptr, options);
    }

    // "book/volume=score" per parallel, in the order reported.
    static std::vector<std::string> Describe(const CParallelSearch::Result& result) {
        std::vector<std::string> out;
        for (const ParallelPassage& p : result.parallels)
            out.push_back(cli(p.place.bookName) + "/" + cli(p.place.volumeName) + "=" + std::to_string(p.score));
        return out;
    }
    static std::string cli(const std::u16string& text) { return CCodeConverter::ToUtf8(text); }

    static CTempDir* s_root;
    static CTocModel s_toc;
    CIndex index;
    int openScope = -1;
};

CTempDir* ParallelSearchTest::s_root = nullptr;
CTocModel ParallelSearchTest::s_toc;

using Lines = std::vector<std::string>;

// Every planted parallel with its exact score, best first; the one without
// a parallel is absent. A wrong seed mapping, band or page run loses one or
// changes its score.
TEST_F(ParallelSearchTest, FindsEveryPlantedParallelWithItsScore) {
    const auto result = Find(kPassage);
    EXPECT_EQ(result.status, CParallelSearch::Status::kOk);
    EXPECT_EQ(result.passageLength, 40u);
    EXPECT_EQ(Describe(result), (Lines{"甲書/卷一=80", "丙書/卷二=80", "戊書/卷一=80", "乙書/卷一=74", "丙書/卷一=66",
                                       "丁書/卷一=40", "丁書/卷一=40"}));
}

// The differences of each kind, the stretches covered and the aligned rows.
TEST_F(ParallelSearchTest, DifferencesOfEachKind) {
    const auto result = Find(kPassage);
    std::map<std::string, const ParallelPassage*> byVolume;
    for (const ParallelPassage& p : result.parallels)
        byVolume.emplace(cli(p.place.bookName) + "/" + cli(p.place.volumeName), &p);
    ASSERT_EQ(byVolume.size(), 6u);
    EXPECT_EQ(Utf8(byVolume["乙書/卷一"]->texts.DifferenceList()), "日→白 秋→夏 為≈爲");
    EXPECT_EQ(Utf8(byVolume["丙書/卷一"]->texts.DifferenceList()), "－→之 寒來暑→－");
    EXPECT_EQ(Utf8(byVolume["甲書/卷一"]->texts.DifferenceList()), "");
    EXPECT_EQ(Utf8(byVolume["甲書/卷一"]->texts.SecondRow()), kPassage);  // the punctuation is gone
    EXPECT_EQ(byVolume["甲書/卷一"]->sourceBegin, 0u);
    EXPECT_EQ(byVolume["甲書/卷一"]->sourceEnd, 40u);
    // The two halves in one volume answer the two halves of the passage.
    std::vector<std::pair<size_t, size_t>> halves;
    for (const ParallelPassage& p : result.parallels)
        if (cli(p.place.bookName) == "丁書") halves.push_back({p.sourceBegin, p.sourceEnd});
    std::sort(halves.begin(), halves.end());
    EXPECT_EQ(halves, (std::vector<std::pair<size_t, size_t>>{{0, 20}, {20, 40}}));
}

// A parallel across a page end: both pages, their printed pages and leaves
// (the first a leaf with its location in the margin, the second without), and
// the place of each character on its own page.
TEST_F(ParallelSearchTest, ParallelAcrossAPageEnd) {
    const auto result = Find(kPassage);
    const auto found = std::find_if(result.parallels.begin(), result.parallels.end(),
                                    [](const ParallelPassage& p) { return cli(p.place.volumeName) == "卷二"; });
    ASSERT_NE(found, result.parallels.end());
    const ParallelPlace& place = found->place;
    EXPECT_EQ(cli(place.category), "子部");
    EXPECT_EQ(place.lastPage, place.firstPage + 1);
    EXPECT_EQ(place.firstPageInVolume, 1);
    EXPECT_EQ(place.lastPageInVolume, 2);
    EXPECT_EQ(cli(place.firstLeaf), "1a");
    EXPECT_EQ(cli(place.lastLeaf), "1b");
    ASSERT_EQ(place.characters.size(), 40u);
    EXPECT_EQ(place.characters[0].position, 10u);
    EXPECT_EQ(place.characters[24].page, uint32_t(place.firstPage));
    EXPECT_EQ(place.characters[25].page, uint32_t(place.lastPage));
    EXPECT_EQ(place.characters[25].position, 0u);
}

// The threshold, the scopes and the variant option each change what is found.
TEST_F(ParallelSearchTest, ThresholdScopesAndVariants) {
    CParallelSearch::Options high;
    high.minScore = 75;
    EXPECT_EQ(Describe(Find(kPassage, 0, high)), (Lines{"甲書/卷一=80", "丙書/卷二=80", "戊書/卷一=80"}));
    // 正文 skips the notes, 注釈 reads only them.
    EXPECT_EQ(Describe(Find(kPassage, 2, high)), (Lines{"甲書/卷一=80", "丙書/卷二=80"}));
    EXPECT_EQ(Describe(Find(kPassage, 1)), (Lines{"戊書/卷一=80"}));
    CParallelSearch::Options plain;
    plain.useVariants = false;
    const auto result = Find(kPassage, 0, plain);
    ASSERT_EQ(result.parallels.size(), 7u);
    EXPECT_EQ(result.parallels[3].score, 71);
    EXPECT_EQ(Utf8(result.parallels[3].texts.DifferenceList()), "日→白 秋→夏 為→爲");
}

// What finds nothing, and the bounds of a passage's length (counted without punctuation).
TEST_F(ParallelSearchTest, PassagesWithoutParallelsAndLengthLimits) {
    EXPECT_TRUE(Find("金木水火土人口手足目耳").parallels.empty());
    EXPECT_EQ(Find("天地玄黃宇宙洪").status, CParallelSearch::Status::kTooShort);
    EXPECT_EQ(Find("天地，玄黃。宇宙洪").status, CParallelSearch::Status::kTooShort);
    CParallelSearch::Options low;
    low.minScore = 16;
    const auto eight = Find("天地玄黃宇宙洪荒", 0, low);
    EXPECT_EQ(eight.status, CParallelSearch::Status::kOk);
    EXPECT_EQ(eight.parallels.size(), 6u);  // every volume but 己書 holds it whole
    std::string longest;
    for (int i = 0; i < 50; ++i) longest += kPassage;
    EXPECT_EQ(Find(longest).status, CParallelSearch::Status::kOk);
    EXPECT_EQ(Find(longest + "天").status, CParallelSearch::Status::kTooLong);
}

// A passage taken from a page does not list its own place there, but does
// list another parallel on the same page.
TEST_F(ParallelSearchTest, OwnPlaceIsNotListed) {
    CParallelSearch::Options options;
    const ContentsNodeTag* volume = Entry(u"甲書")->children.front().get();
    options.ownPage = volume->docID - 1;
    EXPECT_EQ(Describe(Find(kPassage, 0, options)),
              (Lines{"丙書/卷二=80", "戊書/卷一=80", "乙書/卷一=74", "丙書/卷一=66", "丁書/卷一=40", "丁書/卷一=40"}));
    options.ownPage = Entry(u"丁書")->docID - 1;
    EXPECT_EQ(Find(kPassage, 0, options).parallels.size(), 6u);  // one half is its own place there
}

// A book against the collection: the same parallels as its passage, each
// paired with the book's stretch, in the book's order; the book is not its
// own parallel.
TEST_F(ParallelSearchTest, BookAgainstTheCollection) {
    ASSERT_TRUE(index.Open(Folder(), storeformat::kBaseName, 0));
    const auto result = CParallelSearch(index, s_toc).FindBook(Entry(u"甲書"), nullptr, {});
    EXPECT_EQ(result.status, CParallelSearch::Status::kOk);
    std::vector<std::string> found;
    for (const ParallelPassage& p : result.parallels) {
        EXPECT_EQ(cli(p.source.bookName), "甲書");
        EXPECT_EQ(p.source.characters.size(), p.sourceEnd - p.sourceBegin);
        found.push_back(cli(p.place.bookName) + "=" + std::to_string(p.score));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Lines{"丁書=40", "丁書=40", "丙書=66", "丙書=80", "乙書=74", "戊書=80"}));
    // A volume that repeats itself: its two halves against each other, once.
    const auto halves = CParallelSearch(index, s_toc).FindBook(Entry(u"丁書"), Entry(u"丁書"), {});
    EXPECT_TRUE(halves.parallels.empty());
}

// A cancelled search reports nothing; progress reaches its total otherwise.
TEST_F(ParallelSearchTest, ProgressAndCancel) {
    CParallelSearch::Options options;
    size_t last = 0, total = 0;
    options.progress = [&](size_t done, size_t all) {
        last = done;
        total = all;
        return true;
    };
    ASSERT_TRUE(index.Open(Folder(), storeformat::kBaseName, 0));
    EXPECT_FALSE(CParallelSearch(index, s_toc).FindBook(Entry(u"甲書"), nullptr, options).parallels.empty());
    EXPECT_EQ(last, total);
    options.progress = [](size_t, size_t) { return false; };
    const auto cancelled = CParallelSearch(index, s_toc).FindBook(Entry(u"甲書"), nullptr, options);
    EXPECT_EQ(cancelled.status, CParallelSearch::Status::kCancelled);
    EXPECT_TRUE(cancelled.parallels.empty());
}

CParallelJob::Request JobRequest(const fs::path& folder, std::u32string passage, int passagePage = -1, int book = 0,
                                 int range = 0, CParallelSearch::Options options = {}) {
    CParallelJob::Request request;
    request.folder = folder;
    request.passage = std::move(passage);
    request.passagePage = passagePage;
    request.bookRecord = book;
    request.rangeRecord = range;
    request.options = std::move(options);
    return request;
}

void WaitFor(const CParallelJob& job) {
    while (job.GetState() == CParallelJob::State::kRunning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The text a parallel's page marks, part by part: what the reader shows marked.
std::vector<std::string> MarkedParts(const CFileList& store, RenderScope scope, const ParallelPlace& place, int page,
                                     int* anchors = nullptr) {
    std::string html;
    PageMarks marks;
    const int count = CParallelPage::Render(store, scope, place, page, html, &marks);
    if (anchors) *anchors = count;
    std::string name;
    store.GetRecordName(page, name);
    const HTMLNode cell = CFileList::SplitPage(html)[CFileList::PageParity(name) == 0 ? 1 : 2];
    std::vector<MarkedMatch> parts;  // each part on its own, to see where the page cuts the stretch
    for (const MarkedMatch& match : marks.matches)
        for (int k = 0; k < match.anchorCount; ++k) parts.push_back({match.firstAnchor + k, 1});
    const CHitPageText text(cell.text, parts);
    std::vector<std::string> out;
    for (const CHitPageText::Span& span : text.Spans())
        out.push_back(Utf8(std::u32string_view(text.Text()).substr(span.begin, span.end - span.begin)));
    return out;
}

// A parallel's page marks its stretch from its first character to its last,
// the punctuation between included; across a page end each page marks its
// own part; a note found in the full text is marked inside the note; a page
// the parallel does not cross marks nothing.
TEST_F(ParallelSearchTest, ParallelPageMarksTheStretch) {
    const auto result = Find(kPassage);
    std::map<std::string, const ParallelPassage*> byVolume;
    for (const ParallelPassage& p : result.parallels)
        byVolume.emplace(cli(p.place.bookName) + "/" + cli(p.place.volumeName), &p);
    const CFileList& store = index.GetFileList();
    const ParallelPlace& punctuated = byVolume["甲書/卷一"]->place;
    int anchors = 0;
    EXPECT_EQ(MarkedParts(store, RenderScope::kAll, punctuated, punctuated.firstPage, &anchors),
              (Lines{"天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。寒來暑往，秋收冬藏。閏餘成歲，律呂調陽。雲騰致雨，露結為霜"}));
    EXPECT_EQ(anchors, 1);
    const ParallelPlace& across = byVolume["丙書/卷二"]->place;
    EXPECT_EQ(MarkedParts(store, RenderScope::kAll, across, across.firstPage), (Lines{kPassage.substr(0, 25 * 3)}));
    EXPECT_EQ(MarkedParts(store, RenderScope::kAll, across, across.lastPage), (Lines{kPassage.substr(25 * 3)}));
    EXPECT_TRUE(MarkedParts(store, RenderScope::kAll, across, across.firstPage - 1).empty());
    const ParallelPlace& note = byVolume["戊書/卷一"]->place;
    EXPECT_EQ(MarkedParts(store, RenderScope::kAll, note, note.firstPage), (Lines{kPassage}));
    EXPECT_EQ(CParallelPage::StretchOn(note, note.firstPage + 1).has_value(), false);
}

// One job of the window: what it finds is what the search finds on the
// calling thread, for a passage, a passage in a range, a page's text with
// its own place left out and a book; its progress reaches the total and
// finished is told once.
TEST_F(ParallelSearchTest, JobFindsWhatTheSearchFinds) {
    ASSERT_TRUE(index.Open(Folder(), storeformat::kBaseName, 0));
    const CParallelSearch search(index, s_toc);
    const ContentsNodeTag* first = Entry(u"甲書")->children.front().get();
    const int firstPage = first->docID - 1;
    CParallelSearch::Options own;
    own.ownPage = firstPage;
    const CTextNormaliser normaliser;
    CPageAlignTexts pages(index.GetFileList(), RenderScope::kAll, normaliser);
    const std::u32string pageText = pages.Page(uint32_t(firstPage)).text.chars;
    struct {
        const char* what;
        CParallelJob::Request request;
        CParallelSearch::Result expected;
    } cases[] = {
        {"a passage", JobRequest(Folder(), U32(kPassage)), search.FindPassage(U32(kPassage), nullptr, {})},
        {"in a range", JobRequest(Folder(), U32(kPassage), -1, 0, Entry(u"子部")->record),
         search.FindPassage(U32(kPassage), Entry(u"子部"), {})},
        {"a page", JobRequest(Folder(), {}, firstPage, 0, 0, own), search.FindPassage(pageText, nullptr, own)},
        {"a book", JobRequest(Folder(), {}, -1, Entry(u"甲書")->record), search.FindBook(Entry(u"甲書"), nullptr, {})},
    };
    for (auto& c : cases) {
        std::atomic<int> told{0};
        {
            CParallelJob job(c.request, [&told] { ++told; });
            WaitFor(job);
            EXPECT_EQ(job.GetState(), CParallelJob::State::kFinished) << c.what;
            EXPECT_EQ(Describe(job.GetResult()), Describe(c.expected)) << c.what;
            EXPECT_FALSE(job.GetResult().parallels.empty()) << c.what;
            EXPECT_GT(job.Total(), 0u) << c.what;
            EXPECT_EQ(job.Done(), job.Total()) << c.what;
            EXPECT_FALSE(job.IsShortened()) << c.what;
            EXPECT_TRUE(job.GetError().empty()) << c.what;
            // The places name the job's own outline.
            for (const ParallelPassage& p : job.GetResult().parallels)
                EXPECT_EQ(p.place.volume->name, p.place.volumeName) << c.what;
        }
        EXPECT_EQ(told.load(), 1) << c.what;
    }
}

// A run told to stop from its progress, or from another thread while it
// runs, or whose job goes while it runs, ends as cancelled with nothing found.
TEST_F(ParallelSearchTest, JobCancelled) {
    CParallelJob::Request request = JobRequest(Folder(), {}, -1, Entry(u"甲書")->record);
    request.options.progress = [](size_t, size_t) { return false; };
    {
        CParallelJob job(request, {});
        WaitFor(job);
        EXPECT_EQ(job.GetState(), CParallelJob::State::kCancelled);
        EXPECT_TRUE(job.GetResult().parallels.empty());
    }
    // The progress waits until the job is asked to stop, so the run is surely going then.
    for (const bool destroy : {false, true}) {
        std::atomic<CParallelJob*> running{nullptr};
        std::promise<void> started;
        std::atomic<bool> once{false};
        request.options.progress = [&](size_t, size_t) {
            if (!once.exchange(true)) started.set_value();
            CParallelJob* job = nullptr;
            while (!(job = running.load()) || !job->IsCancelRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
        std::atomic<int> ended{0};
        auto job = std::make_unique<CParallelJob>(request, [&ended] { ++ended; });
        running = job.get();
        started.get_future().wait();
        EXPECT_EQ(job->GetState(), CParallelJob::State::kRunning);
        job->Cancel();
        if (destroy) {
            job.reset();  // waits for the thread
            EXPECT_EQ(ended.load(), 1);
            continue;
        }
        WaitFor(*job);
        EXPECT_EQ(job->GetState(), CParallelJob::State::kCancelled);
        EXPECT_TRUE(job->GetResult().parallels.empty());
        job.reset();
        EXPECT_EQ(ended.load(), 1);
    }
}

// A collection that cannot be searched, or a record it does not hold, fails
// the run with what the user is told.
TEST_F(ParallelSearchTest, JobFailures) {
    CTempDir copies;
    const fs::path withoutToc = copies.Path() / "without-toc";
    fs::copy(Folder(), withoutToc);
    fs::remove(withoutToc / "vrn.dir");
    struct {
        const char* what;
        fs::path folder;
        int book;
        int range;
        std::string error;
    } const cases[] = {
        {"no collection", copies.Path() / "missing", 0, 0, "データを開けませんでした。"},
        {"no table of contents", withoutToc, 0, 0, "you delete data file!"},
        {"a range it does not hold", Folder(), 0, 9999, "目録に無い項目です。"},
        {"a category for a book", Folder(), Entry(u"子部")->record, 0, "目録に無い項目です。"},
    };
    for (const auto& c : cases) {
        const CParallelJob::Request request = JobRequest(c.folder, U32(kPassage), -1, c.book, c.range);
        CParallelJob job(request, {});
        WaitFor(job);
        EXPECT_EQ(job.GetState(), CParallelJob::State::kFailed) << c.what;
        EXPECT_EQ(job.GetError(), c.error) << c.what;
        EXPECT_TRUE(job.GetResult().parallels.empty()) << c.what;
    }
}

// A passage longer than a search takes is searched by its first 2000
// characters, punctuation not counted; a short one is told as the search's status.
TEST_F(ParallelSearchTest, JobPassageLength) {
    const std::pair<std::string, std::pair<size_t, bool>> cases[] = {
        {"天地，玄黃。", {4, false}},
        {std::string(), {0, false}},
    };
    for (const auto& [text, expected] : cases) {
        bool shortened = true;
        EXPECT_EQ(CParallelJob::PassageLength(U32(text)), expected.first) << text;
        EXPECT_EQ(CParallelJob::FirstPassage(U32(text), &shortened), U32(text)) << text;
        EXPECT_EQ(shortened, expected.second) << text;
    }
    std::string longest;
    for (int i = 0; i < 50; ++i) longest += kPassage + "，";
    bool shortened = true;
    EXPECT_EQ(CParallelJob::FirstPassage(U32(longest), &shortened), U32(longest));  // 2000 characters and punctuation
    EXPECT_FALSE(shortened);
    const std::u32string cut = CParallelJob::FirstPassage(U32(longest + "天地"), &shortened);
    EXPECT_TRUE(shortened);
    EXPECT_EQ(cut, U32(longest));

    CParallelJob job(JobRequest(Folder(), U32(longest + "天地")), {});
    WaitFor(job);
    EXPECT_EQ(job.GetState(), CParallelJob::State::kFinished);
    EXPECT_TRUE(job.IsShortened());
    EXPECT_EQ(job.GetResult().passageLength, 2000u);
    CParallelJob tooShort(JobRequest(Folder(), U32("天地玄黃")), {});
    WaitFor(tooShort);
    EXPECT_EQ(tooShort.GetResult().status, CParallelSearch::Status::kTooShort);
}

}  // namespace
