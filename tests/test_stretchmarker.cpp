// Pages marked by position: the stretches of a parallel passage written into
// the hit-page template, cut into anchored parts where the page parts them,
// and their positions the ones the scope text gives the characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codeconverter.h"
#include "docstore/filelist.h"
#include "docstore/pagetemplate.h"
#include "docstore/scopetext.h"
#include "docstore/storeformat.h"
#include "docstore/stretchmarker.h"
#include "fixture.h"
#include "renderfixture.h"

using namespace renderfixture;

namespace {

using Stretches = std::vector<CStretchMarker::Stretch>;

std::string Template(const std::string& title, const std::string& first, const std::string& second) {
    return pagetags::kHead + title + pagetags::kFirstCell + first + pagetags::kSecondCell + second + pagetags::kTail;
}

std::string Marked(const std::string& cell, RenderScope scope, const Stretches& stretches, int* anchors = nullptr,
                   std::vector<MarkedMatch>* matches = nullptr) {
    std::string out;
    const int count = CStretchMarker::ComposePage(StoredPage("t", cell, ""), 0, scope, stretches, out, matches);
    if (anchors) *anchors = count;
    return out;
}

constexpr unsigned kGap = pagetemplate::kAnnotationGap;

// Each way the page parts a stretch: a line break and a numbered character
// let its mark go on under the part's anchor; a paragraph, a heading, a
// note's bounds and a note inside the main text start a new part with an
// anchor of its own. A wrong part would make F3 stop in the middle of a line
// or skip a paragraph.
TEST(StretchMarker, MarksStretchesInParts) {
    struct {
        const char* what;
        std::string cell;
        RenderScope scope;
        Stretches stretches;
        std::string marked;
        int anchors;
    } const cases[] = {
        {"inside a paragraph", "<p>甲乙丙丁</p>", RenderScope::kAll, {{1, 2}}, "<p>甲" + Hit(0, "乙丙") + "丁</p>", 1},
        {"the whole cell", "甲乙", RenderScope::kAll, {{0, 1}}, Hit(0, "甲乙"), 1},
        {"past its end", "甲乙", RenderScope::kAll, {{1, 500}}, "甲" + Hit(0, "乙"), 1},
        {"across a line break", "<p>甲乙<br>丙丁</p>", RenderScope::kAll, {{1, 2}},
         "<p>甲" + Hit(0, "乙") + "<br>" + Continued(0, "丙") + "丁</p>", 1},
        {"across a numbered character", "甲<span title=\"KR0099\">〓</span>乙", RenderScope::kAll, {{0, 2}},
         Hit(0, "甲") + "<span title=\"KR0099\">" + Continued(0, "〓") + "</span>" + Continued(0, "乙"), 1},
        {"across a paragraph end", "<p>甲乙</p><p>丙丁</p>", RenderScope::kAll, {{1, 2}},
         "<p>甲" + Hit(0, "乙") + "</p><p>" + Hit(1, "丙") + "丁</p>", 2},
        {"into a heading", "<p>甲乙</p><h4>丙</h4>", RenderScope::kAll, {{0, 2}},
         "<p>" + Hit(0, "甲乙") + "</p><h4>" + Hit(1, "丙") + "</h4>", 2},
        {"an entity is one character", "甲&amp;乙", RenderScope::kAll, {{1, 1}}, "甲" + Hit(0, "&amp;") + "乙", 1},
        {"main text across a note", "甲乙" + Note("注") + "丙丁", RenderScope::kMainText, {{1, 2}},
         "甲" + Hit(0, "乙") + Note("注") + Hit(1, "丙") + "丁", 2},
        {"the full text through a note", "甲" + Note("注") + "乙", RenderScope::kAll, {{0, 2 * kGap + 2}},
         Hit(0, "甲") + Note(Hit(1, "注")) + Hit(2, "乙"), 3},
        {"the full text's note alone", "甲" + Note("注文") + "乙", RenderScope::kAll, {{kGap + 1, kGap + 2}},
         "甲" + Note(Hit(0, "注文")) + "乙", 1},
        {"the notes apart", Note("甲乙") + "丙" + Note("丁"), RenderScope::kNotes, {{1, kGap + 2}},
         Note("甲" + Hit(0, "乙")) + "丙" + Note(Hit(1, "丁")), 2},
        {"two stretches", "甲乙丙丁戊", RenderScope::kAll, {{3, 3}, {0, 1}}, Hit(0, "甲乙") + "丙" + Hit(1, "丁") + "戊", 2},
        {"overlapping stretches join", "甲乙丙丁", RenderScope::kAll, {{0, 1}, {1, 2}}, Hit(0, "甲乙丙") + "丁", 1},
        {"nothing in the stretch", "甲乙", RenderScope::kAll, {{7, 9}}, "甲乙", 0},
        {"a reversed stretch", "甲乙", RenderScope::kAll, {{1, 0}}, "甲乙", 0},
        {"no stretch", "甲乙", RenderScope::kAll, {}, "甲乙", 0},
    };
    for (const auto& c : cases) {
        int anchors = -1;
        EXPECT_EQ(Marked(c.cell, c.scope, c.stretches, &anchors), Template("t", c.marked, "")) << c.what;
        EXPECT_EQ(anchors, c.anchors) << c.what;
    }
}

// Each stretch is one match whose anchors are its parts'.
TEST(StretchMarker, OneMatchPerStretch) {
    std::vector<MarkedMatch> matches;
    Marked("<p>甲乙</p><p>丙丁</p>戊", RenderScope::kAll, {{1, 2}, {4, 4}}, nullptr, &matches);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].firstAnchor, 0);
    EXPECT_EQ(matches[0].anchorCount, 2);
    EXPECT_EQ(matches[1].firstAnchor, 2);
    EXPECT_EQ(matches[1].anchorCount, 1);
}

