// CSettingsDlg: "設定": the style in which "引用付きでコピー" writes the
// citation, with an example of each, and whether the reader tells what a
// character is when the mouse rests on it. The frame keeps both in the settings.
#pragma once

#include <QDialog>

#include "panel/model/citation.h"

class QCheckBox;
class QRadioButton;

class CSettingsDlg : public QDialog {
    Q_OBJECT

public:
    CSettingsDlg(CCitation::Style style, bool characterTips, QWidget* parent = nullptr);

    CCitation::Style GetCitationStyle() const;
    bool GetCharacterTips() const;

private:
    QRadioButton* m_Styles[3] = {};
    QCheckBox* m_CharacterTips = nullptr;
};
