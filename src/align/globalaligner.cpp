#include "align/globalaligner.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "align/textnormaliser.h"

namespace {

// A character whose key matches nothing: a numbered character.
constexpr uint32_t kNoId = UINT32_MAX;
// Pieces of at most this many cells are aligned by the plain dynamic programme.
constexpr size_t kBaseCells = size_t(1) << 14;
// A stretch of differences is aligned again for more equal characters when
// it spans at most this many cells (a byte of traceback each).
constexpr size_t kTidyCells = size_t(1) << 20;

// One column of Myers' bit-vector algorithm over 64 rows of the second text:
// pv and mv hold the rows whose distance grows (shrinks) by one from the row
// above, eq the rows whose character equals the column's, hin the change of
// distance along the row above the block. Returns the change along the
// block's last row. Bits flow only upwards, so rows past the text's end in
// the last block never disturb the rows within it.
inline int Advance(uint64_t& pv, uint64_t& mv, uint64_t eq, int hin) {
    const uint64_t hinNegative = hin < 0 ? 1 : 0;
    const uint64_t hinPositive = hin > 0 ? 1 : 0;
    const uint64_t xv = eq | mv;
    eq |= hinNegative;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    const int hout = int(ph >> 63) - int(mh >> 63);
    ph = (ph << 1) | hinPositive;
    mh = (mh << 1) | hinNegative;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    return hout;
}

// The two texts as dense character ids (equal keys, equal ids), and the work
// space of the bit-parallel columns.
class CAlignment {
public:
    CAlignment(const AlignSpan& first, const AlignSpan& second) : m_first(first), m_second(second) {
        std::unordered_map<uint32_t, uint32_t> ids;
        const auto idOf = [&ids](uint32_t key) {
            if (key == CTextNormaliser::kNothing) return kNoId;
            return ids.try_emplace(key, uint32_t(ids.size())).first->second;
        };
        m_firstIds.reserve(first.Size());
        for (const uint32_t key : first.keys) m_firstIds.push_back(idOf(key));
        m_secondIds.reserve(second.Size());
        for (const uint32_t key : second.keys) m_secondIds.push_back(idOf(key));
        m_masks.assign(ids.size(), 0);
    }

    size_t Distance() {
        LastColumn(0, m_firstIds.size(), 0, m_secondIds.size(), false, m_forward);
        return m_forward.back();
    }

    CGlobalAligner::Result Align() {
        CGlobalAligner::Result result;
        Solve(0, m_firstIds.size(), 0, m_secondIds.size(), result.columns);
        Tidy(result.columns);
        for (const AlignedColumn& column : result.columns)
            if (column.kind != AlignedColumn::kEqual && column.kind != AlignedColumn::kVariant) ++result.distance;
        return result;
    }

private:
    // distances[i], for i from 0 to the length of the second's stretch: the
    // edit distance of first[a0, a1) against second[b0, b0 + i), or, backwards,
    // of the two stretches' ends: first[a0, a1) against second[b1 - i, b1).
    void LastColumn(size_t a0, size_t a1, size_t b0, size_t b1, bool backwards, std::vector<size_t>& distances) {
        const size_t n = a1 - a0, m = b1 - b0;
        m_columnIds.resize(n);
        for (size_t k = 0; k < n; ++k) m_columnIds[k] = m_firstIds[backwards ? a1 - 1 - k : a0 + k];
        // The distance changes along the row above the block: +1 a column along the top.
        m_horizontal.assign(n, 1);
        distances.resize(m + 1);
        size_t current = n;  // the distance at the block's top row
        distances[0] = current;
        for (size_t top = 0; top < m; top += 64) {
            const size_t rows = std::min<size_t>(64, m - top);
            for (size_t r = 0; r < rows; ++r) {
                const uint32_t id = m_secondIds[backwards ? b1 - 1 - top - r : b0 + top + r];
                if (id != kNoId) m_masks[id] |= uint64_t(1) << r;
            }
            uint64_t pv = ~uint64_t(0), mv = 0;  // the first column: every row one more than the one above
            const uint32_t* ids = m_columnIds.data();
            int8_t* horizontal = m_horizontal.data();
            for (size_t k = 0; k < n; ++k) {
                const uint64_t eq = ids[k] != kNoId ? m_masks[ids[k]] : 0;
                horizontal[k] = int8_t(Advance(pv, mv, eq, horizontal[k]));
            }
            for (size_t r = 0; r < rows; ++r) {
                current += (pv >> r) & 1;
                current -= (mv >> r) & 1;
                distances[top + r + 1] = current;
            }
            for (size_t r = 0; r < rows; ++r) {
                const uint32_t id = m_secondIds[backwards ? b1 - 1 - top - r : b0 + top + r];
                if (id != kNoId) m_masks[id] = 0;
            }
        }
    }

    void Solve(size_t a0, size_t a1, size_t b0, size_t b1, std::vector<AlignedColumn>& out) {
        const size_t n = a1 - a0, m = b1 - b0;
        if (n == 0) {
            for (size_t j = b0; j < b1; ++j) out.push_back({AlignedColumn::kInsertion, uint32_t(a0), uint32_t(j)});
            return;
        }
        if (m == 0) {
            for (size_t i = a0; i < a1; ++i) out.push_back({AlignedColumn::kDeletion, uint32_t(i), uint32_t(b0)});
            return;
        }
        if (n == 1 || (n + 1) * (m + 1) <= kBaseCells) {
            AlignPlainly(a0, a1, b0, b1, out);
            return;
        }
        const size_t mid = a0 + n / 2;
        LastColumn(a0, mid, b0, b1, false, m_forward);
        LastColumn(mid, a1, b0, b1, true, m_backward);
        size_t split = 0, best = SIZE_MAX;
        for (size_t s = 0; s <= m; ++s) {
            const size_t total = m_forward[s] + m_backward[m - s];
            if (total < best) best = total, split = s;
        }
        Solve(a0, mid, b0, b0 + split, out);
        Solve(mid, a1, b0 + split, b1, out);
    }

