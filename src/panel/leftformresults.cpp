// The results list: the rows of one list page, "<", ">" and the page box, and
// the opening of a row's page with the keyword marked.
#include "panel/leftform.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>

#include "panel/sortlistctrl.h"
#include "panel/tooltipresourcebutton.h"

void CLeftForm::ShowResultPage() {
    if (m_Pager.Page() < 1) return;
    m_ResultList->clear();
    UpdatePager();
    const size_t first = m_Pager.FirstEntry();
    for (size_t i = first; i < first + m_Pager.RowCount(); ++i) {
        const SearchNodeTag& entry = m_Results[i];
        QStringList texts;
        if (m_Library.IsLibrary()) texts << CollectionName(entry.collection);
        texts << QString::fromStdU16String(entry.category) << QString::fromStdU16String(entry.bookName)
              << QString::fromStdU16String(entry.volumeName) << QString::number(entry.pageInVolume);
        m_ResultList->AddRow(texts, entry.page, entry.collection);
    }
}

void CLeftForm::SortResultsInTextOrder() {
    if (m_Results.empty()) return;
    m_Library.SortInTextOrder();
    m_Pager.Reset(m_Results.size());
    ShowResultPage();
    if (m_Services.searchFinished) m_Services.searchFinished();  // the research tools follow the new order
}

void CLeftForm::UpdatePager() {
    const bool several = m_Pager.PageCount() > 1;
    m_PrevButton->setEnabled(several && !m_Pager.IsFirstPage());
    m_NextButton->setEnabled(several && !m_Pager.IsLastPage());
    m_PageEdit->setEnabled(true);
    m_PageEdit->setText(QString::number(m_Pager.Page()));
    m_PageEdit->setReadOnly(!several);
    m_PageEdit->selectAll();
    m_PageCountLabel->setText(QString::fromStdString(m_Pager.CountLabel()));
}

void CLeftForm::OnPrevListPage() {
    if (m_Pager.Prev()) ShowResultPage();
}

void CLeftForm::OnNextListPage() {
    if (m_Pager.Next()) ShowResultPage();
}

void CLeftForm::GoToListPage() {
    switch (m_Pager.GoToPage(m_PageEdit->text().toStdU16String())) {
    case CListPager::GoTo::kRejected:
        m_PageEdit->setText(QString::number(m_Pager.Page()));
        m_PageEdit->selectAll();
        break;
    case CListPager::GoTo::kMoved:
        ShowResultPage();
        break;
    case CListPager::GoTo::kUnchanged:
        break;
    }
}

void CLeftForm::OnResultItemChanged() {
    const QList<QTreeWidgetItem*> selected = m_ResultList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = m_ResultList->indexOfTopLevelItem(selected.first());
    OpenHitPage(m_ResultList->ItemCollection(row), m_ResultList->ItemData(row), 0);
}

void CLeftForm::OpenHit(int collection, int page, int anchor) { OpenHitPage(collection, page, anchor); }

void CLeftForm::OpenHitPage(int collection, int page, int anchor) {
    std::string html;
    int anchors = 0;
    try {
        anchors = m_Library.RenderHitPage(size_t(collection), page, html);
    } catch (const std::exception&) {  // the content file cannot be read: the reader keeps its page
        return;
    }
    if (!ShowHitPageFile(collection, page, html, anchors, anchor)) return;
    ReadOnFrom(collection, page);
    RecordHitPageShown(collection, page);
    ReportReadingState();
}

bool CLeftForm::ShowHitPageFile(int collection, int page, const std::string& html, int anchors, int anchor) {
    // A readable page always renders to the hit-page template; nothing at all
    // means the store could not give the page, and the reader keeps its page.
    if (html.empty()) return false;
    const QString file = m_bAltFile ? m_strHitFile1 : m_strHitFile2;
    if (!WritePageFile(file, html)) return false;
    m_nHitCount = anchors;
    m_nCurrentHit = anchor >= 0 && anchor < anchors ? anchor : 0;
    m_strResultFile = file;
    m_Services.pReader->ShowHitPage(HitAddress(m_nCurrentHit), TextCellOf(collection, page));
    m_bHitPageShown = true;
    m_bAltFile = !m_bAltFile;
    return true;
}

QString CLeftForm::HitAddress(int hit) const { return m_strResultFile + QString::asprintf("#%04d", hit); }

int CLeftForm::TextCellOf(int collection, int page) {
    std::string name;
    return Index(collection).GetFileList().GetRecordName(page, name) ? CFileList::PageParity(name) : 0;
}

// The page and volume steps go on from the result opened: its volume and page
// become the reading position. The tree's selection and the range stay.
void CLeftForm::ReadOnFrom(int collection, int page) {
    const auto entry = std::find_if(m_Results.begin(), m_Results.end(), [&](const SearchNodeTag& result) {
        return result.page == page && result.collection == collection;
    });
    if (entry == m_Results.end() || !Toc(collection).IsRecord(entry->volumeRecord)) return;
    SetReadingPosition({collection, entry->volumeRecord}, entry->pageInVolume);
}
