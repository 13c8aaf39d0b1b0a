// Concordance lines: the text around every match the hit page marks, their
// sort orders, and agreement with the hit pages of the default collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "docstore/filelist.h"
#include "docstore/storeformat.h"
#include "fixture.h"
#include "index/index.h"
#include "index/searchscope.h"
#include "panel/model/concordance.h"
#include "panel/model/hitpagetext.h"

namespace {

std::string Utf8(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) CCodeConverter::AppendUtf8(c, bytes);
    return bytes;
}

// "left|match|right@anchor" per line.
std::vector<std::string> Describe(const std::vector<ConcordanceLine>& lines) {
    std::vector<std::string> out;
    for (const ConcordanceLine& line : lines)
        out.push_back(Utf8(line.left) + "|" + Utf8(line.match) + "|" + Utf8(line.right) + "@" +
                      std::to_string(line.anchor));
    return out;
}

CConcordance::PageRenderer StoreRenderer(const CFileList& store, std::u16string terms, int scope) {
    return [&store, terms, scope](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
        store.RenderHitPage(entry.page, hitPage.html, terms, scope, &hitPage.marks);
    };
}

std::vector<ConcordanceLine> AllLines(CConcordance& concordance) {
    std::vector<ConcordanceLine> lines;
    while (!concordance.AtEnd()) concordance.FetchMore(2, lines);
    return lines;
}

TEST(ConcordanceTest, LinesOfOnePage) {
    struct Case {
        const char* cell;
        const char16_t* terms;
        int scope;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // context clipped at the cell's start and end
        {"天地山川天地", u"天地", 0, {"|天地|山川天@0", "地山川|天地|@1"}},
        // a later term marks inside an earlier mark: each match is its own line, in text order
        {"天地山川天地", u"天地 地", 0, {"|天地|山川天@0", "天|地|山川天@2", "地山川|天地|@1", "山川天|地|@3"}},
        // "?" and "*": the match runs from the first chunk to the end of the last
        {"天地山川", u"天?山", 0, {"|天地山|川@0"}},
        {"天地山川天", u"天*川", 0, {"|天地山川|天@0"}},
        // annotations are set off; breaks and runs of white space are one space
        {"山<font size=-1 color=\"#993366\">注天地</font>川", u"天地", 0, {"山〔注|天地|〕川@0"}},
        {"天地<br>山\n \n川</p><p>", u"天地", 0, {"|天地| 山 @0"}},
        {"&amp;天地&lt;", u"天地", 0, {"&|天地|<@0"}},
        // the scope decides what is marked; context takes in the rest
        {"天地<font size=-1 color=\"#993366\">天地</font>", u"天地", 2, {"天地〔|天地|〕@0"}},
        {"<b>天</b>地天地", u"天地", 0, {"天地|天地|@0"}},
        // the page's own anchors are not the renderer's
        {"天地山<a name=\"0\"></a>天地<a name=\"x1\">", u"天地", 0, {"|天地|山天地@0", "天地山|天地|@1"}},
        {"山川", u"天地", 0, {}},
        // a match across a line break or, in the main text, a note is one line, shown whole
        {"天<br>地山", u"天地", 0, {"|天 地|山@0"}},
        {"山天<font size=-1 color=\"#993366\">注</font>地丙山川", u"天地?山", 1, {"山|天〔注〕地丙山|川@0"}},
    };
    for (const Case& c : cases) {
        CTempDir dir;
        CCollectionWriter writer;
        writer.AddPage(TextPage("a\\0002.htm", c.cell));  // an even page: the text in the first cell
        writer.Write(dir.Path());
        CFileList store;
        ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
        SearchNodeTag entry;
        entry.page = 0;
        CConcordance concordance({entry}, StoreRenderer(store, c.terms, c.scope), 3);
        EXPECT_EQ(Describe(AllLines(concordance)), c.lines) << c.cell;
    }
}

