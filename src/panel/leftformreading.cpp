// The reading aids' side of the panel: a page shown by its number (go-to,
// bookmarks), the history of the pages shown with back and forward, and a
// search for a word the reader points at.
#include "panel/leftform.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

CPageLocator* CLeftForm::PagesOf(int collection) {
    if (collection < 0 || size_t(collection) >= m_Library.CollectionCount()) return nullptr;
    if (m_Pages.size() < m_Library.CollectionCount()) m_Pages.resize(m_Library.CollectionCount());
    std::unique_ptr<CPageLocator>& pages = m_Pages[size_t(collection)];
    if (!pages && m_Library.UseCollection(size_t(collection)) && m_Library.Collection(size_t(collection)).TocLoaded())
        pages = std::make_unique<CPageLocator>(Toc(collection), Index(collection).GetFileList());
    return pages.get();
}

const std::vector<std::vector<uint32_t>>& CLeftForm::GetVariantGroups() const {
    static const std::vector<std::vector<uint32_t>> kNone;
    if (size_t(m_nCurCollection) >= m_Library.CollectionCount()) return kNone;
    const CLibraryCollection& collection = m_Library.Collection(size_t(m_nCurCollection));
    return collection.IndexState() == CLibraryCollection::State::kOpen ? collection.Model().Index().GetVariantGroups()
                                                                        : kNone;
}

// A single collection keeps its bookmarks under its folder; a library's
// collection under its own folder inside the library.
QString CLeftForm::GetCollectionFolder() const {
    if (!m_Library.IsLibrary() || size_t(m_nCurCollection) >= m_Library.CollectionCount())
        return m_Services.dataFolder;
    return QFile::decodeName(m_Library.Collection(size_t(m_nCurCollection)).Folder().string().c_str());
}

void CLeftForm::RecordPageShown(const LibraryPlace& volume, int printedPage, int page) {
    m_nShownPage = page;
    if (m_bReplaying) return;
    HistoryEntry entry;
    entry.collection = volume.collection;
    entry.page = page;
    entry.volume = volume.record;
    entry.printedPage = printedPage;
    m_History.Visit(entry);
}

void CLeftForm::RecordHitPageShown(int collection, int page) {
    m_nShownPage = page;
    if (m_bReplaying) return;
    CPageLocator* pages = PagesOf(collection);
    HistoryEntry entry;
    entry.kind = HistoryEntry::Kind::kHitPage;
    entry.collection = collection;
    entry.page = page;
    entry.volume = pages ? pages->VolumeOf(page) : 0;
    entry.printedPage = pages ? pages->PrintedPageOf(page).value_or(0) : 0;
    entry.anchor = m_nCurrentHit;
    entry.keyword = m_Library.Keyword();
    entry.renderScope = m_nScopeCode;
    entry.variants = m_Library.SearchedOptions().variants;
    entry.ignorePunctuation = m_Library.SearchedOptions().ignorePunctuation;
    m_History.Visit(entry);
}

// A page of the collection read.
bool CLeftForm::ShowPage(int page) {
    CPageLocator* pages = PagesOf(m_nCurCollection);
    if (!pages) return false;
    const int record = pages->VolumeOf(page);
    const std::optional<int> printed = pages->PrintedPageOf(page);
    if (record == 0 || !printed) return false;
    const LibraryPlace volume{m_nCurCollection, record};
    ShowPage(volume, 0, *printed);
    SetReadingPosition(volume, *printed);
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
    if (entry->collection < 0 || size_t(entry->collection) >= m_Library.CollectionCount()) return;
    m_bReplaying = true;
    const LibraryPlace volume{entry->collection, entry->volume};
    if (entry->kind == HistoryEntry::Kind::kPage) {
        ShowPage(volume, 0, entry->printedPage);
    } else {
        const size_t collection = size_t(entry->collection);
        const std::u16string keyword = m_Library.Keyword();
        const CLibraryModel::Options options = m_Library.SearchedOptions();
        CLibraryModel::Options marked = options;
        marked.variants = entry->variants;
        marked.ignorePunctuation = entry->ignorePunctuation;
        if (m_Library.UseIndex(collection)) {
            m_Library.UseKeyword(collection, entry->keyword, marked);
            OpenHitPage(entry->collection, entry->page, entry->anchor);
            m_Library.UseKeyword(collection, keyword, options);
        }
    }
    if (m_Library.UseToc(size_t(entry->collection), false) && Toc(entry->collection).IsRecord(entry->volume))
        SetReadingPosition(volume, entry->printedPage);
    m_bReplaying = false;
    ReportReadingState();
}

void CLeftForm::SearchFor(const QString& keyword) {
    m_TabCtrl->setCurrentIndex(kSearchTab);
    m_KeywordBox->setText(keyword);
    OnSearch();
}
