// CCollation: two editions of a text compared character by character: two
// volumes, or two books volume by volume with their volumes paired by juan
// (CJuanPairing). Each pair is read as two runs in one scope with
// punctuation, white space and line breaks dropped (CPageAlignTexts), aligned
// whole with the fewest differing characters (CGlobalAligner, exact), and
// its differences (CCollationDifferences) are placed in both editions. A book
// is collated a pair at a time: besides the differences found, memory holds
// one pair's texts and alignment, unless the caller keeps every pair's for a view.
//
// The stores and outline nodes collated must outlive the result and stay
// open; the two editions may lie in different stores.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "align/variantclasses.h"
#include "docstore/renderscope.h"
#include "panel/model/collationresult.h"

class CFileList;
struct ContentsNodeTag;

class CCollation {
public:
    // Characters of context either side of a difference.
    static constexpr size_t kContext = 5;

    // One edition: a volume or a book of a store's outline.
    struct Edition {
        const CFileList* store = nullptr;
        const ContentsNodeTag* node = nullptr;
    };

    struct Options {
        RenderScope scope = RenderScope::kAll;  // the text compared: all, the main text or the notes
        bool useVariants = true;                // members of one variant group are variants, not substitutions
        bool keepPairs = false;                 // keep each pair's texts and columns (CollatedPair)
        // Told after each pair (done of total pairs); returning false cancels.
        std::function<bool(size_t done, size_t total)> progress;
    };

    // variantGroups: the variant table's groups in table order (CIndex::GetVariantGroups).
    explicit CCollation(const std::vector<std::vector<uint32_t>>& variantGroups) : m_variants(variantGroups) {}

    CollationResult Collate(const Edition& first, const Edition& second, const Options& options) const;

private:
    CVariantClasses m_variants;
};
