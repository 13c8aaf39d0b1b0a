/*
 * Presents a borrowed CollationResult as a table: one row per difference and six columns, with
 * rows tinted by class. SetResult swaps the pointer inside a model reset and never copies or owns
 * the result. The static helpers ClassText, ClassColour and PlaceText are also used by the
 * collation view, so the list and the side-by-side texts use the same class names and colours.
 */
#include "app/collationlistmodel.h"

#include "panel/model/collationrows.h"
#include "panel/model/contentsnodetag.h"

void CCollationListModel::SetResult(const CollationResult* result) {
    // The reset tells attached views to drop every row and index they hold before the pointer
    // changes, so they never ask for a row of the old result through the new one.
    beginResetModel();
    m_pResult = result;
    endResetModel();
}

int CCollationListModel::rowCount(const QModelIndex& parent) const {
    // The model is flat, so any valid parent has no children; a null result gives zero rows.
    return parent.isValid() || !m_pResult ? 0 : int(m_pResult->differences.size());
}

int CCollationListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CCollationListModel::data(const QModelIndex& index, int role) const {
    // The row check rejects indexes left over from a larger result.
    if (!m_pResult || !index.isValid() || index.row() >= rowCount()) return {};
    const CollatedDifference& difference = m_pResult->differences[size_t(index.row())];
    // Every column except the two place columns gets the class tint; all other roles fall through
    // to the DisplayRole test.
    if (role == Qt::BackgroundRole && index.column() != kPlaceA && index.column() != kPlaceB)
        return ClassColour(difference.kind);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kClass: return ClassText(difference.kind);
    case kPlaceA: return PlaceText(difference.placeFirst);
    case kReadingA: return QString::fromStdU32String(difference.first);
    case kReadingB: return QString::fromStdU32String(difference.second);
    case kPlaceB: return PlaceText(difference.placeSecond);
    // The context column shows the first edition's text around the difference, as built by
    // CCollationRows::Context.
    case kContext: return QString::fromStdU32String(CCollationRows::Context(difference));
    }
    return {};
}

QVariant CCollationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kClass: return QStringLiteral("種別");
    case kPlaceA: return QStringLiteral("底本の位置");
    case kReadingA: return QStringLiteral("底本");
    case kReadingB: return QStringLiteral("対校本");
    case kPlaceB: return QStringLiteral("対校本の位置");
    case kContext: return QStringLiteral("前後（底本）");
    }
    return {};
}

QString CCollationListModel::ClassText(AlignedColumn::Kind kind) {
    switch (kind) {
    case AlignedColumn::kVariant: return QStringLiteral("異体字");
    case AlignedColumn::kSubstitution: return QStringLiteral("異文");
    case AlignedColumn::kInsertion: return QStringLiteral("増字");
    case AlignedColumn::kDeletion: return QStringLiteral("脱字");
    // kEqual columns are never differences, so they have no name and return an empty string.
    case AlignedColumn::kEqual: break;
    }
    return {};
}

QColor CCollationListModel::ClassColour(AlignedColumn::Kind kind) {
    switch (kind) {
    case AlignedColumn::kVariant: return QColor(0xD4, 0xE6, 0xFA);
    case AlignedColumn::kSubstitution: return QColor(0xFA, 0xD2, 0xD2);
    case AlignedColumn::kInsertion: return QColor(0xD2, 0xF0, 0xD2);
    case AlignedColumn::kDeletion: return QColor(0xF8, 0xE4, 0xBC);
    // An equal column returns a default, invalid QColor.
    case AlignedColumn::kEqual: break;
    }
    return {};
}

QString CCollationListModel::PlaceText(const CollationPlace& place) {
    // With no volume there is nothing to locate, so the leaf and the page are skipped as well.
    if (!place.volume) return {};
    QString text = QString::fromStdU16String(place.volume->name);
    if (!place.leaf.empty()) text += QLatin1Char(' ') + QString::fromStdU16String(place.leaf);
    // A page of 0 or less is left out. For example, a volume with no leaf and printed page 12
    // gives the name followed by "（12頁）".
    if (place.printedPage > 0) text += QStringLiteral("（%1頁）").arg(place.printedPage);
    return text;
}
