// ParallelPassage: one parallel the parallel-passage search found: its score,
// where it lies in the range searched, the stretch of the passage (or of the
// book) it answers, and the two stretches aligned with their differences.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "align/alignedtexts.h"
#include "index/wordplan.h"

struct ContentsNodeTag;

// One side's stretch in the collection: its volume and pages, and the place
// (page, position in the scope) of each of its characters.
struct ParallelPlace {
    const ContentsNodeTag* volume = nullptr;  // null for a passage given as text
    std::u16string category;
    std::u16string bookName;
    std::u16string volumeName;
    int firstPage = 0;  // pages of the store
    int lastPage = 0;
    int firstPageInVolume = 0;  // printed page numbers
    int lastPageInVolume = 0;
    std::u16string firstLeaf;  // leaf labels; empty where a page has none
    std::u16string lastLeaf;
    std::vector<PhrasePlace> characters;  // of the stretch, in text order
};

struct ParallelPassage {
    int score = 0;
    ParallelPlace place;       // the parallel
    ParallelPlace source;      // the book's stretch in a search of a book; no volume for a passage
    size_t sourceBegin = 0;    // the stretch answered: offsets in the normalised passage or book volume
    size_t sourceEnd = 0;
    CAlignedTexts texts;       // the source's stretch first, the parallel second
};
