// CEditionDialog: chooses the edition a book or volume is collated with. The
// other editions of the same text come first ("同じ本の他の版"), then the
// whole outline ("すべての書"), so any book or volume may be chosen; a
// volume's counterpart in the first other edition (a book's first other
// edition) is chosen at the start. Only an entry of the source's level (a
// book for a book, a volume for a volume) can be taken.
#pragma once

#include <QDialog>

#include "align/variantclasses.h"

class CTocModel;
class QDialogButtonBox;
class QTreeWidget;
class QTreeWidgetItem;
struct ContentsNodeTag;

class CEditionDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "版本対照";
    static constexpr const char* kSameTextGroup = "同じ本の他の版";
    static constexpr const char* kAllGroup = "すべての書";

    // toc and source must outlive the dialog; variants may be null.
    CEditionDialog(const CTocModel& toc, const ContentsNodeTag* source, const CVariantClasses* variants,
                   QWidget* parent = nullptr);

    // The entry chosen; null when it cannot be taken.
    const ContentsNodeTag* Chosen() const;
    QTreeWidget* GetTree() const { return m_Tree; }
    // The OK button takes the chosen entry.
    bool CanAccept() const;

private:
    QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const ContentsNodeTag* node, bool withChildren);
    void UpdateButtons();

    const ContentsNodeTag* m_pSource;
    QTreeWidget* m_Tree = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
};
