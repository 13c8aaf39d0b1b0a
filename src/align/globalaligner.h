// CGlobalAligner: the alignment of two whole normalised texts (two editions of
// a juan) with the fewest differing characters. A substitution, an addition
// and an omission cost one each, equal keys nothing, so the differing columns
// of the result number exactly the edit (Levenshtein) distance of the two key
// sequences. The path is found by halving the first text (Hirschberg): each
// half's distances to every prefix (suffix) of the second text come from
// Myers' bit-parallel column step, 64 characters of the second text to a
// machine word, and pieces small enough are aligned by a plain dynamic
// programme. Time grows as the product of the lengths over 64, memory as
// their sum. Where several paths have the fewest differences, each stretch of
// differences is aligned again to keep as many equal characters as it can
// (abXY against XYcd: two omitted, two equal, two added, rather than four
// substitutions).
#pragma once

#include <cstddef>
#include <vector>

#include "align/alignment.h"
#include "align/aligntext.h"

class CGlobalAligner {
public:
    struct Result {
        size_t distance = 0;                // columns that are neither equal nor variant
        std::vector<AlignedColumn> columns;  // every character of both texts, in order
    };

    // The alignment of first against second, whole.
    static Result Align(const AlignSpan& first, const AlignSpan& second);
    // Only the edit distance, in memory of the texts' length.
    static size_t Distance(const AlignSpan& first, const AlignSpan& second);
};
