// CPageLocator: where the outline places a page of the store, and the pages
// it names: the volume that holds a page, its printed page number and margin,
// and a volume's page by printed page number or by leaf. Citations, go-to and
// bookmarks find their pages through it. The outline and the store must
// outlive it and stay unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panel/model/pagemargin.h"
#include "panel/model/tocmodel.h"

class CFileList;

class CPageLocator {
public:
    CPageLocator(const CTocModel& toc, const CFileList& store) : m_toc(toc), m_store(store), m_margins(store) {}

    const CTocModel& Toc() const { return m_toc; }
    const CFileList& Store() const { return m_store; }
    int PageCount() const;

    // The record of the volume whose run holds page; 0 when none does.
    int VolumeOf(int page) const;
    // The printed page number the page's record name carries.
    std::optional<int> PrintedPageOf(int page) const;
    const PageMargin& MarginOf(int page) { return m_margins.Of(page); }

    // The page of volume's run with printed page printedPage; -1 when the run has none.
    int FindPrintedPage(int volume, int printedPage) const;
    // The first page of volume's run whose leaf is leaf (compared without
    // regard to ASCII case); -1 when none.
    int FindLeaf(int volume, std::u16string_view leaf);
    // The first page among the first kLocatedPageScan of volume's run whose
    // leaf has a location; -1 when none. (Text before an edition's first page
    // has pages of its own; a volume of no edition is not read to its end.)
    int FirstLocatedPage(int volume);
    static constexpr int kLocatedPageScan = 8;
    // The page numbers of volume's run: [first, first + count); count 0 when
    // the record covers no page of the store.
    void RunOf(int volume, int& first, int& count) const;

    // Record of the entry above record at level (2 the book, 1 the category); 0 when none.
    int AncestorAt(int record, int level) const;

private:
    const CTocModel& m_toc;
    const CFileList& m_store;
    CPageMargins m_margins;
};
