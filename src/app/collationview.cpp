/*
 * Paints two aligned editions side by side in a scroll area whose vertical scroll bar counts
 * lines, not pixels. Relayout turns the result's pairs into m_lines, with one heading line per
 * pair and then one line per m_nPerLine columns, and records each pair's first line in
 * m_firstLineOfPair. CellRect, LineOfDifference and HitAt all map between columns and the screen
 * with this arithmetic, so they must run after Relayout for the current width. paintEvent draws
 * only the visible lines and then frames the current difference. Clicks pass through HitAt to
 * DifferenceAt or PlaceAt and leave as signals.
 */
#include "app/collationview.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/collationlistmodel.h"
#include "panel/model/contentsnodetag.h"

namespace {

constexpr int kTextPointSize = 15;
constexpr int kMarginPointSize = 8;
constexpr int kPadding = 8;        // around the texts and between the two
constexpr int kMinimumPerLine = 4;
constexpr char16_t kGapMark = u'－';
const QColor kGapColour(0xB0, 0xB0, 0xB0);
const QColor kMarginColour(0x80, 0x80, 0x80);
const QColor kPageMarkColour(0xA0, 0x6A, 0x3C);
const QColor kHeadingColour(0x50, 0x50, 0x50);
const QColor kFrameColour(0x20, 0x20, 0x20);

// An insertion has no character in the first edition, and a deletion has none in the second.
bool HasFirst(const AlignedColumn& column) { return column.kind != AlignedColumn::kInsertion; }
bool HasSecond(const AlignedColumn& column) { return column.kind != AlignedColumn::kDeletion; }

// The character's offset in the side's run; for a gap, the offset of the character after it.
uint32_t OffsetOn(const AlignedColumn& column, int side) { return side == 0 ? column.first : column.second; }
bool Stands(const AlignedColumn& column, int side) { return side == 0 ? HasFirst(column) : HasSecond(column); }

const CollatedRun& RunOf(const CollatedPair& pair, int side) { return side == 0 ? pair.firstRun : pair.secondRun; }

}  // namespace

