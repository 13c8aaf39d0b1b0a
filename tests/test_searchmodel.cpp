// The search model alone on a small built collection: what each option and
// range finds, the keywords it refuses and how, the keyword the hit pages
// mark, the totals, and a damaged index told instead of searched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/codeconverter.h"
#include "build/collectionbuilder.h"
#include "fixture.h"
#include "panel/model/concordance.h"
#include "panel/model/searchmodel.h"
#include "sourcefixture.h"

namespace {

// Records: 1 經部, 2 論語, 3 學而, 4 為政, 5 集部, 6 詩, 7 風.
constexpr int kJingBu = 1, kLunYu = 2, kXueEr = 3;

class SearchModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new CTempDir;
        CTempDir source;
        WriteSourceFiles(source.Path(),
                         {{"collection.txt", "7\nsearch model\n"},
                          {"yitizi.txt", "5B66,5B78\n"},  // 学 and 學
                          {"01-經部/01-論語/01-學而.txt", "學而時習之，不亦說乎\n---page---\n有朋自遠方來（注學而）\n"},
                          {"01-經部/01-論語/02-為政.txt", "為政以德，学而\n"},
                          {"02-集部/01-詩/01-風.txt", "關關雎鳩，學而\n"}});
        BuildOptions options;
        options.source = source.Path();
        options.output = s_dir->Path() / "collection";
        options.threads = 1;
        CCollectionBuilder(options).Run();
    }
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override {
        ASSERT_TRUE(model.Open(Folder(), SearchScope::kFull));
        ASSERT_TRUE(model.LoadTableOfContents());
    }
    static std::filesystem::path Folder() { return s_dir->Path() / "collection"; }

    // "volume:printed page" of each entry, in list order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> found;
        for (const SearchNodeTag& entry : model.Results())
            found.push_back(CCodeConverter::ToUtf8(entry.volumeName) + ":" + std::to_string(entry.pageInVolume));
        return found;
    }
    const ContentsNodeTag* Range(int record) const { return record ? model.Toc().Node(record) : model.Toc().Root(); }

    static CTempDir* s_dir;
    CRecordingNotifier notifier;
    CSearchModel model{&notifier};
};
CTempDir* SearchModelTest::s_dir = nullptr;

