/*
 * Shows the bookmark store as a list and lets the user open, rename, delete or export its
 * bookmarks. Every action works by row index, which equals the bookmark's index in the store
 * because Refill rebuilds the list in store order. m_Pages runs parallel to both and holds each
 * bookmark's resolved page, or -1 when it cannot be found. Each change to the store is followed by
 * Refill, which rebuilds the rows, reselects the same index and refreshes the buttons. The
 * dialog's work outside itself goes through the optional callbacks in Services; an absent callback
 * disables that step quietly.
 */
#include "app/bookmarklistdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/resultexport.h"
#include "panel/model/tablewriter.h"

namespace {

// Entries follow the column order of the kColumnCount constant, so header i and width i belong to
// the same column.
constexpr const char* kHeaders[CBookmarkListDlg::kColumnCount] = {"書名", "巻", "頁", "葉", "名前", "追加日時"};
constexpr int kWidths[CBookmarkListDlg::kColumnCount] = {170, 110, 60, 50, 200, 130};
constexpr const char* kExportFailed = "しおりを書き出せませんでした。";

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

CBookmarkListDlg::CBookmarkListDlg(CBookmarkStore& store, Services services, QWidget* parent)
    : QDialog(parent), m_Store(store), m_Services(std::move(services)) {
    setObjectName(QStringLiteral("bookmarkList"));
    setWindowTitle(QStringLiteral("しおり一覧"));
    m_List = new QTreeWidget(this);
    m_List->setObjectName(QStringLiteral("bookmarks"));
    m_List->setRootIsDecorated(false);
    m_List->setUniformRowHeights(true);
    QStringList headers;
    for (const char* header : kHeaders) headers << QString::fromUtf8(header);
    m_List->setHeaderLabels(headers);
    for (int column = 0; column < kColumnCount; ++column) m_List->setColumnWidth(column, kWidths[column]);
    m_List->header()->setStretchLastSection(true);
    connect(m_List, &QTreeWidget::itemActivated, this, &CBookmarkListDlg::OpenSelected);
    connect(m_List, &QTreeWidget::itemSelectionChanged, this, &CBookmarkListDlg::UpdateButtons);

    // autoDefault is off, so no button becomes the default that Enter presses. Enter or a double
    // click on a row reaches itemActivated instead.
    const auto button = [this](const char* text, const char* name, void (CBookmarkListDlg::*slot)()) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, slot);
        return made;
    };
    m_OpenButton = button("開く", "openBookmark", &CBookmarkListDlg::OpenSelected);
    m_RenameButton = button("名前の変更…", "renameBookmark", &CBookmarkListDlg::RenameSelected);
    m_DeleteButton = button("削除", "deleteBookmark", &CBookmarkListDlg::DeleteSelected);
    QPushButton* exportButton = button("CSV に書き出し…", "exportBookmarks", &CBookmarkListDlg::ExportCsv);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_OpenButton, m_RenameButton, m_DeleteButton, exportButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addLayout(buttons);
    resize(780, 360);
    Refill();
}

