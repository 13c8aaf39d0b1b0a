// CGoToDlg: "移動" (Ctrl+G): a box that takes where to go (a Kanseki
// Repository location, a citation in either style, a leaf or page of the
// volume read, or book, volume and page typed loosely) and opens that page;
// what it cannot find it says, listing the nearest candidates to open
// instead. It stays open beside the window until a page is opened.
#pragma once

#include <functional>

#include <QDialog>

#include "panel/model/goto.h"

class QLabel;
class QLineEdit;
class QListWidget;

class CGoToDlg : public QDialog {
    Q_OBJECT

public:
    using Find = std::function<CGoTo::Result(const QString&)>;
    using Open = std::function<void(int page)>;

    CGoToDlg(Find find, Open open, QWidget* parent = nullptr);

    QLineEdit* GetTargetBox() const { return m_Target; }
    QLabel* GetProblemLabel() const { return m_Problem; }
    QListWidget* GetCandidateList() const { return m_Candidates; }

    // Opens what the box names, or shows why it cannot.
    void Go();

private:
    void OpenCandidate();

    Find m_Find;
    Open m_Open;
    QLineEdit* m_Target = nullptr;
    QLabel* m_Problem = nullptr;
    QListWidget* m_Candidates = nullptr;
};
