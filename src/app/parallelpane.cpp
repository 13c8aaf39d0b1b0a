/*
 * Runs parallel searches on CParallelJob threads, shows their progress by polling them, and lists
 * the outcome through CParallelModel. SearchPassage and SearchBook build a request from the source
 * and hand it to Start, which retires any earlier job into m_Stopping, bumps m_nGeneration and
 * starts a new job. Each job's completion callback queues OnJobFinished on the pane's thread. A
 * finish whose generation is stale only frees its retired job; the current one stops the timer and
 * lets ShowOutcome give the job's result vector to the model. Because the model points into that
 * result, SetSource and Start empty the model whenever they retire the job.
 */
#include "app/parallelpane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "app/alignedtextdelegate.h"
#include "app/differencestyle.h"
#include "app/parallelmodel.h"
#include "app/profile.h"
#include "panel/messagesink.h"
#include "panel/researchsource.h"

namespace {

// Profile section and key under which the minimum score spin box value is kept between sessions.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kMinScoreEntry = "ParallelMinScore";
// A threshold above what a passage of the longest length scores never finds anything.
constexpr int kMaxMinScore = 2 * int(CParallelSearch::kMaxPassage);
// Characters of a passage the status line quotes.
constexpr qsizetype kQuotedCharacters = 12;
// Resolution of the progress bar: a run 250 pages into 1000 shows 250 of 1000 steps.
constexpr int kProgressSteps = 1000;

// Widths are keyed by Column, not by section, so one table serves both book runs and passage runs;
// kParallelText has no entry because the last section stretches.
struct ColumnWidth {
    CParallelModel::Column column;
    int width;
};
constexpr ColumnWidth kColumnWidths[] = {
    {CParallelModel::kSourceVolume, 80}, {CParallelModel::kSourcePage, 50}, {CParallelModel::kSourceLeaf, 75},
    {CParallelModel::kBook, 170},        {CParallelModel::kVolume, 90},     {CParallelModel::kPage, 50},
    {CParallelModel::kLeaf, 75},         {CParallelModel::kScore, 45},      {CParallelModel::kSourceText, 380},
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Compares pointer identity with the two static scopes; any other pointer, null included, gets the
// third name.
QString ScopeName(const SearchScope* scope) {
    if (scope == &SearchScope::kMain) return Text("正文");
    if (scope == &SearchScope::kNotes) return Text("注釈");
    return Text("全文");
}

// The first characters of a passage, its punctuation and white space kept out.
QString Quoted(const QString& text) {
    QString kept;
    bool more = false;
    for (const char32_t c : text.toStdU32String()) {
        // A one-character view of length 0 is a character PassageLength does not count, so it is
        // skipped and not quoted.
        if (CParallelJob::PassageLength(std::u32string_view(&c, 1)) == 0) continue;
        // The check comes before appending, so at most 12 characters are kept, and the ellipsis
        // appears only when a further counted character exists: 15 counted characters give 12 plus
        // the ellipsis, while exactly 12 give none.
        if (kept.size() >= kQuotedCharacters) {
            more = true;
            break;
        }
        kept += QString::fromUcs4(&c, 1);
    }
    return QStringLiteral("「%1%2」").arg(kept, more ? QStringLiteral("…") : QString());
}

}  // namespace

CParallelPane::CParallelPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("parallelPane"));
    m_pModel = new CParallelModel(this);
    m_Table = new QTableView;
    m_Table->setObjectName(QStringLiteral("parallels"));
    m_Table->setModel(m_pModel);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setWordWrap(false);
    m_Table->setShowGrid(false);
    m_Table->setAlternatingRowColors(true);
    m_Table->verticalHeader()->hide();
    m_Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height plus 6 keeps rows from resizing to their content.
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    m_Table->horizontalHeader()->setStretchLastSection(true);
    // The delegate asks this lambda which aligned texts a cell shows; invalid or out-of-range
    // indexes and non-text columns get an empty Side.
    m_Table->setItemDelegate(new CAlignedTextDelegate(
        [this](const QModelIndex& index) {
            CAlignedTextDelegate::Side side;
            if (!index.isValid() || index.row() >= m_pModel->rowCount()) return side;
            const CParallelModel::Column column = m_pModel->ColumnAt(index.column());
            if (column != CParallelModel::kSourceText && column != CParallelModel::kParallelText) return side;
            side.texts = &m_pModel->Parallel(index.row()).texts;
            side.second = column == CParallelModel::kParallelText;
            return side;
        },
        m_Table));
    // Activation (double-click or Enter) and the context menu's first action below both lead to
    // OnActivated.
    connect(m_Table, &QAbstractItemView::activated, this, &CParallelPane::OnActivated);
    m_Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* open = new QAction(Text("類似箇所を開く(&O)"), m_Table);
    connect(open, &QAction::triggered, this, [this] { OnActivated(m_Table->currentIndex()); });
    m_Table->addAction(open);
    // ShowOutcome enables this action only after a book run, and OpenSource also checks IsBook
    // itself.
    m_OpenSourceAction = new QAction(Text("元の箇所を開く(&S)"), m_Table);
    m_OpenSourceAction->setObjectName(QStringLiteral("openParallelSource"));
    connect(m_OpenSourceAction, &QAction::triggered, this, &CParallelPane::OpenSource);
    m_Table->addAction(m_OpenSourceAction);

    m_Status = new QLabel(Text("読んでいる頁の本文を選び、右クリックの「類似箇所を検索」で探します。"));
    m_Status->setObjectName(QStringLiteral("parallelStatus"));
    m_Progress = new QProgressBar;
    m_Progress->setObjectName(QStringLiteral("parallelProgress"));
    m_Progress->setRange(0, kProgressSteps);
    m_Progress->setMaximumWidth(160);
    m_Progress->hide();
    m_StopButton = new QPushButton(Text("中止"));
    m_StopButton->setObjectName(QStringLiteral("parallelStop"));
    m_StopButton->hide();
    connect(m_StopButton, &QPushButton::clicked, this, &CParallelPane::Stop);
    m_Legend = new QLabel(CDifferenceStyle::Legend());
    m_Legend->setObjectName(QStringLiteral("parallelLegend"));
    m_Legend->setTextFormat(Qt::RichText);
    m_Legend->setToolTip(CDifferenceStyle::LegendTip());
    auto* minScoreLabel = new QLabel(Text("最低得点"));
    m_MinScore = new QSpinBox;
    m_MinScore->setObjectName(QStringLiteral("parallelMinScore"));
    m_MinScore->setRange(1, kMaxMinScore);
    // A stored value outside 1 to kMaxMinScore, such as 0, falls back to the default.
    const int kept = CProfile().GetProfileInt(kSettingsSection, kMinScoreEntry, CParallelSearch::kDefaultMinScore);
    m_MinScore->setValue(kept >= 1 && kept <= kMaxMinScore ? kept : CParallelSearch::kDefaultMinScore);
    m_MinScore->setToolTip(Text("一致する字は2点、違う字は−1点、欠けた字は−2点として、この得点に届く箇所を挙げます。"));
    minScoreLabel->setToolTip(m_MinScore->toolTip());
    // Each change is written to the profile at once; a run already going keeps the score it read
    // in Start.
    connect(m_MinScore, &QSpinBox::valueChanged, this, &CParallelPane::OnMinScoreChanged);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_Status, 1);
    bar->addWidget(m_Progress);
    bar->addWidget(m_StopButton);
    bar->addSpacing(12);
    bar->addWidget(m_Legend);
    bar->addSpacing(12);
    bar->addWidget(minScoreLabel);
    bar->addWidget(m_MinScore);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_Table);
    layout->addLayout(bar);

    // The job reports only when it ends, so the timer polls Done and Total to move the bar.
    m_ProgressTimer.setInterval(kProgressMilliseconds);
    connect(&m_ProgressTimer, &QTimer::timeout, this, &CParallelPane::ShowProgress);
    m_pModel->Show(nullptr, false);
}