TEST(ConcordanceTest, FetchesPageByPageInResultOrder) {
    CTempDir dir;
    CCollectionWriter writer;
    for (const char* text : {"天地", "山川", "天地天地"}) writer.AddPage(TextPage("a\\0002.htm", text));
    writer.Write(dir.Path());
    CFileList store;
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    std::vector<SearchNodeTag> results(3);
    results[0].page = 2, results[1].page = 1, results[2].page = 0;
    int rendered = 0;
    const CConcordance::PageRenderer render = StoreRenderer(store, u"天地", 0);
    CConcordance concordance(results, [&](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
        ++rendered;
        render(entry, hitPage);
    });
    std::vector<ConcordanceLine> lines;
    EXPECT_EQ(concordance.FetchMore(1, lines), 1u);
    EXPECT_EQ(rendered, 1);  // only the first page is read for the first line
    EXPECT_EQ(concordance.FetchMore(10, lines), 2u);
    EXPECT_TRUE(concordance.AtEnd());
    std::vector<int> pages;
    for (const ConcordanceLine& line : lines) pages.push_back(line.page);
    EXPECT_EQ(pages, (std::vector<int>{2, 2, 0}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].resultIndex, 2u);

    // A page budget stops on a page that marks nothing, short of the count asked for.
    CConcordance budgeted({results[1], results[2]}, render);
    lines.clear();
    EXPECT_EQ(budgeted.FetchMore(10, lines, 1), 0u);
    EXPECT_EQ(budgeted.PagesRead(), 1u);
    EXPECT_FALSE(budgeted.AtEnd());
    EXPECT_EQ(budgeted.FetchMore(10, lines, 1), 1u);
    EXPECT_EQ(budgeted.PagesRead(), budgeted.ResultCount());
    EXPECT_TRUE(budgeted.AtEnd());
    EXPECT_EQ(budgeted.FetchMore(10, lines, 0), 0u);
}

TEST(ConcordanceTest, SortOrders) {
    auto line = [](std::u32string left, std::u32string right, size_t sequence) {
        ConcordanceLine l;
        l.left = std::move(left), l.right = std::move(right), l.sequence = sequence;
        return l;
    };
    const std::vector<ConcordanceLine> lines = {line(U"乙甲", U"丙", 0), line(U"甲乙", U"甲", 1), line(U"丙甲", U"甲", 2),
                                                line(U"", U"", 3), line(U"𠀀", U"𠀀", 4),
                                                line(U"\uFFFF", U"\uFFFF", 5)};
    auto orderOf = [&](CConcordance::SortOrder order) {
        std::vector<ConcordanceLine> sorted = lines;
        CConcordance::Sort(sorted, order);
        std::vector<size_t> sequence;
        for (const ConcordanceLine& l : sorted) sequence.push_back(l.sequence);
        return sequence;
    };
    // By code point (丙 U+4E19 < 乙 U+4E59 < 甲 U+7532 < U+FFFF < U+20000, which UTF-16 units would put
    // before U+FFFF). left: read backwards from the match, nearest character first.
    EXPECT_EQ(orderOf(CConcordance::SortOrder::kLeft), (std::vector<size_t>{3, 1, 2, 0, 5, 4}));
    // right: ties keep result order
    EXPECT_EQ(orderOf(CConcordance::SortOrder::kRight), (std::vector<size_t>{3, 0, 1, 2, 5, 4}));
    std::vector<ConcordanceLine> shuffled = {lines[2], lines[0], lines[1]};
    CConcordance::Sort(shuffled, CConcordance::SortOrder::kPosition);
    EXPECT_EQ(shuffled[0].sequence, 0u);
    EXPECT_EQ(shuffled[2].sequence, 2u);
}

// Text of html after offset with its tags removed.
std::string PlainAfter(const std::string& html, size_t offset) {
    std::string plain;
    bool inTag = false;
    for (size_t i = offset; i < html.size(); ++i) {
        if (html[i] == '<') inTag = true;
        if (!inTag) plain.push_back(html[i]);
        if (html[i] == '>') inTag = false;
    }
    return plain;
}

