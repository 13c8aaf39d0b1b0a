/*
 * Turns bookmarks into one line of seven tab-separated, escaped fields and back, builds them from
 * a page of a collection and finds them again by name. Encode writes category, book, volume,
 * printed page, leaf, note and the added text, and Decode reverses it. OfPage takes the names from
 * the volume holding the page and from that volume's ancestors in the page locator's table of
 * contents. Resolve walks the same names back down the tree to a page. ExportRow gives those
 * fields plus a resolved page, in the order Columns names them.
 */
#include "panel/model/bookmarks.h"

#include <charconv>

#include "base/codeconverter.h"
#include "panel/model/pagelocator.h"

namespace {

// Decode rejects a line that splits into any other number of fields.
constexpr size_t kFields = 7;

// Backslash, tab and line breaks are escaped so that a field can never split the line or the
// file's lines; for example a tab inside a note becomes the two characters backslash and t.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Fails on a backslash before any other character, or on a backslash at the end, so a damaged line
// is dropped rather than misread.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        if (++at == text.size()) return false;
        switch (text[at]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::string Utf8(std::u16string_view text) { return CCodeConverter::ToUtf8(text); }

bool Utf16(std::string_view text, std::u16string& out) { return CCodeConverter::Utf8ToUtf16(text, out); }

// The records at level under parent (any parent when 0) named name.
std::vector<int> Named(const CPageLocator& pages, int level, int parent, std::u16string_view name) {
    std::vector<int> records;
    const CTocModel& toc = pages.Toc();
    for (int record = 1; record < toc.NodeCount(); ++record)
        if (toc.Record(record).level == level && toc.Record(record).name == name &&
            (parent == 0 || toc.ParentRecord(record) == parent))
            records.push_back(record);
    return records;
}

}  // namespace

std::string CBookmarks::Encode(const Bookmark& b) {
    const std::string fields[kFields] = {Utf8(b.category), Utf8(b.book),  Utf8(b.volume), std::to_string(b.printedPage),
                                         Utf8(b.leaf),     Utf8(b.note), b.added};
    std::string line;
    // A tab goes before every field but the first, so seven fields give six tabs.
    for (size_t i = 0; i < kFields; ++i) line += (i ? "\t" : "") + Escape(fields[i]);
    return line;
}

std::optional<Bookmark> CBookmarks::Decode(std::string_view line) {
    std::vector<std::string> fields;
    // A missing tab makes the length npos, which takes the rest of the line. An empty line yields
    // a single empty field, and a trailing tab yields an empty last field.
    for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        std::string field;
        if (!Unescape(line.substr(at, tab == std::string_view::npos ? tab : tab - at), field)) return std::nullopt;
        fields.push_back(std::move(field));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (fields.size() != kFields) return std::nullopt;
    Bookmark b;
    const std::string& number = fields[3];
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), b.printedPage);
    // The whole field must be digits: "12x" stops early and is rejected, and "-3" parses but is
    // rejected as negative.
    if (error != std::errc() || end != number.data() + number.size() || b.printedPage < 0) return std::nullopt;
    if (!Utf16(fields[0], b.category) || !Utf16(fields[1], b.book) || !Utf16(fields[2], b.volume) ||
        !Utf16(fields[4], b.leaf) || !Utf16(fields[5], b.note))
        return std::nullopt;
    b.added = fields[6];
    return b;
}

std::optional<Bookmark> CBookmarks::OfPage(CPageLocator& pages, int page, std::u16string note, std::string added) {
    const int volume = pages.VolumeOf(page);
    const std::optional<int> printed = pages.PrintedPageOf(page);
    if (volume == 0 || !printed) return std::nullopt;
    // Ancestors at levels 2 and 1 are the book and category; 0 leaves that name empty.
    const int book = pages.AncestorAt(volume, 2);
    const int category = pages.AncestorAt(volume, 1);
    Bookmark b;
    if (category) b.category = pages.Toc().Record(category).name;
    if (book) b.book = pages.Toc().Record(book).name;
    b.volume = pages.Toc().Record(volume).name;
    b.printedPage = *printed;
    b.leaf = pages.MarginOf(page).leaf;
    b.note = std::move(note);
    b.added = std::move(added);
    return b;
}

// Books are first sought under categories of the stored name, then under any category. A leaf,
// when stored, is sought before the printed page. The first volume that yields a page wins; -1
// when none does.
int CBookmarks::Resolve(CPageLocator& pages, const Bookmark& b) {
    std::vector<int> books;
    for (const int category : Named(pages, 1, 0, b.category)) {
        const std::vector<int> inCategory = Named(pages, 2, category, b.book);
        books.insert(books.end(), inCategory.begin(), inCategory.end());
    }
    if (books.empty()) books = Named(pages, 2, 0, b.book);  // the category was renamed
    for (const int book : books) {
        for (const int volume : Named(pages, 3, book, b.volume)) {
            const int page = b.leaf.empty() ? pages.FindPrintedPage(volume, b.printedPage) : pages.FindLeaf(volume, b.leaf);
            if (page >= 0) return page;
        }
    }
    return -1;
}

CBookmarks::Row CBookmarks::Columns() {
    return {"category", "book", "volume", "pageInVolume", "leaf", "note", "added", "page"};
}

// A page below 0, such as -1 from Resolve, exports as an empty field.
CBookmarks::Row CBookmarks::ExportRow(const Bookmark& b, int page) {
    return {Utf8(b.category), Utf8(b.book), Utf8(b.volume),  std::to_string(b.printedPage),
            Utf8(b.leaf),     Utf8(b.note), b.added,         page >= 0 ? std::to_string(page) : std::string()};
}
