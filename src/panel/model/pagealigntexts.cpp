/*
 * Builds the normalised texts the parallel-passage search compares. Page reads one page of the
 * store in the search scope, normalises each character it uses with the character's scope position
 * as its origin, and caches the result. Run joins a span of pages into one PageRunText and records
 * where each page starts, so that PageAt and OffsetOf can map between run offsets and (page,
 * position). The unreadable count survives Clear.
 */
#include "panel/model/pagealigntexts.h"

#include <algorithm>

#include "base/datafileerror.h"
#include "docstore/filelist.h"
#include "docstore/scopetext.h"
#include "panel/model/pagemargin.h"

// pageStarts rises, so upper_bound finds the first page that starts after offset, and the page
// before it holds offset. Example: firstPage 10 and pageStarts {0, 5, 9}; offset 6 gives index 2,
// so the page is 10 + 2 - 1 = 11. An empty page shares its start with the next page, so the offset
// falls on the later one.
uint32_t PageRunText::PageAt(size_t offset) const {
    const auto after = std::upper_bound(pageStarts.begin(), pageStarts.end(), offset);
    return firstPage + uint32_t(after - pageStarts.begin()) - 1;
}

// lower_bound searches only this page's slice of origins, which Page's loop appends in rising
// position order. The offset it returns counts from the start of the whole run.
ptrdiff_t PageRunText::OffsetOf(uint32_t page, uint32_t position) const {
    if (page < firstPage || page > lastPage) return -1;
    const size_t index = page - firstPage;
    const size_t begin = pageStarts[index];
    const size_t end = index + 1 < pageStarts.size() ? pageStarts[index + 1] : text.Size();
    const auto first = text.origins.begin() + ptrdiff_t(begin), last = text.origins.begin() + ptrdiff_t(end);
    const auto found = std::lower_bound(first, last, position);
    return found != last && *found == position ? found - text.origins.begin() : -1;
}

const PageAlignText& CPageAlignTexts::Page(uint32_t n) {
    // try_emplace inserts an empty entry only on the first call for n. Later calls return the
    // cached entry, so a page is read and counted at most once until Clear.
    const auto [found, isNew] = m_pages.try_emplace(n);
    PageAlignText& page = found->second;
    if (!isNew) return page;
    std::string name, content;
    try {
        if (!m_store.GetRecordName(int(n), name) || !m_store.ReadPage(int(n), content)) {
            page.unreadable = true;
        } else {
            const int parity = CFileList::PageParity(name);
            const CScopeText scopeText(content, parity, m_scope);
            for (size_t position = 0; position < scopeText.Size(); ++position) {
                const char32_t c = scopeText.At(position);
                // Unused characters are skipped, but position still advances, so origins keep the
                // scope's own counting.
                if (c == CScopeText::kUnused) continue;
                const std::optional<uint32_t> number =
                    c == CTextNormaliser::kNumberedChar ? scopeText.NumberAt(position) : std::nullopt;
                if (number)
                    m_normaliser.AppendNumbered(*number, uint32_t(position), page.text);
                else
                    m_normaliser.Append(c, uint32_t(position), page.text);
            }
            page.printedPage = CFileList::PrintedPageOf(name).value_or(0);
            page.leaf = CPageMargins::Parse(content, parity).leaf;  // as the margin shows it ("2a")
        }
    } catch (const CDataFileError&) {
        // Resetting drops any partly built text, so an unreadable page is always empty.
        page = PageAlignText();
        page.unreadable = true;
    }
    if (page.unreadable) ++m_unreadable;
    return page;
}

PageRunText CPageAlignTexts::Run(uint32_t first, uint32_t last) {
    PageRunText run;
    run.firstPage = first;
    run.lastPage = last;
    for (uint32_t n = first; n <= last; ++n) {
        // Each Page call may insert into m_pages. This reference is used before the next call, and
        // unordered_map references survive a rehash in any case.
        const AlignText& text = Page(n).text;
        // The start is recorded before the page is appended. An empty page therefore gets the same
        // start as the page after it.
        run.pageStarts.push_back(run.text.Size());
        run.text.chars += text.chars;
        run.text.keys.insert(run.text.keys.end(), text.keys.begin(), text.keys.end());
        run.text.origins.insert(run.text.origins.end(), text.origins.begin(), text.origins.end());
    }
    return run;
}
