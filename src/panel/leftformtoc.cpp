// The table of contents: the tree of "目録" with its top nodes, the search
// range it selects, the pages of a volume shown as the store holds them, and
// the tree's menu: the collation of a book or volume with another edition,
// and the search of its parallels.
#include "panel/leftform.h"

#include <algorithm>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTreeWidget>

#include "panel/model/libraryfolder.h"
#include "panel/sortlistctrl.h"

namespace {

// A tree item's data: its record index (0 for a top node) and its collection
// (LibraryRange::kWholeLibrary for a library's node).
constexpr int kRecordRole = Qt::UserRole;
constexpr int kCollectionRole = Qt::UserRole + 1;
constexpr const char* kFindParallelsText = "類似箇所を検索…";
constexpr const char* kClosedIcon = ":/res/tree_closed.png";
constexpr const char* kOpenIcon = ":/res/tree_open.png";
constexpr const char* kBlankLocation = "about:blank";

QIcon NodeIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(QString::fromLatin1(kClosedIcon)), QIcon::Normal);
    icon.addPixmap(QPixmap(QString::fromLatin1(kOpenIcon)), QIcon::Selected);
    return icon;
}

LibraryRange RangeOf(const QTreeWidgetItem* item) {
    return {item->data(0, kCollectionRole).toInt(), item->data(0, kRecordRole).toInt()};
}

QTreeWidgetItem* NewItem(const QString& text, int collection, int record) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setToolTip(0, text);  // a name the tree cuts shows whole under the mouse
    item->setIcon(0, NodeIcon());
    item->setData(0, kRecordRole, record);
    item->setData(0, kCollectionRole, collection);
    return item;
}

}  // namespace

// A single collection shows its top node with its categories below, the
// first category the search range at first; a library shows its node with
// the collections below, their entries made when first opened, the whole
// library the range at first.
void CLeftForm::LoadTableOfContents() {
    m_TreeCtrl->clear();
    m_pLibraryItem = nullptr;
    m_CollectionItems.assign(m_Library.CollectionCount(), nullptr);
    m_TreeItems.assign(m_Library.CollectionCount(), {});
    m_ScopeRange.reset();
    m_strScopePath.clear();
    if (!m_Library.IsLibrary()) {
        if (!m_Library.UseToc(0)) return;  // told by the model
        WriteListing();
        if (!Toc(0).IsRecord(1)) return;
        m_CollectionItems[0] = NewItem(CollectionName(0), 0, 0);
        m_TreeCtrl->addTopLevelItem(m_CollectionItems[0]);
        MakeTreeItems(0);
        m_CollectionItems[0]->setExpanded(true);
        m_ScopeRange = LibraryRange{0, 1};
    } else {
        m_pLibraryItem = NewItem(QString::fromStdString(m_Library.Name()), LibraryRange::kWholeLibrary, 0);
        m_TreeCtrl->addTopLevelItem(m_pLibraryItem);
        for (int c = 0; c < int(m_Library.CollectionCount()); ++c) {
            QTreeWidgetItem* item = NewItem(CollectionName(c), c, 0);
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            m_pLibraryItem->addChild(item);
            m_CollectionItems[size_t(c)] = item;
        }
        m_pLibraryItem->setExpanded(true);
        if (m_Library.CollectionCount() > 0) m_ScopeRange = LibraryRange{};
    }
    if (m_ScopeRange) m_strScopePath = ScopePath(*m_ScopeRange);
}

bool CLeftForm::MakeTreeItems(int collection) {
    if (collection < 0 || size_t(collection) >= m_CollectionItems.size()) return false;
    std::vector<QTreeWidgetItem*>& items = m_TreeItems[size_t(collection)];
    if (!items.empty()) return true;
    QTreeWidgetItem* top = m_CollectionItems[size_t(collection)];
    if (!m_Library.UseToc(size_t(collection))) {
        top->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return false;
    }
    const CTocModel& toc = Toc(collection);
    items.assign(size_t(toc.NodeCount()), nullptr);
    QList<QTreeWidgetItem*> categories;
    for (int record = 1; record < toc.NodeCount(); ++record) {
        QTreeWidgetItem* item = NewItem(QString::fromStdU16String(toc.Record(record).name), collection, record);
        const int parent = toc.ParentRecord(record);
        if (parent)
            items[size_t(parent)]->addChild(item);
        else
            categories.append(item);
        items[size_t(record)] = item;
    }
    top->addChildren(categories);
    top->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return true;
}

