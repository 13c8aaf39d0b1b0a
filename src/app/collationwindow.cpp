/*
 * Builds and runs a window that collates two editions from one collection. It shows the result in
 * three linked places: a summary label, the side-by-side text view and the difference list. The
 * constructor builds the controls, sets the scope and variant controls from its arguments, then
 * connects them to Collate, so any later change collates again. Collate fills m_Result, and
 * ShowResult hands a pointer to it to the list model and the view, so both must let go of it
 * before m_Result is replaced or destroyed. Choosing a difference always goes through the list's
 * current row, and the view and buttons follow from there. The open buttons and the export read
 * the chosen difference back from the view.
 */
#include "app/collationwindow.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/collationlistmodel.h"
#include "app/collationview.h"
#include "app/exportdialog.h"
#include "app/resultexport.h"
#include "panel/busycursor.h"
#include "panel/collationsource.h"
#include "panel/messagesink.h"
#include "panel/model/collation.h"
#include "panel/model/collationrows.h"
#include "panel/model/searchmodel.h"

namespace {

// Pairs a scope box text with the scope it picks; the box's index is an index into kScopes, and
// Collate relies on that.
struct ScopeChoice {
    const char* text;
    RenderScope scope;
};
// The texts of the search panel's scope buttons.
constexpr ScopeChoice kScopes[] = {
    {"全文", RenderScope::kAll},
    {"正文", RenderScope::kMainText},
    {"注釈", RenderScope::kNotes},
};
// The text of the search panel's variant box: members of a variant group are
// variants (異体字), not other readings.
constexpr const char* kVariantText = "簡繁・中日等の異体字の関連";

// "説苑（四部叢刊） 卷一", or the book's name alone.
QString EditionName(const ContentsNodeTag* node) {
    // A null node gives an empty name, so the title and the heads still format.
    return node ? QString::fromStdU16String(CTocModel::NameWithParent(*node)) : QString();
}

// Groups digits by the Japanese locale: 12345 shows as "12,345".
QString Number(size_t value) { return QLocale(QLocale::Japanese).toString(qulonglong(value)); }

}  // namespace