void CBookmarkListDlg::Refill() {
    // The selection is taken by index before the rows are cleared, since clearing destroys the
    // items.
    const std::optional<size_t> selected = SelectedIndex();
    m_List->clear();
    m_Pages.clear();
    for (const Bookmark& bookmark : m_Store.GetBookmarks()) {
        // Without a resolve callback, every bookmark counts as not found.
        const int page = m_Services.resolve ? m_Services.resolve(bookmark) : -1;
        m_Pages.push_back(page);
        auto* item = new QTreeWidgetItem(m_List);
        item->setText(kBook, Text(bookmark.book));
        item->setText(kVolume, Text(bookmark.volume));
        // An unresolved bookmark shows the gone text in place of its page number.
        item->setText(kPage, page >= 0 ? QString::number(bookmark.printedPage) : QString::fromUtf8(kGoneText));
        item->setText(kLeaf, Text(bookmark.leaf));
        item->setText(kName, Text(bookmark.note));
        item->setText(kAdded, QString::fromStdString(bookmark.added));
        // Every cell's tooltip repeats its text, so a truncated name can still be read in full.
        for (int column = 0; column < kColumnCount; ++column) item->setToolTip(column, item->text(column));
        // Unresolved rows stay listed, so they can still be renamed, deleted or exported, but they
        // are greyed and explain why they cannot be opened.
        if (page < 0) {
            const QString gone = QStringLiteral("%1 %2 %3頁 はこのコレクションにありません。")
                                     .arg(Text(bookmark.book), Text(bookmark.volume))
                                     .arg(bookmark.printedPage);
            for (int column = 0; column < kColumnCount; ++column) {
                item->setForeground(column, QColor(0x99, 0x99, 0x99));
                item->setToolTip(column, gone);
            }
        }
    }
    // The same index is reselected while it is in range. After a delete it therefore lands on the
    // bookmark that followed.
    if (selected && *selected < m_Pages.size()) m_List->setCurrentItem(m_List->topLevelItem(int(*selected)));
    UpdateButtons();
}

std::optional<size_t> CBookmarkListDlg::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_List->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    // Only the first selected item counts; a row not at top level yields no index.
    const int row = m_List->indexOfTopLevelItem(selected.first());
    return row < 0 ? std::nullopt : std::optional<size_t>(size_t(row));
}

void CBookmarkListDlg::UpdateButtons() {
    const std::optional<size_t> index = SelectedIndex();
    // Opening needs a resolved page, while renaming and deleting only need a selected row.
    m_OpenButton->setEnabled(index && *index < m_Pages.size() && m_Pages[*index] >= 0);
    m_RenameButton->setEnabled(index.has_value());
    m_DeleteButton->setEnabled(index.has_value());
}

void CBookmarkListDlg::OpenSelected() {
    const std::optional<size_t> index = SelectedIndex();
    // The same checks as the Open button, repeated because itemActivated fires even when the
    // button is disabled.
    if (!index || *index >= m_Pages.size() || m_Pages[*index] < 0 || !m_Services.open) return;
    m_Services.open(m_Pages[*index]);
}

void CBookmarkListDlg::RenameSelected() {
    const std::optional<size_t> index = SelectedIndex();
    if (!index || !m_Services.askName) return;
    // The current name is offered for editing; an empty optional from askName means the user
    // cancelled, and nothing changes.
    const std::optional<QString> name = m_Services.askName(Text(m_Store.GetBookmarks()[*index].note));
    if (!name) return;
    m_Store.Rename(*index, name->toStdU16String());
    Refill();
}

void CBookmarkListDlg::DeleteSelected() {
    const std::optional<size_t> index = SelectedIndex();
    if (!index) return;
    // The store is changed first, and Refill then rebuilds the rows and m_Pages to match it.
    m_Store.Remove(*index);
    Refill();
}

void CBookmarkListDlg::ExportCsv() {
    if (!m_Services.askCsvPath) return;
    const QString path = m_Services.askCsvPath();
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) return;
    const CTableWriter writer(CTableWriter::Format::kCsv);
    // The file starts with a byte order mark and a header row, followed by one row per bookmark in
    // store order.
    std::string bytes = std::string(CResultExport::kByteOrderMark) + writer.FormatRow(CBookmarks::Columns());
    for (size_t i = 0; i < m_Store.GetBookmarks().size(); ++i)
        bytes += writer.FormatRow(CBookmarks::ExportRow(m_Store.GetBookmarks()[i], i < m_Pages.size() ? m_Pages[i] : -1));
    // A failed write is reported only when a tell callback exists; otherwise it fails silently.
    if (!CResultExport::Write(path, bytes) && m_Services.tell) m_Services.tell(QString::fromUtf8(kExportFailed));
}