// On the default collection, every result page yields one line per match it
// marks, anchored where the match begins, for each scope and for words with
// wildcards, several words and variants.
TEST(ConcordanceDefaultCollection, LinesAgreeWithTheHitPages) {
    struct Case {
        const char16_t* query;
        const SearchScope* scope;
        bool variants;
    };
    const Case cases[] = {
        {u"學而", &SearchScope::kFull, true},  {u"子曰", &SearchScope::kMain, false},
        {u"之", &SearchScope::kNotes, true},   {u"子?曰", &SearchScope::kFull, true},
        {u"子*曰", &SearchScope::kFull, false}, {u"君子 小人", &SearchScope::kFull, true},
    };
    for (const Case& c : cases) {
        CIndex index;
        ASSERT_TRUE(index.Open(QUOREL_DEFAULT_COLLECTION, storeformat::kBaseName, int(c.scope->indexScope)));
        ASSERT_TRUE(index.LoadVariantTable(QUOREL_DEFAULT_COLLECTION));
        std::u16string query = c.query;
        index.SearchAll(query, c.variants);
        std::vector<SearchNodeTag> results;
        for (const uint32_t page : index.GetResultPages()) results.push_back({u"", u"", u"", int(page), 0, 0, 0});
        ASSERT_FALSE(results.empty());
        const int renderScope = int(c.scope->renderScope);
        CConcordance concordance(results, [&](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
            index.GetPageHtml(entry.page, hitPage.html, query, renderScope, c.variants, &hitPage.marks);
        });
        const std::vector<ConcordanceLine> lines = AllLines(concordance);
        size_t expected = 0;
        for (const SearchNodeTag& entry : results) {
            std::string html;
            PageMarks marks;
            const int anchors = index.GetPageHtml(entry.page, html, query, renderScope, c.variants, &marks);
            int counted = 0;
            for (const MarkedMatch& m : marks.matches) counted += m.anchorCount;
            EXPECT_EQ(counted, anchors) << entry.page;
            expected += marks.matches.size();
            for (const ConcordanceLine& line : lines) {
                if (line.page != entry.page) continue;
                char tag[32];
                std::snprintf(tag, sizeof tag, "<a name=\"%04d\"></a>", line.anchor);
                const size_t at = html.find(tag);
                ASSERT_NE(at, std::string::npos) << line.anchor;
                const std::string first = Utf8(line.match.substr(0, 1));
                EXPECT_TRUE(PlainAfter(html, at).starts_with(first)) << entry.page << " " << line.anchor;
            }
        }
        EXPECT_EQ(lines.size(), expected) << Utf8(std::u32string(c.query, c.query + std::char_traits<char16_t>::length(c.query)));
    }
}

// A phrase of an edition's text, and the search scope it is looked for in.
struct DrawnPhrase {
    std::u16string text;
    const SearchScope* scope;
};

// The characters of a text cell as a search scope reads them, run by run (a
// run ends at a paragraph, and in the full text at a note's bounds; the main
// text reads on across notes), each with what stands before it in the page:
// a line break, a note.
struct ScopeChar {
    char32_t c;
    bool afterBreak;
    bool afterNote;
};

std::vector<std::vector<ScopeChar>> ScopeRuns(const std::string& cell, bool mainText) {
    std::vector<std::vector<ScopeChar>> runs(1);
    bool inNote = false, breakBefore = false, noteBefore = false;
    const std::u32string text = [&] {
        std::u32string out;
        size_t bad = 0;
        CCodeConverter::Utf8ToUtf32(cell, out, bad);
        return out;
    }();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'<') {
            const size_t end = text.find(U'>', i);
            const std::u32string tag = text.substr(i, end - i + 1);
            if (tag == U"<font size=-1 color=\"#993366\">" || tag == U"</font>") {
                inNote = tag != U"</font>";
                if (mainText) noteBefore = true;
                else runs.emplace_back();
            } else if (tag == U"<br>") {
                breakBefore = true;
            } else if (tag == U"<p>" || tag == U"<h4>") {
                runs.emplace_back();
            }
            i = end;
            continue;
        }
        if (mainText && inNote) continue;
        runs.back().push_back({text[i], breakBefore, noteBefore});
        breakBefore = noteBefore = false;
    }
    return runs;
}

// Whether a phrase's end can also begin it: the index counts such matches
// where they overlap, the hit page marks them one after another.
bool Overlaps(const std::u16string& phrase) {
    for (size_t k = 1; k < phrase.size(); ++k)
        if (phrase.compare(0, phrase.size() - k, phrase, k, phrase.size() - k) == 0) return true;
    return false;
}

