// CSortListCtrl: the results list, a report of rows in four columns ("類別",
// "書名", "巻", "頁"; in a library a fifth, "叢書", first) with the store's
// page number and its collection as each row's item data. A click on the
// header of the page column "頁" sorts the rows by the number in it,
// ascending, every time; rows with equal numbers keep their order, and the
// selected row stays selected without being reported as a new selection.
#pragma once

#include <QStringList>
#include <QTreeWidget>

class CSortListCtrl : public QTreeWidget {
public:
    // The page column of a list without the collection's column.
    static constexpr int kPageColumn = 3;

    explicit CSortListCtrl(QWidget* parent = nullptr);

    // The header texts; the page column is the last of them.
    void SetColumns(const QStringList& headers);
    int PageColumn() const { return m_nPageColumn; }
    // Appends a row with the column texts and its item data.
    void AddRow(const QStringList& texts, int itemData, int collection = 0);
    int RowCount() const { return topLevelItemCount(); }
    // The item data of row (0-based); -1 when there is no such row.
    int ItemData(int row) const;
    // The collection of row's page; -1 when there is no such row.
    int ItemCollection(int row) const;
    QString RowText(int row, int column) const;
    // The rows sorted by the page column, as a header click does.
    void SortByPageColumn();

private:
    int m_nPageColumn = kPageColumn;
};
