// CCollationListModel: the differences of a collation as the collation
// window lists them: class, the place and reading in the first edition (底本)
// and in the second (対校本), and the first edition's text around each, the
// rows tinted by class as the texts above them are.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include "panel/model/collationresult.h"

class CCollationListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kClass, kPlaceA, kReadingA, kReadingB, kPlaceB, kContext, kColumnCount };

    explicit CCollationListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Lists result's differences; result must outlive the model's use of it (null: none).
    void SetResult(const CollationResult* result);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The class's name in the window: 異体字, 異文, 増字 (the second edition
    // adds), 脱字 (the second edition lacks).
    static QString ClassText(AlignedColumn::Kind kind);
    // The class's colour in the texts and the list.
    static QColor ClassColour(AlignedColumn::Kind kind);
    // "卷一 1a（1頁）": volume, leaf and printed page of a place; empty without a volume.
    static QString PlaceText(const CollationPlace& place);

private:
    const CollationResult* m_pResult = nullptr;
};
