/*
 * Builds one stored page. Compose adds up the run lengths to size the HTML and the three
 * occurrence lists, writes the head with the book and volume names, then writes the two cells in
 * an order set by the printed page's parity. AppendTextCell wraps each paragraph and annotation in
 * its tags and passes every character to AppendCellChar. CScopePositions, bound to the page,
 * numbers the characters as they are written in the full, annotation and main scopes, so positions
 * follow the HTML order. The label cell holds the volume name, the page number and the leaf label
 * when there is one.
 */
#include "build/pagecomposer.h"

#include <cstdio>

#include "base/codeconverter.h"
#include "build/pagelayout.h"
#include "index/index.h"

namespace {

// A "*" spans at most 300 characters, and a word holds at most
// CIndex::kMaxWordUnits characters and wildcards.
static_assert(pagelayout::kAnnotationGap > 300 + CIndex::kMaxWordUnits,
              "a word must not reach from one annotation into the next, nor into one from the main text");

// Counts the text cell's characters in the three scopes while it is written.
class CScopePositions {
public:
    // Keeps a reference to the page, so it must not outlive it; counters start at 0 for every
    // page.
    explicit CScopePositions(WriterPage& page) : m_page(page) {}

    // The full text leaves a gap before and after each annotation, the
    // annotation scope one between two annotations.
    void StartAnnotation() {
        // The first annotation gets no gap in the annotation scope, because m_annotationsSeen++ >
        // 0 is false only then. With gap G, two 3-character annotations take annotation positions
        // 0-2 and G+3 to G+5.
        m_full += pagelayout::kAnnotationGap;
        if (m_annotationsSeen++ > 0) m_annotation += pagelayout::kAnnotationGap;
    }

    void EndAnnotation() { m_full += pagelayout::kAnnotationGap; }

    // Every character advances the full counter and its own scope's counter. Only characters with
    // a char number are recorded, so unrecorded ones still occupy positions. For main "ab"
    // followed by an annotation, the annotation starts at full position 2+G.
    void Add(char32_t cp, bool annotation) {
        const bool indexed = CCodeConverter::ToCharNumber(cp) >= 0;
        if (indexed) m_page.occurrences[kFull].push_back({cp, m_full});
        ++m_full;
        const size_t scope = annotation ? kAnnotations : kMain;
        uint32_t& position = annotation ? m_annotation : m_main;
        if (indexed) m_page.occurrences[scope].push_back({cp, position});
        ++position;
    }

private:
    // These indexes must match the reserves in Compose: 1 is sized for annotation characters, 2
    // for main-text characters.
    static constexpr size_t kFull = 0, kAnnotations = 1, kMain = 2;  // scope types

    WriterPage& m_page;
    uint32_t m_full = 0;
    uint32_t m_main = 0;
    uint32_t m_annotation = 0;
    // Counts annotations across the whole page, not per paragraph, so annotations in different
    // paragraphs are also kept G apart.
    int m_annotationsSeen = 0;
};

// One character of the text cell: a line break as a tag without a position, a
// numbered character as 〓 carrying its number, anything else as itself.
void AppendCellChar(char32_t cp, bool annotation, CScopePositions& positions, std::string& html) {
    // A line break advances no counter, so the characters on either side are adjacent in every
    // scope.
    if (cp == kLineBreak) {
        html += pagelayout::kLineBreak;
        return;
    }
    if (IsNumberedChar(cp)) {
        char open[64];
        // For cp = kNumberedCharBase + 99, the span's number is 99. The character is then counted
        // once, as the mark code point.
        std::snprintf(open, sizeof open, pagelayout::kNumberedCharOpenFormat, unsigned(cp - kNumberedCharBase));
        html += open;
        html += pagelayout::kNumberedCharMark;
        html += pagelayout::kNumberedCharClose;
        positions.Add(pagelayout::kNumberedCharMarkCp, annotation);
        return;
    }
    // The position is taken before escaping, so an entity such as "&amp;" holds one position.
    positions.Add(cp, annotation);
    CPageComposer::AppendEscaped(std::u32string_view(&cp, 1), html);
}

void AppendTextCell(const std::vector<Paragraph>& paragraphs, WriterPage& page) {
    CScopePositions positions(page);
    // Paragraphs add no gap, so positions run straight on from one paragraph into the next.
    for (const Paragraph& paragraph : paragraphs) {
        page.html += paragraph.heading ? pagelayout::kHeadingOpen : pagelayout::kParagraphOpen;
        for (const TextRun& run : paragraph.runs) {
            if (run.annotation) {
                positions.StartAnnotation();
                page.html += pagelayout::kAnnotationOpen;
            }
            for (char32_t cp : run.text) AppendCellChar(cp, run.annotation, positions, page.html);
            if (run.annotation) {
                page.html += pagelayout::kAnnotationClose;
                positions.EndAnnotation();
            }
        }
        page.html += paragraph.heading ? pagelayout::kHeadingClose : pagelayout::kParagraphClose;
    }
}

void AppendLabelCell(const CPageComposer::PageInfo& info, std::string& html) {
    CPageComposer::AppendEscaped(info.volumeName, html);
    html += pagelayout::kLabelSeparator;
    html += std::to_string(info.printedPage);
    // With no leaf label, the cell ends after the page number.
    if (info.pageLabel.empty()) return;
    html += pagelayout::kLabelSeparator;
    if (info.pageLocation.empty()) {
        CPageComposer::AppendEscaped(info.pageLabel, html);
        return;
    }
    html += pagelayout::kLocationOpen;
    html += info.pageLocation;  // letters, digits and "_-.:" only
    html += pagelayout::kLocationOpenEnd;
    CPageComposer::AppendEscaped(info.pageLabel, html);
    html += pagelayout::kLocationClose;
}

}  // namespace

