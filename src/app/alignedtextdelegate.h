// CAlignedTextDelegate: paints one of the two aligned texts of a parallel in
// the parallels' table, each differing character on the ground of its kind's
// colour (CDifferenceStyle); a text wider than its cell ends in "…". Cells
// that hold no aligned text are painted as any item is.
#pragma once

#include <functional>

#include <QStyledItemDelegate>

#include "align/alignedtexts.h"

class CAlignedTextDelegate : public QStyledItemDelegate {
public:
    // What a cell shows: one of the texts of an alignment (texts null: none).
    struct Side {
        const CAlignedTexts* texts = nullptr;
        bool second = false;  // the second text (the parallel), else the first
    };
    using SideOf = std::function<Side(const QModelIndex&)>;

    explicit CAlignedTextDelegate(SideOf sideOf, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    SideOf m_SideOf;
};