CCollationView::CCollationView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("collationView"));
    m_TextFont.setFamilies({QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Serif CJK JP"),
                            QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"), QStringLiteral("serif")});
    m_TextFont.setPointSize(kTextPointSize);
    m_MarginFont = font();
    m_MarginFont.setPointSize(kMarginPointSize);
    const QFontMetrics text(m_TextFont), margin(m_MarginFont);
    // Each cell is the width of a full-width ideograph plus 2 pixels, so every character sits in a
    // fixed-width cell and the two editions stay aligned column for column.
    m_nCellWidth = text.horizontalAdvance(QChar(u'國')) + 2;
    // Lines are one and a half text heights tall, which leaves space between lines.
    m_nLineHeight = text.height() + text.height() / 2;
    // The margin is wide enough for a three-digit page label plus padding.
    m_nMarginWidth = margin.horizontalAdvance(QStringLiteral("999頁")) + kPadding;
    viewport()->setBackgroundRole(QPalette::Base);
    // The scroll value is a line index, so one step moves one line.
    verticalScrollBar()->setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
}

void CCollationView::SetResult(const CollationResult* result) {
    m_pResult = result;
    // Difference indexes refer to the previous result, so the current selection is dropped.
    m_nCurrent = -1;
    Relayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CCollationView::Relayout() {
    const int width = viewport()->width();
    // The width holds two margins, three paddings (left, between the texts, right) and two texts
    // of m_nPerLine cells each. For example, width 1000, margin 60, padding 8 and cell 22 give
    // (1000 − 120 − 24) / 44 = 19. The minimum of 4 applies when the view is narrow.
    m_nPerLine = std::max(kMinimumPerLine, (width - 2 * m_nMarginWidth - 3 * kPadding) / (2 * m_nCellWidth));
    m_lines.clear();
    m_firstLineOfPair.clear();
    if (m_pResult) {
        for (size_t p = 0; p < m_pResult->pairs.size(); ++p) {
            m_firstLineOfPair.push_back(int(m_lines.size()));
            m_lines.push_back({p, 0, true});
            const size_t columns = m_pResult->pairs[p].columns.size();
            // A pair with no columns gets only its heading line.
            for (size_t column = 0; column < columns; column += size_t(m_nPerLine)) m_lines.push_back({p, column, false});
        }
    }
    const int visible = VisibleLineCount();
    verticalScrollBar()->setPageStep(visible);
    // The range stops where the last line sits at the bottom of the view, and it is 0 when every
    // line fits.
    verticalScrollBar()->setRange(0, std::max(0, int(m_lines.size()) - visible));
}

int CCollationView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

int CCollationView::VisibleLineCount() const {
    // Guards against a zero line height and always reports at least one visible line.
    return std::max(1, (viewport()->height() - kPadding) / std::max(1, m_nLineHeight));
}

int CCollationView::LineOfDifference(int index) const {
    if (!m_pResult || index < 0 || size_t(index) >= m_pResult->differences.size()) return -1;
    const CollatedDifference& difference = m_pResult->differences[size_t(index)];
    if (difference.pair >= m_firstLineOfPair.size()) return -1;
    return m_firstLineOfPair[difference.pair] + 1 + int(difference.firstColumn / size_t(m_nPerLine));
}

void CCollationView::SetCurrentDifference(int index) {
    m_nCurrent = index;
    const int line = LineOfDifference(index);
    // The line is scrolled to the middle of the view; QScrollBar clamps the value near either end.
    if (line >= 0) verticalScrollBar()->setValue(line - VisibleLineCount() / 2);
    viewport()->update();
}

int CCollationView::SideLeft(int side) const {
    const int textWidth = m_nPerLine * m_nCellWidth;
    // The second edition starts after the first edition's text, a padding and its own margin. With
    // the numbers above, side 0 starts at 68 and side 1 at 68 + 418 + 8 + 60 = 554.
    return kPadding + m_nMarginWidth + side * (textWidth + kPadding + m_nMarginWidth);
}

QRect CCollationView::CellRect(size_t pair, size_t column, int side) const {
    if (pair >= m_firstLineOfPair.size()) return {};
    const int line = m_firstLineOfPair[pair] + 1 + int(column / size_t(m_nPerLine));
    const int row = line - FirstVisibleLine();
    // An off-screen cell gives an empty rect, so fills skip it and the frame loop passes over it.
    if (row < 0 || row >= VisibleLineCount()) return {};
    const int x = SideLeft(side) + int(column % size_t(m_nPerLine)) * m_nCellWidth;
    return QRect(x, kPadding / 2 + row * m_nLineHeight, m_nCellWidth, m_nLineHeight);
}

int CCollationView::DifferenceAt(size_t pair, size_t column) const {
    if (!m_pResult || pair >= m_pResult->pairs.size()) return -1;
    const CollatedPair& p = m_pResult->pairs[pair];
    const auto begin = m_pResult->differences.begin() + ptrdiff_t(p.firstDifference);
    const auto end = m_pResult->differences.begin() + ptrdiff_t(p.endDifference);
    // The search assumes the pair's differences are sorted by firstColumn. It finds the last
    // difference starting at or before column, then checks that column lies before its end. With
    // differences [3,5) and [8,9), column 4 gives the first one and column 6 gives -1.
    const auto after = std::upper_bound(begin, end, column,
                                        [](size_t c, const CollatedDifference& d) { return c < d.firstColumn; });
    if (after == begin) return -1;
    const auto found = after - 1;
    return column < found->endColumn ? int(found - m_pResult->differences.begin()) : -1;
}

CollationPlace CCollationView::PlaceAt(size_t pair, size_t column, int side) const {
    CollationPlace place;
    // m_pResult must be set and pair in range; HitAt ensures both before the double-click handler
    // calls this.
    const CollatedPair& p = m_pResult->pairs[pair];
    const CollatedRun& run = RunOf(p, side);
    place.volume = side == 0 ? p.first : p.second;
    if (!place.volume || run.Empty() || column >= p.columns.size()) return place;
    // For a gap the offset is that of the following character, which can be past the end of the
    // run, so it is clamped to the last character.
    const size_t offset = std::min<size_t>(OffsetOn(p.columns[column], side), run.run.text.Size() - 1);
    const uint32_t page = run.run.PageAt(offset);
    place.page = int(page);
    // printedPages and leaves are indexed from the run's first page, not by absolute page number.
    place.printedPage = run.printedPages[page - run.run.firstPage];
    place.leaf = run.leaves[page - run.run.firstPage];
    place.position = run.run.text.origins[offset];
    return place;
}

QString CCollationView::MarginText(const CollatedPair& pair, size_t column, int side) const {
    const CollatedRun& run = RunOf(pair, side);
    if (run.Empty() || column >= pair.columns.size()) return {};
    const size_t offset = std::min<size_t>(OffsetOn(pair.columns[column], side), run.run.text.Size() - 1);
    const size_t page = run.run.PageAt(offset) - run.run.firstPage;
    // The leaf name is preferred; without one, the printed page is shown, and with neither the
    // margin is blank.
    if (!run.leaves[page].empty()) return QString::fromStdU16String(run.leaves[page]);
    return run.printedPages[page] > 0 ? QStringLiteral("%1頁").arg(run.printedPages[page]) : QString();
}

void CCollationView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!m_pResult) return;
    const int first = FirstVisibleLine();
    // One extra line is drawn for a line partly visible at the bottom, capped by the lines that
    // remain.
    const int count = std::min(VisibleLineCount() + 1, int(m_lines.size()) - first);
    const QFontMetrics textMetrics(m_TextFont);
    for (int row = 0; row < count; ++row) {
        const Line& line = m_lines[size_t(first + row)];
        const CollatedPair& pair = m_pResult->pairs[line.pair];
        const int top = kPadding / 2 + row * m_nLineHeight;
        if (line.heading) {
            painter.setFont(m_MarginFont);
            painter.setPen(kHeadingColour);
            for (int side = 0; side < 2; ++side) {
                const ContentsNodeTag* volume = side == 0 ? pair.first : pair.second;
                const QString name = volume ? QString::fromStdU16String(volume->name) : QStringLiteral("（なし）");
                const QRect box(SideLeft(side), top, m_nPerLine * m_nCellWidth, m_nLineHeight);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, name);
                painter.drawLine(box.left(), box.bottom() - 1, box.right(), box.bottom() - 1);
            }
            continue;
        }
        // A pair's last line may hold fewer than m_nPerLine columns.
        const size_t end = std::min(pair.columns.size(), line.column + size_t(m_nPerLine));
        // The tints of the differences, then the characters, then the page marks.
        for (size_t column = line.column; column < end; ++column) {
            const int difference = DifferenceAt(line.pair, column);
            if (difference < 0) continue;
            const QColor colour = CCollationListModel::ClassColour(m_pResult->differences[size_t(difference)].kind);
            // The same tint is filled on both sides, so a difference shows in both editions at
            // once.
            for (int side = 0; side < 2; ++side) painter.fillRect(CellRect(line.pair, column, side), colour);
        }
        painter.setFont(m_MarginFont);
        painter.setPen(kMarginColour);
        for (int side = 0; side < 2; ++side) {
            const QRect margin(SideLeft(side) - m_nMarginWidth, top, m_nMarginWidth - kPadding / 2, m_nLineHeight);
            // The margin names the place of the line's first column in each edition.
            painter.drawText(margin, Qt::AlignRight | Qt::AlignVCenter, MarginText(pair, line.column, side));
        }
        painter.setFont(m_TextFont);
        for (size_t column = line.column; column < end; ++column) {
            const AlignedColumn& aligned = pair.columns[column];
            for (int side = 0; side < 2; ++side) {
                const QRect cell = CellRect(line.pair, column, side);
                if (!Stands(aligned, side)) {
                    painter.setPen(kGapColour);
                    painter.drawText(cell, Qt::AlignCenter, QString(QChar(kGapMark)));
                    continue;
                }
                const CollatedRun& run = RunOf(pair, side);
                const uint32_t offset = OffsetOn(aligned, side);
                painter.setPen(palette().color(QPalette::Text));
                painter.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&run.run.text.chars[offset], 1));
                // A new page of the edition starts at this character.
                const uint32_t page = run.run.PageAt(offset);
                // The run's first character never gets a page mark, because there is no earlier
                // character to compare with.
                if (offset > 0 && run.run.PageAt(offset - 1) != page) {
                    painter.setPen(QPen(kPageMarkColour, 2));
                    painter.drawLine(cell.left(), cell.top() + 3, cell.left(), cell.bottom() - 3);
                }
            }
        }
    }
    // The chosen difference framed in both editions.
    if (m_nCurrent >= 0 && size_t(m_nCurrent) < m_pResult->differences.size()) {
        // The frame covers only the visible cells of the difference, one rectangle per screen line
        // it spans.
        const CollatedDifference& difference = m_pResult->differences[size_t(m_nCurrent)];
        painter.setPen(QPen(kFrameColour, 2));
        painter.setBrush(Qt::NoBrush);
        for (int side = 0; side < 2; ++side) {
            QRect frame;
            for (size_t column = difference.firstColumn; column < difference.endColumn; ++column) {
                const QRect cell = CellRect(difference.pair, column, side);
                if (cell.isEmpty()) continue;
                if (!frame.isEmpty() && cell.top() != frame.top()) {  // the difference runs on to the next line
                    // The rectangle is inset by 1 pixel so the 2-pixel pen stays inside the cells.
                    painter.drawRect(frame.adjusted(1, 1, -1, -1));
                    frame = QRect();
                }
                frame = frame.isEmpty() ? cell : frame.united(cell);
            }
            if (!frame.isEmpty()) painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }
}

