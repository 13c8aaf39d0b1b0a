// CBookmarks: the reader's bookmarks ("しおり"): a page kept by the names and
// numbers a rebuild of the collection keeps (category, book, volume, printed
// page and leaf), with the reader's note and when it was added. A bookmark is
// stored as one line of text and found again in whatever collection is open;
// one whose page is gone is reported as such, never dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPageLocator;

struct Bookmark {
    std::u16string category;
    std::u16string book;
    std::u16string volume;
    int printedPage = 0;
    std::u16string leaf;  // empty: the page shows none
    std::u16string note;
    std::string added;    // when it was added, as the window writes it ("2024-05-01 12:34")
};

class CBookmarks {
public:
    using Row = std::vector<std::string>;

    CBookmarks() = delete;

    // One line: the fields in the order above, TAB-separated, with "\", TAB
    // and line breaks in a field written as \\, \t, \n and \r.
    static std::string Encode(const Bookmark& bookmark);
    // None for a line that is not one (too few fields, a bad number or escape, not UTF-8).
    static std::optional<Bookmark> Decode(std::string_view line);

    // A bookmark of page with note; none when no volume holds the page.
    static std::optional<Bookmark> OfPage(CPageLocator& pages, int page, std::u16string note, std::string added);
    // The page the bookmark names now: its book (in its category when the
    // category still has one of that name), its volume, and there the page
    // with its leaf or, for a page without one, its printed page; -1 when
    // any of them is gone.
    static int Resolve(CPageLocator& pages, const Bookmark& bookmark);

    // The columns and rows of the bookmarks' export; a row's "page" is the
    // page found, empty for one that no longer resolves.
    static Row Columns();
    static Row ExportRow(const Bookmark& bookmark, int page);
};
