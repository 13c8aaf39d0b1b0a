/*
 * Groups a global alignment's columns into collation differences in one pass from left to right.
 * Equal columns are skipped. Each maximal run of variant columns, or of other differing columns,
 * becomes one CollationDifference whose kind and text ranges come from its columns.
 */
#include "align/collationdifferences.h"

namespace {

// Which run a column belongs to: none (equal), the variants' or the other differences'.
int RunOf(AlignedColumn::Kind kind) {
    switch (kind) {
    case AlignedColumn::kEqual: return 0;
    case AlignedColumn::kVariant: return 1;
    default: return 2;
    }
}

}  // namespace

std::vector<CollationDifference> CCollationDifferences::Group(const std::vector<AlignedColumn>& columns) {
    std::vector<CollationDifference> differences;
    for (size_t c = 0; c < columns.size();) {
        const int run = RunOf(columns[c].kind);
        if (run == 0) {
            ++c;
            continue;
        }
        CollationDifference difference;
        difference.firstColumn = c;
        difference.firstBegin = columns[c].first;
        difference.secondBegin = columns[c].second;
        bool hasFirst = false, hasSecond = false;
        // The loop records whether any column of the run holds a character of each text. A
        // substitution next to an insertion thus stays one substitution.
        for (; c < columns.size() && RunOf(columns[c].kind) == run; ++c) {
            hasFirst = hasFirst || columns[c].kind != AlignedColumn::kInsertion;
            hasSecond = hasSecond || columns[c].kind != AlignedColumn::kDeletion;
        }
        difference.endColumn = c;
        const AlignedColumn& last = columns[c - 1];
        // A gap side already holds the offset after the gap, so it is the end. Deletions at first
        // offsets 5 and 6 facing second offset 9 give first [5,7) and second [9,9).
        difference.firstEnd = last.kind == AlignedColumn::kInsertion ? last.first : last.first + 1;
        difference.secondEnd = last.kind == AlignedColumn::kDeletion ? last.second : last.second + 1;
        difference.kind = run == 1       ? AlignedColumn::kVariant
                          : !hasFirst    ? AlignedColumn::kInsertion
                          : !hasSecond   ? AlignedColumn::kDeletion
                                         : AlignedColumn::kSubstitution;
        differences.push_back(difference);
    }
    return differences;
}

const char* CCollationDifferences::ClassName(AlignedColumn::Kind kind) {
    switch (kind) {
    case AlignedColumn::kEqual: return "";
    case AlignedColumn::kVariant: return "variant";
    case AlignedColumn::kSubstitution: return "substitution";
    case AlignedColumn::kInsertion: return "addition";
    case AlignedColumn::kDeletion: return "omission";
    }
    // Reached only for a value outside the enumerators.
    return "";
}
