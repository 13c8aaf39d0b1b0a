/*
 * A table model that pulls concordance lines from a CConcordance in time slices on a zero-interval
 * timer, so the window keeps answering while lines are made. m_wanted caps how many lines to make:
 * in result order it grows by kBatch as a view scrolls to the end, through canFetchMore and
 * fetchMore. A context sort needs every line, so it sets the cap to SIZE_MAX and the lines are put
 * in order in Stop once filling ends. A page that cannot be read ends the listing at the lines
 * made so far. Each change emits ProgressChanged for the dock's status label.
 */
#include "app/concordancemodel.h"

#include <exception>

#include <QElapsedTimer>

namespace {

constexpr const char* kHeaders[CConcordanceModel::kColumnCount] = {"書名", "巻", "頁", "前文脈", "検索語", "後文脈", "叢書"};

}  // namespace

CConcordanceModel::CConcordanceModel(QObject* parent) : QAbstractTableModel(parent) {
    // Interval 0 runs RunSlice whenever the event loop is otherwise idle.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CConcordanceModel::RunSlice);
}

void CConcordanceModel::Start(std::unique_ptr<CConcordance> concordance) {
    beginResetModel();
    m_timer.stop();
    m_concordance = std::move(concordance);
    m_lines.clear();
    m_failed = false;
    // Result order starts with one batch; a context order needs every line before it can sort.
    m_wanted = m_order == CConcordance::SortOrder::kPosition ? kBatch : SIZE_MAX;
    endResetModel();
    if (Wanting()) m_timer.start();
    emit ProgressChanged();
}

bool CConcordanceModel::Wanting() const { return !m_failed && !AtEnd() && m_lines.size() < m_wanted; }

void CConcordanceModel::RunSlice() {
    QElapsedTimer clock;
    clock.start();
    std::vector<ConcordanceLine> made;
    try {
        // Stops at the end, at the cap, or after kSliceMilliseconds; each FetchMore asks for the
        // lines still missing and reads at most kPagesPerSlice pages.
        while (!m_concordance->AtEnd() && m_lines.size() + made.size() < m_wanted &&
               clock.elapsed() < kSliceMilliseconds)
            m_concordance->FetchMore(m_wanted - m_lines.size() - made.size(), made, kPagesPerSlice);
    } catch (const std::exception&) {  // a page cannot be read: the lines end before it
        m_failed = true;
    }
    // Lines made before a failure are still inserted, as one block: 50 new lines after 100 rows
    // become rows 100 to 149.
    if (!made.empty()) {
        const int first = int(m_lines.size());
        beginInsertRows(QModelIndex(), first, first + int(made.size()) - 1);
        m_lines.insert(m_lines.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        endInsertRows();
    }
    // When nothing more is wanted, the timer stops and a sorted listing is ordered.
    if (!Wanting()) Stop();
    emit ProgressChanged();
}

// A sorted listing is put in order once all its lines are there.
void CConcordanceModel::Stop() {
    m_timer.stop();
    if (m_order != CConcordance::SortOrder::kPosition) ApplyOrder();
}

void CConcordanceModel::FetchAll() {
    // Runs the slices here without the event loop until filling ends.
    m_wanted = SIZE_MAX;
    while (Wanting()) RunSlice();
}

CConcordance::SortOrder CConcordanceModel::OrderOfColumn(int column) {
    if (column == kLeft) return CConcordance::SortOrder::kLeft;
    if (column == kRight) return CConcordance::SortOrder::kRight;
    return CConcordance::SortOrder::kPosition;
}

// Qt's sort order argument is ignored; sorts are always ascending.
void CConcordanceModel::sort(int column, Qt::SortOrder) {
    m_order = OrderOfColumn(column);
    // Position order keeps the current cap, so a view still fetches in batches.
    if (m_order != CConcordance::SortOrder::kPosition) m_wanted = SIZE_MAX;
    if (Wanting()) {
        m_timer.start();
    } else {
        // With nothing left to fetch, the order is applied now; otherwise Stop applies it when
        // filling ends.
        ApplyOrder();
    }
    emit ProgressChanged();
}

// Lines of equal context keep their result order, whatever order they had.
void CConcordanceModel::ApplyOrder() {
    emit layoutAboutToBeChanged();
    // Going back to position order alone restores result order after a context sort.
    CConcordance::Sort(m_lines, CConcordance::SortOrder::kPosition);
    if (m_order != CConcordance::SortOrder::kPosition) CConcordance::Sort(m_lines, m_order);
    emit layoutChanged();
}

int CConcordanceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int CConcordanceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CConcordanceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_lines.size()) return {};
    const ConcordanceLine& line = m_lines[size_t(index.row())];
    if (role == Qt::TextAlignmentRole) {
        // The left context ends where the match begins, so the keyword stands in one vertical line.
        const Qt::Alignment horizontal =
            index.column() == kLeft || index.column() == kPage ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole) {
        // A name or context the column cuts shows whole; the page shows its leaf.
        switch (index.column()) {
        case kPage:
            // Page 12 with no leaf shows "12頁"; with a leaf, the leaf follows in parentheses.
            return line.leaf.empty() ? QVariant(QStringLiteral("%1頁").arg(line.pageInVolume))
                                     : QVariant(QStringLiteral("%1頁（%2）").arg(line.pageInVolume).arg(QString::fromStdU16String(line.leaf)));
        case kLeft:
        case kMatch:
        case kRight:
            return QString::fromStdU32String(line.left + line.match + line.right);
        default: break;
        }
        // Other columns fall through to show their display text as the tooltip.
        role = Qt::DisplayRole;
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kBook: return QString::fromStdU16String(line.bookName);
    case kVolume: return QString::fromStdU16String(line.volumeName);
    case kPage: return line.pageInVolume;
    case kLeft: return QString::fromStdU32String(line.left);
    case kMatch: return QString::fromStdU32String(line.match);
    case kRight: return QString::fromStdU32String(line.right);
    // value() gives an empty string for an index out of range, which is the case with the empty
    // name list of a single collection.
    case kCollection: return m_CollectionNames.value(line.collection);
    default: return {};
    }
}

QVariant CConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kHeaders[section]);
}

// In result order a view asks for a batch more when it reaches the last line.
bool CConcordanceModel::canFetchMore(const QModelIndex& parent) const {
    // True only once the lines reached the cap, when the timer has paused.
    return !parent.isValid() && !m_failed && !AtEnd() && m_lines.size() >= m_wanted;
}

void CConcordanceModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Raises the cap to one batch past the lines already made.
    m_wanted = m_lines.size() + kBatch;
    m_timer.start();
}
