// The research dock's parallel passages on a small collection with planted
// parallels: a passage selected in the reader (or the page shown, or a hit
// page) searched from the reader's menu, its rows against quorel-cli
// parallels with its own place left out, a parallel opened and stepped
// through with F3, a book against the collection from the tree's menu with
// its progress and 中止, and the export.
#include <functional>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/bookview.h"
#include "app/commandids.h"
#include "app/concordancedock.h"
#include "app/exportdialog.h"
#include "app/mainfrm.h"
#include "app/parallelmodel.h"
#include "app/parallelpane.h"
#include "app/parallelrangedialog.h"
#include "app/resultexport.h"
#include "cliprocess.h"
#include "guifixture.h"
#include "panel/leftform.h"
#include "panelfixture.h"

namespace {

// The passage: forty characters, none of them in the fillers around it.
const QString kPassage = QStringLiteral("天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜");
const QString kPunctuated =
    QStringLiteral("天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。寒來暑往，秋收冬藏。閏餘成歲，律呂調陽。雲騰致雨，露結為霜。");

std::string Utf8(const QString& text) { return text.toStdString(); }

// Records and pages of the collection:
//   甲書 卷一: the passage, punctuated, after a line of its own (one page)
//   乙書 卷一: the passage with 日→白 and 為→爲 (a variant), in two paragraphs
//   丙書 卷一: the passage across a page end (leaves 1a and 1b)
//   丁書 卷一: nothing of it
void BuildParallelCollection(const std::filesystem::path& output) {
    CTempDir source;
    const auto write = [&](const std::string& relative, const QString& text) {
        const std::filesystem::path path = source.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path, Utf8(text));
    };
    QString changed = kPassage;
    changed.replace(QStringLiteral("日"), QStringLiteral("白")).replace(QStringLiteral("為"), QStringLiteral("爲"));
    write("collection.txt", QStringLiteral("7\nparallels\n"));
    write("yitizi.txt", QStringLiteral("70BA,7232\n"));  // 為 and 爲
    write("01-經部/01-甲書/01-卷一.txt", QStringLiteral("金木水火土\n") + kPunctuated + QStringLiteral("\n"));
    write("01-經部/02-乙書/01-卷一.txt",
          QStringLiteral("山川草木\n") + changed.left(20) + QStringLiteral("\n") + changed.mid(20) + QStringLiteral("\n"));
    write("02-子部/01-丙書/01-卷一.txt", QStringLiteral("---page--- 1a\n江河湖海") + kPassage.left(25) +
                                           QStringLiteral("\n---page--- 1b\n") + kPassage.mid(25) +
                                           QStringLiteral("鳥獸蟲魚\n"));
    write("02-子部/02-丁書/01-卷一.txt", QStringLiteral("春夏冬秋東西南北\n"));
    BuildOptions options;
    options.source = source.Path();
    options.output = output;
    CCollectionBuilder(options).Run();
}

// Answers the export command with a fixed choice.
class CFixedExportDialog : public CExportDialog {
public:
    explicit CFixedExportDialog(Choice choice) : m_Choice(std::move(choice)) {}
    std::optional<Choice> Ask(QWidget*) override { return m_Choice; }
    Choice m_Choice;
};

// Answers a book's range with a fixed record (none: cancelled) and keeps the book asked for.
class CFixedRangeDialog : public CParallelRangeDialog {
public:
    explicit CFixedRangeDialog(std::optional<int> range) : m_Range(range) {}
    std::optional<int> Ask(QWidget*, const CTocModel&, int bookRecord) override {
        m_nAskedBook = bookRecord;
        return m_Range;
    }
    std::optional<int> m_Range;
    int m_nAskedBook = 0;
};

