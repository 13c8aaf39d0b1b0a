// CLocalAligner: local alignment (Smith-Waterman) of two normalised texts with
// the parallel-passage scoring: +2 for equal keys, -1 for a mismatch, -2 for
// each character facing a gap. The best-scoring stretch pair is reported with
// its columns; the earliest best cell (first text's offset, then second's)
// wins a tie. The banded form fills only the cells whose diagonal (second
// offset minus first offset) lies in a window, which is exact for every
// alignment inside that band.
#pragma once

#include <cstddef>
#include <cstdint>

#include "align/alignment.h"
#include "align/aligntext.h"

class CLocalAligner {
public:
    static constexpr int kMatch = 2;
    static constexpr int kMismatch = -1;
    static constexpr int kGap = -2;
    // The most cells one banded alignment fills (a byte of traceback each);
    // a larger band is narrowed around its middle diagonal.
    static constexpr size_t kMaxCells = size_t(1) << 26;

    // The best local alignment over every cell; none (score 0) when nothing scores.
    static Alignment Align(const AlignSpan& first, const AlignSpan& second);
    // The best local alignment among the cells with lowDiagonal <= j - i <=
    // highDiagonal (i an offset of first, j of second).
    static Alignment AlignBanded(const AlignSpan& first, const AlignSpan& second, ptrdiff_t lowDiagonal,
                                 ptrdiff_t highDiagonal);
    // Only the best score over every cell, in memory of one row: the exact
    // measure the banded search is checked against.
    static int BestScore(const AlignSpan& first, const AlignSpan& second);
};