// The runs' threads end before the pane's members go; what they post to the
// pane on their way out is dropped with it.
CParallelPane::~CParallelPane() {
    // The model points into the shown job's result, so it is emptied before that job is destroyed.
    m_pModel->Show(nullptr, false);
    m_pJob.reset();
    m_Stopping.clear();
}

void CParallelPane::SetSource(CResearchSource* source) {
    m_pSource = source;
    // RetireJob leaves m_pJob null, so afterwards IsRunning is false and GetParallels returns the
    // empty vector.
    RetireJob();
    m_ProgressTimer.stop();
    m_pModel->Show(nullptr, false);
    m_Progress->hide();
    m_StopButton->hide();
}

bool CParallelPane::SearchPassage(const QString& text, int collection, int ownPage) {
    if (!m_pSource) return false;
    const std::u32string passage = text.toStdU32String();
    // Only a non-empty text is length-checked; an empty text means the whole of ownPage.
    if (!passage.empty() && CParallelJob::PassageLength(passage) < CParallelSearch::kMinPassage) {
        if (m_pMessages) m_pMessages->ShowMessage(Text(kTooShortMessage));
        return false;
    }
    // With no text and no page there is nothing to search, so this returns false without a
    // message.
    if (passage.empty() && ownPage < 0) return false;
    CParallelJob::Request request = m_pSource->MakeParallelRequest(collection);
    request.passage = passage;
    // passagePage is set only for a whole-page search, while ownPage is always passed so that the
    // passage's own place is left out of the results.
    request.passagePage = passage.empty() ? ownPage : -1;
    request.options.ownPage = ownPage;
    Start(collection, std::move(request), passage.empty() ? PageName(collection, ownPage) : Quoted(text));
    return true;
}