// The panel as the pane sees it, except that a run's progress waits while
// held: lets a test see a run going and stop it.
class CHoldingSource : public CResearchSource {
public:
    explicit CHoldingSource(CLeftForm* panel) : m_pPanel(panel) {}
    const std::vector<SearchNodeTag>& GetResults() const override { return m_pPanel->GetResults(); }
    std::optional<LibraryRange> GetSearchedRange() const override { return m_pPanel->GetSearchedRange(); }
    int GetTotalHits() const override { return m_pPanel->GetTotalHits(); }
    std::vector<std::string> GetCollectionNames() const override { return m_pPanel->GetCollectionNames(); }
    std::unique_ptr<CConcordance> MakeConcordance(int context) const override { return m_pPanel->MakeConcordance(context); }
    std::vector<CBookTotals::Book> GetBookTotals() const override { return m_pPanel->GetBookTotals(); }
    void OpenHit(int collection, int page, int anchor) override { m_pPanel->OpenHit(collection, page, anchor); }
    void SearchInRange(int collection, int record) override { m_pPanel->SearchInRange(collection, record); }
    const CTocModel& GetTableOfContents(int collection) const override { return m_pPanel->GetTableOfContents(collection); }
    int GetShownCollection() const override { return m_pPanel->GetShownCollection(); }
    int GetShownPage() const override { return m_pPanel->GetShownPage(); }
    CParallelJob::Request MakeParallelRequest(int collection) const override {
        CParallelJob::Request request = m_pPanel->MakeParallelRequest(collection);
        request.options.progress = [this](size_t, size_t) {
            m_bReached = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (m_bHold && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        };
        return request;
    }
    void OpenParallel(int collection, const ParallelPlace& place, RenderScope scope) override {
        m_pPanel->OpenParallel(collection, place, scope);
    }

    CLeftForm* m_pPanel;
    std::atomic<bool> m_bHold{true};
    mutable std::atomic<bool> m_bReached{false};
};

// What quorel-cli parallels writes for args on the collection at data.
std::string Parallels(const std::filesystem::path& data, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--data", data.string(), "parallels"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult result = RunCli(all);
    return result.status == 0 ? result.out : "failed: " + result.err;
}

// text without its lines holding without.
std::string WithoutLinesOf(const std::string& text, const QString& without) {
    std::string kept;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.contains(without)) kept += Utf8(line) + "\n";
    return kept;
}

}  // namespace

