// CCollationSource: what the collation of editions asks of the search panel:
// the open collection (its pages, outline and variant table), the text and
// variant options the panel searches with now, and the reader's way to a page.
#pragma once

#include "docstore/renderscope.h"

class CSearchModel;

class CCollationSource {
public:
    // The entry of the tree's and the reader's menus that collates a book or volume.
    static constexpr const char* kCollateMenuText = "版本対照…";

    virtual ~CCollationSource() = default;

    // The collection open in the panel; its pages are read while a collation runs.
    virtual const CSearchModel& GetCollection() const = 0;
    // The part of the text the panel searches now, and whether variants count as one.
    virtual RenderScope GetTextScope() const = 0;
    virtual bool GetVariants() const = 0;
    // Shows printed page printedPage of volume record in the reader, as reading
    // from the table of contents does; the search range stays.
    virtual void ShowVolumePage(int record, int printedPage) = 0;
};
