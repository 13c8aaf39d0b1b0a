// The reading aids' side of the panel: a page shown by its number (go-to,
// bookmarks), the history of the pages shown with back and forward, and a
// search for a word the reader points at.
#include "panel/leftform.h"

#include <QLineEdit>
#include <QTabWidget>

void CLeftForm::RecordPageShown(int record, int printedPage, int page) {
    m_nShownPage = page;
    if (m_bReplaying) return;
    HistoryEntry entry;
    entry.page = page;
    entry.volume = record;
    entry.printedPage = printedPage;
    m_History.Visit(entry);
}

void CLeftForm::RecordHitPageShown(int page) {
    m_nShownPage = page;
    if (m_bReplaying) return;
    HistoryEntry entry;
    entry.kind = HistoryEntry::Kind::kHitPage;
    entry.page = page;
    entry.volume = m_pPages ? m_pPages->VolumeOf(page) : 0;
    entry.printedPage = m_pPages ? m_pPages->PrintedPageOf(page).value_or(0) : 0;
    entry.anchor = m_nCurrentHit;
    entry.keyword = m_Search.Keyword();
    entry.renderScope = m_nScopeCode;
    entry.variants = m_Search.SearchedOptions().variants;
    entry.ignorePunctuation = m_Search.SearchedOptions().ignorePunctuation;
    m_History.Visit(entry);
}

bool CLeftForm::ShowPage(int page) {
    if (!m_pPages) return false;
    const int record = m_pPages->VolumeOf(page);
    const std::optional<int> printed = m_pPages->PrintedPageOf(page);
    if (record == 0 || !printed) return false;
    ShowTocPage(record, 0, *printed);
    SetReadingPosition(record, *printed);
    ReportReadingState();
    return true;
}

void CLeftForm::GoBack() { ShowHistoryEntry(m_History.GoBack()); }

void CLeftForm::GoForward() { ShowHistoryEntry(m_History.GoForward()); }

// A page comes back as it was shown: a stored page at its reading position, a
// hit page marked for the search it was opened from (in the scope open now),
// at the hit it was left at. The keyword and options of the last search stay
// for the searches and pages to come.
void CLeftForm::ShowHistoryEntry(const HistoryEntry* entry) {
    if (!entry) return;
    m_bReplaying = true;
    if (entry->kind == HistoryEntry::Kind::kPage) {
        ShowTocPage(entry->volume, 0, entry->printedPage);
    } else {
        const std::u16string keyword = m_Search.Keyword();
        const CSearchModel::Options options = m_Search.SearchedOptions();
        CSearchModel::Options marked = options;
        marked.variants = entry->variants;
        marked.ignorePunctuation = entry->ignorePunctuation;
        m_Search.UseKeyword(entry->keyword, marked);
        OpenHitPage(entry->page, entry->anchor);
        m_Search.UseKeyword(keyword, options);
    }
    if (m_Toc.IsRecord(entry->volume)) SetReadingPosition(entry->volume, entry->printedPage);
    m_bReplaying = false;
    ReportReadingState();
}

void CLeftForm::SearchFor(const QString& keyword) {
    m_TabCtrl->setCurrentIndex(kSearchTab);
    m_KeywordBox->setText(keyword);
    OnSearch();
}