// The text cell follows the parity; the title and the margin stay as they are.
TEST(StretchMarker, ParityChoosesTheTextCell) {
    const std::string page = StoredPage("甲", "甲乙", "甲乙");
    std::string out;
    EXPECT_EQ(CStretchMarker::ComposePage(page, 1, RenderScope::kAll, {{0, 0}}, out), 1);
    EXPECT_EQ(out, Template("甲", "甲乙", Hit(0, "甲") + "乙"));
}

// Marking one position marks the character the scope text puts there, in
// every scope, on a cell of notes, entities, line breaks, numbered characters
// and paragraphs: the marker and the search read positions alike.
TEST(StretchMarker, PositionsAreTheScopeTexts) {
    const std::string cell = "<p>甲&lt;乙<br>丙" + Note("注<br>文") + "丁<span title=\"KR0001\">〓</span></p><h4>戊" +
                             Note("釋") + "</h4>";
    const std::string page = StoredPage("t", cell, "");
    for (const RenderScope scope : {RenderScope::kAll, RenderScope::kMainText, RenderScope::kNotes}) {
        const CScopeText text(page, 0, scope);
        size_t characters = 0;
        for (uint32_t position = 0; position < text.Size(); ++position) {
            if (text.At(position) == CScopeText::kUnused) continue;
            ++characters;
            std::string out;
            ASSERT_EQ(CStretchMarker::ComposePage(page, 0, scope, {{position, position}}, out), 1)
                << int(scope) << " " << position;
            const size_t open = out.find(pagetags::kMarkOpen);
            ASSERT_NE(open, std::string::npos);
            const size_t begin = open + pagetags::kMarkOpen.size();
            const std::string shown = out.substr(begin, out.find(pagetags::kMarkClose, begin) - begin);
            const char32_t c = text.At(position);
            const std::string expected = c == U'<' ? "&lt;" : CCodeConverter::ToUtf8(std::u32string(1, c));
            EXPECT_EQ(shown, expected) << int(scope) << " " << position;
        }
        EXPECT_GT(characters, 0u);
    }
}

// A stored page rendered from the store; a page it cannot give leaves the
// output untouched.
TEST(StretchMarker, RendersStoredPages) {
    CTempDir dir;
    WriteRenderCollection(dir.Path(), {{"b\\v1\\0007.htm", StoredPage("七", "卷一<br>7", "甲乙丙")},
                                       {"b\\v1\\0008.htm", StoredPage("八", "丁戊", "卷一<br>8")}});
    CFileList store;
    ASSERT_TRUE(store.Open(dir.Path(), storeformat::kBaseName));
    std::string out;
    PageMarks marks;
    EXPECT_EQ(CStretchMarker::RenderPage(store, 0, RenderScope::kAll, {{1, 2}}, out, &marks), 1);
    EXPECT_EQ(out, Template("七", "卷一<br>7", "甲" + Hit(0, "乙丙")));
    EXPECT_EQ(marks.parity, 1);
    ASSERT_EQ(marks.matches.size(), 1u);
    EXPECT_EQ(CStretchMarker::RenderPage(store, 1, RenderScope::kAll, {{0, 0}}, out, &marks), 1);
    EXPECT_EQ(out, Template("八", Hit(0, "丁") + "戊", "卷一<br>8"));
    EXPECT_EQ(marks.parity, 0);
    out = "kept";
    for (const int page : {-1, 2, 1 << 30}) {
        EXPECT_EQ(CStretchMarker::RenderPage(store, page, RenderScope::kAll, {{0, 0}}, out), 0);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
