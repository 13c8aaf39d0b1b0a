/*
 * Builds a bottom dock with three tabs for concordance lines, per-book totals and parallel
 * passages, and keeps the first two filled from a CResearchSource. Refill is the one path that
 * reloads. It gives the model the library's collection names, shows or hides both collection
 * columns, starts the line model on a new concordance and rebuilds the book tree. SetSource
 * refills at once, while OnSearchFinished, showEvent and AllLines use m_bStale to put the refill
 * off while the dock is hidden. The model fills by stages and signals ProgressChanged, which
 * updates the status label and widens the match column once per result. Activating a line or a
 * book row hands its collection with its page or record back to the source.
 */
#include "app/concordancedock.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/concordancemodel.h"
#include "app/parallelpane.h"
#include "panel/model/searchmodel.h"
#include "panel/researchsource.h"

namespace {

constexpr int kPointSize = 11;
// A book row keeps these in column 0 under two user roles, and OnBookActivated reads them back.
constexpr int kRecordRole = Qt::UserRole;  // a book row's data: the book's record index
constexpr int kCollectionRole = Qt::UserRole + 1;  // and its collection
// Widths by model column, including the collection column; the match column's 300 is also the
// least width ShowProgress allows.
constexpr int kLineColumnWidths[CConcordanceModel::kColumnCount] = {110, 90, 40, 300, 80, 300, 110};
// The match column widens to the first lines' matches, up to this.
constexpr int kMaxMatchWidth = 360;
// The order here fixes the item columns in FillBooks; the collection is the fifth, index 4.
constexpr const char* kBookHeaders[] = {"類別", "書名", "頁", "箇所", "叢書"};
constexpr int kBookCollectionColumn = 4;
// The sorts of the headers, also in the table's context menu (the menu key, Shift+F10).
struct SortCommand {
    const char* text;
    int column;
};
// Each command calls OnHeaderClicked with its column, so it sorts just as clicking that header
// does.
constexpr SortCommand kSortCommands[] = {
    {"結果順に並べる(&P)", CConcordanceModel::kPage},
    {"前文脈で並べる(&L)", CConcordanceModel::kLeft},
    {"後文脈で並べる(&R)", CConcordanceModel::kRight},
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The left context is cut at its start, so the text next to the match stays in sight.
class CLeftContextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Eliding on the left drops the start of a long left context and keeps its end, which touches
    // the match.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// The page has no parent until addTab gives it one.
QWidget* TabPage(QWidget* table, QLabel* label) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(table);
    layout->addWidget(label);
    return page;
}

}  // namespace

CConcordanceDock::CConcordanceDock(QWidget* parent) : QDockWidget(Text("用例一覧"), parent) {
    setObjectName(QStringLiteral("concordanceDock"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable);
    QFont font = this->font();
    // Families in fallback order, so CJK characters missing from the first font can come from the
    // next.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"), QStringLiteral("sans-serif")});
    font.setPointSize(kPointSize);
    setFont(font);
    m_Tabs = new QTabWidget(this);
    m_Tabs->setObjectName(QStringLiteral("concordanceTabs"));
    // Tabs must be added in the order kLinesTab, kBooksTab, kParallelsTab, since ShowParallels and
    // CurrentTable use those indexes.
    CreateLinesTab();
    CreateBooksTab();
    m_pParallels = new CParallelPane;
    m_Tabs->addTab(m_pParallels, Text("類似箇所"));
    setWidget(m_Tabs);
}

void CConcordanceDock::CreateLinesTab() {
    m_pModel = new CConcordanceModel(this);
    m_LineView = new QTableView;
    m_LineView->setObjectName(QStringLiteral("concordanceLines"));
    m_LineView->setModel(m_pModel);
    m_LineView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_LineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_LineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_LineView->setWordWrap(false);
    m_LineView->setShowGrid(false);
    m_LineView->setAlternatingRowColors(true);
    m_LineView->verticalHeader()->hide();
    m_LineView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_LineView->verticalHeader()->setDefaultSectionSize(m_LineView->fontMetrics().height() + 6);
    // The delegate is owned by the view and applies only to the left context column.
    m_LineView->setItemDelegateForColumn(CConcordanceModel::kLeft, new CLeftContextDelegate(m_LineView));
    QHeaderView* header = m_LineView->horizontalHeader();
    for (int column = 0; column < CConcordanceModel::kColumnCount; ++column)
        header->resizeSection(column, kLineColumnWidths[column]);
    header->setStretchLastSection(true);
    // Moving the logical collection column to visual position 0 puts it first whenever Refill
    // shows it.
    header->moveSection(CConcordanceModel::kCollection, 0);  // a library's lines open with their collection
    m_LineView->setColumnHidden(CConcordanceModel::kCollection, true);
    header->setSectionsClickable(true);
    // No indicator until a context sort is chosen; OnHeaderClicked switches it on.
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &CConcordanceDock::OnHeaderClicked);
    connect(m_LineView, &QAbstractItemView::activated, this, &CConcordanceDock::OnLineActivated);
    // The view's own actions make its context menu, so the sort commands added below appear there.
    m_LineView->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const SortCommand& command : kSortCommands) {
        auto* action = new QAction(Text(command.text), m_LineView);
        const int column = command.column;
        connect(action, &QAction::triggered, this, [this, column] { OnHeaderClicked(column); });
        m_LineView->addAction(action);
    }
    m_LinesLabel = new QLabel;
    m_LinesLabel->setObjectName(QStringLiteral("concordanceStatus"));
    // Every new batch of lines updates the status label.
    connect(m_pModel, &CConcordanceModel::ProgressChanged, this, &CConcordanceDock::ShowProgress);
    m_Tabs->addTab(TabPage(m_LineView, m_LinesLabel), Text("用例一覧"));
}

