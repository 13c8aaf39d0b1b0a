/*
 * Turns the lines of a volume file into paragraphs and page breaks. Next pulls lines from
 * CLineReader, decodes each into a reused code-point buffer, and drops a byte order mark on the
 * first line. It passes the line to ParseLine, skips kEmpty results and prefixes any CBuildError
 * with file and line. ParseLine first tests for a break line, splitting its label and bracketed
 * location with TakeLocation into the reader's fields. Otherwise it walks the code points, folding
 * each "&KR…;" into one character and sorting characters into main-text or annotation runs by
 * bracket depth.
 */
#include "build/volumereader.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "base/codeconverter.h"
#include "build/builderror.h"

namespace {

constexpr char32_t kOpenBracket = U'\uFF08';   // （
constexpr char32_t kCloseBracket = U'\uFF09';  // ）
constexpr char32_t kByteOrderMark = U'\uFEFF';
constexpr std::u32string_view kBreakLine = U"---page---";
constexpr std::u32string_view kFormFeedLine = U"\f";
constexpr std::u32string_view kHeadingMark = U"# ";
constexpr std::u32string_view kNumberedCharOpen = U"&KR";
constexpr char32_t kNumberedCharClose = U';';
// Caps the digits read, so a sixth digit leaves the text as plain characters and the number cannot
// overflow.
constexpr size_t kMaxNumberDigits = 5;

// Includes "\r", so a CRLF line end is trimmed away.
bool IsBlank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\r'; }

std::u32string_view Trim(std::u32string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Tab is allowed, but "\f" counts as a control character. It is accepted only as a whole break
// line, which is tested before any control check.
bool IsControl(char32_t cp) { return (cp < 0x20 && cp != U'\t') || cp == 0x7F; }

std::string Hex(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(cp));
    return text;
}

// The break line's label: what follows "---page---" and a blank; none when
// the line is no break line.
std::optional<std::u32string_view> BreakLabel(std::u32string_view line) {
    if (line == kFormFeedLine || line == kBreakLine) return std::u32string_view();
    // The index is in range: the line starts with kBreakLine and is not equal to it, so it is
    // longer. "---page--- 1a" yields "1a", while "---page---x" is no break and becomes paragraph
    // text.
    if (!line.starts_with(kBreakLine) || !IsBlank(line[kBreakLine.size()])) return std::nullopt;
    return Trim(line.substr(kBreakLine.size()));
}

bool IsLocationChar(char32_t cp) {
    return (cp >= U'0' && cp <= U'9') || (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') || cp == U'_' ||
           cp == U'-' || cp == U'.' || cp == U':';
}

// Splits "1a <KR3a0001_SBCK_001-1a>" into the label and the location between
// the brackets; a label without a bracketed last word has no location.
std::u32string_view TakeLocation(std::u32string_view label, std::string& location) {
    location.clear();
    // For "1a <x>", open is 3 and inside is "x", with both brackets excluded. Because the last
    // character is ">", the blank never ends the label, so label[open] is in range.
    if (label.empty() || label.back() != U'>') return label;
    const size_t blank = label.find_last_of(U" \t");
    const size_t open = blank == std::u32string_view::npos ? 0 : blank + 1;
    if (label[open] != U'<') return label;
    const std::u32string_view inside = label.substr(open + 1, label.size() - open - 2);
    if (inside.empty() || inside.size() > CVolumeReader::kMaxLocationChars)
        throw CBuildError("a page location of 1 to " + std::to_string(CVolumeReader::kMaxLocationChars) +
                          " characters is expected between < and >");
    for (char32_t cp : inside)
        if (!IsLocationChar(cp))
            throw CBuildError("a page location holds only ASCII letters, digits and _ - . :, not " + Hex(cp));
    // The location is validated before this check, so a lone "<x!>" reports the bad character
    // first.
    if (open == 0) throw CBuildError("a page location needs a label before it");
    // Every character has passed IsLocationChar and is ASCII, so narrowing to char loses nothing.
    for (char32_t cp : inside) location.push_back(char(cp));
    return Trim(label.substr(0, open));
}

// The numbered character "&KR0099;" at the start of text, and its length;
// none when text does not start with one.
std::optional<std::pair<char32_t, size_t>> NumberedChar(std::u32string_view text) {
    if (!text.starts_with(kNumberedCharOpen)) return std::nullopt;
    uint32_t number = 0;
    size_t at = kNumberedCharOpen.size();
    // "&KR0099;" reads the digits 0099 as 99 and stops at ";", returning base+99 and a length of
    // 8. No digits, no ";", or a number above kMaxCharNumber returns none.
    for (; at < text.size() && at - kNumberedCharOpen.size() < kMaxNumberDigits && text[at] >= U'0' && text[at] <= U'9'; ++at)
        number = number * 10 + uint32_t(text[at] - U'0');
    if (at == kNumberedCharOpen.size() || at >= text.size() || text[at] != kNumberedCharClose || number > kMaxCharNumber)
        return std::nullopt;
    return std::make_pair(kNumberedCharBase + number, at + 1);
}

// Appends cp to the main text at the paragraph's end.
void AppendMainText(Paragraph& paragraph, char32_t cp) {
    // Starts a new main run only after an annotation or on an empty paragraph, so consecutive main
    // characters share one run.
    if (paragraph.runs.empty() || paragraph.runs.back().annotation) paragraph.runs.push_back({false, {}});
    paragraph.runs.back().text.push_back(cp);
}

// Ends the annotation at the paragraph's end; an empty one is dropped.
void CloseAnnotation(Paragraph& paragraph) {
    // Expects the last run to be the annotation just opened; "（）" leaves nothing behind.
    if (paragraph.runs.back().text.empty()) paragraph.runs.pop_back();
}

}  // namespace

CVolumeReader::CVolumeReader(const std::filesystem::path& path) : m_path(path), m_lines(path) {}

CVolumeReader::Item CVolumeReader::Next(Paragraph& paragraph) {
    std::string_view line;
    while (m_lines.Next(line)) {
        // The location prefix is built only when an error is raised.
        const auto where = [this] { return m_path.string() + ":" + std::to_string(m_lines.LineNumber()) + ": "; };
        size_t badOffset = 0;
        if (!CCodeConverter::Utf8ToUtf32(line, m_codePoints, badOffset))
            throw CBuildError(where() + "invalid UTF-8 at byte " + std::to_string(badOffset + 1) + " of the line");
        std::u32string_view text = m_codePoints;
        if (m_lines.LineNumber() == 1 && !text.empty() && text.front() == kByteOrderMark) text.remove_prefix(1);
        try {
            // Passes the reader's own fields, so a break updates PageLabel and PageLocation.
            const Item item = ParseLine(text, paragraph, &m_label, &m_location);
            if (item != Item::kEmpty) return item;
        } catch (const CBuildError& error) {
            // Only CBuildError gets the file-and-line prefix; other exceptions pass through
            // unchanged.
            throw CBuildError(where() + error.what());
        }
    }
    return Item::kEnd;
}

CVolumeReader::Item CVolumeReader::ParseLine(std::u32string_view line, Paragraph& paragraph, std::u32string* label,
                                              std::string* location) {
    line = Trim(line);
    if (auto breakLabel = BreakLabel(line)) {
        for (char32_t cp : *breakLabel)
            if (IsControl(cp)) throw CBuildError("control character " + Hex(cp) + " in the page label");
        std::string breakLocation;
        // The length limit below applies to the label after the location is removed.
        breakLabel = TakeLocation(*breakLabel, breakLocation);
        if (breakLabel->size() > kMaxLabelChars)
            throw CBuildError("a page label longer than " + std::to_string(kMaxLabelChars) + " characters");
        if (label) *label = *breakLabel;
        if (location) *location = std::move(breakLocation);
        return Item::kPageBreak;
    }
    // Reached only for non-break lines, so a page break leaves the caller's paragraph untouched.
    paragraph = {};
    // The line is already trimmed, so a line of just "# " becomes "#" and is treated as text, not
    // a heading.
    if (line.starts_with(kHeadingMark)) {
        paragraph.heading = true;
        line = Trim(line.substr(kHeadingMark.size()));
    }
    int depth = 0;  // brackets open inside the current annotation
    for (size_t at = 0; at < line.size(); ++at) {
        char32_t cp = line[at];
        if (IsControl(cp)) throw CBuildError("control character " + Hex(cp));
        // Tested at every position, inside annotations too. The index skips to the ";" so the loop
        // resumes after it.
        if (const auto numbered = NumberedChar(line.substr(at))) {
            cp = numbered->first;
            at += numbered->second - 1;
        }
        // Only the outermost （ opens a run. A nested （ raises depth and falls through to
        // annotation text, and its ） lowers depth the same way. A ） at depth 0 goes to main text.
        if (cp == kOpenBracket && depth++ == 0) {
            paragraph.runs.push_back({true, {}});  // every annotation is a run of its own
        } else if (cp == kCloseBracket && depth > 0 && --depth == 0) {
            CloseAnnotation(paragraph);
        } else if (depth > 0) {
            paragraph.runs.back().text.push_back(cp);
        } else {
            AppendMainText(paragraph, cp);
        }
    }
    if (depth > 0) CloseAnnotation(paragraph);
    // An empty line, or one holding only "（）", has no runs and yields kEmpty, which Next skips.
    return paragraph.runs.empty() ? Item::kEmpty : Item::kParagraph;
}
