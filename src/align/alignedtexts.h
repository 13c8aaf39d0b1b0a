// CAlignedTexts: an alignment written out for a reader: the two aligned
// stretches column by column (a gap shown as "－"), and their differences,
// each a run of neighbouring columns of one kind (a substitution, a variant,
// a deletion from or an insertion into the first text). Owns copies of the
// two stretches, so it outlives the texts it was made from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "align/alignment.h"

class CAlignedTexts {
public:
    // Shown in an aligned row where the other text has a character and this one none.
    static constexpr char32_t kGapMark = U'\uFF0D';  // －
    // Set around a difference in the marked rows.
    static constexpr char32_t kDifferenceOpen = U'【';
    static constexpr char32_t kDifferenceClose = U'】';

    struct Difference {
        AlignedColumn::Kind kind;
        size_t firstColumn = 0;  // the columns [firstColumn, endColumn) of the alignment
        size_t endColumn = 0;
        std::u32string first;    // its characters in each text; empty on the side of a gap
        std::u32string second;
    };

    CAlignedTexts() = default;
    // alignment of first against second (whole texts its offsets count in).
    CAlignedTexts(const Alignment& alignment, std::u32string_view first, std::u32string_view second);

    const std::vector<AlignedColumn::Kind>& Kinds() const { return m_kinds; }
    // The aligned rows: one character per column, kGapMark facing a gap.
    const std::u32string& FirstRow() const { return m_firstRow; }
    const std::u32string& SecondRow() const { return m_secondRow; }
    const std::vector<Difference>& Differences() const { return m_differences; }

    // The rows with every difference set in 【】 (both rows alike, so they
    // still line up): legible in a terminal and a spreadsheet without colour.
    std::u32string MarkedFirstRow() const { return Marked(m_firstRow); }
    std::u32string MarkedSecondRow() const { return Marked(m_secondRow); }
    // The differences in one line, separated by spaces: 說→悅 (substitution),
    // 巳≈已 (variant), 則→－ (deletion), －→也 (insertion).
    std::u32string DifferenceList() const;
    // The name of a kind in the command line's JSON.
    static const char* KindName(AlignedColumn::Kind kind);

private:
    std::u32string Marked(const std::u32string& row) const;

    std::vector<AlignedColumn::Kind> m_kinds;
    std::u32string m_firstRow;
    std::u32string m_secondRow;
    std::vector<Difference> m_differences;
};
