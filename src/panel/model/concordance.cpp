/*
 * Builds concordance lines lazily. FetchMore drains the pending queue, and when the queue is empty
 * it renders the next result entry's page through the renderer and queues one line per marked
 * span. Sequence numbers are handed out as lines are made, so sorting by kPosition restores result
 * order after either of the other sorts.
 */
#include "panel/model/concordance.h"

#include <algorithm>

#include "docstore/filelist.h"
#include "panel/model/hitpagetext.h"
#include "panel/model/pagemargin.h"

CConcordance::CConcordance(std::vector<SearchNodeTag> results, PageRenderer render, int context)
    : m_results(std::move(results)), m_render(std::move(render)), m_context(size_t(std::max(context, 0))) {}

size_t CConcordance::FetchMore(size_t count, std::vector<ConcordanceLine>& lines, size_t maxPages) {
    size_t appended = 0;
    size_t pagesRead = 0;
    while (appended < count && !AtEnd()) {
        if (m_pending.empty()) {
            // pagesRead counts only the pages loaded by this call. With maxPages 0 the call
            // returns at once when nothing is pending, but lines already pending are still handed
            // out without reading any page.
            if (pagesRead++ == maxPages) break;
            LoadNextPage();
            continue;
        }
        lines.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
        ++appended;
    }
    return appended;
}

void CConcordance::LoadNextPage() {
    const size_t resultIndex = m_nextResult++;
    const SearchNodeTag& entry = m_results[resultIndex];
    HitPage hitPage;
    m_render(entry, hitPage);
    // A page with no matches, including one the renderer could not read, yields no lines but still
    // counts as read, because m_nextResult has already moved past it.
    if (hitPage.marks.matches.empty()) return;
    const std::vector<HTMLNode> cells = CFileList::SplitPage(hitPage.html);
    // The marks' parity picks which split cell holds the text and which holds the margin with the
    // leaf: with parity 0 the text is cell 1 and the margin cell 2; otherwise the two are swapped.
    const std::u16string leaf = CPageMargins::FromCell(cells[hitPage.marks.parity == 0 ? 2 : 1].text).leaf;
    const CHitPageText text(cells[hitPage.marks.parity == 0 ? 1 : 2].text, hitPage.marks.matches);
    const std::u32string& plain = text.Text();
    for (const CHitPageText::Span& span : text.Spans()) {
        ConcordanceLine line;
        line.collection = entry.collection;
        line.category = entry.category;
        line.bookName = entry.bookName;
        line.volumeName = entry.volumeName;
        line.pageInVolume = entry.pageInVolume;
        line.leaf = leaf;
        line.page = entry.page;
        line.anchor = span.anchor;
        line.resultIndex = resultIndex;
        line.sequence = m_nextSequence++;
        // The start is clamped at 0, so with begin 3 and context 20 the left context is plain[0,
        // 3).
        const size_t leftStart = span.begin - std::min(span.begin, m_context);
        line.left = plain.substr(leftStart, span.begin - leftStart);
        line.match = plain.substr(span.begin, span.end - span.begin);
        // substr stops at the end of the text, so near the page's end right holds fewer than
        // m_context characters.
        line.right = plain.substr(span.end, m_context);
        m_pending.push_back(std::move(line));
    }
}

void CConcordance::Sort(std::vector<ConcordanceLine>& lines, SortOrder order) {
    switch (order) {
    case SortOrder::kPosition:
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ConcordanceLine& a, const ConcordanceLine& b) { return a.sequence < b.sequence; });
        break;
    case SortOrder::kLeft:
        std::stable_sort(lines.begin(), lines.end(), [](const ConcordanceLine& a, const ConcordanceLine& b) {
            // Comparing the reversed strings orders lines by the character nearest the match
            // first, then the one before it: left texts "xa" and "yb" compare as "ax" and "by".
            return std::lexicographical_compare(a.left.rbegin(), a.left.rend(), b.left.rbegin(), b.left.rend());
        });
        break;
    case SortOrder::kRight:
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ConcordanceLine& a, const ConcordanceLine& b) { return a.right < b.right; });
        break;
    }
}
