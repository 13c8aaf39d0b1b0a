// CCollationDifferences: the differences of two editions' texts read off
// their global alignment (CGlobalAligner), as a collation note lists them.
// Neighbouring variant columns make one variant; neighbouring columns of
// other differences make one difference, an addition when the second text
// alone has characters there, an omission when the first alone has, else a
// substitution (XY against PQR is one reading against another, not two
// substitutions and an addition).
#pragma once

#include <cstddef>
#include <vector>

#include "align/alignment.h"

struct CollationDifference {
    // kVariant, kSubstitution, kInsertion (an addition: characters of the
    // second text the first lacks) or kDeletion (an omission: characters of
    // the first text the second lacks).
    AlignedColumn::Kind kind = AlignedColumn::kSubstitution;
    size_t firstColumn = 0;  // the columns [firstColumn, endColumn) of the alignment
    size_t endColumn = 0;
    // The readings: [firstBegin, firstEnd) of the first text and [secondBegin,
    // secondEnd) of the second; an empty reading stands where the other's is.
    size_t firstBegin = 0;
    size_t firstEnd = 0;
    size_t secondBegin = 0;
    size_t secondEnd = 0;

    // The characters this difference adds to the edit distance: none for a
    // variant, else one per column.
    size_t Distance() const { return kind == AlignedColumn::kVariant ? 0 : endColumn - firstColumn; }
};

class CCollationDifferences {
public:
    CCollationDifferences() = delete;

    // The differences of columns (an alignment of whole texts), in order.
    static std::vector<CollationDifference> Group(const std::vector<AlignedColumn>& columns);
    // "variant", "substitution", "addition" or "omission"; empty for kEqual.
    static const char* ClassName(AlignedColumn::Kind kind);
};
