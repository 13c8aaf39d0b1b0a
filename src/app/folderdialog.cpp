/*
 * Gives CFolderDialog its desktop form: the desktop folder picker, starting at start, with an
 * empty answer from a cancel turned into no value.
 */
#include "app/folderdialog.h"

#include <QFileDialog>

namespace {

class CDesktopFolderDialog : public CFolderDialog {
public:
    std::optional<QString> Ask(QWidget* parent, const QString& start) override {
        const QString folder = QFileDialog::getExistingDirectory(parent, QStringLiteral("叢書またはライブラリを開く"), start);
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    }
};

}  // namespace

std::unique_ptr<CFolderDialog> CFolderDialog::Create() { return std::make_unique<CDesktopFolderDialog>(); }
