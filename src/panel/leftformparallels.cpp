// The parallel passages' side of the panel: the search in a collection as the
// panel stands (its folder, the scope, the variant option) and a parallel's
// page opened like a hit page, its stretch marked.
#include "panel/leftform.h"

#include <QCheckBox>

#include "panel/model/parallelpage.h"

CParallelJob::Request CLeftForm::MakeParallelRequest(int collection) const {
    CParallelJob::Request request;
    if (collection >= 0 && size_t(collection) < m_Library.CollectionCount())
        request.folder = m_Library.Collection(size_t(collection)).Folder();
    request.scope = &m_Library.Scope();
    request.options.useVariants = m_VariantCheck->isChecked();
    return request;
}

void CLeftForm::OpenParallel(int collection, const ParallelPlace& place, RenderScope scope) {
    if (place.characters.empty() || collection < 0 || size_t(collection) >= m_Library.CollectionCount()) return;
    if (!m_Library.UseIndex(size_t(collection))) return;
    const int page = place.firstPage;
    std::string html;
    int anchors = 0;
    try {
        anchors = CParallelPage::Render(Index(collection).GetFileList(), scope, place, page, html);
    } catch (const std::exception&) {  // the content file cannot be read: the reader keeps its page
        return;
    }
    if (!ShowHitPageFile(collection, page, html, anchors, 0)) return;
    m_nShownPage = page;
    const int record = place.volume ? place.volume->record : 0;
    const CTocModel& toc = GetTableOfContents(collection);
    if (toc.IsRecord(record) && toc.Node(record)->Covers(uint32_t(page))) {
        const LibraryPlace volume{collection, record};
        SetReadingPosition(volume, place.firstPageInVolume);
        // The history keeps it as the page itself: going back to it shows it
        // unmarked, as no search of the panel marks it.
        RecordPageShown(volume, place.firstPageInVolume, page);
    }
    ReportReadingState();
}
