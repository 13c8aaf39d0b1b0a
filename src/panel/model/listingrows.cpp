#include "panel/model/listingrows.h"

#include "base/codeconverter.h"
#include "panel/model/searchmodel.h"

namespace {

CListingRows::Row WithCollection(const char* column, bool collection, CListingRows::Row row) {
    if (collection) row.insert(row.begin(), column);
    return row;
}

CListingRows::Row WithCollection(const std::string* collection, CListingRows::Row row) {
    if (collection) row.insert(row.begin(), *collection);
    return row;
}

}  // namespace

CListingRows::Row CListingRows::EntryColumns(bool collection) {
    return WithCollection("collection", collection, {"category", "book", "volume", "pageInVolume", "page", "hits"});
}

CListingRows::Row CListingRows::EntryRow(const SearchNodeTag& entry, const std::string* collection) {
    return WithCollection(collection, {CCodeConverter::ToUtf8(entry.category), CCodeConverter::ToUtf8(entry.bookName),
                                       CCodeConverter::ToUtf8(entry.volumeName), std::to_string(entry.pageInVolume),
                                       std::to_string(entry.page), std::to_string(entry.hitCount)});
}

CListingRows::Row CListingRows::BookColumns(bool collection) {
    return WithCollection("collection", collection, {"category", "book", "pages", "hits"});
}

CListingRows::Row CListingRows::BookRow(const CBookTotals::Book& book, const std::string* collection) {
    return WithCollection(collection, {CCodeConverter::ToUtf8(book.category), CCodeConverter::ToUtf8(book.bookName),
                                       std::to_string(book.pages), std::to_string(book.hits)});
}

CListingRows::Row CListingRows::LineColumns(bool collection) {
    return WithCollection("COLLECTION", collection,
                          {"CATEGORY", "BOOK", "VOLUME", "PAGEINVOLUME", "PAGE", "ANCHOR", "LEFT", "MATCH", "RIGHT"});
}

CListingRows::Row CListingRows::LineRow(const ConcordanceLine& line, const std::string* collection) {
    return WithCollection(collection, {CCodeConverter::ToUtf8(line.category), CCodeConverter::ToUtf8(line.bookName),
                                       CCodeConverter::ToUtf8(line.volumeName), std::to_string(line.pageInVolume),
                                       std::to_string(line.page), std::to_string(line.anchor),
                                       CCodeConverter::ToUtf8(line.left), CCodeConverter::ToUtf8(line.match),
                                       CCodeConverter::ToUtf8(line.right)});
}

std::string CListingRows::TotalsLine(size_t pages, int hits) { return CSearchModel::TotalsText(pages, hits) + "\n"; }
