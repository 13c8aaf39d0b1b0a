// CCharacterDock: "文字情報", a dock beside the reader that tells what the
// character the reader points at is (the selection's first character, or the
// one clicked): the glyph large, its code point, radical and strokes,
// readings, definition and variants, and a button that searches it. Off at
// first; the frame remembers the choice.
#pragma once

#include <functional>
#include <optional>

#include <QDockWidget>

#include "panel/model/charactertable.h"

class QLabel;
class QPushButton;

class CCharacterDock : public QDockWidget {
    Q_OBJECT

public:
    using Lookup = std::function<std::optional<CCharacterTable::Info>(char32_t)>;

    // lookup tells what a character is; it is asked only while the dock shows.
    explicit CCharacterDock(Lookup lookup, QWidget* parent = nullptr);

    // The reader points at character: shown now, or when the dock opens.
    void SetCharacter(char32_t character);
    char32_t GetCharacter() const { return m_Character; }
    // The text of the information shown, one "label: text" a line.
    QString InfoText() const;
    QPushButton* GetSearchButton() const { return m_SearchButton; }

signals:
    // "この字を検索": search the character shown.
    void SearchRequested(const QString& character);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();

    Lookup m_Lookup;
    char32_t m_Character = 0;
    bool m_bStale = false;  // a character came while the dock was closed
    QLabel* m_Glyph = nullptr;
    QLabel* m_Info = nullptr;
    QPushButton* m_SearchButton = nullptr;
};