void CCollationView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Testing the line before Relayout only checks that the current difference is valid; after a
    // width change it lands on a different line, so it is centred again.
    const int line = LineOfDifference(m_nCurrent);
    Relayout();
    if (line >= 0) SetCurrentDifference(m_nCurrent);
}

bool CCollationView::HitAt(const QPoint& pos, Hit& hit) const {
    if (!m_pResult) return false;
    // Integer division rounds toward zero, so points in the top padding would map to row 0; the
    // next test rejects them.
    const int row = (pos.y() - kPadding / 2) / std::max(1, m_nLineHeight);
    const int lineIndex = FirstVisibleLine() + row;
    if (pos.y() < kPadding / 2 || lineIndex >= int(m_lines.size())) return false;
    const Line& line = m_lines[size_t(lineIndex)];
    if (line.heading) return false;
    for (int side = 0; side < 2; ++side) {
        const int left = SideLeft(side);
        // Points in a margin or between the two texts hit nothing, so the other side is tried.
        if (pos.x() < left || pos.x() >= left + m_nPerLine * m_nCellWidth) continue;
        const size_t column = line.column + size_t((pos.x() - left) / m_nCellWidth);
        // A point past the end of a pair's short last line hits nothing.
        if (column >= m_pResult->pairs[line.pair].columns.size()) return false;
        hit = {line.pair, column, side};
        return true;
    }
    return false;
}

void CCollationView::mousePressEvent(QMouseEvent* event) {
    Hit hit;
    if (event->button() == Qt::LeftButton && HitAt(event->position().toPoint(), hit)) {
        const int difference = DifferenceAt(hit.pair, hit.column);
        // Clicks on characters outside any difference emit nothing.
        if (difference >= 0) emit DifferenceClicked(difference);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CCollationView::mouseDoubleClickEvent(QMouseEvent* event) {
    Hit hit;
    if (event->button() == Qt::LeftButton && HitAt(event->position().toPoint(), hit)) {
        const CollationPlace place = PlaceAt(hit.pair, hit.column, hit.side);
        // The place is emitted only when it has a volume and a non-negative page.
        if (place.volume && place.page >= 0) emit PlaceActivated(hit.side, place);
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}