void CLeftForm::OnTreeItemExpanded(QTreeWidgetItem* item) {
    const LibraryRange range = RangeOf(item);
    if (range.record == 0 && range.collection >= 0) MakeTreeItems(range.collection);
}

// The listing serves diagnosis only: a cache folder that cannot be written
// loses it and nothing else.
void CLeftForm::WriteListing() const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    QFile listing(QDir(folder).filePath(QString::fromLatin1(kListingFileName)));
    if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const std::string& line : Toc(0).ListingLines()) listing.write(line.data(), qint64(line.size()));
}

const CTocModel& CLeftForm::GetTableOfContents(int collection) const {
    static const CTocModel kNone;
    return collection >= 0 && size_t(collection) < m_Library.CollectionCount() ? Toc(collection) : kNone;
}

QTreeWidgetItem* CLeftForm::GetTreeItem(int collection, int record) const {
    if (collection < 0 || size_t(collection) >= m_TreeItems.size()) return nullptr;
    const_cast<CLeftForm*>(this)->MakeTreeItems(collection);
    const std::vector<QTreeWidgetItem*>& items = m_TreeItems[size_t(collection)];
    return record >= 1 && size_t(record) < items.size() ? items[size_t(record)] : nullptr;
}

QTreeWidgetItem* CLeftForm::GetCollectionItem(int collection) const {
    return collection >= 0 && size_t(collection) < m_CollectionItems.size() ? m_CollectionItems[size_t(collection)]
                                                                             : nullptr;
}

std::vector<std::string> CLeftForm::GetCollectionNames() const {
    std::vector<std::string> names;
    if (!m_Library.IsLibrary()) return names;
    for (size_t c = 0; c < m_Library.CollectionCount(); ++c) names.push_back(m_Library.Collection(c).Name());
    return names;
}

QString CLeftForm::CollectionName(int collection) const {
    return QString::fromStdString(m_Library.Collection(size_t(collection)).Name());
}

// In a single collection the Parts' path ("category\book\volume"); a library's
// paths start with the collection's name.
QString CLeftForm::ScopePath(const LibraryRange& range) const {
    if (range.collection == LibraryRange::kWholeLibrary) return QString::fromStdString(m_Library.Name());
    if (range.record == 0) return CollectionName(range.collection);
    const QString path = QString::fromStdU16String(Toc(range.collection).ScopePath(range.record));
    return m_Library.IsLibrary() ? CollectionName(range.collection) + QLatin1Char('\\') + path : path;
}

