// ContentsNodeTag: one entry of the table-of-contents outline (category, book
// or volume) with the run of pages it covers. A node owns its children; the
// root owns the whole outline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct ContentsNodeTag {
    std::u16string name;
    int32_t level = 0;  // 0 root, 1 category, 2 book, 3 volume
    int32_t docID = 0;  // page number of the run's first page + 1
    int32_t docNo = 0;  // pages in the run
    uint16_t curFileName = 0;  // printed page number of the run's first page
    int record = 0;     // record index in the table (0 for the root)
    ContentsNodeTag* parent = nullptr;
    ContentsNodeTag* prevVolume = nullptr;  // the volume loaded just before, under the same parent
    ContentsNodeTag* nextVolume = nullptr;
    std::vector<std::unique_ptr<ContentsNodeTag>> children;
    // Below this node every node's children have runs that are not empty, lie
    // inside their parent's run (any run for the root's) and ascend without
    // overlap, as the builder writes them: at most one child covers a page,
    // and a grandchild only inside its parent. Set by the table of contents
    // when loaded.
    bool orderedChildren = false;

    // docID <= page + 1 <= docID + docNo - 1, compared unsigned.
    bool Covers(uint32_t page) const {
        return uint32_t(docID) <= page + 1 && page + 1 <= uint32_t(docID) + uint32_t(docNo) - 1;
    }

    // The first child, in child order, that covers page; null when none does.
    // Ordered children are searched by halves, the others one by one.
    const ContentsNodeTag* FirstChildCovering(uint32_t page) const {
        if (orderedChildren) {
            auto after = std::upper_bound(children.begin(), children.end(), page + 1,
                                          [](uint32_t target, const auto& child) { return target < uint32_t(child->docID); });
            if (after == children.begin()) return nullptr;
            const ContentsNodeTag* child = std::prev(after)->get();
            return child->Covers(page) ? child : nullptr;
        }
        for (const auto& child : children)
            if (child->Covers(page)) return child.get();
        return nullptr;
    }
};