CCollationWindow::CCollationWindow(CCollationSource* source, int collection, const ContentsNodeTag* first,
                                   const ContentsNodeTag* second, RenderScope scope, bool variants,
                                   CMessageSink* messages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pSource(source), m_nCollection(collection), m_pFirst(first), m_pSecond(second), m_pMessages(messages),
      m_pExportDialog(CExportDialog::CreateForCollation()) {
    setObjectName(QStringLiteral("collationWindow"));
    // The window deletes itself when closed, so whoever opens it keeps no owning pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("版本対照 — %1 ⇔ %2").arg(EditionName(first), EditionName(second)));
    CreateControls();
    // If no entry matches scope, the box stays on its first item, which it took when that item was
    // added.
    for (int k = 0; k < int(std::size(kScopes)); ++k)
        if (kScopes[k].scope == scope) m_pScopeBox->setCurrentIndex(k);
    m_pVariantCheck->setChecked(variants);
    // Connected only after the starting values are set, so setting them does not collate before
    // the explicit call below.
    connect(m_pScopeBox, &QComboBox::currentIndexChanged, this, &CCollationWindow::Collate);
    connect(m_pVariantCheck, &QCheckBox::toggled, this, &CCollationWindow::Collate);
    resize(1100, 780);
    Collate();
    m_pList->setFocus(Qt::OtherFocusReason);  // the arrow keys step through the differences
}

// Member objects are destroyed after this body, and child widgets are destroyed after that, so the
// model and view would still point at a destroyed m_Result without this.
CCollationWindow::~CCollationWindow() {
    m_pModel->SetResult(nullptr);
    m_pView->SetResult(nullptr);
}

void CCollationWindow::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    m_pSummary = new QLabel(this);
    m_pSummary->setObjectName(QStringLiteral("collationSummary"));
    m_pSummary->setWordWrap(true);
    m_pSummary->setTextFormat(Qt::RichText);
    layout->addWidget(m_pSummary);

    auto* options = new QHBoxLayout;
    m_pScopeBox = new QComboBox(this);
    m_pScopeBox->setObjectName(QStringLiteral("collationScope"));
    for (const ScopeChoice& choice : kScopes) m_pScopeBox->addItem(QString::fromUtf8(choice.text));
    m_pVariantCheck = new QCheckBox(QString::fromUtf8(kVariantText), this);
    m_pVariantCheck->setObjectName(QStringLiteral("collationVariants"));
    options->addWidget(m_pScopeBox);
    options->addWidget(m_pVariantCheck);
    options->addStretch(1);
    // The classes' colours, as the texts and the list show them.
    QString legend;
    // One coloured span per class, with the colour and text the list model uses, so the legend
    // matches the rows.
    for (const AlignedColumn::Kind kind : CCollationRows::kClasses)
        legend += QStringLiteral("<span style='background:%1'>&nbsp;%2&nbsp;</span> ")
                      .arg(CCollationListModel::ClassColour(kind).name(), CCollationListModel::ClassText(kind));
    auto* legendLabel = new QLabel(legend, this);
    legendLabel->setObjectName(QStringLiteral("collationLegend"));
    options->addWidget(legendLabel);
    layout->addLayout(options);

    // Over each edition's text: its name and the way to its page.
    auto* heads = new QHBoxLayout;
    // Side 0 is the base text and side 1 the collated one; the same index picks m_pFirst or
    // m_pSecond, the button, and the side OpenPlace takes.
    for (int side = 0; side < 2; ++side) {
        const QString role = side == 0 ? QStringLiteral("底本") : QStringLiteral("対校本");
        auto* name = new QLabel(QStringLiteral("<b>%1</b>：%2").arg(role, EditionName(side == 0 ? m_pFirst : m_pSecond)), this);
        m_pOpenButtons[side] = new QPushButton(QString::fromUtf8(kOpenText), this);
        m_pOpenButtons[side]->setObjectName(side == 0 ? QStringLiteral("openFirst") : QStringLiteral("openSecond"));
        m_pOpenButtons[side]->setToolTip(QStringLiteral("選んだ異同の%1の頁を読む").arg(role));
        // side is captured by value, so each button opens its own edition.
        connect(m_pOpenButtons[side], &QPushButton::clicked, this, [this, side] { OpenPlace(side); });
        heads->addWidget(name, 1);
        heads->addWidget(m_pOpenButtons[side]);
        if (side == 0) heads->addSpacing(24);
    }
    layout->addLayout(heads);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // The view is the splitter's first pane and the list its second; stretch factors 3 and 2 give
    // the texts about three fifths of the height.
    m_pView = new CCollationView(splitter);
    m_pModel = new CCollationListModel(this);
    m_pList = new QTableView(splitter);
    m_pList->setObjectName(QStringLiteral("collationList"));
    m_pList->setModel(m_pModel);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one text line high plus 6 pixels.
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 6);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    // Mouse and keyboard moves of the list's current row enter ChooseDifference here.
    connect(m_pList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CCollationWindow::OnListCurrentChanged);
    // A double-click opens the base edition's page.
    connect(m_pList, &QTableView::doubleClicked, this, [this] { OpenPlace(0); });
    connect(m_pView, &CCollationView::DifferenceClicked, this, &CCollationWindow::ChooseDifference);
    // A place clicked in the text opens directly, without changing the chosen difference; it
    // passes the same volume and page test as the open buttons.
    connect(m_pView, &CCollationView::PlaceActivated, this, [this](int, const CollationPlace& place) {
        if (place.volume && place.page >= 0) m_pSource->ShowVolumePage(m_nCollection, place.volume->record, place.printedPage);
    });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_pExportButton = new QPushButton(QStringLiteral("書き出し…"), this);
    m_pExportButton->setObjectName(QStringLiteral("collationExport"));
    connect(m_pExportButton, &QPushButton::clicked, this, &CCollationWindow::OnExport);
    bottom->addWidget(m_pExportButton);
    layout->addLayout(bottom);
}

