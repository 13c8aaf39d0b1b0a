// CReadingHistory: the pages the reader showed, for "戻る" and "進む"
// (Alt+Left, Alt+Right): a page read from the table of contents with its
// volume and printed page, or a hit page with the search it was marked for
// and the hit shown. Showing a page after going back drops the pages ahead,
// as a browser does; the oldest entries go past kMaxEntries.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

struct HistoryEntry {
    enum class Kind { kPage, kHitPage };
    Kind kind = Kind::kPage;
    int collection = 0;    // of a library (0 for a single collection)
    int page = -1;         // in the collection's store
    int volume = 0;        // record of its volume; 0 when none holds it
    int printedPage = 0;
    // A hit page: its hit shown and what it was marked for.
    int anchor = 0;
    std::u16string keyword;
    int renderScope = 0;
    bool variants = true;
    bool ignorePunctuation = false;

    // The same page shown the same way (a hit page for the same search).
    bool SamePlace(const HistoryEntry& other) const;
};

class CReadingHistory {
public:
    static constexpr size_t kMaxEntries = 200;

    // entry was shown: it becomes the current entry, after the current one
    // (whose later entries go), or in its place when it is the same place.
    void Visit(const HistoryEntry& entry);
    // The hit shown on the current hit page moved to anchor.
    void SetAnchor(int anchor);

    bool CanGoBack() const { return m_current > 0; }
    bool CanGoForward() const { return m_current + 1 < m_entries.size(); }
    // The entry to show; null when there is none. It becomes the current one.
    const HistoryEntry* GoBack();
    const HistoryEntry* GoForward();
    const HistoryEntry* Current() const { return m_entries.empty() ? nullptr : &m_entries[m_current]; }
    size_t Size() const { return m_entries.size(); }

private:
    std::deque<HistoryEntry> m_entries;
    size_t m_current = 0;  // meaningful while there are entries
};
