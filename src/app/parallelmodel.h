// CParallelModel: the parallels of one run as a table, in the run's order
// (best first for a passage, the book's order for a book): for a book the
// book's stretch (volume, page, leaf), then the parallel's book, volume,
// page, leaf and score, and the two aligned texts, which CAlignedTextDelegate
// paints with their differences coloured. Every cell's tooltip sets the two
// texts one above the other. The parallels belong to the caller and must
// stay unchanged while the model shows them.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "panel/model/parallelpassage.h"

class CParallelModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kSourceVolume, kSourcePage, kSourceLeaf, kBook, kVolume, kPage, kLeaf, kScore, kSourceText, kParallelText };
    static constexpr const char* kSourceTextHeader = "元の本文";
    static constexpr const char* kParallelTextHeader = "類似箇所";

    explicit CParallelModel(QObject* parent = nullptr);

    // Shows parallels (null: none); book adds the book's stretch in front.
    void Show(const std::vector<ParallelPassage>* parallels, bool book);
    bool IsBook() const { return m_bBook; }
    const ParallelPassage& Parallel(int row) const { return (*m_pParallels)[size_t(row)]; }
    // The column shown at section, and the section showing column (-1: not shown).
    Column ColumnAt(int section) const { return m_Columns[size_t(section)]; }
    int SectionOf(Column column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ParallelPassage>* m_pParallels = nullptr;
    bool m_bBook = false;
    std::vector<Column> m_Columns;
};
