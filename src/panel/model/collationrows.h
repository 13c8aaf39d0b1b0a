// CCollationRows: the lines a collation is written out as, with their column
// names: the summary, then one row per difference with its place in each
// edition, its two readings, its class and the first edition's text around
// it. The command line and the collation window's export share them.
#pragma once

#include <string>
#include <vector>

#include "panel/model/collationresult.h"

class CCollationRows {
public:
    using Row = std::vector<std::string>;

    CCollationRows() = delete;

    // "charactersA=N", "charactersB=M", "distance=D", then the differences of
    // each class ("variant=…", "substitution=…", "addition=…", "omission=…").
    static Row SummaryRow(const CollationSummary& summary);
    static Row DifferenceColumns();
    static Row DifferenceRow(const CollatedDifference& difference);
    // The text around a difference with its first reading in 【】, empty for
    // an addition: 晉平公問【扵】師曠曰.
    static std::u32string Context(const CollatedDifference& difference);
    // The classes in the order the summary counts them.
    static constexpr AlignedColumn::Kind kClasses[] = {AlignedColumn::kVariant, AlignedColumn::kSubstitution,
                                                       AlignedColumn::kInsertion, AlignedColumn::kDeletion};
};
