// The parallel passages' side of the panel: the search as the panel stands
// (collection, scope, variant option) and a parallel's page opened like a hit
// page, its stretch marked.
#include "panel/leftform.h"

#include <QCheckBox>

#include "panel/model/parallelpage.h"

CParallelJob::Request CLeftForm::MakeParallelRequest() const {
    CParallelJob::Request request;
    request.folder = m_Search.Folder();
    request.scope = &m_Search.Scope();
    request.options.useVariants = m_VariantCheck->isChecked();
    return request;
}

void CLeftForm::OpenParallel(const ParallelPlace& place, RenderScope scope) {
    if (place.characters.empty()) return;
    const int page = place.firstPage;
    std::string html;
    int anchors = 0;
    try {
        anchors = CParallelPage::Render(m_Index.GetFileList(), scope, place, page, html);
    } catch (const std::exception&) {  // the content file cannot be read: the reader keeps its page
        return;
    }
    if (!ShowHitPageFile(page, html, anchors, 0)) return;
    m_nShownPage = page;
    const int record = place.volume ? place.volume->record : 0;
    if (m_Toc.IsRecord(record) && m_Toc.Node(record)->Covers(uint32_t(page))) {
        SetReadingPosition(record, place.firstPageInVolume);
        // The history keeps it as the page itself: going back to it shows it
        // unmarked, as no search of the panel marks it.
        RecordPageShown(record, place.firstPageInVolume, page);
    }
    ReportReadingState();
}
