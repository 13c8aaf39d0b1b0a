#include "align/localaligner.h"

#include <algorithm>
#include <vector>

#include "align/textnormaliser.h"

namespace {

// How a cell was reached, for the walk back from the best cell.
enum Step : uint8_t { kStart = 0, kDiagonal = 1, kUp = 2, kLeft = 3 };

int Substitution(uint32_t a, uint32_t b) {
    return CTextNormaliser::KeysMatch(a, b) ? CLocalAligner::kMatch : CLocalAligner::kMismatch;
}

}  // namespace

Alignment CLocalAligner::Align(const AlignSpan& first, const AlignSpan& second) {
    return AlignBanded(first, second, -ptrdiff_t(first.Size()), ptrdiff_t(second.Size()));
}

Alignment CLocalAligner::AlignBanded(const AlignSpan& first, const AlignSpan& second, ptrdiff_t lowDiagonal,
                                     ptrdiff_t highDiagonal) {
    Alignment best;
    const ptrdiff_t rows = ptrdiff_t(first.Size());
    const ptrdiff_t columns = ptrdiff_t(second.Size());
    // No cell of the band lies outside -rows .. columns.
    lowDiagonal = std::max(lowDiagonal, -rows);
    highDiagonal = std::min(highDiagonal, columns);
    if (rows == 0 || columns == 0 || lowDiagonal > highDiagonal) return best;
    ptrdiff_t width = highDiagonal - lowDiagonal + 1;
    if (size_t(width) * size_t(rows) > kMaxCells) {
        const ptrdiff_t keep = std::max<ptrdiff_t>(1, ptrdiff_t(kMaxCells / size_t(rows)));
        lowDiagonal = lowDiagonal + (width - keep) / 2;
        highDiagonal = lowDiagonal + keep - 1;
        width = keep;
    }
    // Row i holds the cells (i, j) with j = i + lowDiagonal + t for t in
    // [0, width), first and second counted from 1 and 0 standing for "before
    // the text". Cells outside the band or the texts score 0, as a local
    // alignment may start anywhere.
    std::vector<int> previous(size_t(width) + 1, 0), current(size_t(width) + 1, 0);
    std::vector<uint8_t> steps(size_t(rows) * size_t(width), kStart);
    int bestScore = 0;
    ptrdiff_t bestRow = 0, bestT = 0;
    for (ptrdiff_t i = 1; i <= rows; ++i) {
        const uint32_t a = first.keys[size_t(i - 1)];
        uint8_t* rowSteps = steps.data() + size_t(i - 1) * size_t(width);
        const ptrdiff_t tBegin = std::max<ptrdiff_t>(0, 1 - i - lowDiagonal);
        const ptrdiff_t tEnd = std::min<ptrdiff_t>(width, columns - i - lowDiagonal + 1);
        std::fill(current.begin(), current.end(), 0);
        for (ptrdiff_t t = tBegin; t < tEnd; ++t) {
            const ptrdiff_t j = i + lowDiagonal + t;
            // (i-1, j-1) is t of the previous row, (i-1, j) is t+1 of it, (i, j-1) is t-1 of this one.
            const int diagonal = previous[size_t(t)] + Substitution(a, second.keys[size_t(j - 1)]);
            const int up = previous[size_t(t) + 1] + kGap;
            const int left = (t > 0 ? current[size_t(t) - 1] : 0) + kGap;
            int score = 0;
            uint8_t step = kStart;
            if (diagonal > score) score = diagonal, step = kDiagonal;
            if (up > score) score = up, step = kUp;
            if (left > score) score = left, step = kLeft;
            current[size_t(t)] = score;
            rowSteps[t] = step;
            if (score > bestScore) {
                bestScore = score;
                bestRow = i;
                bestT = t;
            }
        }
        previous.swap(current);
    }
    if (bestScore == 0) return best;
    best.score = bestScore;
    ptrdiff_t i = bestRow, t = bestT;
    best.firstEnd = size_t(i);
    best.secondEnd = size_t(i + lowDiagonal + t);
    std::vector<AlignedColumn> reversed;
    for (;;) {
        const uint8_t step =
            i > 0 && t >= 0 && t < width ? steps[size_t(i - 1) * size_t(width) + size_t(t)] : uint8_t(kStart);
        if (step == kStart) break;
        const ptrdiff_t j = i + lowDiagonal + t;
        if (step == kDiagonal) {
            const size_t fi = size_t(i - 1), sj = size_t(j - 1);
            AlignedColumn::Kind kind = AlignedColumn::kSubstitution;
            if (CTextNormaliser::KeysMatch(first.keys[fi], second.keys[sj]))
                kind = first.chars[fi] == second.chars[sj] ? AlignedColumn::kEqual : AlignedColumn::kVariant;
            reversed.push_back({kind, uint32_t(fi), uint32_t(sj)});
            --i;  // same diagonal: t stays
        } else if (step == kUp) {
            reversed.push_back({AlignedColumn::kDeletion, uint32_t(i - 1), uint32_t(j)});
            --i;
            ++t;
        } else {
            reversed.push_back({AlignedColumn::kInsertion, uint32_t(i), uint32_t(j - 1)});
            --t;
        }
    }
    best.firstBegin = size_t(i);
    best.secondBegin = size_t(i + lowDiagonal + t);
    best.columns.assign(reversed.rbegin(), reversed.rend());
    return best;
}

int CLocalAligner::BestScore(const AlignSpan& first, const AlignSpan& second) {
    const size_t columns = second.Size();
    std::vector<int> row(columns + 1, 0);
    int best = 0;
    for (size_t i = 0; i < first.Size(); ++i) {
        const uint32_t a = first.keys[i];
        int diagonal = 0;  // row[j] of the row before, for j - 1
        int left = 0;
        for (size_t j = 1; j <= columns; ++j) {
            const int up = row[j];
            int score = std::max({0, diagonal + Substitution(a, second.keys[j - 1]), up + kGap, left + kGap});
            diagonal = up;
            row[j] = score;
            left = score;
            best = std::max(best, score);
        }
    }
    return best;
}
