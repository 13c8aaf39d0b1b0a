// CListingRows: the rows a search result is written out as, one listing each
// for the result entries, the totals by book and the concordance lines, with
// their column names; the command line and the reader window's export share them.
#pragma once

#include <string>
#include <vector>

#include "panel/model/booktotals.h"
#include "panel/model/concordanceline.h"
#include "panel/model/searchnodetag.h"

class CListingRows {
public:
    using Row = std::vector<std::string>;

    CListingRows() = delete;

    // With a collection (a library's listing), each row opens with the
    // collection's column: "collection" ("COLLECTION" for the lines), and the
    // text given for the row's collection. With a leaf, a column "leaf"
    // ("LEAF" for the lines) after the page in the volume holds the page's
    // leaf ("1a"; empty where the page shows none).
    static Row EntryColumns(bool collection = false, bool leaf = false);
    static Row EntryRow(const SearchNodeTag& entry, const std::string* collection = nullptr,
                        const std::u16string* leaf = nullptr);
    static Row BookColumns(bool collection = false);
    static Row BookRow(const CBookTotals::Book& book, const std::string* collection = nullptr);
    static Row LineColumns(bool collection = false, bool leaf = false);
    static Row LineRow(const ConcordanceLine& line, const std::string* collection = nullptr, bool leaf = false);
    // The totals line that heads a tab-separated listing of entries.
    static std::string TotalsLine(size_t pages, int hits);
};
