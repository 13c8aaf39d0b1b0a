// CFolderDialog: asks which folder "ファイル" > "開く…" opens, a collection or a
// library. The frame asks through it, so tests answer without a dialog.
#pragma once

#include <memory>
#include <optional>

#include <QString>

class QWidget;

class CFolderDialog {
public:
    virtual ~CFolderDialog() = default;
    // The folder chosen, starting from start; none when the user cancels.
    virtual std::optional<QString> Ask(QWidget* parent, const QString& start) = 0;

    // The program's: the desktop's folder dialog.
    static std::unique_ptr<CFolderDialog> Create();
};
