/*
 * Lays out an Alignment as two parallel rows of characters and a list of runs of differences, then
 * writes them out for reading. The constructor makes one pass over the columns. It fills the kinds
 * and both rows and extends or starts a run at each column that is not equal. Marked and
 * DifferenceList only read what the constructor built.
 */
#include "align/alignedtexts.h"

CAlignedTexts::CAlignedTexts(const Alignment& alignment, std::u32string_view first, std::u32string_view second) {
    for (const AlignedColumn& column : alignment.columns) {
        const bool hasFirst = column.kind != AlignedColumn::kInsertion;
        const bool hasSecond = column.kind != AlignedColumn::kDeletion;
        // A column whose side is a gap, or whose offset falls past the given text, shows kGapMark.
        const char32_t a = hasFirst && column.first < first.size() ? first[column.first] : kGapMark;
        const char32_t b = hasSecond && column.second < second.size() ? second[column.second] : kGapMark;
        const size_t index = m_kinds.size();
        m_kinds.push_back(column.kind);
        m_firstRow.push_back(a);
        m_secondRow.push_back(b);
        if (column.kind == AlignedColumn::kEqual) continue;
        // A run grows only if it has the same kind and ended at this column. An equal column or a
        // change of kind starts a new run, so sub, sub, equal, sub gives [0,2) and [3,4).
        if (m_differences.empty() || m_differences.back().kind != column.kind ||
            m_differences.back().endColumn != index)
            m_differences.push_back({column.kind, index, index, {}, {}});
        Difference& difference = m_differences.back();
        difference.endColumn = index + 1;
        if (hasFirst) difference.first.push_back(a);
        if (hasSecond) difference.second.push_back(b);
    }
}

std::u32string CAlignedTexts::Marked(const std::u32string& row) const {
    std::u32string out;
    out.reserve(row.size() + 2 * m_differences.size());
    size_t next = 0;
    for (size_t column = 0; column < row.size(); ++column) {
        // Runs are ordered and disjoint, so one cursor serves. A one-column run opens and closes
        // in the same step.
        const bool opens = next < m_differences.size() && m_differences[next].firstColumn == column;
        if (opens) out.push_back(kDifferenceOpen);
        out.push_back(row[column]);
        if (next < m_differences.size() && m_differences[next].endColumn == column + 1) {
            out.push_back(kDifferenceClose);
            ++next;
        }
    }
    return out;
}

std::u32string CAlignedTexts::DifferenceList() const {
    std::u32string out;
    for (const Difference& difference : m_differences) {
        if (!out.empty()) out.push_back(U' ');
        // A deletion or insertion run has one side empty, shown as a single gap mark.
        out += difference.first.empty() ? std::u32string(1, kGapMark) : difference.first;
        out.push_back(difference.kind == AlignedColumn::kVariant ? U'≈' : U'→');
        out += difference.second.empty() ? std::u32string(1, kGapMark) : difference.second;
    }
    return out;
}

const char* CAlignedTexts::KindName(AlignedColumn::Kind kind) {
    switch (kind) {
    case AlignedColumn::kEqual: return "equal";
    case AlignedColumn::kVariant: return "variant";
    case AlignedColumn::kSubstitution: return "substitution";
    case AlignedColumn::kDeletion: return "deletion";
    case AlignedColumn::kInsertion: return "insertion";
    }
    return "";
}
