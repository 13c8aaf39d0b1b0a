/*
 * Keeps the shown places in a deque with a cursor, m_current. Visit overwrites the current entry
 * when SamePlace holds, or else cuts the entries ahead of it and appends. GoBack and GoForward
 * move the cursor one step.
 */
#include "panel/model/readinghistory.h"

bool HistoryEntry::SamePlace(const HistoryEntry& other) const {
    if (kind != other.kind || collection != other.collection || page != other.page) return false;
    if (kind == Kind::kPage) return volume == other.volume && printedPage == other.printedPage;
    return keyword == other.keyword && renderScope == other.renderScope && variants == other.variants &&
           ignorePunctuation == other.ignorePunctuation;
}

void CReadingHistory::Visit(const HistoryEntry& entry) {
    if (!m_entries.empty()) {
        if (m_entries[m_current].SamePlace(entry)) {
            m_entries[m_current] = entry;
            return;
        }
        // With five entries and m_current 2, entries 3 and 4 go before the new one is appended.
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(m_current) + 1, m_entries.end());
    }
    m_entries.push_back(entry);
    // Popping the front shifts every index down, so m_current is taken from the size afterwards.
    if (m_entries.size() > kMaxEntries) m_entries.pop_front();
    m_current = m_entries.size() - 1;
}

void CReadingHistory::SetAnchor(int anchor) {
    if (!m_entries.empty() && m_entries[m_current].kind == HistoryEntry::Kind::kHitPage)
        m_entries[m_current].anchor = anchor;
}

const HistoryEntry* CReadingHistory::GoBack() {
    if (!CanGoBack()) return nullptr;
    return &m_entries[--m_current];
}

const HistoryEntry* CReadingHistory::GoForward() {
    if (!CanGoForward()) return nullptr;
    return &m_entries[++m_current];
}