WriterPage CPageComposer::Compose(const std::vector<Paragraph>& paragraphs, const PageInfo& info) {
    WriterPage page;
    page.recordName = RecordName(info.bookId, info.volumeId, info.printedPage);
    size_t characters = 0;
    size_t annotated = 0;
    for (const Paragraph& paragraph : paragraphs)
        for (const TextRun& run : paragraph.runs) {
            characters += run.text.size();
            if (run.annotation) annotated += run.text.size();
        }
    // Four bytes per character covers any UTF-8 encoding, and 1024 covers the fixed tags. Entities
    // can exceed this; the reserve is only a hint.
    page.html.reserve(1024 + characters * 4);
    page.occurrences[0].reserve(characters);
    page.occurrences[1].reserve(annotated);
    // Cannot underflow: annotated is a sum over a subset of the same runs.
    page.occurrences[2].reserve(characters - annotated);

    page.html += pagelayout::kHead;
    AppendEscaped(info.bookName, page.html);
    page.html += pagelayout::kTitleSeparator;
    AppendEscaped(info.volumeName, page.html);
    page.html += pagelayout::kTitleEnd;
    // Even printed pages carry their text in the first cell, odd ones in the second.
    const bool textFirst = info.printedPage % 2 == 0;
    // Writes exactly two cells. For printed page 3, textFirst is false, so the label cell comes
    // first.
    for (const bool textCell : {textFirst, !textFirst}) {
        page.html += textCell ? pagelayout::kTextCellOpen : pagelayout::kLabelCellOpen;
        if (textCell)
            AppendTextCell(paragraphs, page);
        else
            AppendLabelCell(info, page.html);
        page.html += pagelayout::kCellClose;
    }
    page.html += pagelayout::kTail;
    return page;
}

// Bookid 1, volume 2 and page 3 give "b001\v002\0003.htm".
std::string CPageComposer::RecordName(int bookId, int volumeId, int printedPage) {
    char name[64];
    std::snprintf(name, sizeof name, pagelayout::kRecordNameFormat, bookId, volumeId, printedPage);
    return name;
}

void CPageComposer::AppendEscaped(std::u32string_view text, std::string& out) {
    for (char32_t cp : text) {
        switch (cp) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        default: CCodeConverter::AppendUtf8(cp, out);
        }
    }
}

void CPageComposer::AppendEscaped(std::string_view utf8, std::string& out) {
    // Copies each stretch between special characters in bulk. For "a<b" it appends "a", then
    // "&lt;", then the remaining "b".
    for (size_t special = utf8.find_first_of("&<>"); special != std::string_view::npos;
         special = utf8.find_first_of("&<>")) {
        out.append(utf8.substr(0, special));
        out += utf8[special] == '&' ? "&amp;" : utf8[special] == '<' ? "&lt;" : "&gt;";
        utf8.remove_prefix(special + 1);
    }
    out.append(utf8);
}
