/*
 * Walks a rendered text cell once, turning tags, entities and UTF-8 into a code-point string while
 * recording, for each renderer anchor number, where the anchor stood in that string and where its
 * mark closed. The constructor sizes both tables from the matches, runs Parse, then joins each
 * match's first anchor position with its last anchor's mark end to make spans sorted by start. Tag
 * keeps a stack of open bold tags and the anchor last seen with nothing after it, which Append and
 * Break clear, so a mark is tied to an anchor only when it directly follows that anchor.
 */
#include "panel/model/hitpagetext.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/codeconverter.h"
#include "docstore/htmlentity.h"
#include "docstore/pagetemplate.h"

namespace {

constexpr size_t kUnseen = std::string_view::npos;
constexpr std::string_view kAnchorStart = "<a name=\"";
constexpr int kNotAMark = -1;
constexpr int kMarkWithoutAnchor = -2;

// The tags after which a reader sees a new line.
bool IsBreakTag(std::string_view tag) {
    // Collects the tag name after '<', skipping a leading '/' so "</p>" and "<p>" both give "p",
    // and stopping at the first non-alphanumeric character, so "<br/>" gives "br".
    std::string name;
    for (size_t i = 1; i < tag.size(); ++i) {
        const char c = tag[i];
        if (c == '/' && name.empty()) continue;
        if (!std::isalnum(static_cast<unsigned char>(c))) break;
        name.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    static constexpr std::string_view kBreaks[] = {"p", "br", "h1", "h2", "h3", "h4", "h5", "h6", "div", "li", "tr", "td"};
    return std::find(std::begin(kBreaks), std::end(kBreaks), name) != std::end(kBreaks);
}

// The number in a tag the renderer writes as start + number + "\">" (at
// least four digits, nothing else after start); -1 for any other tag, such
// as a page's own anchor.
int RendererNumber(std::string_view tag, std::string_view start) {
    constexpr std::string_view kAnchorEnd = "\">";
    constexpr size_t kMinDigits = 4;
    // The size check guarantees room for at least four digits between start and the closing quote
    // and bracket, so start followed by "0012\">" gives 12 while start followed by "12\">" gives
    // -1.
    if (tag.size() < start.size() + kMinDigits + kAnchorEnd.size() || !tag.starts_with(start) || !tag.ends_with(kAnchorEnd))
        return -1;
    const std::string_view digits = tag.substr(start.size(), tag.size() - start.size() - kAnchorEnd.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    int number = -1;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);  // too large: stays -1
    return number;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

}  // namespace

CHitPageText::CHitPageText(std::string_view cell, const std::vector<MarkedMatch>& matches) {
    size_t anchors = 0;
    // Each table must reach the highest anchor any match uses: a match with firstAnchor 5 and
    // anchorCount 3 uses anchors 5 to 7, so the tables need size 8.
    for (const MarkedMatch& m : matches) anchors = std::max(anchors, size_t(m.firstAnchor) + size_t(m.anchorCount));
    m_anchorAt.assign(anchors, kUnseen);
    m_markEnd.assign(anchors, kUnseen);
    Parse(cell);
    while (!m_text.empty() && m_text.back() == U' ') m_text.pop_back();
    for (const MarkedMatch& m : matches) {
        if (m.anchorCount < 1) continue;
        const size_t begin = m_anchorAt[size_t(m.firstAnchor)];
        const size_t end = m_markEnd[size_t(m.firstAnchor + m.anchorCount - 1)];
        // A match whose first anchor never appeared, whose last mark never closed, or whose end
        // lies before its start gets no span.
        if (begin == kUnseen || end == kUnseen || end < begin) continue;
        m_spans.push_back({begin, std::min(end, m_text.size()), m.firstAnchor});
    }
    // Stable, so spans that start at the same point keep the order of the matches.
    std::stable_sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
}

void CHitPageText::Parse(std::string_view cell) {
    for (size_t at = 0; at < cell.size();) {
        if (cell[at] == '<') {
            const size_t close = cell.find('>', at);
            if (close == std::string_view::npos) return;  // a cut-off tag ends the text
            Tag(cell.substr(at, close + 1 - at));
            at = close + 1;
            continue;
        }
        if (const htmlentity::Entity* entity = htmlentity::EntityAt(cell.substr(at))) {
            Append(entity->value);
            at += entity->name.size();
            continue;
        }
        char32_t c = 0;
        const size_t length = CCodeConverter::DecodeUtf8(cell, at, c);
        // A byte that does not decode becomes U+FFFD and the walk advances one byte, so it always
        // makes progress.
        Append(length ? c : U'\uFFFD');
        at += length ? length : 1;
    }
}

void CHitPageText::Tag(std::string_view tag) {
    using namespace pagetemplate;
    if (tag == kMarkOpenTag) {
        // A mark opened right after an anchor belongs to that anchor; clearing m_lastAnchor keeps
        // the next mark from claiming it too.
        m_openBold.push_back(m_lastAnchor >= 0 ? m_lastAnchor : kMarkWithoutAnchor);
        m_lastAnchor = -1;
    } else if (tag.starts_with(kMarkContinueStart)) {
        // A later stretch of an anchored chunk: the chunk's mark ends where this one does.
        const int number = RendererNumber(tag, kMarkContinueStart);
        // A continue tag with a malformed or out-of-range number is pushed as not a mark, so its
        // close pops without recording anything.
        m_openBold.push_back(number >= 0 && size_t(number) < m_markEnd.size() ? number : kNotAMark);
        m_lastAnchor = -1;
    } else if (tag.starts_with(kAnchorStart)) {
        const int number = RendererNumber(tag, kAnchorStart);
        if (number < 0 || size_t(number) >= m_anchorAt.size()) return;  // not one of the renderer's
        m_anchorAt[size_t(number)] = m_text.size();
        if (!m_openBold.empty() && m_openBold.back() == kMarkWithoutAnchor) {
            m_openBold.back() = number;  // the anchor of a "?" run stands inside its mark
        } else {
            m_lastAnchor = number;
        }
    } else if (tag == "</a>") {
        // closes an anchor; the mark that follows still belongs to it
    } else if (tag == kMarkCloseTag) {
        if (m_openBold.empty()) return;
        const int anchor = m_openBold.back();
        m_openBold.pop_back();
        // A continued chunk closes several marks under one anchor, and each close overwrites the
        // end, so the span ends where its last stretch does.
        if (anchor >= 0) m_markEnd[size_t(anchor)] = m_text.size();
        m_lastAnchor = -1;
    } else if (tag.starts_with("<b>") || tag.starts_with("<b ") || tag.starts_with("<B")) {
        m_openBold.push_back(kNotAMark);
        m_lastAnchor = -1;
    } else if (tag == kAnnotationTag) {
        Append(kNoteOpen);
        m_inNote = true;
    } else if (tag == kAnnotationCloseTag && m_inNote) {
        Append(kNoteClose);
        m_inNote = false;
    } else if (IsBreakTag(tag)) {
        Break();
    }
}

void CHitPageText::Append(char32_t c) {
    // Any whitespace is handled as a break, so a run of spaces, tabs and newlines collapses into
    // one space.
    if (IsSpace(c)) {
        Break();
        return;
    }
    m_text.push_back(c);
    m_lastAnchor = -1;
}

void CHitPageText::Break() {
    // Never a space at the start of the text and never two in a row; clearing m_lastAnchor means a
    // mark after a line break is not tied to the anchor before it.
    if (!m_text.empty() && m_text.back() != U' ') m_text.push_back(U' ');
    m_lastAnchor = -1;
}
