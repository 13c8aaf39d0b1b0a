// The literal texts of a rendered hit page, shared by the page cutters, the
// highlighter and the composer: the fixed template the title and the two cells
// are written back into, the tags the cutters recognise, and the mark and
// anchor tags of a hit, with the writers of the numbered ones. Every literal
// is compared and written byte for byte.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace pagetemplate {

// The template, in writing order (\t is one TAB byte):
//   kHeadPiece (88) title kFirstCellPiece (235) first cell
//   kSecondCellPiece (58) second cell kTailPiece (58)
inline constexpr std::string_view kHeadPiece =
    "<html><head>\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>";
inline constexpr std::string_view kFirstCellPiece =
    "</title></head><div align=\"center\"><center><BODY>\t\t"
    "<TABLE border=1 cellPadding=0 cellSpacing=1 class=wd_gray height=477 width=635 bordercolor=\"#FFCC66\">\t\t"
    "<tr>  <TD height=477 width=80 vAlign=top align=\"center\" background=\"../Back.gif\">";
inline constexpr std::string_view kSecondCellPiece =
    "</TD>\t\t<TD height=477 width=450 vAlign=top align=\"center\">";
inline constexpr std::string_view kTailPiece = "</TD> \t\t</tr></table></div></div>\t\t</center></BODY></html>";

// Tags that cut a stored page into title and cells. A tag matches the opening
// literals when it begins with them and the closing ones when it equals them.
inline constexpr std::string_view kTitleOpen = "<title";
inline constexpr std::string_view kTitleClose = "</title>";
inline constexpr std::string_view kCellOpen = "<TD";
inline constexpr std::string_view kCellClose = "</TD>";

// An annotation inside the text cell: exactly this tag, up to the next "</font>".
inline constexpr std::string_view kAnnotationTag = "<font size=-1 color=\"#993366\">";  // 30 bytes
inline constexpr std::string_view kAnnotationCloseTag = "</font>";

// A marked chunk of a hit, and the anchor before it: "%04d" is the anchor
// number, 19 bytes for 0 to 9999 and wider (never cut) from 10000 on.
inline constexpr std::string_view kMarkOpenTag = "<b style='color:red;background:#D9D9D9;'>";  // 41 bytes
inline constexpr std::string_view kMarkCloseTag = "</b>";
inline constexpr const char* kAnchorFormat = "<a name=\"%04d\"></a>";
// A chunk of a match that goes on after something the search does not see (a
// line break, a note in the main text) is marked again without an anchor of
// its own; the mark names the anchor of the chunk it continues.
inline constexpr const char* kMarkContinueFormat = "<b style='color:red;background:#D9D9D9;' data-anchor=\"%04d\">";
inline constexpr std::string_view kMarkContinueStart = "<b style='color:red;background:#D9D9D9;' data-anchor=\"";

// Appends the anchor numbered counter, then advances counter.
inline void AppendAnchor(std::string& out, int& counter) {
    char anchor[32];
    const int length = std::snprintf(anchor, sizeof anchor, kAnchorFormat, counter);
    out.append(anchor, size_t(length));
    ++counter;
}

// Appends the open tag of a mark that continues the chunk of anchor.
inline void AppendContinuedMark(std::string& out, int anchor) {
    char tag[96];
    const int length = std::snprintf(tag, sizeof tag, kMarkContinueFormat, anchor);
    out.append(tag, size_t(length));
}

// A "*" stretch never crosses a paragraph or a heading.
inline constexpr std::string_view kParagraphBarrier = "<p>";
inline constexpr std::string_view kHeadingBarrier = "<h4>";

// A line break inside a paragraph. It takes no search position, so a phrase
// runs on across it.
inline constexpr std::string_view kLineBreakTag = "<br>";

// A character without a code point: 〓 in a span whose title is its number
// ("<span title=\"KR0099\">〓</span>"), one search position.
inline constexpr const char* kNumberedCharOpenFormat = "<span title=\"KR%04u\">";
inline constexpr std::string_view kNumberedCharOpen = "<span title=\"KR";
inline constexpr std::string_view kNumberedCharOpenEnd = "\">";
inline constexpr size_t kMaxNumberedCharDigits = 5;
inline constexpr std::string_view kNumberedCharMark = "\xE3\x80\x93";  // 〓 U+3013
inline constexpr std::string_view kNumberedCharClose = "</span>";

// The unused positions the index leaves between two annotations of a page in
// the annotation scope, and before and after each annotation in the full
// text, so that no word matches from one into the next, nor from the main
// text into an annotation or out of one.
inline constexpr unsigned kAnnotationGap = 600;

// A "?" stands for one book character: 3 UTF-8 bytes.
inline constexpr size_t kQuestionMarkBytes = 3;

}  // namespace pagetemplate
