// CPageAlignTexts: the pages of the document store as the parallel-passage
// search reads them: each page's text in one search scope, normalised for the
// alignment (the origin of each character is its position in the scope, as
// the index counts it), with its printed page number and leaf label. Pages
// read are kept until Clear; one object serves one thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "align/aligntext.h"
#include "align/textnormaliser.h"
#include "docstore/renderscope.h"

class CFileList;

struct PageAlignText {
    AlignText text;       // origins: positions in the scope
    int printedPage = 0;  // 0 when the record name carries none
    std::u16string leaf;  // the edition's leaf label ("2a"); empty when the page has none
    bool unreadable = false;
};

// Consecutive pages of one volume read as one text: the volume's run, or a stretch of it.
struct PageRunText {
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    AlignText text;                    // origins: positions in the scope, page by page
    std::vector<uint32_t> pageStarts;  // offset in text of each page's first character, by page - firstPage

    // The page the character at offset stands on.
    uint32_t PageAt(size_t offset) const;
    // The offset of the character at position on page; -1 when none stands there.
    ptrdiff_t OffsetOf(uint32_t page, uint32_t position) const;
};

class CPageAlignTexts {
public:
    // store must outlive the reader; normaliser too.
    CPageAlignTexts(const CFileList& store, RenderScope scope, const CTextNormaliser& normaliser)
        : m_store(store), m_scope(scope), m_normaliser(normaliser) {}

    // Page n, read on first use; a page that cannot be read is empty and marked unreadable.
    const PageAlignText& Page(uint32_t n);
    // Pages first to last, one after the other.
    PageRunText Run(uint32_t first, uint32_t last);
    // Pages that could not be read so far.
    size_t UnreadablePages() const { return m_unreadable; }
    void Clear() { m_pages.clear(); }

private:
    const CFileList& m_store;
    RenderScope m_scope;
    const CTextNormaliser& m_normaliser;
    std::unordered_map<uint32_t, PageAlignText> m_pages;
    size_t m_unreadable = 0;
};
