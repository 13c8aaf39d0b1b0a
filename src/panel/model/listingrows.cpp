/*
 * Builds the header rows and data rows for listings of search entries, book totals and concordance
 * lines. Each kind first builds its base columns; Framed then adds the optional leaf column and,
 * in front, the collection column, so a header and a data row built with the same choices line up.
 * Header names for entries and books are lower case; those for lines are upper case. TotalsLine
 * ends the listing with the search model's totals text.
 */
#include "panel/model/listingrows.h"

#include "base/codeconverter.h"
#include "panel/model/searchmodel.h"

namespace {

// Positions are counted in the base row: an entry header becomes category, book, volume,
// pageInVolume, leaf, page, hits, with collection put in front afterwards.
constexpr size_t kEntryLeafColumn = 4;
constexpr size_t kLineLeafColumn = 4;

// A library's listing opens each row with the collection's column; the leaf
// stands after the page in the volume (counted before the collection's column).
CListingRows::Row Framed(CListingRows::Row row, const char* collectionColumn, bool collection, size_t leafColumn,
                         const char* leafText) {
    // The leaf goes in first because its position is counted without the collection column;
    // inserting the collection first would shift it by one.
    if (leafText) row.insert(row.begin() + leafColumn, leafText);
    if (collection) row.insert(row.begin(), collectionColumn);
    return row;
}

// Null pointers mean the column is absent; the values come already converted to UTF-8.
CListingRows::Row Framed(CListingRows::Row row, const std::string* collection, size_t leafColumn,
                         const std::string* leaf) {
    if (leaf) row.insert(row.begin() + leafColumn, *leaf);
    if (collection) row.insert(row.begin(), *collection);
    return row;
}

}  // namespace

CListingRows::Row CListingRows::EntryColumns(bool collection, bool leaf) {
    return Framed({"category", "book", "volume", "pageInVolume", "page", "hits"}, "collection", collection,
                  kEntryLeafColumn, leaf ? "leaf" : nullptr);
}

CListingRows::Row CListingRows::EntryRow(const SearchNodeTag& entry, const std::string* collection,
                                         const std::u16string* leaf) {
    // The converted leaf lives in a local, so the pointer passed to Framed stays valid for the
    // whole call.
    const std::string leafText = leaf ? CCodeConverter::ToUtf8(*leaf) : std::string();
    return Framed({CCodeConverter::ToUtf8(entry.category), CCodeConverter::ToUtf8(entry.bookName),
                   CCodeConverter::ToUtf8(entry.volumeName), std::to_string(entry.pageInVolume),
                   std::to_string(entry.page), std::to_string(entry.hitCount)},
                  collection, kEntryLeafColumn, leaf ? &leafText : nullptr);
}

CListingRows::Row CListingRows::BookColumns(bool collection) {
    // Book rows have no leaf: a null leaf text makes the 0 position unused.
    return Framed({"category", "book", "pages", "hits"}, "collection", collection, 0, nullptr);
}

CListingRows::Row CListingRows::BookRow(const CBookTotals::Book& book, const std::string* collection) {
    return Framed({CCodeConverter::ToUtf8(book.category), CCodeConverter::ToUtf8(book.bookName),
                   std::to_string(book.pages), std::to_string(book.hits)},
                  collection, 0, nullptr);
}

CListingRows::Row CListingRows::LineColumns(bool collection, bool leaf) {
    return Framed({"CATEGORY", "BOOK", "VOLUME", "PAGEINVOLUME", "PAGE", "ANCHOR", "LEFT", "MATCH", "RIGHT"},
                  "COLLECTION", collection, kLineLeafColumn, leaf ? "LEAF" : nullptr);
}

CListingRows::Row CListingRows::LineRow(const ConcordanceLine& line, const std::string* collection, bool leaf) {
    const std::string leafText = leaf ? CCodeConverter::ToUtf8(line.leaf) : std::string();
    return Framed({CCodeConverter::ToUtf8(line.category), CCodeConverter::ToUtf8(line.bookName),
                   CCodeConverter::ToUtf8(line.volumeName), std::to_string(line.pageInVolume),
                   std::to_string(line.page), std::to_string(line.anchor), CCodeConverter::ToUtf8(line.left),
                   CCodeConverter::ToUtf8(line.match), CCodeConverter::ToUtf8(line.right)},
                  collection, kLineLeafColumn, leaf ? &leafText : nullptr);
}

// Ends with a newline so the totals stand as a line of their own after the rows.
std::string CListingRows::TotalsLine(size_t pages, int hits) { return CSearchModel::TotalsText(pages, hits) + "\n"; }
