// CCollationSource: what the collation of editions asks of the search panel:
// a collection of the data open (its pages, outline and variant table; the
// editions collated stand in one collection), the text and variant options
// the panel searches with now, and the reader's way to a page.
#pragma once

#include "docstore/renderscope.h"

class CSearchModel;

class CCollationSource {
public:
    // The entry of the tree's and the reader's menus that collates a book or volume.
    static constexpr const char* kCollateMenuText = "版本対照…";

    virtual ~CCollationSource() = default;

    // A collection of the data open (by position; 0 for a single collection),
    // opened if it was not; its pages are read while a collation runs.
    virtual const CSearchModel& GetCollection(int collection) = 0;
    // The collection of the volume read.
    virtual int GetReadCollection() const = 0;
    // The part of the text the panel searches now, and whether variants count as one.
    virtual RenderScope GetTextScope() const = 0;
    virtual bool GetVariants() const = 0;
    // Shows printed page printedPage of volume record in the reader, as reading
    // from the table of contents does; the search range stays.
    virtual void ShowVolumePage(int collection, int record, int printedPage) = 0;
};