void CParallelPane::SearchBook(int collection, int bookRecord, int rangeRecord) {
    if (!m_pSource) return;
    CParallelJob::Request request = m_pSource->MakeParallelRequest(collection);
    request.bookRecord = bookRecord;
    request.rangeRecord = rangeRecord;
    Start(collection, std::move(request), RangeName(collection, bookRecord));
}

void CParallelPane::Start(int collection, CParallelJob::Request request, const QString& what) {
    // The score is read once here, so changing the spin box later does not affect the run already
    // going.
    request.options.minScore = m_MinScore->value();
    RetireJob();
    m_pModel->Show(nullptr, false);
    // The increment comes after RetireJob has filed the old job under the old number, so that
    // job's late callback is recognized as stale.
    const quint64 generation = ++m_nGeneration;
    m_nCollection = collection;
    m_strWhat = QStringLiteral("%1の類似箇所（%2、%3、最低得点 %4）")
                    .arg(what, RangeName(collection, request.rangeRecord), ScopeName(request.scope))
                    .arg(request.options.minScore);
    // The callback runs on the job's thread; invokeMethod with this as context queues
    // OnJobFinished to the pane's thread and drops the call if the pane is already gone.
    m_pJob = std::make_unique<CParallelJob>(std::move(request), [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { OnJobFinished(generation); }, Qt::QueuedConnection);
    });
    m_Progress->setValue(0);
    m_Progress->show();
    m_StopButton->setEnabled(true);
    m_StopButton->show();
    m_ProgressTimer.start();
    // Calling ShowProgress at once fills the status line before the first timer tick.
    ShowProgress();
}

void CParallelPane::Stop() {
    if (!IsRunning()) return;
    // Cancelling is asynchronous: the job keeps running until it notices, and meanwhile
    // ShowProgress shows the stopping text.
    m_pJob->Cancel();
    m_StopButton->setEnabled(false);
}

bool CParallelPane::IsRunning() const { return m_pJob && m_pJob->GetState() == CParallelJob::State::kRunning; }

const std::vector<ParallelPassage>& CParallelPane::GetParallels() const {
    // The static empty vector is returned while a run goes or before the first run; otherwise the
    // reference points into the job's result and lasts only as long as that job.
    static const std::vector<ParallelPassage> kNone;
    return m_pJob && !IsRunning() ? m_pJob->GetResult().parallels : kNone;
}


void CParallelPane::OnJobFinished(quint64 generation) {
    // A stale generation belongs to a job already retired, so its only task is freeing that job
    // from m_Stopping.
    if (generation != m_nGeneration) {
        m_Stopping.erase(generation);  // its thread has ended, or is just ending
        return;
    }
    m_ProgressTimer.stop();
    m_Progress->hide();
    m_StopButton->hide();
    ShowOutcome();
    emit RunFinished();
}

void CParallelPane::ShowProgress() {
    if (!IsRunning()) return;
    const size_t total = m_pJob->Total();
    // Done is clamped to Total, and a zero total shows 0; for example, 37 done of 40 gives
    // int(0.925 × 1000) = 925.
    const size_t done = std::min(m_pJob->Done(), total);
    m_Progress->setValue(total ? int(double(done) / double(total) * kProgressSteps) : 0);
    m_Status->setText(m_pJob->IsCancelRequested() ? m_strWhat + Text("の検索を中止しています…")
                                                  : m_strWhat + Text("を検索中…"));
}

