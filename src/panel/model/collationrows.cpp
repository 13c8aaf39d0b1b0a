/*
 * Turns a collation's summary and differences into rows of UTF-8 strings for writing out.
 * SummaryRow labels the lengths, the distance and the difference count of each class in kClasses
 * order. DifferenceColumns names the twelve fields that DifferenceRow fills in the same order:
 * four place fields for each edition from AppendPlace, then the two readings, the class name and
 * the bracketed context that Context builds.
 */
#include "panel/model/collationrows.h"

#include "align/collationdifferences.h"
#include "base/codeconverter.h"
#include "panel/model/contentsnodetag.h"

namespace {

std::string Utf8(std::u16string_view text) { return CCodeConverter::ToUtf8(text); }
std::string Utf8(std::u32string_view text) { return CCodeConverter::ToUtf8(text); }

// VOLUME, LEAF, PAGEINVOLUME and PAGE of a place; empty where the edition has no volume.
void AppendPlace(const CollationPlace& place, CCollationRows::Row& row) {
    // A place with no volume, or with a volume but no page, still takes four fields so that the
    // columns after it stay in line; the volume's name is kept when there is one.
    if (!place.volume || place.page < 0) {
        row.insert(row.end(), {place.volume ? Utf8(place.volume->name) : "", "", "", ""});
        return;
    }
    row.push_back(Utf8(place.volume->name));
    row.push_back(Utf8(place.leaf));
    // A printedPage of 0 means the page carries no printed number, so the field is left empty
    // instead of showing 0.
    row.push_back(place.printedPage > 0 ? std::to_string(place.printedPage) : "");
    row.push_back(std::to_string(place.page));
}

}  // namespace

CCollationRows::Row CCollationRows::SummaryRow(const CollationSummary& summary) {
    Row row = {"charactersA=" + std::to_string(summary.firstLength), "charactersB=" + std::to_string(summary.secondLength),
               "distance=" + std::to_string(summary.distance)};
    for (const AlignedColumn::Kind kind : kClasses)
        row.push_back(std::string(CCollationDifferences::ClassName(kind)) + "=" + std::to_string(summary.differences[kind]));
    return row;
}

CCollationRows::Row CCollationRows::DifferenceColumns() {
    return {"VOLUMEA", "LEAFA", "PAGEINVOLUMEA", "PAGEA", "VOLUMEB", "LEAFB", "PAGEINVOLUMEB", "PAGEB",
            "READINGA", "READINGB", "CLASS", "CONTEXT"};
}

CCollationRows::Row CCollationRows::DifferenceRow(const CollatedDifference& difference) {
    Row row;
    AppendPlace(difference.placeFirst, row);
    AppendPlace(difference.placeSecond, row);
    row.push_back(Utf8(difference.first));
    row.push_back(Utf8(difference.second));
    row.push_back(CCollationDifferences::ClassName(difference.kind));
    row.push_back(Utf8(Context(difference)));
    return row;
}

std::u32string CCollationRows::Context(const CollatedDifference& difference) {
    // Where the first edition has no volume, before and after come from the second edition, so the
    // bracketed reading is taken from the second as well to match them. For an addition the first
    // reading is empty and the result is before【】after.
    const bool fromFirst = difference.placeFirst.volume != nullptr;
    return difference.before + U"【" + (fromFirst ? difference.first : difference.second) + U"】" + difference.after;
}
