// Reading navigation: page by page within the volume read, volume by volume
// in record order and on through the collections of a library (the tree's
// selection moves to its neighbour entry, whose selection handling has the
// last word), hit by hit within the result page
// opened last, and the page where the toolbar's slider was let go.
#include "panel/leftform.h"

#include <QTreeWidget>

bool CLeftForm::CanStep(Step step) const {
    const CTocModel& toc = GetTableOfContents(m_nCurCollection);
    const bool reading = toc.IsRecord(m_nCurNode);
    // Finding a volume in the next collections reads their tables of contents,
    // once; a rule asked at any time tells nothing (the step itself will).
    CLibraryModel& library = const_cast<CLibraryModel&>(m_Library);
    switch (step) {
    case Step::kPrevPage: return toc.HasPageBefore(m_nCurNode, m_nCurPage);
    case Step::kNextPage: return toc.HasPageAfter(m_nCurNode, m_nCurPage);
    case Step::kPrevVolume: return reading && library.PreviousVolume({m_nCurCollection, m_nCurNode}, false).has_value();
    case Step::kNextVolume: return reading && library.NextVolume({m_nCurCollection, m_nCurNode}, false).has_value();
    // The hit steps move within the result page while the reader shows it.
    case Step::kPrevHit: return m_bHitPageShown && m_nCurrentHit - 1 >= 0;
    case Step::kNextHit: return m_bHitPageShown && m_nCurrentHit + 1 < m_nHitCount;
    }
    return false;
}

// The volume steps tell the user when there is nowhere to go; the other steps
// have no such message and do nothing then.
void CLeftForm::RunStep(Step step) {
    switch (step) {
    case Step::kPrevVolume: OnPrevVolume(); return;
    case Step::kNextVolume: OnNextVolume(); return;
    default: break;
    }
    if (!CanStep(step)) return;
    switch (step) {
    case Step::kPrevPage: OnPrevPage(); break;
    case Step::kNextPage: OnNextPage(); break;
    case Step::kPrevHit: OnPrevHit(); break;
    case Step::kNextHit: OnNextHit(); break;
    default: break;
    }
}

void CLeftForm::OnPrevPage() {
    --m_nCurPage;
    ShowTocPage(m_nCurNode, 0, m_nCurPage);
    m_Services.pPageControls->SetSliderPos(m_nCurPage);
    ShowPageLabel();
    ReportReadingState();
}

void CLeftForm::OnNextPage() {
    ++m_nCurPage;
    ShowTocPage(m_nCurNode, 0, m_nCurPage);
    m_Services.pPageControls->SetSliderPos(m_nCurPage);
    ShowPageLabel();
    ReportReadingState();
}

void CLeftForm::OnNextVolume() {
    const std::optional<LibraryPlace> volume = m_Library.NextVolume({m_nCurCollection, m_nCurNode});
    if (!volume) {
        Message(kLastVolumeMessage);
        return;
    }
    SetVolume(*volume);
    QTreeWidgetItem* selected = OutlineItem(SelectedTreeItem());
    QTreeWidgetItem* next = NextSibling(selected);
    if (!next) next = FirstChild(NextSibling(OutlineParent(selected)));
    SelectTreeItem(next);
    ShowPageLabel();
    ReportReadingState();
}

void CLeftForm::OnPrevVolume() {
    const std::optional<LibraryPlace> volume = m_Library.PreviousVolume({m_nCurCollection, m_nCurNode});
    if (!volume) {
        Message(kFirstVolumeMessage);
        return;
    }
    SetVolume(*volume);
    QTreeWidgetItem* selected = OutlineItem(SelectedTreeItem());
    QTreeWidgetItem* prev = PrevSibling(selected);
    if (!prev) {
        prev = FirstChild(PrevSibling(OutlineParent(selected)));
        while (QTreeWidgetItem* later = NextSibling(prev)) prev = later;
    }
    SelectTreeItem(prev);
    ShowPageLabel();
    ReportReadingState();
}

void CLeftForm::OnPrevHit() {
    --m_nCurrentHit;
    m_Services.pReader->Navigate2(HitAddress(m_nCurrentHit));
    m_History.SetAnchor(m_nCurrentHit);
    ReportReadingState();
}

void CLeftForm::OnNextHit() {
    ++m_nCurrentHit;
    m_Services.pReader->Navigate2(HitAddress(m_nCurrentHit));
    m_History.SetAnchor(m_nCurrentHit);
    ReportReadingState();
}

void CLeftForm::OnSliderRelease(int printedPage) {
    if (m_nCurNode == 0) return;
    ShowTocPage(m_nCurNode, 0, printedPage);
    m_nCurPage = printedPage;
    ShowPageLabel();
    ReportReadingState();
}