QTreeWidgetItem* CLeftForm::SelectedTreeItem() const {
    const QList<QTreeWidgetItem*> selected = m_TreeCtrl->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CLeftForm::OnTocSelChanged() {
    QTreeWidgetItem* item = SelectedTreeItem();
    if (!item) {  // the selection was cleared: no range until the next one
        m_ScopeRange.reset();
        m_strScopePath.clear();
        m_ScopeLabel->setText(m_strScopePath);
        return;
    }
    const LibraryRange range = RangeOf(item);
    m_ScopeRange = range;
    m_strScopePath = ScopePath(range);
    m_ScopeLabel->setText(m_strScopePath);
    if (range.record != 0 && item->childCount() == 0) SetVolume({range.collection, range.record});
    ReportReadingState();
}

// Makes volume the volume read and shows its first page; the slider covers
// the volume's printed pages.
void CLeftForm::SetVolume(const LibraryPlace& volume) {
    ShowPage(volume, 1, 1);
    SetReadingPosition(volume, Toc(volume.collection).Record(volume.record).curFileName);
}

// Reading printedPage of a volume: the slider covers the volume's printed
// pages and stands at the page, and the page box shows it with the header
// word of the volume's collection.
void CLeftForm::SetReadingPosition(const LibraryPlace& volume, int printedPage) {
    const TocRecord& record = Toc(volume.collection).Record(volume.record);
    m_nCurCollection = volume.collection;
    m_nCurNode = volume.record;
    m_nCurPage = printedPage;
    const int64_t last = int64_t(record.curFileName) + std::max<int64_t>(record.docNo, 1) - 1;
    m_Services.pPageControls->SetSliderRange(record.curFileName, int(std::min<int64_t>(last, INT32_MAX)));
    m_Services.pPageControls->SetSliderPos(printedPage);
    ShowPageLabel();
}

void CLeftForm::ShowPageLabel() {
    const int headerWord = m_Library.UseIndex(size_t(m_nCurCollection)) ? Index(m_nCurCollection).GetHeaderWord() : 0;
    m_Services.pPageControls->SetPageLabel(CPageControls::PageLabelText(headerWord, m_nCurPage));
}

void CLeftForm::ShowTocPage(int record, int useOwnPage, int printedPage) {
    ShowPage({m_nCurCollection, record}, useOwnPage, printedPage);
}

void CLeftForm::ShowPage(const LibraryPlace& volume, int useOwnPage, int printedPage) {
    if (volume.collection < 0 || size_t(volume.collection) >= m_Library.CollectionCount()) return;
    const ContentsNodeTag* node = Toc(volume.collection).Node(volume.record);
    if (!node) return;
    if (useOwnPage == 1) printedPage = node->curFileName;
    m_bHitPageShown = false;  // whatever is shown now, it is not the hit page
    int page = -1;
    std::string html;
    bool found = false;
    try {
        // The scan runs on past the run's end; a page found there belongs to
        // another entry and is not this one's.
        CIndex& index = Index(volume.collection);
        found = m_Library.UseIndex(size_t(volume.collection)) &&
                index.FindPrintedPage(node->docID > 0 ? node->docID - 1 : 0, printedPage, page) &&
                node->Covers(uint32_t(page)) && index.ReadPage(page, html);
    } catch (const std::exception&) {  // the content file cannot be read
        found = false;
    }
    if (!found) {
        m_Services.pReader->Navigate2(QString::fromLatin1(kBlankLocation));
        m_nShownPage = -1;
        return;
    }
    if (!WritePageFile(m_strTocFile, html)) return;
    m_Services.pReader->Navigate2(m_strTocFile);
    RecordPageShown(volume, printedPage, page);
}

// A top node counts as missing in the volume steps' walk.
QTreeWidgetItem* CLeftForm::OutlineItem(QTreeWidgetItem* item) const {
    return item && RangeOf(item).record != 0 ? item : nullptr;
}

QTreeWidgetItem* CLeftForm::OutlineParent(QTreeWidgetItem* item) const {
    return item ? OutlineItem(item->parent()) : nullptr;
}

// A missing item is the tree's end: its siblings and parent are missing too,
// and the first child of a missing item is the first category of the
// collection read.
QTreeWidgetItem* CLeftForm::NextSibling(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    if (QTreeWidgetItem* parent = item->parent()) return parent->child(parent->indexOfChild(item) + 1);
    return m_TreeCtrl->topLevelItem(m_TreeCtrl->indexOfTopLevelItem(item) + 1);
}

QTreeWidgetItem* CLeftForm::PrevSibling(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    if (QTreeWidgetItem* parent = item->parent()) return parent->child(parent->indexOfChild(item) - 1);
    return m_TreeCtrl->topLevelItem(m_TreeCtrl->indexOfTopLevelItem(item) - 1);
}

QTreeWidgetItem* CLeftForm::FirstChild(QTreeWidgetItem* item) {
    if (item) return item->child(0);
    MakeTreeItems(m_nCurCollection);
    QTreeWidgetItem* top = GetCollectionItem(m_nCurCollection);
    return top ? top->child(0) : nullptr;
}

// Selecting runs the selection handling at once; a missing item clears the selection.
void CLeftForm::SelectTreeItem(QTreeWidgetItem* item) {
    if (!item) {
        m_TreeCtrl->clearSelection();
        return;
    }
    m_TreeCtrl->setCurrentItem(item);
    m_TreeCtrl->scrollToItem(item);
}

bool CLeftForm::OpenData(const QString& folder) {
    const CLibraryFolder::Listing listing = CLibraryFolder::Read(QFile::encodeName(folder).toStdString());
    if (!listing.isLibrary && !CLibraryFolder::HoldsCollection(QFile::encodeName(folder).toStdString())) {
        Message(("「" + folder.toStdString() + "」には" + CLibraryModel::kCollectionWord + "もライブラリもありません。").c_str());
        return false;
    }
    // Nothing of the data before stays: not its result, nor the page read. The
    // research tools let go of the old result before its collections close
    // (a message box while they open would give the tools their turn).
    m_Library.ClearResults();
    if (m_Services.searchFinished) m_Services.searchFinished();
    m_Pager.Reset(0);
    m_ResultList->clear();
    m_TotalsLabel->setText(QStringLiteral("検索集計："));
    m_nCurCollection = 0;
    m_nCurNode = 0;
    m_nCurPage = 0;
    m_nHitCount = 0;
    m_nCurrentHit = 0;
    m_bHitPageShown = false;
    m_strResultFile.clear();
    m_Pages.clear();
    m_nShownPage = -1;
    m_History = CReadingHistory();
    m_Services.pReader->Navigate2(QString::fromLatin1(kBlankLocation));
    m_Services.pPageControls->SetSliderRange(0, 0);
    m_Services.pPageControls->SetSliderPos(0);
    m_Services.pPageControls->SetPageLabel(QString());
    OpenFolder(folder);
    SetResultColumns();
    LoadTableOfContents();
    m_ScopeLabel->setText(m_strScopePath);
    LayoutPanel();
    if (m_Services.searchFinished) m_Services.searchFinished();
    ReportReadingState();
    return true;
}

void CLeftForm::OnTreeContextMenu(const QPoint& pos) {
    QTreeWidgetItem* item = m_TreeCtrl->itemAt(pos);
    const bool atItem = item != nullptr;
    if (!item) item = m_TreeCtrl->currentItem();  // the menu key opens it where the current item is
    if (!item || (!m_Services.collate && !m_Services.findParallels)) return;
    const LibraryRange range = RangeOf(item);
    const int collection = range.collection;
    const int record = range.record;
    const ContentsNodeTag* node =
        collection >= 0 && record > 0 && m_Library.UseToc(size_t(collection)) ? Toc(collection).Node(record) : nullptr;
    if (!m_TreeMenu) {
        m_TreeMenu = new QMenu(this);
        m_TreeMenu->setObjectName(QStringLiteral("tocMenu"));
    }
    m_TreeMenu->clear();
    const bool bookOrVolume = node && node->level >= 2;
    if (m_Services.collate) {
        QAction* collate = m_TreeMenu->addAction(QString::fromUtf8(kCollateMenuText));
        collate->setObjectName(QStringLiteral("collateEntry"));
        collate->setEnabled(bookOrVolume);
        connect(collate, &QAction::triggered, this, [this, collection, record] { m_Services.collate(collection, record); });
    }
    if (m_Services.findParallels) {
        QAction* parallels = m_TreeMenu->addAction(QString::fromUtf8(kFindParallelsText));
        parallels->setObjectName(QStringLiteral("tocParallels"));
        parallels->setEnabled(bookOrVolume);
        connect(parallels, &QAction::triggered, this,
                [this, collection, record] { m_Services.findParallels(collection, record); });
    }
    m_TreeMenu->popup(m_TreeCtrl->viewport()->mapToGlobal(atItem ? pos : m_TreeCtrl->visualItemRect(item).center()));
}

bool CLeftForm::GetVariants() const { return m_VariantCheck->isChecked(); }

const CSearchModel& CLeftForm::GetCollection(int collection) {
    if (collection < 0 || size_t(collection) >= m_Library.CollectionCount()) collection = 0;
    if (size_t(collection) < m_Library.CollectionCount()) {
        m_Library.UseCollection(size_t(collection));
        return m_Library.Collection(size_t(collection)).Model();
    }
    static const CSearchModel kNone(nullptr);
    return kNone;
}

void CLeftForm::ShowVolumePage(int collection, int record, int printedPage) {
    if (collection < 0 || size_t(collection) >= m_Library.CollectionCount() || !m_Library.UseToc(size_t(collection)))
        return;
    const ContentsNodeTag* node = Toc(collection).Node(record);
    if (!node || node->level != CTocModel::kVolumeLevel) return;
    const LibraryPlace volume{collection, record};
    ShowPage(volume, 0, printedPage);
    SetReadingPosition(volume, printedPage);
    ReportReadingState();
}
