/*
 * Paints one aligned text character by character over the item's normal background. The side
 * callback picks which cell holds which row of a CAlignedTexts. Column n of that row is tinted by
 * Kinds()[n] when CDifferenceStyle marks that kind. Cells without texts fall back to the standard
 * paint.
 */
#include "app/alignedtextdelegate.h"

#include <QApplication>
#include <QPainter>

#include "app/differencestyle.h"

namespace {

constexpr int kMargin = 3;

}  // namespace

CAlignedTextDelegate::CAlignedTextDelegate(SideOf sideOf, QObject* parent)
    : QStyledItemDelegate(parent), m_SideOf(std::move(sideOf)) {}

void CAlignedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // With no callback, or a null texts pointer, the cell is painted as a plain item.
    const Side side = m_SideOf ? m_SideOf(index) : Side();
    const CAlignedTexts* texts = side.texts;
    if (!texts) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // The text is cleared so that the style draws only the ground, selection and focus; the
    // characters are drawn below.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);  // the ground, the selection, the focus

    const std::u32string& row = side.second ? texts->SecondRow() : texts->FirstRow();
    const std::vector<AlignedColumn::Kind>& kinds = texts->Kinds();
    const QRect area = option.rect.adjusted(kMargin, 1, -kMargin, -1);
    const QFontMetrics metrics(item.font);
    const QString ellipsis = QStringLiteral("…");
    const bool selected = option.state & QStyle::State_Selected;
    // Unmarked characters take the palette's text colour, switched to the highlighted one on a
    // selected row so they stay readable.
    const QColor plainInk = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setFont(item.font);
    // Clipping to the cell keeps a glyph wider than its advance from spilling into the next
    // column.
    painter->setClipRect(option.rect);
    int x = area.left();
    // Stops at the shorter of the row and the kinds, so a mismatch in length never reads past
    // either.
    for (size_t column = 0; column < row.size() && column < kinds.size(); ++column) {
        const QString character = QString::fromUcs4(&row[column], 1);
        const int width = metrics.horizontalAdvance(character);
        const bool last = column + 1 == row.size();
        // Room for the ellipsis stays unless this is the last character.
        if (x + width > area.right() + 1 - (last ? 0 : metrics.horizontalAdvance(ellipsis))) {
            painter->setPen(plainInk);
            painter->drawText(QRect(x, area.top(), area.right() + 1 - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              ellipsis);
            break;
        }
        const QRect cell(x, area.top(), width, area.height());
        const AlignedColumn::Kind kind = kinds[column];
        if (CDifferenceStyle::IsMarked(kind)) {
            painter->fillRect(cell, CDifferenceStyle::Ground(kind));
            painter->setPen(CDifferenceStyle::Ink(kind));
        } else {
            painter->setPen(plainInk);
        }
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, character);
        x += width;
    }
    // Restores the font, pen and clip saved above, so the next cell starts from the view's painter
    // state.
    painter->restore();
}
