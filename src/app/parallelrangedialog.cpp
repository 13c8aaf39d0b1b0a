/*
 * Builds the modal dialog behind CParallelRangeDialog::Create. It shows a prompt that names the
 * book with its parent, a combo box and Search and Cancel buttons. The combo box offers the whole
 * collection (record 0), then every level-1 and level-2 node of the table of contents, indented by
 * level. Ask runs the dialog synchronously and returns the record of the chosen item, or nothing
 * when the book record is unknown or the dialog is not accepted.
 */
#include "app/parallelrangedialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/model/tocmodel.h"

namespace {

// Reads a literal as UTF-8, which the Japanese labels of this file need.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

class CRangeDialog : public CParallelRangeDialog {
public:
    std::optional<int> Ask(QWidget* parent, const CTocModel& toc, int bookRecord) override {
        const ContentsNodeTag* book = toc.Node(bookRecord);
        // An unknown record returns before any dialog is built.
        if (!book) return std::nullopt;
        // The dialog lives on the stack. The layout installed on it reparents the label, combo box
        // and buttons to it, so they are destroyed with it when Ask returns.
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("parallelRangeDialog"));
        dialog.setWindowTitle(Text("類似箇所の検索"));
        const QString name = QString::fromStdU16String(CTocModel::NameWithParent(*book));
        auto* prompt = new QLabel(Text("「%1」の類似箇所を探す範囲：").arg(name));
        auto* ranges = new QComboBox;
        ranges->setObjectName(QStringLiteral("parallelRange"));
        // Each item carries its record as data; "全体" carries 0, which Ask returns for the whole
        // collection.
        ranges->addItem(Text("全体"), 0);
        // Categories and their books; the volumes would make the list too long to choose from.
        for (int record = 1; record < toc.NodeCount(); ++record) {
            const ContentsNodeTag* node = toc.Node(record);
            // Record 0 is never listed twice, since the loop starts at 1; nodes deeper than level
            // 2 are left out.
            if (node->level < 1 || node->level > 2) continue;
            // Level 1 gets no indent and level 2 one ideographic space (U+3000), so each book sits
            // under its category.
            ranges->addItem(QString(node->level - 1, QChar(0x3000)) + QString::fromStdU16String(node->name), record);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->button(QDialogButtonBox::Ok)->setText(Text("検索"));
        buttons->button(QDialogButtonBox::Cancel)->setText(Text("キャンセル"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(prompt);
        layout->addWidget(ranges);
        layout->addWidget(buttons);
        // exec blocks until the dialog closes; Cancel or closing the window yields none.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return ranges->currentData().toInt();
    }
};

}  // namespace

std::unique_ptr<CParallelRangeDialog> CParallelRangeDialog::Create() { return std::make_unique<CRangeDialog>(); }