// Phrases of 3 to 6 characters drawn from one volume: as a reader picks them
// (anywhere in the full text), and those across a line end or, in the main
// text, across a note. A numbered character (〓, which the index numbers
// under no code point) is asked for with "?".
std::vector<DrawnPhrase> DrawPhrases(const CFileList& store, const std::string& title, size_t perKind, bool notes) {
    std::vector<std::vector<ScopeChar>> fullRuns, mainRuns;
    for (int n = 0; n < store.GetPageCount(); ++n) {
        std::string name, html;
        store.GetRecordName(n, name);
        store.ReadPage(n, html);
        const std::vector<HTMLNode> nodes = CFileList::SplitPage(html);
        if (nodes[0].text != title) continue;
        const std::string& cell = nodes[1 + size_t(CFileList::PageParity(name))].text;
        for (auto& run : ScopeRuns(cell, false)) fullRuns.push_back(std::move(run));
        for (auto& run : ScopeRuns(cell, true)) mainRuns.push_back(std::move(run));
    }
    std::mt19937 random(26);
    std::vector<DrawnPhrase> phrases;
    // wanted: 0 any phrase, 1 one across a line end, 2 one across a note.
    const auto draw = [&](const std::vector<std::vector<ScopeChar>>& runs, const SearchScope* scope, int wanted) {
        size_t drawn = 0;
        for (size_t attempt = 0; attempt < 100000 && drawn < perKind; ++attempt) {
            const std::vector<ScopeChar>& run = runs[random() % runs.size()];
            const size_t length = 3 + random() % 4;
            if (run.size() < length) continue;
            const size_t start = random() % (run.size() - length + 1);
            std::u16string text;
            bool across = wanted == 0, usable = true;
            for (size_t k = start; k < start + length; ++k) {
                const ScopeChar& c = run[k];
                if (k > start && (wanted == 1 ? c.afterBreak : c.afterNote)) across = true;
                const bool numbered = c.c == U'〓';
                if ((numbered && (k == start || k + 1 == start + length)) || c.c > 0xFFFF ||
                    (!numbered && CCodeConverter::ToCharNumber(c.c) < 0))
                    usable = false;
                text.push_back(numbered ? u'?' : char16_t(c.c));
            }
            if (!across || !usable || Overlaps(text)) continue;
            phrases.push_back({text, scope});
            ++drawn;
        }
        EXPECT_EQ(drawn, perKind) << title << " kind " << wanted;
    };
    draw(fullRuns, &SearchScope::kFull, 0);
    draw(fullRuns, &SearchScope::kFull, 1);
    draw(mainRuns, &SearchScope::kMain, 1);
    if (notes) draw(mainRuns, &SearchScope::kMain, 2);
    return phrases;
}

// Every hit the search counts has its mark and its concordance line: phrases
// drawn from editions' volumes, across their printed lines and, in the main
// text, across the notes between their characters, page by page.
TEST(ConcordanceDefaultCollection, EveryHitOfAnEditionsPhrasesHasItsLine) {
    CIndex indexes[3];
    for (const SearchScope* scope : {&SearchScope::kFull, &SearchScope::kMain})
        ASSERT_TRUE(indexes[int(scope->indexScope)].Open(QUOREL_DEFAULT_COLLECTION, storeformat::kBaseName,
                                                         int(scope->indexScope)));
    const CFileList& store = indexes[0].GetFileList();
    size_t phrasesFound = 0, hitsSeen = 0;
    const struct {
        const char* title;
        bool notes;
    } volumes[] = {{"孔子家語（四部叢刊） 卷三", true}, {"說苑（四庫全書・文淵閣） 卷一", false}};
    for (const auto& volume : volumes) {
        for (const DrawnPhrase& phrase : DrawPhrases(store, volume.title, 100, volume.notes)) {
            CIndex& index = indexes[int(phrase.scope->indexScope)];
            std::u16string query = phrase.text;
            index.SearchAll(query, false);
            std::vector<SearchNodeTag> results;
            size_t hits = 0;
            for (int i = 0; i < index.GetResultPageCount(); ++i) {
                results.push_back({u"", u"", u"", int(index.GetResultPages()[size_t(i)]), 0, 0, 0});
                hits += index.GetResultCounts()[size_t(i)];
            }
            const std::string shown = Utf8(std::u32string(phrase.text.begin(), phrase.text.end())) +
                                      (phrase.scope == &SearchScope::kMain ? " 正文" : " 全文");
            EXPECT_GT(hits, 0u) << shown;  // the phrase stands where it was drawn
            CConcordance concordance(results, [&](const SearchNodeTag& entry, CConcordance::HitPage& hitPage) {
                index.GetPageHtml(entry.page, hitPage.html, query, int(phrase.scope->renderScope), false, &hitPage.marks);
            });
            const std::vector<ConcordanceLine> lines = AllLines(concordance);
            EXPECT_EQ(lines.size(), hits) << shown;
            for (int i = 0; i < index.GetResultPageCount(); ++i) {
                const int page = int(index.GetResultPages()[size_t(i)]);
                const size_t onPage = size_t(std::count_if(lines.begin(), lines.end(), [&](const ConcordanceLine& l) { return l.page == page; }));
                EXPECT_EQ(onPage, index.GetResultCounts()[size_t(i)]) << shown << " page " << page;
            }
            phrasesFound += hits > 0;
            hitsSeen += hits;
        }
    }
    EXPECT_EQ(phrasesFound, 7u * 100u);
    EXPECT_GT(hitsSeen, phrasesFound);
}

}  // namespace
