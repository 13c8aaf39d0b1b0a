/*
 * Shows one character large above a table of its looked-up information, with a button that emits
 * SearchRequested for it. SetCharacter stores the character and refreshes at once only while the
 * dock is visible. Otherwise it sets m_bStale, and showEvent refreshes on the next show, so
 * m_Lookup runs only when its answer can be seen. Refresh fills both labels from m_Character and
 * m_Lookup, and a zero character means none is chosen. InfoText repeats the lookup and returns the
 * same lines as plain text.
 */
#include "app/characterdock.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kGlyphPixels = 72;
constexpr int kPointSize = 11;
constexpr int kWidth = 260;
constexpr const char* kNoneText = "本文の字を選ぶかクリックすると、その字の情報を表示します。";
constexpr const char* kUnknownText = "この字の情報はありません（Unihan に記載がありません）。";

// QString::fromUcs4 with a count of 1 turns one code point into UTF-16, which gives a surrogate
// pair for characters above U+FFFF; U+20000, for example, becomes two QChars.
QString Utf16(char32_t character) { return QString::fromUcs4(&character, 1); }

// Labels and texts are placed inside the HTML table built by Refresh, so characters such as < and
// & are escaped to keep them from being read as markup.
QString Escaped(const std::string& text) { return QString::fromUtf8(text).toHtmlEscaped(); }

}  // namespace

CCharacterDock::CCharacterDock(Lookup lookup, QWidget* parent)
    : QDockWidget(QStringLiteral("文字情報"), parent), m_Lookup(std::move(lookup)) {
    setObjectName(QStringLiteral("characterDock"));
    setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable);
    QFont font = this->font();
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"),
                      QStringLiteral("sans-serif")});
    font.setPointSize(kPointSize);
    setFont(font);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    m_Glyph = new QLabel(page);
    m_Glyph->setObjectName(QStringLiteral("characterGlyph"));
    QFont glyphFont = font;
    glyphFont.setFamilies({QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Serif CJK JP"),
                           QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"), QStringLiteral("serif")});
    glyphFont.setPixelSize(kGlyphPixels);
    m_Glyph->setFont(glyphFont);
    m_Glyph->setAlignment(Qt::AlignCenter);
    // The glyph is 72 pixels, so the label is at least 88 pixels high, leaving room for the border
    // and padding around it.
    m_Glyph->setMinimumHeight(kGlyphPixels + 16);
    m_Glyph->setStyleSheet(QStringLiteral("QLabel { background: #fbf6e8; border: 1px solid #d8c7a0; border-radius: 4px; }"));
    m_Info = new QLabel(page);
    m_Info->setObjectName(QStringLiteral("characterInfo"));
    m_Info->setWordWrap(true);
    m_Info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_Info->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_SearchButton = new QPushButton(QStringLiteral("この字を検索"), page);
    m_SearchButton->setObjectName(QStringLiteral("searchCharacter"));
    m_SearchButton->setEnabled(false);
    connect(m_SearchButton, &QPushButton::clicked, this, [this] {
        // The button's enabled state is set only in Refresh, so it can lag behind m_Character
        // while the dock is hidden; this test uses the current character.
        if (m_Character) emit SearchRequested(Utf16(m_Character));
    });
    layout->addWidget(m_Glyph);
    // Stretch 1 gives the info label all the spare height, so the glyph and the button keep their
    // natural sizes.
    layout->addWidget(m_Info, 1);
    layout->addWidget(m_SearchButton);
    auto* scroll = new QScrollArea(this);
    // A resizable widget follows the dock's width, so the info text word-wraps and scrolls only
    // when it is too tall.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    setWidget(scroll);
    setMinimumWidth(kWidth);
    // m_Character is still 0 here, so the dock starts with the prompt text and a disabled button.
    Refresh();
}

void CCharacterDock::SetCharacter(char32_t character) {
    m_Character = character;
    if (isVisible())
        Refresh();
    else
        m_bStale = true;
}

void CCharacterDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (m_bStale) Refresh();
}

void CCharacterDock::Refresh() {
    // The flag is cleared first, because every path below brings both labels up to date.
    m_bStale = false;
    m_SearchButton->setEnabled(m_Character != 0);
    if (m_Character == 0) {
        m_Glyph->clear();
        m_Info->setText(QString::fromUtf8(kNoneText));
        return;
    }
    m_Glyph->setText(Utf16(m_Character));
    // With no lookup set, the character is treated the same as one with no information.
    const std::optional<CCharacterTable::Info> info = m_Lookup ? m_Lookup(m_Character) : std::nullopt;
    if (!info) {
        // The code point name is still shown when the lookup finds nothing, so the user at least
        // sees which character was picked.
        m_Info->setText(QString::fromUtf8(CCharacterTable::CodePointName(m_Character)) + QStringLiteral("<br>") +
                        QString::fromUtf8(kUnknownText));
        return;
    }
    // The table has two columns per line: a tinted label cell that never wraps, and the text
    // beside it.
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=2>");
    for (const auto& [label, text] : CCharacterTable::Lines(*info))
        html += QStringLiteral("<tr><td style='color:#7a5426; white-space:nowrap'>%1</td><td>%2</td></tr>")
                    .arg(Escaped(label), Escaped(text));
    m_Info->setText(html + QStringLiteral("</table>"));
}

QString CCharacterDock::InfoText() const {
    // Returns an empty string when Refresh would show no table: no character, no lookup, or no
    // information.
    if (m_Character == 0 || !m_Lookup) return {};
    const std::optional<CCharacterTable::Info> info = m_Lookup(m_Character);
    if (!info) return {};
    QString text;
    // Each line ends with a newline, so the text also ends with one.
    for (const auto& [label, line] : CCharacterTable::Lines(*info))
        text += QString::fromUtf8(label) + QStringLiteral(": ") + QString::fromUtf8(line) + QLatin1Char('\n');
    return text;
}
