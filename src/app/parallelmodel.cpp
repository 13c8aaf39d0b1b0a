/*
 * Presents a caller-owned vector of ParallelPassage as a flat Qt table whose column list is
 * rebuilt by Show: the three source columns come first only for a book run, then the seven fixed
 * columns. Every section goes through m_Columns to reach its Column, so in book mode sections and
 * Column values differ by three, and SectionOf maps back the other way. Show wraps the change in
 * beginResetModel/endResetModel so that attached views query the counts again and drop indexes
 * into the old vector.
 */
#include "app/parallelmodel.h"

#include <algorithm>

#include "app/differencestyle.h"
#include "panel/model/parallelrows.h"

namespace {

// The two text columns reuse the public header constants, so the tooltip built in data names its
// two rows with the same words as the column headers.
const char* HeaderOf(CParallelModel::Column column) {
    switch (column) {
    case CParallelModel::kSourceVolume: return "元の巻";
    case CParallelModel::kSourcePage: return "元の頁";
    case CParallelModel::kSourceLeaf: return "元の丁";
    case CParallelModel::kBook: return "書名";
    case CParallelModel::kVolume: return "巻";
    case CParallelModel::kPage: return "頁";
    case CParallelModel::kLeaf: return "丁";
    case CParallelModel::kScore: return "得点";
    case CParallelModel::kSourceText: return CParallelModel::kSourceTextHeader;
    case CParallelModel::kParallelText: return CParallelModel::kParallelTextHeader;
    }
    return "";
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// Calling Show fills m_Columns, so a fresh model has zero rows but seven columns.
CParallelModel::CParallelModel(QObject* parent) : QAbstractTableModel(parent) { Show(nullptr, false); }

void CParallelModel::Show(const std::vector<ParallelPassage>* parallels, bool book) {
    beginResetModel();
    m_pParallels = parallels;
    m_bBook = book;
    // Clearing first keeps repeated calls from adding to the list: a book run gets 3 + 7 = 10
    // columns with kBook at section 3, and a passage run gets 7 with kBook at section 0.
    m_Columns.clear();
    if (book) m_Columns = {kSourceVolume, kSourcePage, kSourceLeaf};
    for (const Column column : {kBook, kVolume, kPage, kLeaf, kScore, kSourceText, kParallelText}) m_Columns.push_back(column);
    endResetModel();
}

int CParallelModel::SectionOf(Column column) const {
    const auto found = std::find(m_Columns.begin(), m_Columns.end(), column);
    // Gives -1 for a column left out, such as kSourceVolume in a passage run, so callers must
    // check the result before using it as a section.
    return found == m_Columns.end() ? -1 : int(found - m_Columns.begin());
}

int CParallelModel::rowCount(const QModelIndex& parent) const {
    // A null vector gives zero rows, so data never reaches Parallel through a null pointer.
    return parent.isValid() || !m_pParallels ? 0 : int(m_pParallels->size());
}

int CParallelModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_Columns.size()); }

QVariant CParallelModel::data(const QModelIndex& index, int role) const {
    // Bounds are checked here because Parallel and ColumnAt index without any checks.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const ParallelPassage& parallel = Parallel(index.row());
    const Column column = ColumnAt(index.column());
    // The tooltip depends only on the row, so every cell of a row shows the same one.
    if (role == Qt::ToolTipRole)
        return CDifferenceStyle::ToolTip(parallel.texts, QString::fromUtf8(kSourceTextHeader),
                                         QString::fromUtf8(kParallelTextHeader));
    if (role == Qt::TextAlignmentRole) {
        // Only the score and the two page columns are right-aligned.
        const bool number = column == kScore || column == kPage || column == kSourcePage;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
    case kSourceVolume: return QString::fromStdU16String(parallel.source.volumeName);
    case kSourcePage: return Text(CParallelRows::Pages(parallel.source));
    case kSourceLeaf: return Text(CParallelRows::Leaves(parallel.source));
    case kBook: return QString::fromStdU16String(parallel.place.bookName);
    case kVolume: return QString::fromStdU16String(parallel.place.volumeName);
    case kPage: return Text(CParallelRows::Pages(parallel.place));
    case kLeaf: return Text(CParallelRows::Leaves(parallel.place));
    case kScore: return parallel.score;
    // The first aligned row feeds the source column and the second feeds the parallel column,
    // matching side.second in the pane's delegate.
    case kSourceText: return QString::fromStdU32String(parallel.texts.FirstRow());
    case kParallelText: return QString::fromStdU32String(parallel.texts.SecondRow());
    }
    return {};
}

QVariant CParallelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers are given; the vertical header gets nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(HeaderOf(ColumnAt(section)));
}
