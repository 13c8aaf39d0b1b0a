// Alignment: one local alignment of a first text (a passage) against a second
// (a stretch of a volume): its score, the stretch of each text it covers and
// its columns, each a pair of characters or a character facing a gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AlignedColumn {
    enum Kind : uint8_t {
        kEqual,         // the same character
        kVariant,       // two members of one variant group
        kSubstitution,  // two different characters
        kDeletion,      // a character of the first text the second lacks
        kInsertion,     // a character of the second text the first lacks
    };
    Kind kind;
    // Offsets in the two texts; the side facing a gap holds the offset of the
    // character after the gap.
    uint32_t first;
    uint32_t second;
};

struct Alignment {
    int score = 0;  // 0: none
    size_t firstBegin = 0;
    size_t firstEnd = 0;
    size_t secondBegin = 0;
    size_t secondEnd = 0;
    std::vector<AlignedColumn> columns;

    bool Found() const { return score > 0; }
    // Moves every offset by the given amounts (an alignment of two stretches to one of their texts).
    void Shift(size_t first, size_t second) {
        firstBegin += first;
        firstEnd += first;
        secondBegin += second;
        secondEnd += second;
        for (AlignedColumn& column : columns) {
            column.first += uint32_t(first);
            column.second += uint32_t(second);
        }
    }
};
