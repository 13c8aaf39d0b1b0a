/*
 * Builds the results list on a QTreeWidget: a flat report whose rows are CSortListItem objects,
 * each carrying its item data and collection under user roles on column 0. The widget's own
 * sorting stays off. A click on the page column's header calls sortItems, which orders the rows
 * through CSortListItem::operator<, comparing the numbers parsed from that column. SetColumns
 * clears the rows and fixes the page column as the last header, so it comes before AddRow.
 */
#include "panel/sortlistctrl.h"

#include <QHeaderView>

#include "panel/model/listpager.h"

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kCollectionRole = Qt::UserRole + 1;

// A row that compares by the number in the page column, read like _wtol.
class CSortListItem : public QTreeWidgetItem {
public:
    explicit CSortListItem(const QStringList& texts) : QTreeWidgetItem(texts) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        return PageNumber(*this) < PageNumber(other);
    }

private:
    static int PageNumber(const QTreeWidgetItem& item) {
        const auto* list = static_cast<const CSortListCtrl*>(item.treeWidget());
        // An item not yet added to a list has no tree widget, so the page column of a list without
        // a collection column is used.
        const int column = list ? list->PageColumn() : CSortListCtrl::kPageColumn;
        return CListPager::ParseNumber(item.text(column).toStdU16String());
    }
};

}  // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With Qt's sorting on, rows would be re-sorted on every insert and a header click would flip
    // the order; here the sectionClicked handler always sorts ascending.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == m_nPageColumn) SortByPageColumn();
    });
}

void CSortListCtrl::SetColumns(const QStringList& headers) {
    clear();
    setColumnCount(int(headers.size()));
    setHeaderLabels(headers);
    // With no headers this is -1, which no header click matches.
    m_nPageColumn = int(headers.size()) - 1;
}

void CSortListCtrl::AddRow(const QStringList& texts, int itemData, int collection) {
    auto* item = new CSortListItem(texts);
    // Both values sit on column 0 under separate roles; ItemData and ItemCollection read them back
    // from there.
    item->setData(0, kItemDataRole, itemData);
    // A name the column cuts ("荀子（…") shows whole under the mouse.
    for (int column = 0; column < texts.size(); ++column) item->setToolTip(column, texts[column]);
    item->setData(0, kCollectionRole, collection);
    addTopLevelItem(item);
}

int CSortListCtrl::ItemCollection(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kCollectionRole).toInt() : -1;
}

int CSortListCtrl::ItemData(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kItemDataRole).toInt() : -1;
}

QString CSortListCtrl::RowText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CSortListCtrl::SortByPageColumn() { sortItems(m_nPageColumn, Qt::AscendingOrder); }
