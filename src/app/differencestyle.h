// CDifferenceStyle: how the reader window shows the differences of two
// aligned texts: a colour for each kind (the text and the ground behind it),
// its name and what it means, the legend under the parallels' table and the
// tooltip that sets the two texts one above the other, column by column.
#pragma once

#include <QColor>
#include <QString>

#include "align/alignedtexts.h"
#include "align/alignment.h"

class CDifferenceStyle {
public:
    // The kinds shown, in the legend's order.
    static constexpr AlignedColumn::Kind kKinds[] = {AlignedColumn::kSubstitution, AlignedColumn::kVariant,
                                                     AlignedColumn::kDeletion, AlignedColumn::kInsertion};
    // Columns the tooltip shows of a long alignment.
    static constexpr size_t kTipColumns = 200;

    CDifferenceStyle() = delete;

    // Equal columns have none: they keep the view's own colours.
    static bool IsMarked(AlignedColumn::Kind kind) { return kind != AlignedColumn::kEqual; }
    static QColor Ground(AlignedColumn::Kind kind);
    static QColor Ink(AlignedColumn::Kind kind);
    // "置換", "異体字", "脱字", "衍字".
    static QString Name(AlignedColumn::Kind kind);
    // What a kind means, for the legend's tooltip.
    static QString Meaning(AlignedColumn::Kind kind);
    // The legend: a swatch and the name of each kind (rich text).
    static QString Legend();
    // The legend's tooltip: each name with its meaning.
    static QString LegendTip();
    // The two aligned rows one above the other, headed by firstName and
    // secondName, with the differences coloured, and the differences listed
    // (rich text); a long alignment shows its first kTipColumns columns.
    static QString ToolTip(const CAlignedTexts& texts, const QString& firstName, const QString& secondName);
};
