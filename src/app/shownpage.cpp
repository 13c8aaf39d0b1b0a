/*
 * Rewrites page HTML for Qt's text engine with a hand scan rather than a parser. DropHeights walks
 * the text tag by tag: it strips every height from table, td and th tags, records the tallest
 * table height and scales pixel widths. FromHitPage then rewrites the first two cells that the
 * template marks with kCellOpen. The text cell gets the stored page's width and the other cell the
 * margin width and picture. All widths and the minimum height are multiplied by the same zoom and
 * rounded.
 */
#include "app/shownpage.h"

#include <algorithm>

#include <QRegularExpression>

#include "docstore/pagetemplate.h"

namespace {

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A tag's attribute, with its value quoted or bare.
QRegularExpression AttributePattern(const char* names) {
    // names is an alternation such as "width|background". The leading whitespace belongs to the
    // match, so removing it turns "<td height=5>" into "<td>".
    return QRegularExpression(QStringLiteral("\\s+(?:%1)\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>]*)").arg(QLatin1String(names)),
                              QRegularExpression::CaseInsensitiveOption);
}

// The end of the tag that starts at from ('<'), or -1.
qsizetype TagEnd(const QString& html, qsizetype from) { return html.indexOf(QLatin1Char('>'), from); }

bool IsTableOrCell(const QString& tag) {
    // The name must be followed by whitespace or '>', so "<thead>" and "<tbody>" do not match, and
    // "<tr>" is never touched.
    static const QRegularExpression name(QStringLiteral("^<(?:table|td|th)[\\s>]"), QRegularExpression::CaseInsensitiveOption);
    return name.match(tag).hasMatch();
}

// A tag with its pixel widths multiplied by scale; a width in percent stays.
QString ScaleWidths(const QString& tag, double scale) {
    // The lookahead rejects a number followed by another digit or '%', so "50%" stays. Example:
    // width=477 at scale 1.5 becomes 716 (715.5 rounded).
    static const QRegularExpression width(QStringLiteral("(\\swidth\\s*=\\s*[\"']?)(\\d{1,6})(?![\\d%])"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = width.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The text up to the number is copied, then the scaled number, then scanning resumes after
        // it, so quotes and other attributes stay as they were.
        out += QStringView(tag).mid(from, match.capturedStart(2) - from);
        out += QString::number(qRound(match.captured(2).toInt() * scale));
        from = match.capturedEnd(2);
    }
    out += QStringView(tag).mid(from);
    return out;
}

// Drops the heights of every table and cell tag, keeping the tallest table
// height, and scales their widths.
QString DropHeights(const QString& html, int& tallest, double scale) {
    static const QRegularExpression height = AttributePattern("height");
    // Only a table's own height is recorded; cell heights are dropped without counting.
    static const QRegularExpression tableHeight(QStringLiteral("^<table\\b[^>]*\\sheight\\s*=\\s*[\"']?(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size());
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), pos);
        const qsizetype close = open < 0 ? -1 : TagEnd(html, open);
        // With no further '<', or a tag that never closes, the rest is copied as it stands.
        if (close < 0) {
            out += QStringView(html).mid(pos);
            break;
        }
        out += QStringView(html).mid(pos, open - pos);
        QString tag = html.mid(open, close + 1 - open);
        if (IsTableOrCell(tag)) {
            const QRegularExpressionMatch match = tableHeight.match(tag);
            // left(6) caps the height at six digits, so toInt cannot overflow an int.
            if (match.hasMatch()) tallest = std::max(tallest, match.captured(1).left(6).toInt());
            // Every height attribute in the tag goes, not only the first.
            tag.remove(height);
            if (scale != 1.0) tag = ScaleWidths(tag, scale);
        }
        out += tag;
        pos = close + 1;
    }
    return out;
}

// The first cell tag at or after from: its start, or -1.
qsizetype FindCell(const QString& html, qsizetype from) {
    return html.indexOf(FromView(pagetemplate::kCellOpen), from);
}

// Replaces the cell tag at start with one of the given width (and picture).
qsizetype RewriteCell(QString& html, qsizetype start, int width, const char* picture) {
    static const QRegularExpression sized = AttributePattern("width|background");
    const qsizetype close = TagEnd(html, start);
    if (close < 0) return -1;
    // The '>' is left out, so new attributes can be appended before it.
    QString tag = html.mid(start, close - start);  // without its '>'
    tag.remove(sized);
    // Any old width and background were removed above, so the tag ends up with one of each.
    tag += QStringLiteral(" width=%1").arg(width);
    if (picture) tag += QStringLiteral(" background=\"%1\"").arg(QLatin1String(picture));
    tag += QLatin1Char('>');
    html.replace(start, close + 1 - start, tag);
    // The rewritten tag may differ in length from the old one, so the returned position, just past
    // it, is where the next search must start.
    return start + tag.size();
}

}  // namespace

CShownPage CShownPage::FromPage(const QString& html, double scale) {
    CShownPage page;
    // m_nMinimumHeight starts at 0 and stays 0 when no table asks for a height.
    page.m_strHtml = DropHeights(html, page.m_nMinimumHeight, scale);
    // The tallest height is read from the raw file and scaled here: 477 at scale 1.5 gives 716.
    page.m_nMinimumHeight = qRound(page.m_nMinimumHeight * scale);
    return page;
}

CShownPage CShownPage::FromHitPage(const QString& html, int textCell, double scale) {
    CShownPage page = FromPage(html, scale);
    QString& shown = page.m_strHtml;
    const qsizetype first = FindCell(shown, 0);
    if (first < 0) return page;
    const qsizetype afterFirst = TagEnd(shown, first);
    // A page with fewer than two cells is only grown.
    if (afterFirst < 0 || FindCell(shown, afterFirst) < 0) return page;
    // Any textCell other than 0 treats the second cell as the text cell.
    const bool textFirst = textCell == 0;
    // Example: at scale 1.25 the text cell gets 650 and the margin 100.
    const int textWidth = qRound(kTextCellWidth * scale);
    const int marginWidth = qRound(kMarginCellWidth * scale);
    const qsizetype end = RewriteCell(shown, first, textFirst ? textWidth : marginWidth,
                                      textFirst ? nullptr : kMarginPicture);
    // The search starts past the rewritten first cell, so it finds the second cell that was
    // checked above.
    RewriteCell(shown, FindCell(shown, end), textFirst ? marginWidth : textWidth, textFirst ? kMarginPicture : nullptr);
    return page;
}
