/*
 * Counts, for each book within a range, how many result entries fall on its pages and their summed
 * hits. The results are copied into (page, hits) pairs and sorted once. Each book then
 * binary-searches for its first page and scans forward while it still covers the page. Books are
 * visited in the outline's child order, and a book with no entries is left out.
 */
#include "panel/model/booktotals.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr int kBookLevel = 2;

void CollectBooks(const ContentsNodeTag* node, std::vector<const ContentsNodeTag*>& books) {
    if (node->level == kBookLevel) {
        books.push_back(node);
        return;
    }
    // Nothing deeper than a book can hold a book, so those branches are not searched.
    if (node->level > kBookLevel) return;
    for (const auto& child : node->children) CollectBooks(child.get(), books);
}

// The range's books: its own, or those below it.
std::vector<const ContentsNodeTag*> BooksOf(const ContentsNodeTag* range) {
    while (range->level > kBookLevel && range->parent) range = range->parent;
    std::vector<const ContentsNodeTag*> books;
    // After the climb, a volume or deeper range stands at its book, so only that one book is
    // collected; a root or category collects every book beneath it.
    CollectBooks(range, books);
    return books;
}

}  // namespace

std::vector<CBookTotals::Book> CBookTotals::Count(const ContentsNodeTag* range,
                                                  std::span<const SearchNodeTag> results) {
    std::vector<Book> totals;
    if (!range) return totals;
    std::vector<std::pair<uint32_t, int>> pages;  // page, hits; ascending
    pages.reserve(results.size());
    for (const SearchNodeTag& entry : results) pages.emplace_back(uint32_t(entry.page), entry.hitCount);
    // Pairs sort by page, then by hits, so searching with INT_MIN finds a page's first entry
    // whatever its hits.
    std::sort(pages.begin(), pages.end());
    for (const ContentsNodeTag* book : BooksOf(range)) {
        // A book with no pages covers nothing.
        if (book->docNo < 1) continue;
        // The book covers pages docID - 1 to docID + docNo - 2.
        const auto first = std::lower_bound(pages.begin(), pages.end(), std::make_pair(uint32_t(book->docID - 1), INT_MIN));
        Book total{book->parent ? book->parent->name : std::u16string(), book->name, book, 0, 0};
        for (auto p = first; p != pages.end() && book->Covers(p->first); ++p) {
            ++total.pages;
            // Saturates instead of overflowing: at 2147483600 hits, adding 100 more gives INT_MAX.
            total.hits = p->second > INT_MAX - total.hits ? INT_MAX : total.hits + p->second;
        }
        if (total.pages) totals.push_back(std::move(total));
    }
    return totals;
}
