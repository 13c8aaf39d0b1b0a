/*
 * Fills a one-column tree with two groups. The first holds the other editions of the source's
 * book, each with its whole subtree. The second holds every top-level outline node with its
 * subtree. Each item stores its node pointer under kNodeRole, and NodeOf reads it back. The
 * constructor makes the first other edition the current item; for a volume source it picks instead
 * that edition's child matching the volume's counterpart. CanAccept governs the OK button,
 * double-click and Chosen alike: the current item must carry a node at the source's level.
 * CEditionChooser::Create returns the chooser that runs this dialog.
 */
#include "app/editiondialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/editionchooser.h"
#include "panel/model/editions.h"
#include "panel/model/tocmodel.h"

namespace {

// The group headings set no data, so reading the role gives 0 and NodeOf returns null for them.
constexpr int kNodeRole = Qt::UserRole;  // an item's outline node, as a pointer

const ContentsNodeTag* NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<const ContentsNodeTag*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// The book's name and the volume's: "説苑（四部叢刊） 卷一".
class CDialogEditionChooser : public CEditionChooser {
public:
    // The dialog runs modally. A cancelled dialog gives null; an accepted one gives Chosen, which
    // is itself null unless the current item can be taken.
    const ContentsNodeTag* Ask(QWidget* parent, const CTocModel& toc, const ContentsNodeTag* source,
                               const CVariantClasses* variants) override {
        CEditionDialog dialog(toc, source, variants, parent);
        return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : nullptr;
    }
};

}  // namespace

std::unique_ptr<CEditionChooser> CEditionChooser::Create() { return std::make_unique<CDialogEditionChooser>(); }

CEditionDialog::CEditionDialog(const CTocModel& toc, const ContentsNodeTag* source, const CVariantClasses* variants,
                               QWidget* parent)
    : QDialog(parent), m_pSource(source) {
    setObjectName(QStringLiteral("editionDialog"));
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* layout = new QVBoxLayout(this);
    // A null source gives a prompt naming nothing, and CanAccept will then refuse every item.
    auto* prompt = new QLabel(QStringLiteral("「%1」と対照する版を選んで下さい。").arg(source ? QString::fromStdU16String(CTocModel::NameWithParent(*source)) : QString()), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_Tree = new QTreeWidget(this);
    m_Tree->setObjectName(QStringLiteral("editions"));
    m_Tree->setHeaderHidden(true);
    m_Tree->setColumnCount(1);
    m_Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_Tree);
    m_Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("対照"));
    m_Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(m_Buttons);
    connect(m_Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_Tree, &QTreeWidget::currentItemChanged, this, &CEditionDialog::UpdateButtons);
    // Double-click accepts only an item CanAccept allows; on any other item this handler does
    // nothing.
    connect(m_Tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (CanAccept()) accept();
    });

    const ContentsNodeTag* book = CEditions::BookOf(source);
    // Only a volume source makes the search for a counterpart among an edition's children.
    const bool volume = source && source->level == CTocModel::kVolumeLevel;
    QTreeWidgetItem* chosen = nullptr;
    auto* same = new QTreeWidgetItem(m_Tree, {QString::fromUtf8(kSameTextGroup)});
    for (const ContentsNodeTag* edition : CEditions::OtherEditions(toc.Root(), book, variants)) {
        // Each edition is added with all its descendants so its volumes can be picked. Its text is
        // then replaced by the name with its parent, so editions sharing a name can be told apart.
        QTreeWidgetItem* item = AddEntry(same, edition, true);
        item->setText(0, QString::fromStdU16String(CTocModel::NameWithParent(*edition)));
        // Only the first edition sets chosen; later editions are just listed.
        if (chosen) continue;
        chosen = item;
        if (volume) {
            const ContentsNodeTag* counterpart = CEditions::Counterpart(source, edition);
            // Only the edition's direct children are searched. If there is no counterpart, or no
            // match, the edition itself stays chosen, and OK stays disabled unless its level
            // matches the source's.
            for (int k = 0; counterpart && k < item->childCount(); ++k)
                if (NodeOf(item->child(k)) == counterpart) chosen = item->child(k);
        }
    }
    same->setExpanded(true);
    // When a volume was chosen, its edition is expanded so the current item can be seen.
    if (chosen && chosen->parent() != same) chosen->parent()->setExpanded(true);
    auto* all = new QTreeWidgetItem(m_Tree, {QString::fromUtf8(kAllGroup)});
    if (toc.Root())
        for (const auto& category : toc.Root()->children) AddEntry(all, category.get(), true);
    // The whole outline starts expanded only when there are no other editions to offer first.
    all->setExpanded(same->childCount() == 0);
    if (chosen) m_Tree->setCurrentItem(chosen);
    UpdateButtons();
    resize(460, 520);
}

QTreeWidgetItem* CEditionDialog::AddEntry(QTreeWidgetItem* parent, const ContentsNodeTag* node, bool withChildren) {
    auto* item = new QTreeWidgetItem(parent, {QString::fromStdU16String(node->name)});
    // The tree keeps only the raw node address, so the outline must stay alive while the dialog
    // does.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    if (withChildren)
        for (const auto& child : node->children) AddEntry(item, child.get(), true);
    return item;
}

const ContentsNodeTag* CEditionDialog::Chosen() const { return CanAccept() ? NodeOf(m_Tree->currentItem()) : nullptr; }

bool CEditionDialog::CanAccept() const {
    const ContentsNodeTag* node = NodeOf(m_Tree->currentItem());
    // The level rule means a book answers a book and a volume answers a volume. Group headings and
    // a null source accept nothing.
    return node && m_pSource && node->level == m_pSource->level;
}

void CEditionDialog::UpdateButtons() { m_Buttons->button(QDialogButtonBox::Ok)->setEnabled(CanAccept()); }
