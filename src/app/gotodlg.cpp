/*
 * Builds a target box, a problem label and a candidate list, the last two hidden at first. Go
 * passes the box's text to Find. If a page is found, it is opened through Open and the dialog
 * closes. Otherwise the problem is shown and the candidates are listed, each item keeping its page
 * under kPageRole. Activating a candidate opens its page the same way.
 */
#include "app/gotodlg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPageRole = Qt::UserRole;
// Rich text: the examples in the table only illustrate each kind of input the box takes.
constexpr const char* kHint =
    "移動先を入力して下さい。<table cellspacing=0 cellpadding=1>"
    "<tr><td>漢籍リポジトリの位置</td><td>KR3a0001_SBCK_001-1a</td></tr>"
    "<tr><td>引用</td><td>《孔子家語》（四部叢刊）卷一，葉1a　『孔子家語』（四部叢刊）巻一・一丁表</td></tr>"
    "<tr><td>表示中の巻の葉や頁</td><td>15a　十五丁表　3</td></tr>"
    "<tr><td>書名・巻・頁</td><td>孔子家語 卷一 1a　論語 学而 2</td></tr></table>";

}  // namespace

CGoToDlg::CGoToDlg(Find find, Open open, QWidget* parent)
    : QDialog(parent), m_Find(std::move(find)), m_Open(std::move(open)) {
    setObjectName(QStringLiteral("goToDialog"));
    setWindowTitle(QStringLiteral("移動"));
    auto* hint = new QLabel(QString::fromUtf8(kHint), this);
    hint->setTextFormat(Qt::RichText);
    m_Target = new QLineEdit(this);
    m_Target->setObjectName(QStringLiteral("goToTarget"));
    m_Target->setMinimumWidth(420);
    m_Problem = new QLabel(this);
    m_Problem->setObjectName(QStringLiteral("goToProblem"));
    m_Problem->setWordWrap(true);
    m_Problem->setStyleSheet(QStringLiteral("QLabel { color: #b0301c; }"));
    m_Problem->hide();
    m_Candidates = new QListWidget(this);
    m_Candidates->setObjectName(QStringLiteral("goToCandidates"));
    m_Candidates->hide();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* go = buttons->addButton(QStringLiteral("移動"), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("goToButton"));
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_Target);
    layout->addWidget(m_Problem);
    layout->addWidget(m_Candidates);
    layout->addWidget(buttons);
    connect(go, &QPushButton::clicked, this, &CGoToDlg::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_Target, &QLineEdit::returnPressed, this, &CGoToDlg::Go);
    connect(m_Candidates, &QListWidget::itemActivated, this, &CGoToDlg::OpenCandidate);
    // The go button is neither the default nor an auto-default button, so Return in the box runs
    // Go once, through returnPressed, rather than also clicking the button.
    go->setAutoDefault(false);
    go->setDefault(false);
}

void CGoToDlg::Go() {
    // While the list has the focus and a current item, the go button opens that candidate instead
    // of searching again.
    if (!m_Target->hasFocus() && m_Candidates->hasFocus() && m_Candidates->currentItem()) {
        OpenCandidate();
        return;
    }
    const CGoTo::Result result = m_Find(m_Target->text());
    // A page of 0 or more counts as found; a negative page means nothing was found.
    if (result.page >= 0) {
        m_Problem->hide();
        m_Candidates->hide();
        m_Open(result.page);
        accept();
        return;
    }
    m_Problem->setText(QString::fromUtf8(result.problem) +
                       (result.candidates.empty() ? QString() : QStringLiteral("　近い候補：")));
    m_Problem->show();
    m_Candidates->clear();
    for (const CGoTo::Candidate& candidate : result.candidates) {
        auto* item = new QListWidgetItem(QString::fromStdU16String(candidate.label), m_Candidates);
        item->setData(kPageRole, candidate.page);
    }
    m_Candidates->setVisible(!result.candidates.empty());
    // Resizes the dialog to fit the label and list now shown or hidden.
    adjustSize();
    // Makes the first candidate current, so moving into the list and pressing the go button opens
    // it.
    if (!result.candidates.empty()) m_Candidates->setCurrentRow(0);
    // Focus goes back to the box with its text selected, so the next thing typed replaces it.
    m_Target->setFocus();
    m_Target->selectAll();
}

void CGoToDlg::OpenCandidate() {
    const QListWidgetItem* item = m_Candidates->currentItem();
    if (!item) return;
    const int page = item->data(kPageRole).toInt();
    // A negative stored page opens nothing and leaves the dialog open.
    if (page < 0) return;
    m_Open(page);
    accept();
}
