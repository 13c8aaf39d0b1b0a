// CCollationView: the two editions of a collation side by side, the first
// (底本) on the left and the second (対校本) on the right, column for column
// of their alignment, so that each line of one faces the same stretch of the
// other and one scroll bar moves both. A character the other edition lacks
// faces a gap (－); each difference is tinted by class and the chosen one
// framed; a mark stands before each new page, and each line's margin names
// the leaf (or printed page) of its first character in each edition. Each
// pair of volumes opens under a heading line naming them.
#pragma once

#include <cstddef>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>

#include "panel/model/collationresult.h"

class CCollationView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CCollationView(QWidget* parent = nullptr);

    // Shows result, whose pairs must have been kept; it must outlive its use here (null: nothing).
    void SetResult(const CollationResult* result);
    // Frames difference index and scrolls it to the middle of the view; -1 frames none.
    void SetCurrentDifference(int index);
    int CurrentDifference() const { return m_nCurrent; }

    // The layout, for the window's tests: characters per line in each
    // edition, the lines laid out, the first one shown and how many fit, the
    // line a difference starts on.
    int ColumnsPerLine() const { return m_nPerLine; }
    int LineCount() const { return int(m_lines.size()); }
    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    int LineOfDifference(int index) const;
    // The cell of column of pair in edition side (0 the first, 1 the second),
    // in viewport coordinates; empty when its line is not shown.
    QRect CellRect(size_t pair, size_t column, int side) const;

signals:
    // A click on a character of a difference.
    void DifferenceClicked(int index);
    // A double click on a character (or gap) of edition side (0 the first,
    // 1 the second): the place of that character.
    void PlaceActivated(int side, const CollationPlace& place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Line {
        size_t pair;
        size_t column;  // the first column on the line
        bool heading;   // the line naming the pair's volumes
    };
    struct Hit {
        size_t pair;
        size_t column;
        int side;
    };

    void Relayout();
    bool HitAt(const QPoint& pos, Hit& hit) const;
    // The difference of pair holding column; -1 when none does.
    int DifferenceAt(size_t pair, size_t column) const;
    // The place of the character (or the gap) in column of pair on side.
    CollationPlace PlaceAt(size_t pair, size_t column, int side) const;
    QString MarginText(const CollatedPair& pair, size_t column, int side) const;
    int SideLeft(int side) const;

    const CollationResult* m_pResult = nullptr;
    std::vector<Line> m_lines;
    std::vector<int> m_firstLineOfPair;
    int m_nCurrent = -1;
    QFont m_TextFont;
    QFont m_MarginFont;
    int m_nCellWidth = 0;
    int m_nLineHeight = 0;
    int m_nMarginWidth = 0;  // the page labels' room before each edition's text
    int m_nPerLine = 1;
};
