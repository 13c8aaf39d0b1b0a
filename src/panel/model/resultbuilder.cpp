/*
 * Turns an index's parallel lists of hit pages and hit counts into result entries for an outline
 * range. Pages the range covers are kept, each is mapped to its volume and printed page, and the
 * entries are sorted by printed page and then named by category, book and volume. Outline levels
 * are read as 1 for a category, 2 for a book and 3 for a volume, and hit totals stop at INT_MAX.
 */
#include "panel/model/resultbuilder.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

const ContentsNodeTag* FirstChildCovering(const ContentsNodeTag& node, uint32_t page) {
    return node.FirstChildCovering(page);
}

std::u16string NameOf(const ContentsNodeTag* node) { return node ? node->name : std::u16string(); }

// The first grandchild covering page, the children and theirs in order.
const ContentsNodeTag* FirstVolumeCovering(const ContentsNodeTag& range, uint32_t page) {
    // Books are scanned in child order, so the first volume that covers page wins even if a later
    // book also covers it.
    for (const auto& book : range.children)
        if (const ContentsNodeTag* volume = FirstChildCovering(*book, page)) return volume;
    return nullptr;
}

}  // namespace

int CResultBuilder::BuildCollectionResults(const ContentsNodeTag* root, const std::vector<uint32_t>& pages,
                                           const std::vector<uint32_t>& counts, std::vector<SearchNodeTag>& results) {
    results.clear();
    if (!root) return 0;
    int total = 0;
    std::vector<SearchNodeTag> part;
    for (const auto& category : root->children) {
        // Only level-1 children of the root are taken as categories; others are skipped.
        if (category->level != 1) continue;
        const int hits = BuildResults(category.get(), pages, counts, part);
        // Checking hits against INT_MAX - total keeps the sum from overflowing; for example, total
        // INT_MAX-3 with 10 hits gives INT_MAX.
        total = hits > INT_MAX - total ? INT_MAX : total + hits;
        // BuildResults clears part on each call, so each category's entries are appended after the
        // previous category's, in child order.
        results.insert(results.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return total;
}

int CResultBuilder::BuildResults(const ContentsNodeTag* range, const std::vector<uint32_t>& pages,
                                 const std::vector<uint32_t>& counts, std::vector<SearchNodeTag>& results) {
    results.clear();
    // Hit counts past INT_MAX (only a corrupt index yields them) stop there.
    int64_t total = 0;
    if (!range) return 0;
    // The pages the range covers are put in order by their printed pages
    // first, as small records, and only then made entries with their names.
    struct Found {
        uint32_t pageInVolume;  // the sort key, unsigned
        uint32_t page;
        int hitCount;
        const ContentsNodeTag* volume;
    };
    std::vector<Found> found;
    // Only indices present in both lists are read; the tail of the longer list is ignored.
    const size_t n = std::min(pages.size(), counts.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pages[i];
        if (!range->Covers(p)) continue;
        const ContentsNodeTag* volume = FindVolumeNode(p, range);
        // The printed page is the store page plus curFileName plus one, minus the volume's docID;
        // for example, docID 100, curFileName 3 and page 105 give 9. A page without a volume gets
        // 0.
        const uint32_t pageInVolume = volume ? p + volume->curFileName + 1 - uint32_t(volume->docID) : 0;
        const int hits = int(std::min<uint32_t>(counts[i], INT_MAX));
        total = std::min<int64_t>(total + hits, INT_MAX);
        found.push_back({pageInVolume, p, hits, volume});
    }
    // A stable sort keeps list order among pages that share a printed page, such as pages of
    // different volumes.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.pageInVolume < b.pageInVolume; });
    const std::u16string category = GetCategoryName(range);
    results.reserve(found.size());
    for (const Found& f : found) {
        SearchNodeTag& entry = results.emplace_back();
        entry.category = category;
        entry.bookName = GetBookName(f.page, range);
        if (f.volume) {
            entry.volumeName = f.volume->name;
            entry.pageInVolume = int(f.pageInVolume);
            entry.volumeRecord = f.volume->record;
        }
        entry.page = int(f.page);
        entry.hitCount = f.hitCount;
    }
    return int(total);
}

std::u16string CResultBuilder::GetCategoryName(const ContentsNodeTag* range) {
    if (!range) return {};
    if (range->level == 1) return range->name;
    if (range->level == 2) return NameOf(range->parent);
    return range->parent ? NameOf(range->parent->parent) : std::u16string();
}

std::u16string CResultBuilder::GetBookName(uint32_t page, const ContentsNodeTag* range) {
    if (!range) return {};
    switch (range->level) {
    case 1: return NameOf(FirstChildCovering(*range, page));
    case 2: return range->name;
    case 3: return NameOf(range->parent);
    default: return {};
    }
}

const ContentsNodeTag* CResultBuilder::FindVolumeNode(uint32_t page, const ContentsNodeTag* range) {
    if (!range) return nullptr;
    // At level 1 the volume is a grandchild, and level 2 searches its own children; any deeper
    // range is taken as the volume itself.
    if (range->level == 1) {
        // Ordered books hold their volumes inside their runs: only the book
        // that covers page can hold its volume.
        if (range->orderedChildren) {
            const ContentsNodeTag* book = FirstChildCovering(*range, page);
            return book ? FirstChildCovering(*book, page) : nullptr;
        }
        return FirstVolumeCovering(*range, page);
    }
    if (range->level == 2) return FirstChildCovering(*range, page);
    return range;
}
