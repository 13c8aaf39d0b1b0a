#include "panel/model/listingrows.h"

#include "base/codeconverter.h"
#include "panel/model/searchmodel.h"

namespace {

constexpr size_t kEntryLeafColumn = 4;
constexpr size_t kLineLeafColumn = 4;

}  // namespace

CListingRows::Row CListingRows::EntryColumns(bool leaf) {
    Row columns = {"category", "book", "volume", "pageInVolume", "page", "hits"};
    if (leaf) columns.insert(columns.begin() + kEntryLeafColumn, "leaf");
    return columns;
}

CListingRows::Row CListingRows::EntryRow(const SearchNodeTag& entry, const std::u16string* leaf) {
    Row row = {CCodeConverter::ToUtf8(entry.category),           CCodeConverter::ToUtf8(entry.bookName),       CCodeConverter::ToUtf8(entry.volumeName),
               std::to_string(entry.pageInVolume), std::to_string(entry.page), std::to_string(entry.hitCount)};
    if (leaf) row.insert(row.begin() + kEntryLeafColumn, CCodeConverter::ToUtf8(*leaf));
    return row;
}

CListingRows::Row CListingRows::BookColumns() { return {"category", "book", "pages", "hits"}; }

CListingRows::Row CListingRows::BookRow(const CBookTotals::Book& book) {
    return {CCodeConverter::ToUtf8(book.category), CCodeConverter::ToUtf8(book.bookName), std::to_string(book.pages), std::to_string(book.hits)};
}

CListingRows::Row CListingRows::LineColumns(bool leaf) {
    Row columns = {"CATEGORY", "BOOK", "VOLUME", "PAGEINVOLUME", "PAGE", "ANCHOR", "LEFT", "MATCH", "RIGHT"};
    if (leaf) columns.insert(columns.begin() + kLineLeafColumn, "LEAF");
    return columns;
}

CListingRows::Row CListingRows::LineRow(const ConcordanceLine& line, bool leaf) {
    Row row = {CCodeConverter::ToUtf8(line.category),
            CCodeConverter::ToUtf8(line.bookName),
            CCodeConverter::ToUtf8(line.volumeName),
            std::to_string(line.pageInVolume),
            std::to_string(line.page),
            std::to_string(line.anchor),
            CCodeConverter::ToUtf8(line.left),
            CCodeConverter::ToUtf8(line.match),
            CCodeConverter::ToUtf8(line.right)};
    if (leaf) row.insert(row.begin() + kLineLeafColumn, CCodeConverter::ToUtf8(line.leaf));
    return row;
}

std::string CListingRows::TotalsLine(size_t pages, int hits) { return CSearchModel::TotalsText(pages, hits) + "\n"; }