bool CCollationWindow::Collate() {
    const CSearchModel& collection = m_pSource->GetCollection(m_nCollection);
    CCollation::Options options;
    // max turns a -1 index from an empty box into the first scope.
    options.scope = kScopes[std::max(0, m_pScopeBox->currentIndex())].scope;
    options.useVariants = m_pVariantCheck->isChecked();
    options.keepPairs = true;
    // The range is 0..1 until the callback learns the total; the dialog appears only after 500 ms
    // and blocks only this window.
    QProgressDialog progress(QStringLiteral("版本を対照しています…"), QStringLiteral("中止"), 0, 1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Returns false once the user presses cancel; Collate then reads the cancelled status from the
    // result.
    options.progress = [&progress](size_t done, size_t total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        return !progress.wasCanceled();
    };
    // Both editions are read through the same file list of this collection's index.
    const CFileList* store = &collection.Index().GetFileList();
    // Model and view are detached before m_Result is overwritten, so neither reads it while the
    // progress dialog lets events run.
    m_pModel->SetResult(nullptr);
    m_pView->SetResult(nullptr);
    {
        const CBusyCursor busy;
        m_Result = CCollation(collection.Index().GetVariantGroups()).Collate({store, m_pFirst}, {store, m_pSecond}, options);
    }
    // A cancelled result is still shown; SummaryText notes that it stopped part way.
    m_bCancelled = m_Result.status == CollationResult::Status::kCancelled;
    ShowResult();
    return !m_bCancelled;
}

void CCollationWindow::ShowResult() {
    m_pModel->SetResult(&m_Result);
    m_pView->SetResult(&m_Result);
    m_pList->resizeColumnsToContents();
    m_pSummary->setText(SummaryText());
    // The first difference is chosen, which frames it in the texts and moves the list to it.
    if (!m_Result.differences.empty()) ChooseDifference(0);
    UpdateButtons();
}

QString CCollationWindow::SummaryText() const {
    const CollationSummary& summary = m_Result.summary;
    // A pair that cannot be collated, such as a book against a volume, gives only this message and
    // no totals.
    if (m_Result.status == CollationResult::Status::kMismatched)
        return QStringLiteral("巻と巻、書と書のほかは対照できません。");
    QString text = QStringLiteral("比較した字数：底本 %1字／対校本 %2字　相違：%3字")
                       .arg(Number(summary.firstLength), Number(summary.secondLength), Number(summary.distance));
    QStringList classes;
    // One "class count" entry per class, joined with "・" inside full-width parentheses.
    for (const AlignedColumn::Kind kind : CCollationRows::kClasses)
        classes << QStringLiteral("%1 %2箇所").arg(CCollationListModel::ClassText(kind), Number(summary.differences[kind]));
    text += QStringLiteral("（%1）").arg(classes.join(QStringLiteral("・")));
    if (m_Result.differences.empty()) text += QStringLiteral("　異同はありません。");
    // The pair count is shown only above one, when more than one volume pair was collated.
    if (summary.pairs > 1) text += QStringLiteral("　%1巻を対照").arg(Number(summary.pairs));
    if (summary.unreadablePages) text += QStringLiteral("　読めない頁 %1").arg(Number(summary.unreadablePages));
    if (m_bCancelled) text += QStringLiteral("　（途中で中止しました）");
    return text;
}

void CCollationWindow::ChooseDifference(int index) {
    // Out-of-range indexes are ignored, including -1 when the list has no current row.
    if (index < 0 || size_t(index) >= m_Result.differences.size()) return;
    // When the list is elsewhere, only the list is moved; its currentRowChanged signal calls back
    // in with the row now matching, and that second pass does the scrolling, framing and buttons
    // once.
    if (m_pList->currentIndex().row() != index) {
        m_pList->setCurrentIndex(m_pModel->index(index, 0));  // the list's change comes back here
        return;
    }
    m_pList->scrollTo(m_pModel->index(index, 0));
    m_pView->SetCurrentDifference(index);
    UpdateButtons();
}

// The view holds the chosen difference; the list only mirrors it.
int CCollationWindow::CurrentDifference() const { return m_pView->CurrentDifference(); }

void CCollationWindow::OnListCurrentChanged() { ChooseDifference(m_pList->currentIndex().row()); }

void CCollationWindow::UpdateButtons() {
    const int current = CurrentDifference();
    for (int side = 0; side < 2; ++side) {
        bool enabled = false;
        // Checked against the result because the view may report -1.
        if (current >= 0 && size_t(current) < m_Result.differences.size()) {
            const CollatedDifference& difference = m_Result.differences[size_t(current)];
            const CollationPlace& place = side == 0 ? difference.placeFirst : difference.placeSecond;
            // A page can open only when the place has a volume and a non-negative page.
            enabled = place.volume && place.page >= 0;
        }
        m_pOpenButtons[side]->setEnabled(enabled);
    }
    // Export stays on for any result but a mismatched one, including cancelled or empty results.
    m_pExportButton->setEnabled(m_Result.status != CollationResult::Status::kMismatched);
}

void CCollationWindow::OpenPlace(int side) {
    const int current = CurrentDifference();
    if (current < 0 || size_t(current) >= m_Result.differences.size()) return;
    const CollatedDifference& difference = m_Result.differences[size_t(current)];
    const CollationPlace& place = side == 0 ? difference.placeFirst : difference.placeSecond;
    // The printed page number is passed, not the page index tested above.
    if (place.volume && place.page >= 0) m_pSource->ShowVolumePage(m_nCollection, place.volume->record, place.printedPage);
}

void CCollationWindow::SetExportDialog(std::unique_ptr<CExportDialog> dialog) { m_pExportDialog = std::move(dialog); }

void CCollationWindow::OnExport() {
    // Ask gives no choice when the user cancels the dialog, and then nothing is written.
    const std::optional<CExportDialog::Choice> choice = m_pExportDialog->Ask(this);
    if (!choice) return;
    const CBusyCursor busy;
    // A failed write is reported only when a message sink was given.
    if (!CResultExport::Write(choice->path, CResultExport::Collation(m_Result, choice->format)) && m_pMessages)
        m_pMessages->ShowMessage(QString::fromUtf8(kExportFailedMessage));
}