    AlignedColumn::Kind Pair(size_t i, size_t j) const {
        if (!CTextNormaliser::KeysMatch(m_first.keys[i], m_second.keys[j])) return AlignedColumn::kSubstitution;
        return m_first.chars[i] == m_second.chars[j] ? AlignedColumn::kEqual : AlignedColumn::kVariant;
    }

    // The full dynamic programme: fewest differences first, then the most
    // equal characters (a variant counting half), the walk back preferring a
    // pair of characters to a gap.
    void AlignPlainly(size_t a0, size_t a1, size_t b0, size_t b1, std::vector<AlignedColumn>& out) {
        enum Step : uint8_t { kDiagonal, kUp, kLeft };
        const size_t n = a1 - a0, m = b1 - b0;
        const int64_t edit = int64_t(2 * (n + m) + 1);  // outweighs every bonus of equal characters
        std::vector<int64_t> previous(m + 1), current(m + 1);
        m_steps.assign((n + 1) * (m + 1), kLeft);
        for (size_t j = 0; j <= m; ++j) previous[j] = int64_t(j) * edit;
        for (size_t i = 1; i <= n; ++i) {
            current[0] = int64_t(i) * edit;
            m_steps[i * (m + 1)] = kUp;
            for (size_t j = 1; j <= m; ++j) {
                const AlignedColumn::Kind kind = Pair(a0 + i - 1, b0 + j - 1);
                const int64_t cost = kind == AlignedColumn::kEqual     ? -2
                                     : kind == AlignedColumn::kVariant ? -1
                                                                       : edit;
                int64_t score = previous[j - 1] + cost;
                uint8_t step = kDiagonal;
                if (previous[j] + edit < score) score = previous[j] + edit, step = kUp;
                if (current[j - 1] + edit < score) score = current[j - 1] + edit, step = kLeft;
                current[j] = score;
                m_steps[i * (m + 1) + j] = step;
            }
            previous.swap(current);
        }
        const size_t begin = out.size();
        size_t i = n, j = m;
        while (i > 0 || j > 0) {
            const uint8_t step = m_steps[i * (m + 1) + j];
            if (step == kDiagonal) {
                out.push_back({Pair(a0 + i - 1, b0 + j - 1), uint32_t(a0 + i - 1), uint32_t(b0 + j - 1)});
                --i, --j;
            } else if (step == kUp) {
                out.push_back({AlignedColumn::kDeletion, uint32_t(a0 + i - 1), uint32_t(b0 + j)});
                --i;
            } else {
                out.push_back({AlignedColumn::kInsertion, uint32_t(a0 + i), uint32_t(b0 + j - 1)});
                --j;
            }
        }
        std::reverse(out.begin() + ptrdiff_t(begin), out.end());
    }

    // Each stretch of differing columns that holds characters of both texts
    // is aligned again by the plain programme, which keeps its number of
    // differences (the stretch is part of a path with the fewest) and may
    // find equal characters in it.
    void Tidy(std::vector<AlignedColumn>& columns) {
        const auto differs = [](const AlignedColumn& c) {
            return c.kind != AlignedColumn::kEqual && c.kind != AlignedColumn::kVariant;
        };
        std::vector<AlignedColumn> tidied;
        tidied.reserve(columns.size());
        for (size_t c = 0; c < columns.size();) {
            if (!differs(columns[c])) {
                tidied.push_back(columns[c++]);
                continue;
            }
            size_t end = c;
            size_t firstCount = 0, secondCount = 0;
            while (end < columns.size() && differs(columns[end])) {
                if (columns[end].kind != AlignedColumn::kInsertion) ++firstCount;
                if (columns[end].kind != AlignedColumn::kDeletion) ++secondCount;
                ++end;
            }
            const size_t a0 = columns[c].first, b0 = columns[c].second;
            if (firstCount > 0 && secondCount > 0 && (firstCount + 1) * (secondCount + 1) <= kTidyCells)
                AlignPlainly(a0, a0 + firstCount, b0, b0 + secondCount, tidied);
            else
                tidied.insert(tidied.end(), columns.begin() + ptrdiff_t(c), columns.begin() + ptrdiff_t(end));
            c = end;
        }
        columns = std::move(tidied);
    }

    const AlignSpan& m_first;
    const AlignSpan& m_second;
    std::vector<uint32_t> m_firstIds;
    std::vector<uint32_t> m_secondIds;
    std::vector<uint64_t> m_masks;        // by id: the rows of the current block holding it
    std::vector<uint32_t> m_columnIds;    // the first text's stretch in the order it is read
    std::vector<int8_t> m_horizontal;     // by column: the change of distance along a block's bottom row
    std::vector<size_t> m_forward;
    std::vector<size_t> m_backward;
    std::vector<uint8_t> m_steps;
};

}  // namespace

CGlobalAligner::Result CGlobalAligner::Align(const AlignSpan& first, const AlignSpan& second) {
    return CAlignment(first, second).Align();
}

size_t CGlobalAligner::Distance(const AlignSpan& first, const AlignSpan& second) {
    return CAlignment(first, second).Distance();
}
