// CParallelPane: the research dock's "類似箇所" tab: the parallels of a
// passage chosen in the reader (or of the page shown), or of a book or
// volume against a range of the collection, one row each with the
// differences coloured and a legend of the colours under the table. A run
// goes on a thread of its own (CParallelJob) while the tab shows its progress
// and a button that stops it; a new run stops the one before, and the pane
// going waits for every run it started to stop. Choosing a row (double-click
// or Enter) opens its page with the parallel marked; the table's menu also
// opens a book's own stretch.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "panel/model/paralleljob.h"

class CMessageSink;
class CParallelModel;
class CResearchSource;
class QAction;
class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

class CParallelPane : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTooShortMessage = "句読点を除いて8字以上の本文を選択して下さい。";
    // How often the progress is shown while a run goes.
    static constexpr int kProgressMilliseconds = 100;

    explicit CParallelPane(QWidget* parent = nullptr);
    // Stops every run still going and waits for it.
    ~CParallelPane() override;

    // source must outlive the pane or be taken away (null) before it goes; a
    // new source stops the run and empties the table.
    void SetSource(CResearchSource* source);
    // Where the pane tells what the user must do again; must outlive the pane.
    void SetMessageSink(CMessageSink* messages) { m_pMessages = messages; }

    // Searches the parallels of text taken from page ownPage of collection's
    // store (-1: none), whose own place there is not listed, in that
    // collection; an empty text searches the whole text of ownPage. False,
    // telling the user, when the text is too short.
    bool SearchPassage(const QString& text, int collection, int ownPage);
    // Searches every parallel between a book or volume of collection and a
    // range of it (0: the whole collection).
    void SearchBook(int collection, int bookRecord, int rangeRecord);
    // Asks the run going to stop.
    void Stop();

    bool IsRunning() const;
    // The run shown (going or ended); null before the first.
    const CParallelJob* GetJob() const { return m_pJob.get(); }
    // The parallels of the run shown once it ended, as the table lists them; empty while it goes.
    const std::vector<ParallelPassage>& GetParallels() const;
    bool IsBook() const { return m_pJob && m_pJob->IsBook(); }

    CParallelModel* GetModel() const { return m_pModel; }
    QTableView* GetTable() const { return m_Table; }

signals:
    // A run ended (found, cancelled or failed) and the table shows its outcome.
    void RunFinished();

private:
    void Start(int collection, CParallelJob::Request request, const QString& what);
    // Cancels the run shown, if any, and keeps it until its thread has ended.
    void RetireJob();
    void OnJobFinished(quint64 generation);
    void ShowProgress();
    void ShowOutcome();
    void OnActivated(const QModelIndex& index);
    void OpenSource();
    void OnMinScoreChanged(int score);
    // What a range, a scope and a page are called in the status line.
    QString RangeName(int collection, int record) const;
    QString PageName(int collection, int page) const;

    CResearchSource* m_pSource = nullptr;
    CMessageSink* m_pMessages = nullptr;
    std::unique_ptr<CParallelJob> m_pJob;  // the run shown
    quint64 m_nGeneration = 0;             // of the run shown
    int m_nCollection = 0;                 // the run shown searches in this collection of the source
    // Runs stopped for a new one, until they end; by generation.
    std::map<quint64, std::unique_ptr<CParallelJob>> m_Stopping;
    QString m_strWhat;                     // what the run shown searches, for the status line
    QTimer m_ProgressTimer;

    CParallelModel* m_pModel = nullptr;
    QTableView* m_Table = nullptr;
    QLabel* m_Status = nullptr;
    QProgressBar* m_Progress = nullptr;
    QPushButton* m_StopButton = nullptr;
    QSpinBox* m_MinScore = nullptr;
    QLabel* m_Legend = nullptr;
    QAction* m_OpenSourceAction = nullptr;
};
