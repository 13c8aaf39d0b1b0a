// CPageMargins: what a page's margin says, the cell beside its text: the
// volume name, the printed page number and, for an edition's page, its leaf
// ("1a") with the leaf's location in its source ("KR3a0001_SBCK_001-1a").
// The one reader of the margin for citations, go-to, bookmarks, the exports'
// leaf column and the concordance; it reads a page from the store at most once
// while the store stays open, so a volume's leaves cost one read each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

class CFileList;

struct PageMargin {
    std::u16string volumeName;
    std::u16string printed;  // the page number as the margin writes it
    std::u16string leaf;     // empty: the page shows no leaf
    std::string location;    // empty: the leaf has no location
};

class CPageMargins {
public:
    // store must stay open (and unchanged) while the margins are read.
    explicit CPageMargins(const CFileList& store) : m_store(store) {}

    // The margin of page n; an empty margin when n cannot be read.
    const PageMargin& Of(int page);

    // The margin of a stored or hit page's HTML whose text stands in cell
    // textCell (0 the first, 1 the second; CFileList::PageParity): the other
    // cell, its parts separated by "<br>", tags dropped and entities read.
    static PageMargin Parse(std::string_view html, int textCell);
    // The margin of the margin cell's own text (as CFileList::SplitPage cuts it).
    static PageMargin FromCell(std::string_view cell);

private:
    static constexpr size_t kMaxCached = 1 << 16;

    const CFileList& m_store;
    std::unordered_map<int, PageMargin> m_cache;
};
