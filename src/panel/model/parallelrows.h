// CParallelRows: the rows parallel passages are written out as, with their
// column names, for a passage and for a book against a range; the command
// line and the reader window's export share them. The aligned texts carry
// their differences in 【】, so a terminal and a spreadsheet both show them.
#pragma once

#include <string>
#include <vector>

#include "panel/model/parallelpassage.h"

class CParallelRows {
public:
    using Row = std::vector<std::string>;

    CParallelRows() = delete;

    static Row PassageColumns();
    static Row PassageRow(const ParallelPassage& parallel);
    // A book's parallels: the book's stretch first, then the parallel as above.
    static Row BookColumns();
    static Row BookRow(const ParallelPassage& parallel);

    // "3" or "3-4": the printed pages of a place.
    static std::string Pages(const ParallelPlace& place);
    // "1a" or "1a-1b"; empty where the pages carry no leaf labels.
    static std::string Leaves(const ParallelPlace& place);
    // "1-40": the stretch of the passage, counted from 1 in characters without punctuation.
    static std::string Span(size_t begin, size_t end);
};
