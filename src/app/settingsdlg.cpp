/*
 * Builds the settings dialog: a group of radio buttons, one per citation style from kStyles with
 * its sample text, and a check box for character tips. Both start from the constructor's
 * arguments. OK and Cancel only close the dialog; the caller reads the choices through the getters
 * after exec, so nothing is stored here.
 */
#include "app/settingsdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct StyleChoice {
    CCitation::Style style;
    const char* text;
    const char* name;
};
// The order of this table is the order of the buttons and their index into m_Styles, whose three
// slots match its three entries.
constexpr StyleChoice kStyles[] = {
    {CCitation::Style::kChinese, "中国式　《説苑》（四部叢刊）卷一，葉1a", "citationChinese"},
    {CCitation::Style::kJapanese, "日本式　『説苑』（四部叢刊）巻一・一丁表", "citationJapanese"},
    {CCitation::Style::kKanripo, "漢籍リポジトリの位置　KR3a0007_SBCK_001-1a（ない頁は中国式）", "citationKanripo"},
};

}  // namespace

CSettingsDlg::CSettingsDlg(CCitation::Style style, bool characterTips, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("設定"));
    auto* citation = new QGroupBox(QStringLiteral("引用付きでコピーするときの出典の形式"), this);
    auto* styles = new QVBoxLayout(citation);
    // The radio buttons share one parent group, so Qt keeps them exclusive: checking one unchecks
    // the others.
    for (size_t i = 0; i < std::size(kStyles); ++i) {
        m_Styles[i] = new QRadioButton(QString::fromUtf8(kStyles[i].text), citation);
        m_Styles[i]->setObjectName(QString::fromLatin1(kStyles[i].name));
        // A style matching no entry leaves every button unchecked, and GetCitationStyle then falls
        // back to kChinese.
        m_Styles[i]->setChecked(kStyles[i].style == style);
        styles->addWidget(m_Styles[i]);
    }
    m_CharacterTips = new QCheckBox(QStringLiteral("本文の字にマウスを置くと、その字の情報を表示する"), this);
    m_CharacterTips->setObjectName(QStringLiteral("characterTips"));
    m_CharacterTips->setChecked(characterTips);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(citation);
    layout->addWidget(m_CharacterTips);
    layout->addWidget(buttons);
}

CCitation::Style CSettingsDlg::GetCitationStyle() const {
    for (size_t i = 0; i < std::size(kStyles); ++i)
        if (m_Styles[i]->isChecked()) return kStyles[i].style;
    return CCitation::Style::kChinese;
}

// Reads the box as it stands when called, normally after exec has returned.
bool CSettingsDlg::GetCharacterTips() const { return m_CharacterTips->isChecked(); }