class TestParallelPane : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UsePrivateSettings(m_Settings);
        BuildParallelCollection(Data());
    }
    void init() {
        ClearProgramSettings();
        m_Messages.Clear();
    }

    // The passage chosen three ways, each searched from the reader's menu:
    // the dock opens at 類似箇所 with one row per parallel, best first, as
    // quorel-cli parallels finds them, less the passage's own place in 甲書;
    // each row shows the book, volume, page, leaf, score and the two aligned
    // texts. A wrong own page would list 甲書 or drop another row.
    void passageSearchedFromTheReader_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("selection") << "selection";
        QTest::newRow("page shown") << "page";
        QTest::newRow("hit page") << "hit";
    }
    void passageSearchedFromTheReader() {
        QFETCH(QString, how);
        CMainFrame frame(Options(), &m_Messages);
        ShowFrame(frame);
        CLeftForm* panel = Panel(frame);
        if (how == "hit") {
            SearchIn(frame, Record(frame, QStringLiteral("甲書"), 0), QStringLiteral("金木水火土"));
            QCOMPARE(panel->GetResults().size(), size_t(1));
            panel->OpenHit(0, panel->GetResults()[0].page, 0);
            QCOMPARE(panel->GetHitCount(), 1);
        } else {
            OpenVolume(frame, QStringLiteral("甲書"));
        }
        if (how == "selection") Select(frame, QStringLiteral("天地玄黃"), QStringLiteral("露結為霜"));
        CParallelPane* pane = RunFromReaderMenu(frame);
        QVERIFY(pane);

        CConcordanceDock* dock = frame.GetConcordanceDock();
        QVERIFY(dock->isVisible());
        QCOMPARE(dock->GetTabs()->currentIndex(), CConcordanceDock::kParallelsTab);
        const QStringList cli = QString::fromStdString(WithoutLinesOf(Parallels(Data(), {Utf8(kPassage)}), QStringLiteral("甲書")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        CParallelModel* model = pane->GetModel();
        QCOMPARE(model->rowCount(), cli.size() - 1);
        QCOMPARE(model->rowCount(), 2);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStringList fields = cli[row + 1].split(QLatin1Char('\t'));
            const auto shown = [&](CParallelModel::Column column) {
                return model->data(model->index(row, model->SectionOf(column))).toString();
            };
            QCOMPARE(shown(CParallelModel::kScore), fields[0]);
            QCOMPARE(shown(CParallelModel::kBook), fields[2]);
            QCOMPARE(shown(CParallelModel::kVolume), fields[3]);
            QCOMPARE(shown(CParallelModel::kPage), fields[4]);
            QCOMPARE(shown(CParallelModel::kLeaf), fields[6]);
            QCOMPARE(shown(CParallelModel::kSourceText), QString(fields[8]).remove(QChar(u'【')).remove(QChar(u'】')));
            QCOMPARE(shown(CParallelModel::kParallelText), QString(fields[9]).remove(QChar(u'【')).remove(QChar(u'】')));
        }
        QCOMPARE(model->data(model->index(0, model->SectionOf(CParallelModel::kBook))).toString(), QStringLiteral("丙書"));
        QVERIFY(frame.findChild<QLabel*>(QStringLiteral("parallelStatus"))->text().endsWith(QStringLiteral(" 2 件")));
        QVERIFY(m_Messages.Messages().isEmpty());
    }

    // Fewer than eight characters selected: the user is told and nothing runs.
    void tooShortASelectionIsTold() {
        CMainFrame frame(Options(), &m_Messages);
        ShowFrame(frame);
        OpenVolume(frame, QStringLiteral("甲書"));
        Select(frame, QStringLiteral("天地玄黃"), QStringLiteral("宇宙洪"));
        QTRY_VERIFY(frame.GetAction(ID_PARALLEL_SEARCH)->isEnabled());
        frame.GetAction(ID_PARALLEL_SEARCH)->trigger();
        QCOMPARE(m_Messages.Messages(), QStringList{QString::fromUtf8(CParallelPane::kTooShortMessage)});
        QVERIFY(!frame.GetConcordanceDock()->GetParallelPane()->GetJob());
        QVERIFY(!frame.GetConcordanceDock()->isVisible());
    }

    // Choosing a row opens its page with the parallel marked in parts as
    // hits are, F3 and Alt+F3 stepping through them (乙書 holds it in two
    // paragraphs), and the reading position moves to that page; a parallel
    // across a page end opens at its first page.
    void openingAParallelAndStepping() {
        CMainFrame frame(Options(), &m_Messages);
        ShowFrame(frame);
        OpenVolume(frame, QStringLiteral("甲書"));
        Select(frame, QStringLiteral("天地玄黃"), QStringLiteral("露結為霜"));
        CParallelPane* pane = RunFromReaderMenu(frame);
        QVERIFY(pane);
        CLeftForm* panel = Panel(frame);
        CBookView* reader = frame.GetRightPane();
        QTableView* table = pane->GetTable();

        Choose(table, RowOf(pane, QStringLiteral("乙書")));
        QCOMPARE(reader->source().fragment(), QStringLiteral("0000"));
        QCOMPARE(panel->GetHitCount(), 2);
        QCOMPARE(panel->GetCurrentNode(), Record(frame, QStringLiteral("乙書"), 1));
        const QString page = ReadText(reader->source().toLocalFile());
        QVERIFY(page.contains(QStringLiteral("<a name=\"0001\"></a>")));
        QCOMPARE(CountAnchors(reader->source().toLocalFile()), 2);
        QTest::keyClick(&frame, Qt::Key_F3);
        QCOMPARE(reader->source().fragment(), QStringLiteral("0001"));
        QCOMPARE(panel->GetCurrentHit(), 1);
        QTest::keyClick(&frame, Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(reader->source().fragment(), QStringLiteral("0000"));

        Choose(table, RowOf(pane, QStringLiteral("丙書")));
        QCOMPARE(reader->source().fragment(), QStringLiteral("0000"));
        QCOMPARE(panel->GetHitCount(), 1);
        QCOMPARE(panel->GetCurrentNode(), Record(frame, QStringLiteral("丙書"), 1));
        QCOMPARE(panel->GetCurrentPage(), 1);
        QVERIFY(reader->toPlainText().contains(kPassage.left(25)));
        QVERIFY(!reader->toPlainText().contains(kPassage.mid(25)));
        QVERIFY(m_Messages.Messages().isEmpty());
    }

    // A book from the tree's menu: the range is asked, the run shows its
    // progress and 中止 stops it with nothing listed; run again, it lists the
    // parallels between 乙書 and the collection as quorel-cli parallels --book does.
    void bookRunWithProgressAndStop() {
        CMainFrame frame(Options(), &m_Messages);
        ShowFrame(frame);
        auto* ranges = new CFixedRangeDialog(0);
        frame.SetParallelRangeDialog(std::unique_ptr<CParallelRangeDialog>(ranges));
        CLeftForm* panel = Panel(frame);
        CParallelPane* pane = frame.GetConcordanceDock()->GetParallelPane();
        CHoldingSource holding(panel);
        pane->SetSource(&holding);
        const int book = Record(frame, QStringLiteral("乙書"), 0);

        ChooseFromTreeMenu(frame, book);
        QCOMPARE(ranges->m_nAskedBook, book);
        QVERIFY(frame.GetConcordanceDock()->isVisible());
        QCOMPARE(frame.GetConcordanceDock()->GetTabs()->currentIndex(), CConcordanceDock::kParallelsTab);
        QTRY_VERIFY(holding.m_bReached);
        QVERIFY(pane->IsRunning());
        QVERIFY(pane->findChild<QProgressBar*>(QStringLiteral("parallelProgress"))->isVisible());
        auto* stop = pane->findChild<QPushButton*>(QStringLiteral("parallelStop"));
        QVERIFY(stop->isVisible());
        QSignalSpy finished(pane, &CParallelPane::RunFinished);
        QTest::mouseClick(stop, Qt::LeftButton);
        holding.m_bHold = false;
        QVERIFY(finished.wait(10000));
        QCOMPARE(pane->GetJob()->GetState(), CParallelJob::State::kCancelled);
        QVERIFY(pane->GetParallels().empty());
        QCOMPARE(pane->GetModel()->rowCount(), 0);
        QVERIFY(!stop->isVisible());
        QVERIFY(pane->findChild<QLabel*>(QStringLiteral("parallelStatus"))->text().endsWith(QStringLiteral("中止しました。")));

        ChooseFromTreeMenu(frame, book);
        QVERIFY(finished.wait(10000));
        QCOMPARE(pane->GetJob()->GetState(), CParallelJob::State::kFinished);
        QVERIFY(pane->GetModel()->IsBook());
        QCOMPARE(pane->GetModel()->rowCount(), 2);
        const std::string cli = Parallels(Data(), {"--book", std::to_string(book)});
        QCOMPARE(CResultExport::Parallels(pane->GetParallels(), true, CTableWriter::Format::kTsv), cli);
        QVERIFY(m_Messages.Messages().isEmpty());
        pane->SetSource(panel);
    }

    // The export writes the tab's parallels as the command line writes them
    // (less the passage's own place), a CSV file after a byte order mark.
    void exportWritesTheParallels_data() {
        QTest::addColumn<bool>("book");
        QTest::addColumn<int>("format");
        QTest::newRow("passage tsv") << false << int(CTableWriter::Format::kTsv);
        QTest::newRow("passage csv") << false << int(CTableWriter::Format::kCsv);
        QTest::newRow("book tsv") << true << int(CTableWriter::Format::kTsv);
        QTest::newRow("book csv") << true << int(CTableWriter::Format::kCsv);
    }
    void exportWritesTheParallels() {
        QFETCH(bool, book);
        QFETCH(int, format);
        CMainFrame frame(Options(), &m_Messages);
        ShowFrame(frame);
        const bool csv = CTableWriter::Format(format) == CTableWriter::Format::kCsv;
        std::vector<std::string> args = {"--format", csv ? "csv" : "tsv"};
        CParallelPane* pane = frame.GetConcordanceDock()->GetParallelPane();
        if (book) {
            frame.SetParallelRangeDialog(std::make_unique<CFixedRangeDialog>(0));
            const int record = Record(frame, QStringLiteral("乙書"), 0);
            QSignalSpy finished(pane, &CParallelPane::RunFinished);
            ChooseFromTreeMenu(frame, record);
            QVERIFY(finished.wait(10000));
            args.insert(args.end(), {"--book", std::to_string(record)});
        } else {
            OpenVolume(frame, QStringLiteral("甲書"));
            Select(frame, QStringLiteral("天地玄黃"), QStringLiteral("露結為霜"));
            QVERIFY(RunFromReaderMenu(frame));
            args.push_back(Utf8(kPassage));
        }
        std::string expected = Parallels(Data(), args);
        if (!book) expected = WithoutLinesOf(expected, QStringLiteral("甲書"));
        if (csv) expected = CResultExport::kByteOrderMark + expected;
        const QString path = QDir(m_Folder.path()).filePath(QStringLiteral("parallels.txt"));
        CExportDialog::Choice choice;
        choice.path = path;
        choice.listing = CExportDialog::Listing::kParallels;
        choice.format = CTableWriter::Format(format);
        frame.SetExportDialog(std::make_unique<CFixedExportDialog>(choice));
        frame.GetAction(ID_FILE_EXPORT)->trigger();
        QCOMPARE(ReadText(path), QString::fromStdString(expected));
        QVERIFY(m_Messages.Messages().isEmpty());
    }

private:
    std::filesystem::path Data() const { return std::filesystem::path(m_Data.path().toStdString()); }
    CFrameOptions Options() const { return TestFrameOptions(m_Folder, m_Data.path()); }

    static void ShowFrame(CMainFrame& frame) {
        frame.resize(1200, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }

    static CLeftForm* Panel(CMainFrame& frame) { return qobject_cast<CLeftForm*>(frame.GetLeftForm()); }

    // The record of book (child 0) or of its child-th volume.
    static int Record(CMainFrame& frame, const QString& book, int child) {
        const CTocModel& toc = Panel(frame)->GetTableOfContents();
        for (int record = 1; record < toc.NodeCount(); ++record)
            if (toc.Node(record)->name == book.toStdU16String()) return record + child;
        return 0;
    }

    // Shows the first page of book's first volume, as chosen in the tree.
    static void OpenVolume(CMainFrame& frame, const QString& book) {
        CLeftForm* panel = Panel(frame);
        frame.findChild<QTreeWidget*>(QStringLiteral("toc"))->setCurrentItem(panel->GetTreeItem(Record(frame, book, 1)));
        QVERIFY(!frame.GetRightPane()->IsBlank());
    }

    // Chooses record as the range in the tree and searches keyword.
    static void SearchIn(CMainFrame& frame, int record, const QString& keyword) {
        CLeftForm* panel = Panel(frame);
        frame.findChild<QTreeWidget*>(QStringLiteral("toc"))->setCurrentItem(panel->GetTreeItem(record));
        frame.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(CLeftForm::kSearchTab);
        frame.findChild<QLineEdit*>(QStringLiteral("keywordBox"))->setText(keyword);
        QTest::mouseClick(frame.findChild<QPushButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
    }

    // Selects the reader's text from the start of first to the end of last.
    static void Select(CMainFrame& frame, const QString& first, const QString& last) {
        CBookView* reader = frame.GetRightPane();
        const QTextCursor from = reader->document()->find(first);
        const QTextCursor to = reader->document()->find(last);
        QVERIFY(!from.isNull() && !to.isNull());
        QTextCursor selection(reader->document());
        selection.setPosition(from.selectionStart());
        selection.setPosition(to.selectionEnd(), QTextCursor::KeepAnchor);
        reader->setTextCursor(selection);
    }

    // Chooses "類似箇所を検索" in the reader's right-click menu and waits for the run.
    static CParallelPane* RunFromReaderMenu(CMainFrame& frame) {
        QAction* search = nullptr;
        for (QAction* action : frame.GetRightPane()->GetContextMenu()->actions())
            if (action->text() == QStringLiteral("類似箇所を検索(&P)")) search = action;
        if (!search) return nullptr;
        for (int wait = 0; wait < 100 && !search->isEnabled(); ++wait) QTest::qWait(50);
        CParallelPane* pane = frame.GetConcordanceDock()->GetParallelPane();
        QSignalSpy finished(pane, &CParallelPane::RunFinished);
        search->trigger();
        if (!finished.wait(10000)) return nullptr;
        return pane->GetJob()->GetState() == CParallelJob::State::kFinished ? pane : nullptr;
    }

    // Opens the tree's menu on record and chooses "類似箇所を検索…" with Down and Enter.
    static void ChooseFromTreeMenu(CMainFrame& frame, int record) {
        CLeftForm* panel = Panel(frame);
        QTreeWidget* tree = frame.findChild<QTreeWidget*>(QStringLiteral("toc"));
        QTreeWidgetItem* item = panel->GetTreeItem(record);
        tree->scrollToItem(item);
        emit tree->customContextMenuRequested(tree->visualItemRect(item).center());
        QMenu* menu = panel->GetTreeMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction* parallels = menu->findChild<QAction*>(QStringLiteral("tocParallels"));
        QVERIFY(parallels);
        // Chosen with the keys: the panel's own handling of Enter must leave the menu's alone.
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != parallels) QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), parallels);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());
    }

    static int RowOf(CParallelPane* pane, const QString& book) {
        CParallelModel* model = pane->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->Parallel(row).place.bookName == book.toStdU16String()) return row;
        return -1;
    }

    // Chooses row of the table with Enter.
    static void Choose(QTableView* table, int row) {
        QVERIFY(row >= 0);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(row, 0));
        QTest::keyClick(table, Qt::Key_Return);
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    QTemporaryDir m_Data;
    CRecordingMessageSink m_Messages;
};

QTEST_MAIN(TestParallelPane)
#include "test_parallelpane.moc"
