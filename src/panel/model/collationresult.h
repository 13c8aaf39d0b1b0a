// What a collation of two editions finds: per pair of volumes its lengths and
// distance (and, when kept, the two texts and their aligned columns), every
// difference with its readings, a few characters around it and its place in
// both editions, and the totals. The outline nodes named belong to the
// collections collated and must outlive the result.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "align/alignment.h"
#include "panel/model/pagealigntexts.h"

struct ContentsNodeTag;

// Where a reading stands in one edition: its first character, or for an empty
// reading the character after it (the last one at a volume's end).
struct CollationPlace {
    const ContentsNodeTag* volume = nullptr;  // null where the edition has no volume here
    int page = -1;                            // page of the store; -1: none
    int printedPage = 0;                      // 0 when the page carries none
    std::u16string leaf;                      // the edition's leaf label ("2a"); empty when none
    uint32_t position = 0;                    // in the scope's text of the page, as the index counts
};

struct CollatedDifference {
    // kVariant, kSubstitution, kInsertion (an addition of the second edition)
    // or kDeletion (an omission of the second edition).
    AlignedColumn::Kind kind = AlignedColumn::kSubstitution;
    size_t pair = 0;         // the pair of volumes it lies in
    size_t firstColumn = 0;  // its columns in the pair's alignment
    size_t endColumn = 0;
    std::u32string first;    // the readings; empty on the side of a gap
    std::u32string second;
    std::u32string before;   // up to CCollation::kContext characters of the first edition either side
    std::u32string after;    // (of the second where the first has no volume)
    CollationPlace placeFirst;
    CollationPlace placeSecond;

    // The characters this difference adds to the distance.
    size_t Distance() const {
        return kind == AlignedColumn::kVariant ? 0 : endColumn - firstColumn;
    }
};

// One edition's run of a pair as the collation view shows it: the normalised
// text, the page of each character, and each page's printed number and leaf.
struct CollatedRun {
    PageRunText run;
    std::vector<int> printedPages;     // by page - run.firstPage
    std::vector<std::u16string> leaves;

    bool Empty() const { return run.text.Size() == 0; }
};

struct CollatedPair {
    const ContentsNodeTag* first = nullptr;   // null: the second edition's volume has no partner
    const ContentsNodeTag* second = nullptr;  // null: the first edition's volume has no partner
    size_t firstLength = 0;                   // characters compared
    size_t secondLength = 0;
    size_t distance = 0;
    size_t firstDifference = 0;               // its differences in the result: [firstDifference, endDifference)
    size_t endDifference = 0;
    // Kept only when the options ask (the window shows them):
    std::vector<AlignedColumn> columns;
    CollatedRun firstRun;
    CollatedRun secondRun;
};

struct CollationSummary {
    size_t firstLength = 0;  // characters compared in each edition
    size_t secondLength = 0;
    size_t distance = 0;     // characters that differ: substitutions, additions and omissions
    size_t pairs = 0;        // pairs of volumes, those with a volume on one side only among them
    std::array<size_t, 5> differences{};  // by AlignedColumn::Kind: the differences of each class
    std::array<size_t, 5> characters{};   // the columns of each class
    size_t unreadablePages = 0;           // pages that could not be read, compared as empty
};

struct CollationResult {
    enum class Status {
        kOk,
        kCancelled,
        kMismatched,  // not two volumes, nor two books
    };
    Status status = Status::kOk;
    CollationSummary summary;
    std::vector<CollatedPair> pairs;
    std::vector<CollatedDifference> differences;
};