void CParallelPane::ShowOutcome() {
    const CParallelSearch::Result& result = m_pJob->GetResult();
    switch (m_pJob->GetState()) {
    case CParallelJob::State::kRunning: return;
    case CParallelJob::State::kCancelled: m_Status->setText(m_strWhat + Text("の検索を中止しました。")); return;
    case CParallelJob::State::kFailed:
        m_Status->setText(QString::fromStdString(m_pJob->GetError()));
        if (m_pMessages) m_pMessages->ShowMessage(QString::fromStdString(m_pJob->GetError()));
        return;
    case CParallelJob::State::kFinished: break;
    }
    // A finished job can still report the passage as too short, for instance when the length check
    // happens inside the job rather than in SearchPassage.
    if (result.status == CParallelSearch::Status::kTooShort) {
        m_Status->setText(Text(kTooShortMessage));
        if (m_pMessages) m_pMessages->ShowMessage(Text(kTooShortMessage));
        return;
    }
    // The model borrows the vector inside m_pJob's result, which stays valid until this job is
    // retired and its thread ends.
    m_pModel->Show(&result.parallels, m_pJob->IsBook());
    QString text = m_strWhat + QStringLiteral(" %1 件").arg(result.parallels.size());
    if (m_pJob->IsShortened())
        text += QStringLiteral("（先頭の %1 字で検索）").arg(CParallelSearch::kMaxPassage);
    if (result.unreadablePages) text += QStringLiteral("（読めない頁 %1 を飛ばしました）").arg(result.unreadablePages);
    m_Status->setText(text);
    m_OpenSourceAction->setEnabled(m_pJob->IsBook());
    QHeaderView* header = m_Table->horizontalHeader();
    // Widths are applied again after each outcome because the model reset may have changed the
    // column list.
    for (const ColumnWidth& width : kColumnWidths)
        if (const int section = m_pModel->SectionOf(width.column); section >= 0) header->resizeSection(section, width.width);
}

void CParallelPane::OnActivated(const QModelIndex& index) {
    if (!m_pSource || !index.isValid() || index.row() >= m_pModel->rowCount()) return;
    // With no job the model is empty, so the row check above returns before m_pJob is used.
    m_pSource->OpenParallel(m_nCollection, m_pModel->Parallel(index.row()).place, m_pJob->GetRenderScope());
}

void CParallelPane::OpenSource() {
    const QModelIndex index = m_Table->currentIndex();
    if (!m_pSource || !index.isValid() || index.row() >= m_pModel->rowCount() || !m_pModel->IsBook()) return;
    m_pSource->OpenParallel(m_nCollection, m_pModel->Parallel(index.row()).source, m_pJob->GetRenderScope());
}

void CParallelPane::RetireJob() {
    // A second call finds m_pJob null and returns, so each generation is filed in m_Stopping at
    // most once.
    if (!m_pJob) return;
    m_pJob->Cancel();
    m_Stopping.emplace(m_nGeneration, std::move(m_pJob));
}

void CParallelPane::OnMinScoreChanged(int score) {
    CProfile().WriteProfileInt(kSettingsSection, kMinScoreEntry, score);
}

QString CParallelPane::RangeName(int collection, int record) const {
    const CTocModel* toc = m_pSource ? &m_pSource->GetTableOfContents(collection) : nullptr;
    // Record 0, a missing source or an unknown record all get the whole-collection name.
    if (record == 0 || !toc || !toc->IsRecord(record)) return Text("全体");
    return QString::fromStdU16String(CTocModel::NameWithParent(*toc->Node(record)));
}

QString CParallelPane::PageName(int collection, int page) const {
    const CTocModel* toc = m_pSource ? &m_pSource->GetTableOfContents(collection) : nullptr;
    // Scans from record 1 for the first volume-level node covering page.
    for (int record = 1; toc && record < toc->NodeCount(); ++record) {
        const ContentsNodeTag* node = toc->Node(record);
        if (node->level != CTocModel::kVolumeLevel || !node->Covers(uint32_t(page))) continue;
        // Turns the store's page number into the volume's printed one, for example page 105 in a
        // node with docID 101 and curFileName 1 gives 105 − 100 + 1 = 6.
        const int printed = page - (node->docID - 1) + node->curFileName;
        return QStringLiteral("%1 %2頁の本文").arg(RangeName(collection, record)).arg(printed);
    }
    // Used when no volume covers the page or there is no source.
    return Text("この頁の本文");
}