void CConcordanceDock::CreateBooksTab() {
    m_BookList = new QTreeWidget;
    m_BookList->setObjectName(QStringLiteral("bookTotals"));
    m_BookList->setRootIsDecorated(false);
    m_BookList->setAlternatingRowColors(true);
    m_BookList->setColumnCount(int(std::size(kBookHeaders)));
    QStringList headers;
    for (const char* header : kBookHeaders) headers << Text(header);
    m_BookList->setHeaderLabels(headers);
    m_BookList->header()->resizeSection(0, 90);
    m_BookList->header()->resizeSection(1, 200);
    m_BookList->header()->resizeSection(2, 70);
    m_BookList->header()->resizeSection(kBookCollectionColumn, 110);
    m_BookList->header()->moveSection(kBookCollectionColumn, 0);
    m_BookList->setColumnHidden(kBookCollectionColumn, true);
    connect(m_BookList, &QTreeWidget::itemActivated, this, &CConcordanceDock::OnBookActivated);
    m_BooksLabel = new QLabel;
    m_BooksLabel->setObjectName(QStringLiteral("bookTotalsStatus"));
    m_Tabs->addTab(TabPage(m_BookList, m_BooksLabel), Text("書名別集計"));
}

void CConcordanceDock::SetSource(CResearchSource* source) {
    m_pSource = source;
    // A new source reloads at once, so any pending stale refill is dropped.
    m_bStale = false;
    m_pParallels->SetSource(source);
    Refill();
}

void CConcordanceDock::ShowParallels() {
    m_Tabs->setCurrentIndex(kParallelsTab);
    // Shown through its toggle action, so that action's checked state follows.
    if (isHidden()) toggleViewAction()->trigger();
}

void CConcordanceDock::OnSearchFinished() {
    if (isHidden()) {
        // Hidden: the refill waits for the next showEvent or AllLines.
        m_bStale = true;
        return;
    }
    Refill();
}

void CConcordanceDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (!m_bStale) return;
    m_bStale = false;
    Refill();
}

void CConcordanceDock::Refill() {
    // With no source both lists are emptied.
    if (!m_pSource) {
        m_pModel->Start(nullptr);
        m_Books.clear();
        FillBooks();
        return;
    }
    // A library's collections show in a column of their own.
    QStringList names;
    for (const std::string& name : m_pSource->GetCollectionNames()) names << QString::fromStdString(name);
    m_pModel->SetCollectionNames(names);
    // An empty name list means a single collection, so the collection columns stay hidden.
    m_LineView->setColumnHidden(CConcordanceModel::kCollection, names.isEmpty());
    m_BookList->setColumnHidden(kBookCollectionColumn, names.isEmpty());
    m_CollectionNames = names;
    // Each line keeps kContext characters either side; the match width is cleared so the new
    // result's first lines set it again.
    m_pModel->Start(m_pSource->MakeConcordance(kContext));
    m_bMatchWidthSet = false;
    m_Books = m_pSource->GetBookTotals();
    FillBooks();
}

