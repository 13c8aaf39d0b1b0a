/*
 * Holds one table row per marked kind, with its background colour, text colour, name and meaning,
 * and answers every CDifferenceStyle query by looking up the kind's row. A kind with no row, such
 * as kEqual, gets an invalid QColor, an empty string, or text that is only escaped. Span wraps
 * escaped text in an inline-styled span. The legend, its tooltip and the aligned-text tooltip are
 * all built from Span. ToolTip cuts both aligned rows and the difference list to kTipColumns and
 * adds an ellipsis wherever it cuts.
 */
#include "app/differencestyle.h"

#include <algorithm>

namespace {

struct KindStyle {
    AlignedColumn::Kind kind;
    QRgb ground;
    QRgb ink;
    const char* name;
    const char* meaning;
};

// Colours are 0xRRGGBB values turned into QColor through QRgb. Names and meanings are UTF-8 and
// read with fromUtf8. The table's order does not matter, because lookups go by kind; the legend's
// order comes from kKinds.
constexpr KindStyle kStyles[] = {
    {AlignedColumn::kSubstitution, 0xF6C4C0, 0x9A1208, "置換", "別の字になっているところ"},
    {AlignedColumn::kVariant, 0xCADDF6, 0x1B4C94, "異体字", "異体字表で同じ字とされる字"},
    {AlignedColumn::kDeletion, 0xF8DFA6, 0x7A4E00, "脱字", "元の本文にあって類似箇所に無い字"},
    {AlignedColumn::kInsertion, 0xC9E8C0, 0x2A6119, "衍字", "類似箇所にだけある字"},
};

// A linear search over four rows. It returns null for a kind with no row, and every caller checks
// for that.
const KindStyle* StyleOf(AlignedColumn::Kind kind) {
    const auto found = std::find_if(std::begin(kStyles), std::end(kStyles), [kind](const KindStyle& s) { return s.kind == kind; });
    return found == std::end(kStyles) ? nullptr : found;
}

QString Span(AlignedColumn::Kind kind, const QString& text) {
    const KindStyle* style = StyleOf(kind);
    // Unmarked text gets no span, so it keeps the view's own colours.
    if (!style) return text.toHtmlEscaped();
    return QStringLiteral("<span style='background-color:%1;color:%2;'>%3</span>")
        .arg(QColor(style->ground).name(), QColor(style->ink).name(), text.toHtmlEscaped());
}

// One aligned row with its differences coloured, runs of one kind in one span.
QString ColouredRow(const std::u32string& row, const std::vector<AlignedColumn::Kind>& kinds, size_t columns) {
    QString html;
    // Each pass takes one run of columns that share a kind. For example, kinds {S, S, E, V} with
    // columns 4 give three spans: columns 0–1, column 2 and column 3. kinds must have at least
    // columns entries, because kinds[end] is read for every end below columns.
    for (size_t begin = 0; begin < columns;) {
        size_t end = begin + 1;
        while (end < columns && kinds[end] == kinds[begin]) ++end;
        // The row is sliced by the same column indices as kinds, so character i of a row shows in
        // the colour of kinds[i].
        html += Span(kinds[begin], QString::fromStdU32String(row.substr(begin, end - begin)));
        begin = end;
    }
    return html;
}

}  // namespace

QColor CDifferenceStyle::Ground(AlignedColumn::Kind kind) {
    const KindStyle* style = StyleOf(kind);
    return style ? QColor(style->ground) : QColor();
}

QColor CDifferenceStyle::Ink(AlignedColumn::Kind kind) {
    const KindStyle* style = StyleOf(kind);
    return style ? QColor(style->ink) : QColor();
}

QString CDifferenceStyle::Name(AlignedColumn::Kind kind) {
    const KindStyle* style = StyleOf(kind);
    return style ? QString::fromUtf8(style->name) : QString();
}

QString CDifferenceStyle::Meaning(AlignedColumn::Kind kind) {
    const KindStyle* style = StyleOf(kind);
    return style ? QString::fromUtf8(style->meaning) : QString();
}

QString CDifferenceStyle::Legend() {
    QStringList items;
    for (const AlignedColumn::Kind kind : kKinds)
        items << Span(kind, QStringLiteral("\u3000")) + QStringLiteral("&nbsp;") + Name(kind).toHtmlEscaped();
    return items.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
}

QString CDifferenceStyle::LegendTip() {
    QStringList lines;
    for (const AlignedColumn::Kind kind : kKinds) lines << Span(kind, Name(kind)) + QStringLiteral("：") + Meaning(kind).toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

QString CDifferenceStyle::ToolTip(const CAlignedTexts& texts, const QString& firstName, const QString& secondName) {
    // Both rows are cut by the same count. For example, 250 columns show their first 200, and the
    // ellipsis in more is added after each row.
    const size_t columns = std::min(texts.Kinds().size(), kTipColumns);
    const QString more = columns < texts.Kinds().size() ? QStringLiteral("…") : QString();
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=1>");
    html += QStringLiteral("<tr><td style='white-space:pre;'>%1：</td><td style='white-space:pre;'>%2%3</td></tr>")
                .arg(firstName.toHtmlEscaped(), ColouredRow(texts.FirstRow(), texts.Kinds(), columns), more);
    html += QStringLiteral("<tr><td style='white-space:pre;'>%1：</td><td style='white-space:pre;'>%2%3</td></tr>")
                .arg(secondName.toHtmlEscaped(), ColouredRow(texts.SecondRow(), texts.Kinds(), columns), more);
    html += QStringLiteral("</table>");
    QString list = QString::fromStdU32String(texts.DifferenceList());
    // The difference list is cut separately, by its own length in characters, to the same limit.
    if (list.size() > qsizetype(kTipColumns)) list = list.left(qsizetype(kTipColumns)) + QStringLiteral("…");
    // An empty list shows a sentence saying there are no differences, instead of an empty
    // paragraph.
    html += QStringLiteral("<p>%1</p>").arg(list.isEmpty() ? QStringLiteral("違いはありません。") : list.toHtmlEscaped());
    return html;
}