// Each option and range reaches the search: a fault that dropped one (or
// searched the wrong scope or range) would find other entries.
TEST_F(SearchModelTest, OptionsScopesAndRanges) {
    struct Case {
        const char* what;
        const char* keyword;
        const SearchScope* scope;
        int range;  // record; 0 the whole collection
        CSearchModel::Options options;
        std::vector<std::string> entries;
        int hits;
    };
    const CSearchModel::Options all{}, noVariants{false, false, false}, any{true, true, false},
        punctuation{false, true, true};
    const Case cases[] = {
        {"every category, variants", "學而", &SearchScope::kFull, 0, all,
         {"學而:1", "為政:1", "學而:2", "風:1"}, 4},
        {"no variants", "學而", &SearchScope::kFull, 0, noVariants, {"學而:1", "學而:2", "風:1"}, 3},
        {"the main text skips the note", "學而", &SearchScope::kMain, 0, all, {"學而:1", "為政:1", "風:1"}, 3},
        {"the notes only", "學而", &SearchScope::kNotes, 0, all, {"學而:2"}, 1},
        {"every word", "時習 雎鳩", &SearchScope::kFull, 0, all, {}, 0},
        {"any word", "時習 雎鳩", &SearchScope::kFull, 0, any, {"學而:1", "風:1"}, 2},
        {"punctuation counts", "習之不亦", &SearchScope::kFull, 0, all, {}, 0},
        {"punctuation ignored", "習之不亦", &SearchScope::kFull, 0, punctuation, {"學而:1"}, 1},
        {"a category", "學而", &SearchScope::kFull, kJingBu, all, {"學而:1", "為政:1", "學而:2"}, 3},
        {"a volume", "學而", &SearchScope::kFull, kXueEr, all, {"學而:1", "學而:2"}, 2},
        {"a rejected query", "abc", &SearchScope::kFull, 0, all, {}, 0},
        {"a wildcard", "學*習", &SearchScope::kFull, kLunYu, all, {"學而:1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.SwitchScope(*c.scope);
        ASSERT_EQ(model.Search(U16(c.keyword), Range(c.range), c.options), CSearchModel::Outcome::kSearched);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(model.TotalHits(), c.hits);
        EXPECT_EQ(model.SearchedRange(), Range(c.range));
        EXPECT_EQ(model.TotalsText(), CSearchModel::TotalsText(c.entries.size(), c.hits));
    }
    EXPECT_TRUE(notifier.messages.empty());
}

// The keywords refused before any search, each leaving the last result and
// its range as they were, and the keyword the hit pages mark afterwards.
TEST_F(SearchModelTest, RefusedKeywordsKeepTheLastResult) {
    ASSERT_EQ(model.Search(U16("學而　時習"), Range(0), {}), CSearchModel::Outcome::kSearched);
    EXPECT_EQ(model.Keyword(), U16("學而　時習"));  // the words apart by an ideographic space
    const std::vector<std::string> result = Entries();
    ASSERT_EQ(result, (std::vector<std::string>{"學而:1"}));

    struct Case {
        const char* keyword;
        const ContentsNodeTag* range;
        CSearchModel::Outcome outcome;
        const char* keywordAfter;
    };
    const Case cases[] = {
        {"", Range(0), CSearchModel::Outcome::kNoKeyword, "學而　時習"},
        {"  　 ", Range(0), CSearchModel::Outcome::kSpacesOnly, "學而　時習"},
        {"關關　雎鳩", nullptr, CSearchModel::Outcome::kNoRange, "關關 雎鳩"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(model.Search(U16(c.keyword), c.range, {}), c.outcome);
        EXPECT_EQ(model.Keyword(), U16(c.keywordAfter));
        EXPECT_EQ(Entries(), result);
        EXPECT_EQ(model.SearchedRange(), Range(0));
    }
}

// The hit pages, the concordance and the totals by book come from the last
// search: its keyword (punctuation dropped when it was ignored) and options.
TEST_F(SearchModelTest, HitPagesConcordanceAndBooksOfTheLastSearch) {
    ASSERT_EQ(model.Search(U16("習之，不亦"), Range(0), {false, true, true}), CSearchModel::Outcome::kSearched);
    EXPECT_EQ(model.Keyword(), U16("習之不亦"));
    std::string html;
    PageMarks marks;
    EXPECT_EQ(model.RenderHitPage(model.Results().at(0).page, html, &marks), 1);
    EXPECT_NE(html.find("習之，不亦"), std::string::npos);

    ASSERT_EQ(model.Search(U16("學而"), Range(0), {}), CSearchModel::Outcome::kSearched);
    CConcordance concordance = model.Concordance(2);
    std::vector<ConcordanceLine> lines;
    concordance.FetchMore(100, lines);
    EXPECT_EQ(int(lines.size()), model.TotalHits());
    std::vector<std::string> books;
    for (const CBookTotals::Book& book : model.BookTotals())
        books.push_back(CCodeConverter::ToUtf8(book.bookName) + ":" + std::to_string(book.pages) + "/" +
                        std::to_string(book.hits));
    EXPECT_EQ(books, (std::vector<std::string>{"論語:3/3", "詩:1/1"}));
}

// A posting file cut short is told when the scope opens and at every search,
// which leaves the last result as it was; the other scopes search on.
TEST_F(SearchModelTest, DamagedIndexIsToldNotSearched) {
    CTempDir copy;
    std::filesystem::copy(Folder(), copy.Path() / "c");
    const std::filesystem::path postings = copy.Path() / "c" / "Index-idx.m";
    std::filesystem::resize_file(postings, std::filesystem::file_size(postings) / 2);
    CRecordingNotifier told;
    CSearchModel damaged(&told);
    damaged.Open(copy.Path() / "c", SearchScope::kMain);
    ASSERT_TRUE(damaged.LoadTableOfContents());
    ASSERT_EQ(damaged.Search(U16("學而"), damaged.Toc().Root(), {}), CSearchModel::Outcome::kSearched);
    EXPECT_TRUE(told.messages.empty());

    EXPECT_TRUE(damaged.SwitchScope(SearchScope::kFull));
    const std::string message = "索引ファイル（Index-idx.h、Index-idx.m）が壊れています。";
    EXPECT_EQ(told.messages, (std::vector<std::string>{message}));
    EXPECT_EQ(damaged.Search(U16("學而"), damaged.Toc().Root(), {}), CSearchModel::Outcome::kDamaged);
    EXPECT_EQ(damaged.DamageMessage(), message);
    EXPECT_EQ(damaged.Results().size(), 3u);  // the main text's result stays
    std::string html;
    EXPECT_GT(damaged.RenderHitPage(damaged.Results()[0].page, html), 0);  // the pages still read
}

// "left|match|right" of every line at page@anchor, in the order made.
std::vector<std::string> LinesOf(CConcordance concordance) {
    std::vector<ConcordanceLine> lines;
    while (!concordance.AtEnd()) concordance.FetchMore(3, lines, 2);
    std::vector<std::string> described;
    for (const ConcordanceLine& line : lines) {
        std::string text;
        for (const std::u32string* part : {&line.left, &line.match, &line.right}) {
            for (const char32_t c : *part) CCodeConverter::AppendUtf8(c, text);
            text += "|";
        }
        described.push_back(std::to_string(line.page) + "@" + std::to_string(line.anchor) + " " + text);
    }
    return described;
}

// A word with a full-width "？" is found wherever its other characters stand
// but marked only where the text holds a "？", so the model's concordance
// passes over the other pages unread. It must lose no line that reading every
// page gives: a "？" in a note or the main text only, a variant beside it, a
// second word without "？", the any-word search, or punctuation ignored (when
// "？" is any character on the hit page too).
TEST(SearchModelConcordance, PassesOverOnlyPagesThatMarkNothing) {
    CTempDir source, built;
    WriteSourceFiles(source.Path(),
                     {{"collection.txt", "2\nquestion marks\n"},
                      {"yitizi.txt", "5B66,5B78\n"},  // 学 and 學
                      {"01-經部/01-論語/01-學而.txt",
                       "學而時習之\n---page---\n學？時習\n---page---\n有朋（注学？而）\n---page---\n学？而\n"
                       "---page---\n學而？之\n---page---\n？學，？\n"},
                      {"02-集部/01-詩/01-風.txt", "關關雎鳩學？\n---page---\n學之時\n---page---\n學、？\n"}});
    BuildOptions options;
    options.source = source.Path();
    options.output = built.Path();
    options.threads = 1;
    CCollectionBuilder(options).Run();
    CSearchModel model(nullptr);
    ASSERT_TRUE(model.Open(built.Path(), SearchScope::kFull));
    ASSERT_TRUE(model.LoadTableOfContents());

    const char* keywords[] = {"學？", "？而", "學？ 時", "學？ 之", "？", "學？?", "而？之"};
    const SearchScope* scopes[] = {&SearchScope::kFull, &SearchScope::kMain, &SearchScope::kNotes};
    size_t passedOver = 0, lines = 0;
    for (const SearchScope* scope : scopes) {
        ASSERT_TRUE(model.SwitchScope(*scope));
        for (const char* keyword : keywords) {
            for (const bool any : {false, true}) {
                for (const bool variants : {false, true}) {
                    for (const bool ignorePunctuation : {false, true}) {
                        SCOPED_TRACE(std::string(keyword) + " scope " + std::to_string(int(scope->indexScope)) +
                                     (any ? " any" : "") + (variants ? " variants" : "") +
                                     (ignorePunctuation ? " ignoring punctuation" : ""));
                        ASSERT_EQ(model.Search(U16(keyword), model.Toc().Root(), {any, variants, ignorePunctuation}),
                                  CSearchModel::Outcome::kSearched);
                        const std::vector<std::string> every =
                            LinesOf(CConcordance(model.Results(), model.HitPageRenderer()));
                        EXPECT_EQ(LinesOf(model.Concordance()), every);
                        lines += every.size();
                        std::vector<uint32_t> markable;
                        if (model.Index().FindMarkablePages(model.Keyword(), variants, markable))
                            for (const SearchNodeTag& entry : model.Results())
                                passedOver += !std::binary_search(markable.begin(), markable.end(), uint32_t(entry.page));
                    }
                }
            }
        }
    }
    // The cases hold lines to lose and pages to pass over.
    EXPECT_GT(lines, 20u);
    EXPECT_GT(passedOver, 10u);
}

}  // namespace
