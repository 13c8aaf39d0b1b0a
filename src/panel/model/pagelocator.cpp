/*
 * Places pages in the outline and finds pages by printed number or by leaf. RunOf turns a volume
 * record into a span of store pages. FindPrintedPage, FindLeaf and FirstLocatedPage search only
 * inside that span; the last two read margins through the cached CPageMargins.
 */
#include "panel/model/pagelocator.h"

#include <algorithm>
#include <cstdint>

#include "docstore/filelist.h"

namespace {

// Only A–Z are folded, so every other character, full-width letters included, compares as it is.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool EqualFolded(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

int CPageLocator::PageCount() const { return m_store.GetPageCount(); }

// A linear scan from record 1 returns the first volume-level record whose node covers page. A
// negative page returns 0 at once.
int CPageLocator::VolumeOf(int page) const {
    if (page < 0) return 0;
    for (int record = 1; record < m_toc.NodeCount(); ++record) {
        const TocRecord& entry = m_toc.Record(record);
        if (entry.level == CTocModel::kVolumeLevel && m_toc.Node(record)->Covers(uint32_t(page))) return record;
    }
    return 0;
}

std::optional<int> CPageLocator::PrintedPageOf(int page) const {
    std::string name;
    if (!m_store.GetRecordName(page, name)) return std::nullopt;
    return CFileList::PrintedPageOf(name);
}

void CPageLocator::RunOf(int volume, int& first, int& count) const {
    first = 0;
    count = 0;
    if (!m_toc.IsRecord(volume)) return;
    const TocRecord& entry = m_toc.Record(volume);
    // docID counts store pages from 1. A negative docNo counts as zero pages, and the end is
    // clipped to the store. Example: docID 5, docNo 3 and a store of 6 pages give start 4 and end
    // 6, so pages 4–5 and count 2.
    const int64_t start = int64_t(entry.docID) - 1;
    const int64_t end = std::min<int64_t>(start + std::max(entry.docNo, 0), m_store.GetPageCount());
    // A docID of 0 gives start -1, which yields an empty run.
    if (start < 0 || start >= end) return;
    first = int(start);
    count = int(end - start);
}

int CPageLocator::FindPrintedPage(int volume, int printedPage) const {
    int first = 0, count = 0;
    RunOf(volume, first, count);
    if (count == 0) return -1;
    int page = -1;
    // The store's search starts at first but can find a page past the volume. Such a page is
    // rejected.
    if (!m_store.FindPrintedPage(first, printedPage, page)) return -1;
    return page < first + count ? page : -1;
}

int CPageLocator::FindLeaf(int volume, std::u16string_view leaf) {
    int first = 0, count = 0;
    RunOf(volume, first, count);
    for (int page = first; page < first + count; ++page)
        if (!leaf.empty() && EqualFolded(MarginOf(page).leaf, leaf)) return page;
    return -1;
}

int CPageLocator::FirstLocatedPage(int volume) {
    int first = 0, count = 0;
    RunOf(volume, first, count);
    // At most kLocatedPageScan pages are read, fewer when the run is shorter.
    for (int page = first; page < first + std::min(count, kLocatedPageScan); ++page)
        if (!MarginOf(page).location.empty()) return page;
    return -1;
}

int CPageLocator::AncestorAt(int record, int level) const {
    // The walk starts at record itself, so a record already at level returns itself.
    for (const ContentsNodeTag* node = m_toc.Node(record); node; node = node->parent)
        if (node->level == level) return node->record;
    return 0;
}