void CConcordanceDock::FillBooks() {
    m_BookList->clear();
    int pages = 0;
    int hits = 0;
    for (const CBookTotals::Book& book : m_Books) {
        auto* item = new QTreeWidgetItem(m_BookList, {QString::fromStdU16String(book.category),
                                                      QString::fromStdU16String(book.bookName),
                                                      QString::number(book.pages), QString::number(book.hits),
                                                      m_CollectionNames.value(book.collection)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // A book with no node gets record 0, which OnBookActivated ignores.
        item->setData(0, kRecordRole, book.node ? book.node->record : 0);
        item->setData(0, kCollectionRole, book.collection);
        pages += book.pages;
        // Hits stop at INT_MAX instead of overflowing: with hits at INT_MAX - 5 and a book of 10,
        // the sum stays INT_MAX.
        hits = book.hits > INT_MAX - hits ? INT_MAX : hits + book.hits;
    }
    m_BooksLabel->setText(QStringLiteral("%1 書、").arg(m_Books.size()) +
                          QString::fromStdString(CSearchModel::TotalsText(size_t(pages), hits)));
}

void CConcordanceDock::ShowProgress() {
    // Runs once per result, after its first rows arrive.
    if (!m_bMatchWidthSet && m_pModel->rowCount() > 0) {
        // Long matches (a "*" stretch, a phrase with its punctuation) show whole.
        QHeaderView* header = m_LineView->horizontalHeader();
        m_LineView->resizeColumnToContents(CConcordanceModel::kMatch);
        // The fitted width is kept within 300 to 360: content 120 wide gives 300, content 500 wide
        // gives 360.
        header->resizeSection(CConcordanceModel::kMatch,
                              std::clamp(header->sectionSize(CConcordanceModel::kMatch),
                                         kLineColumnWidths[CConcordanceModel::kMatch], kMaxMatchWidth));
        m_bMatchWidthSet = true;
    }
    QString text = QStringLiteral("用例 %1 件").arg(m_pModel->rowCount());
    // A read failure is shown first; otherwise the label shows pages read while filling, how far
    // it got when paused, and nothing more at the end.
    if (m_pModel->Failed())
        text += Text("（読めない頁があり、そこまでです）");
    else if (m_pModel->IsFilling())
        text += QStringLiteral("（%1 / %2 頁を読み込み中）").arg(m_pModel->PagesRead()).arg(m_pModel->ResultCount());
    else if (!m_pModel->AtEnd())
        text += QStringLiteral("（%1 / %2 頁まで）").arg(m_pModel->PagesRead()).arg(m_pModel->ResultCount());
    m_LinesLabel->setText(text);
}

void CConcordanceDock::OnHeaderClicked(int section) {
    m_pModel->sort(section);
    QHeaderView* header = m_LineView->horizontalHeader();
    // Only the left and right context sorts show an indicator, always ascending; any other column
    // sorts by position and hides it.
    const bool byContext = CConcordanceModel::OrderOfColumn(section) != CConcordance::SortOrder::kPosition;
    header->setSortIndicatorShown(byContext);
    if (byContext) header->setSortIndicator(section, Qt::AscendingOrder);
}

void CConcordanceDock::OnLineActivated(const QModelIndex& index) {
    if (!m_pSource || !index.isValid()) return;
    const ConcordanceLine& line = m_pModel->Line(index.row());
    // Opens the hit's page at its anchor in the hit's own collection.
    m_pSource->OpenHit(line.collection, line.page, line.anchor);
}

void CConcordanceDock::OnBookActivated(QTreeWidgetItem* item) {
    // A null item or a row without a record gives 0, which does nothing.
    const int record = item ? item->data(0, kRecordRole).toInt() : 0;
    if (m_pSource && record > 0) m_pSource->SearchInRange(item->data(0, kCollectionRole).toInt(), record);
}

const std::vector<ConcordanceLine>& CConcordanceDock::AllLines() {
    // Refills first if a search came while the dock was hidden, so the lines belong to the last
    // search.
    if (m_bStale) {
        m_bStale = false;
        Refill();
    }
    // Blocks until every line is made or a page fails to read.
    m_pModel->FetchAll();
    return m_pModel->Lines();
}

QWidget* CConcordanceDock::CurrentTable() const {
    // The lines tab and any other index fall to the default.
    switch (m_Tabs->currentIndex()) {
    case kBooksTab: return m_BookList;
    case kParallelsTab: return m_pParallels->GetTable();
    default: return m_LineView;
    }
}
