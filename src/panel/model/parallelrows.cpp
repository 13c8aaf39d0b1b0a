/*
 * Turns parallels into text rows for export. PassageRow writes the score, where the parallel lies,
 * the source span, and the aligned texts with their differences, in the order PassageColumns names
 * them. BookColumns and BookRow put four source-volume columns before those same passage columns,
 * so each header matches its rows.
 */
#include "panel/model/parallelrows.h"

#include "base/codeconverter.h"

namespace {

std::string Utf8(std::u16string_view text) { return CCodeConverter::ToUtf8(text); }
std::string Utf8(std::u32string_view text) { return CCodeConverter::ToUtf8(text); }

}  // namespace

CParallelRows::Row CParallelRows::PassageColumns() {
    return {"SCORE", "CATEGORY", "BOOK", "VOLUME", "PAGEINVOLUME", "PAGE", "LEAVES", "PASSAGE", "PASSAGETEXT",
            "PARALLELTEXT", "DIFFERENCES"};
}

// PAGE holds only the store page of the parallel's first page.
CParallelRows::Row CParallelRows::PassageRow(const ParallelPassage& parallel) {
    const ParallelPlace& place = parallel.place;
    return {std::to_string(parallel.score),
            Utf8(place.category),
            Utf8(place.bookName),
            Utf8(place.volumeName),
            Pages(place),
            std::to_string(place.firstPage),
            Leaves(place),
            Span(parallel.sourceBegin, parallel.sourceEnd),
            Utf8(parallel.texts.MarkedFirstRow()),
            Utf8(parallel.texts.MarkedSecondRow()),
            Utf8(parallel.texts.DifferenceList())};
}

CParallelRows::Row CParallelRows::BookColumns() {
    Row columns = {"SOURCEVOLUME", "SOURCEPAGEINVOLUME", "SOURCEPAGE", "SOURCELEAVES"};
    for (std::string& column : PassageColumns()) columns.push_back(std::move(column));
    return columns;
}

CParallelRows::Row CParallelRows::BookRow(const ParallelPassage& parallel) {
    const ParallelPlace& source = parallel.source;
    Row row = {Utf8(source.volumeName), Pages(source), std::to_string(source.firstPage), Leaves(source)};
    for (std::string& field : PassageRow(parallel)) row.push_back(std::move(field));
    return row;
}

// One number when the stretch stays on one printed page, otherwise a range: pages 12 to 13 give
// "12-13".
std::string CParallelRows::Pages(const ParallelPlace& place) {
    std::string pages = std::to_string(place.firstPageInVolume);
    if (place.lastPageInVolume != place.firstPageInVolume) pages += "-" + std::to_string(place.lastPageInVolume);
    return pages;
}

// Built like Pages: leaves "1a" to "1b" give "1a-1b", and a place with no leaves gives an empty
// field.
std::string CParallelRows::Leaves(const ParallelPlace& place) {
    std::string leaves = Utf8(place.firstLeaf);
    if (place.lastLeaf != place.firstLeaf) leaves += "-" + Utf8(place.lastLeaf);
    return leaves;
}

// The half-open offsets are written 1-based and inclusive: begin 0 and end 5 give "1-5".
std::string CParallelRows::Span(size_t begin, size_t end) {
    return std::to_string(begin + 1) + "-" + std::to_string(end);
}
