// The reader window's reading aids on the default collection, offscreen:
// copy with citation, go-to, back and forward, bookmarks, the character
// information, the Ctrl keys in the reader, page turning from the keyboard,
// zoom, PDF, and the window at 1024 by 700 with the research dock open.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTreeWidget>
#include <QWheelEvent>

#include "app/book.h"
#include "app/bookmarklistdlg.h"
#include "app/bookmarkstore.h"
#include "app/bookview.h"
#include "app/characterdock.h"
#include "app/commandids.h"
#include "app/concordancedock.h"
#include "app/gotodlg.h"
#include "app/mainfrm.h"
#include "app/scrolltoolbar.h"
#include "app/textwidth.h"
#include "guifixture.h"
#include "panel/leftform.h"
#include "panel/model/bookmarks.h"
#include "panel/readingsource.h"
#include "panel/sortlistctrl.h"
#include "recordingmessagesink.h"

namespace {

// Pages of the default collection: 孔子家語（四部叢刊）卷一 1a and 1b, its 卷二's
// first page, and 論語 学而篇 page 1.
constexpr int kJiaYu1a = 1491;
constexpr int kJiaYu1b = 1492;
constexpr int kJiaYuJuan2 = 1547;
constexpr int kXueEr = 21;
constexpr int kJiaYuRecord = 146;

// Selects the text of the reader from the start of first to the end of last.
bool Select(CBookView* view, const QString& first, const QString& last) {
    QTextCursor from = view->document()->find(first);
    QTextCursor to = view->document()->find(last, from.selectionStart());
    if (from.isNull() || to.isNull()) return false;
    QTextCursor selection(view->document());
    selection.setPosition(from.selectionStart());
    selection.setPosition(to.selectionEnd(), QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    return true;
}

}  // namespace

class TestReadingAids : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivateSettings(m_Settings); }
    void init() {
        ClearProgramSettings();
        m_Messages.Clear();
    }

    // The selection goes to the clipboard with its notes in 〔〕, the edition's
    // line ends joined, and its citation after it in the style chosen; a
    // selection past 300 characters is cut and the user told.
    void copyWithCitation_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("citation");
        QTest::addColumn<QString>("pageCitation");  // of 論語 学而篇 page 1, which has no leaf
        QTest::newRow("default") << QString() << QStringLiteral("《孔子家語》（四部叢刊）卷一，葉1a")
                                 << QStringLiteral("《論語》学而篇，頁1");
        QTest::newRow("ja") << QStringLiteral("ja") << QStringLiteral("『孔子家語』（四部叢刊）巻一・一丁表")
                            << QStringLiteral("『論語』学而篇・1頁");
        QTest::newRow("kanripo") << QStringLiteral("kanripo") << QStringLiteral("KR3a0001_SBCK_001-1a")
                                 << QStringLiteral("《論語》学而篇，頁1");
    }
    void copyWithCitation() {
        QFETCH(QString, style);
        QFETCH(QString, citation);
        QFETCH(QString, pageCitation);
        if (!style.isEmpty()) SetProgramSetting(QStringLiteral("Settings/CitationStyle"), style);
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        QAction* copy = frame.GetAction(ID_COPY_CITATION);
        QVERIFY(!copy->isEnabled());  // nothing shown yet
        QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
        CBookView* view = frame.GetRightPane();
        QVERIFY(Select(view, QStringLiteral("孔子初仕"), QStringLiteral("之節")));
        frame.UpdateCommandUI();
        QVERIFY(copy->isEnabled());
        QVERIFY(view->GetContextMenu()->actions().contains(copy));
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("孔子初仕為中都宰〔中都魯邑〕制為養生送死之節\n") + citation);
        QVERIFY(m_Messages.Messages().isEmpty());
        // The margin is no part of the quotation.
        view->selectAll();
        copy->trigger();
        QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QVERIFY(lines.first().startsWith(QStringLiteral("孔子家語卷第一")));
        QCOMPARE(lines.last(), citation);
        QVERIFY(m_Messages.Messages().isEmpty());
        // A long selection is cut to 300 characters.
        QVERIFY(Source(frame)->ShowPage(kXueEr));
        view->selectAll();
        copy->trigger();
        lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), pageCitation);
        QCOMPARE(CTextWidth::Width(lines.join(QLatin1Char('\n'))), CBookView::kCopyWidthLimit);
        QCOMPARE(m_Messages.Messages(),
                 QStringList{QStringLiteral("選択が300字を超えたので、最初の300字に出典を添えてコピーしました。")});
    }

    // Ctrl+G opens the go-to box; a location opens its page and Alt+Left goes
    // back. What it cannot find it says, with candidates that open their page.
    void goToAndBack() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        CReadingSource* source = Source(frame);
        QVERIFY(source->ShowPage(kXueEr));
        QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
        CGoToDlg* go = frame.GetGoToDialog();
        QVERIFY(go && go->isVisible());
        QTest::keyClicks(go->GetTargetBox(), QStringLiteral("KR3a0001_SBCK_001-1a"));
        QTest::keyClick(go->GetTargetBox(), Qt::Key_Return);
        QVERIFY(!go->isVisible());
        QCOMPARE(source->GetShownPage(), kJiaYu1a);
        QCOMPARE(frame.GetToolBar()->GetPageLabel(), QStringLiteral("1/1"));
        QVERIFY(frame.GetRightPane()->document()->toPlainText().contains(QStringLiteral("孔子初仕為中都宰")));
        frame.UpdateCommandUI();
        QVERIFY(frame.GetAction(ID_HISTORY_BACK)->isEnabled());
        QTest::keyClick(&frame, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(source->GetShownPage(), kXueEr);
        QTest::keyClick(&frame, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(source->GetShownPage(), kJiaYu1a);

        QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
        go->GetTargetBox()->setText(QStringLiteral("KR3a0001_SBCK_001-99a"));
        QTest::keyClick(go->GetTargetBox(), Qt::Key_Return);
        QVERIFY(go->isVisible());
        QVERIFY(go->GetProblemLabel()->text().contains(QStringLiteral("見つかりません")));
        QListWidget* candidates = go->GetCandidateList();
        QCOMPARE(candidates->count(), 2);
        QCOMPARE(candidates->item(1)->text(), QStringLiteral("孔子家語（四部叢刊） 卷一 28b"));
        candidates->setCurrentRow(1);
        emit candidates->itemActivated(candidates->item(1));
        QVERIFY(!go->isVisible());
        QVERIFY(frame.GetToolBar()->GetPageLabel().endsWith(QStringLiteral("/56")));
        QVERIFY(m_Messages.Messages().isEmpty());
    }

    // Back returns to a hit page at the hit it was left at, marked for its
    // own search even after another search, and F3 goes on from there.
    void backToAHitPageAtItsHit() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        auto* panel = qobject_cast<CLeftForm*>(frame.GetLeftForm());
        SearchIn(frame, kJiaYuRecord, QStringLiteral("中都"));
        frame.findChild<CSortListCtrl*>(QStringLiteral("results"))->setCurrentItem(
            frame.findChild<CSortListCtrl*>(QStringLiteral("results"))->topLevelItem(0));
        QCOMPARE(panel->GetShownPage(), kJiaYu1a);
        QTest::keyClick(&frame, Qt::Key_F3);
        QCOMPARE(panel->GetCurrentHit(), 1);
        QVERIFY(panel->ShowPage(kJiaYuJuan2));
        SearchIn(frame, kJiaYuRecord, QStringLiteral("孔子"));
        QTest::keyClick(&frame, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(panel->GetShownPage(), kJiaYu1a);
        QVERIFY(frame.GetRightPane()->GetLocationURL().endsWith(QStringLiteral("#0001")));
        QCOMPARE(panel->GetCurrentHit(), 1);
        QCOMPARE(panel->GetHitCount(), 2);  // 中都 in the text and in the note
        QCOMPARE(panel->GetKeyword(), QStringLiteral("孔子"));  // the search stays the user's last
        QTest::keyClick(&frame, Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(panel->GetCurrentHit(), 0);
        QTest::keyClick(&frame, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(panel->GetShownPage(), kJiaYuJuan2);
        QCOMPARE(frame.GetToolBar()->GetPageLabel(), QStringLiteral("1/1"));
    }

    // Ctrl+D keeps the page with a name; the list opens, renames, deletes
    // and exports them, and shows one whose page is gone as such.
    void bookmarks() {
        const QString gone = QString::fromStdString(
            CBookmarks::Encode({u"子部", u"荀子（四部叢刊）", u"卷二", 4, u"2b", u"勸學", "2024-01-01 09:00"}));
        SetProgramSetting(QStringLiteral("Bookmarks/") + CBookmarkStore::EntryOf(QStringLiteral(QUOREL_DEFAULT_COLLECTION)),
                          QStringList{gone});
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        QStringList answers = {QStringLiteral("相魯"), QString()};
        frame.SetTextAsker([&answers](const QString&, const QString&, const QString&) -> std::optional<QString> {
            if (answers.isEmpty()) return std::nullopt;
            return answers.takeFirst();
        });
        const QString csv = QDir(m_Folder.path()).filePath(QStringLiteral("bookmarks"));
        frame.SetSavePathAsker([&csv](const QString&, const QString&) { return csv; });
        QVERIFY(Source(frame)->ShowPage(kJiaYu1b));
        frame.UpdateCommandUI();
        QTest::keyClick(&frame, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(Source(frame)->ShowPage(kXueEr));
        frame.GetAction(ID_BOOKMARK_ADD)->trigger();
        frame.GetAction(ID_BOOKMARK_ADD)->trigger();  // cancelled: no bookmark
        frame.GetAction(ID_BOOKMARK_LIST)->trigger();
        CBookmarkListDlg* list = frame.GetBookmarkList();
        QVERIFY(list && list->isVisible());
        QTreeWidget* rows = list->GetList();
        QCOMPARE(rows->topLevelItemCount(), 3);
        const QTreeWidgetItem* lost = rows->topLevelItem(0);
        QCOMPARE(lost->text(CBookmarkListDlg::kPage), QString::fromUtf8(CBookmarkListDlg::kGoneText));
        QCOMPARE(lost->text(CBookmarkListDlg::kName), QStringLiteral("勸學"));
        QCOMPARE(rows->topLevelItem(1)->text(CBookmarkListDlg::kBook), QStringLiteral("孔子家語（四部叢刊）"));
        QCOMPARE(rows->topLevelItem(1)->text(CBookmarkListDlg::kLeaf), QStringLiteral("1b"));
        QCOMPARE(rows->topLevelItem(1)->text(CBookmarkListDlg::kName), QStringLiteral("相魯"));
        QCOMPARE(rows->topLevelItem(2)->text(CBookmarkListDlg::kVolume), QStringLiteral("学而篇"));
        rows->setCurrentItem(rows->topLevelItem(0));
        QVERIFY(!list->findChild<QPushButton*>(QStringLiteral("openBookmark"))->isEnabled());
        rows->setCurrentItem(rows->topLevelItem(1));
        QVERIFY(list->findChild<QPushButton*>(QStringLiteral("openBookmark"))->isEnabled());
        list->OpenSelected();
        QCOMPARE(Source(frame)->GetShownPage(), kJiaYu1b);
        answers = {QStringLiteral("定公")};
        list->RenameSelected();
        QCOMPARE(rows->topLevelItem(1)->text(CBookmarkListDlg::kName), QStringLiteral("定公"));
        list->ExportCsv();
        QFile file(csv + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "category,book,volume,pageInVolume,leaf,note,added,page\r\n"));
        const QString written = QString::fromUtf8(bytes);
        QVERIFY(written.contains(QStringLiteral("子部,荀子（四部叢刊）,卷二,4,2b,勸學,2024-01-01 09:00,\r\n")));
        QVERIFY(written.contains(QStringLiteral(",1b,定公,")));
        rows->setCurrentItem(rows->topLevelItem(0));
        list->DeleteSelected();
        QCOMPARE(rows->topLevelItemCount(), 2);
        // Kept in the settings: the next window finds them.
        CBookmarkStore again{QStringLiteral(QUOREL_DEFAULT_COLLECTION)};
        QCOMPARE(again.GetBookmarks().size(), size_t(2));
        QCOMPARE(again.GetBookmarks()[0].note, std::u16string(u"定公"));
    }

    // Ctrl pressed and let go alone inside the reader shows the reminder;
    // Ctrl with C copies the selection and with the wheel zooms, without it.
    void controlKeyInTheReader() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
        CBookView* view = frame.GetRightPane();
        view->setFocus();
        QVERIFY(frame.IsReaderActive());
        QTest::keyPress(view, Qt::Key_Control);
        QTest::keyRelease(view, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(m_Messages.Messages(), QStringList{QString::fromUtf8(CBookView::kCtrlMessage)});
        m_Messages.Clear();
        QVERIFY(Select(view, QStringLiteral("孔子初仕"), QStringLiteral("中都宰")));
        QGuiApplication::clipboard()->clear();
        QTest::keyPress(view, Qt::Key_Control);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QTest::keyRelease(view, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("孔子初仕為中都宰"));
        const int points = view->GetPointSize();
        QTest::keyPress(view, Qt::Key_Control);
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QTest::keyRelease(view, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(view->GetPointSize(), points + 1);
        QVERIFY(m_Messages.Messages().isEmpty());
        // Outside the reader Ctrl says nothing.
        frame.GetLeftForm()->setFocus();
        QTest::keyPress(frame.GetLeftForm(), Qt::Key_Control);
        QTest::keyRelease(frame.GetLeftForm(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(m_Messages.Messages().isEmpty());
    }

    // The font zooms by the keys, within its bounds, and the next window keeps it;
    // the page's cells grow with it.
    void zoomIsRemembered() {
        int grown = 0;
        {
            CMainFrame frame(CollectionOptions(), &m_Messages);
            ShowFrame(frame);
            QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
            CBookView* view = frame.GetRightPane();
            const auto tableWidth = [view] {
                for (QTextFrame* frame : view->document()->rootFrame()->childFrames())
                    return view->document()->documentLayout()->frameBoundingRect(frame).width();
                return qreal(0);
            };
            const qreal width = tableWidth();
            QTest::keyClick(&frame, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(&frame, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(view->GetPointSize(), CBookView::kDefaultPointSize + 2);
            QVERIFY(tableWidth() > width);
            for (int i = 0; i < 60; ++i) view->ZoomIn();
            QCOMPARE(view->GetPointSize(), CBookView::kMaxPointSize);
            QTest::keyClick(&frame, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(view->GetPointSize(), CBookView::kDefaultPointSize);
            QTest::keyClick(&frame, Qt::Key_Minus, Qt::ControlModifier);
            grown = view->GetPointSize();
        }
        CMainFrame frame(CollectionOptions(), &m_Messages);
        QCOMPARE(frame.GetRightPane()->GetPointSize(), grown);
        QCOMPARE(grown, CBookView::kDefaultPointSize - 1);
    }

    // Page Down at the end of the view turns to the next page, Page Up at its
    // start to the previous one shown at its end; Ctrl+Page Down anywhere.
    void pageTurnsFromTheKeyboard() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        frame.resize(1200, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CReadingSource* source = Source(frame);
        QVERIFY(source->ShowPage(kJiaYu1a));
        CBookView* view = frame.GetRightPane();
        view->setFocus();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->minimum());
        if (bar->maximum() > 0) {  // in the middle of a page Page Down only scrolls
            QTest::keyClick(view, Qt::Key_PageDown);
            QCOMPARE(source->GetShownPage(), kJiaYu1a);
        }
        bar->setValue(bar->maximum());
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(source->GetShownPage(), kJiaYu1b);
        QCOMPARE(bar->value(), bar->minimum());
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(source->GetShownPage(), kJiaYu1a);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(&frame, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(source->GetShownPage(), kJiaYu1b);
        QTest::keyClick(&frame, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(source->GetShownPage(), kJiaYuJuan2);
    }

    // Choosing a character in the reader shows what it is in "文字情報"; its
    // button searches it; a character Unihan lacks says so. The dock's switch
    // is remembered; the tooltip tells the readings.
    void characterInformation() {
        {
            CMainFrame frame(CollectionOptions(), &m_Messages);
            ShowFrame(frame);
            CCharacterDock* dock = frame.GetCharacterDock();
            QVERIFY(!dock->isVisible());
            frame.GetAction(ID_VIEW_CHARACTER)->trigger();
            QVERIFY(dock->isVisible());
            QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
            CBookView* view = frame.GetRightPane();
            QVERIFY(Select(view, QStringLiteral("魯"), QStringLiteral("魯")));
            QCOMPARE(dock->GetCharacter(), char32_t(U'魯'));
            const QString info = dock->InfoText();
            for (const char* line : {"文字: 魯 (U+9B6F)", "部首: 魚部 (195)+4画", "普通話: lǔ", "音読み: ロ", "簡体字: 鲁 (U+9C81)"})
                QVERIFY2(info.contains(QString::fromUtf8(line)), line);
            QTest::mouseClick(dock->GetSearchButton(), Qt::LeftButton);
            auto* panel = qobject_cast<CLeftForm*>(frame.GetLeftForm());
            QCOMPARE(panel->GetKeyword(), QStringLiteral("魯"));
            QVERIFY(panel->GetTotalHits() > 0);
            dock->SetCharacter(U'\uE000');
            QVERIFY(dock->findChild<QLabel*>(QStringLiteral("characterInfo"))->text().contains(QStringLiteral("U+E000")));
            QVERIFY(dock->InfoText().isEmpty());
            frame.close();
        }
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        QVERIFY(frame.GetCharacterDock()->isVisible());
        // The tooltip of a character under the mouse.
        QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
        CBookView* view = frame.GetRightPane();
        const QTextCursor found = view->document()->find(QStringLiteral("魯"));
        QTextCursor before(view->document());
        before.setPosition(found.selectionStart());
        const QRect rect = view->cursorRect(before);
        QCOMPARE(view->CharacterAt(rect.center() + QPoint(6, 0)), char32_t(U'魯'));
        QCOMPARE(view->CharacterAt(QPoint(2, 2)), char32_t(0));  // the page's margin, no character
    }

    // "PDFに出力" writes the page shown; a file that cannot be written is told.
    void printsToPdf() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        ShowFrame(frame);
        QString path = QDir(m_Folder.path()).filePath(QStringLiteral("page"));
        frame.SetSavePathAsker([&path](const QString&, const QString&) { return path; });
        frame.UpdateCommandUI();
        QVERIFY(!frame.GetAction(ID_FILE_PDF)->isEnabled());
        QVERIFY(Source(frame)->ShowPage(kJiaYu1a));
        frame.UpdateCommandUI();
        QVERIFY(frame.GetAction(ID_FILE_PDF)->isEnabled());
        frame.GetAction(ID_FILE_PDF)->trigger();
        QFile pdf(path + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        path = QDir(m_Folder.path()).filePath(QStringLiteral("no/such/folder/page.pdf"));
        frame.GetAction(ID_FILE_PDF)->trigger();
        QCOMPARE(m_Messages.Messages(), QStringList{QStringLiteral("PDFを書き出せませんでした。")});
    }

    // At 1024 by 700 with the research dock open the results list still
    // shows rows and the toolbar's page edit stays in sight; names a column
    // cuts show whole as tooltips.
    void smallWindowWithTheDockOpen() {
        CMainFrame frame(CollectionOptions(), &m_Messages);
        frame.resize(1024, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.GetAction(ID_VIEW_CONCORDANCE)->trigger();
        SearchIn(frame, kJiaYuRecord, QStringLiteral("孔子"));
        QCoreApplication::processEvents();
        auto* results = frame.findChild<CSortListCtrl*>(QStringLiteral("results"));
        QTRY_VERIFY(results->viewport()->height() >= 4 * results->sizeHintForRow(0));
        QWidget* edit = frame.GetToolBar()->GetEdit();
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(edit->mapTo(&frame, QPoint(edit->width(), 0)).x() <= frame.width());
        QCOMPARE(results->topLevelItem(0)->toolTip(1), QStringLiteral("孔子家語（四部叢刊）"));
    }

    // Qt's own dialogs speak Japanese.
    void qtDialogsInJapanese() {
        QVERIFY(CBookApp::LoadJapaneseTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    }

private:
    CFrameOptions CollectionOptions() const { return TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)); }

    static void SetProgramSetting(const QString& key, const QVariant& value) {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Quorel")).setValue(key, value);
    }

    static void ShowFrame(CMainFrame& frame) {
        frame.resize(1200, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }

    static CReadingSource* Source(CMainFrame& frame) { return frame.GetLeftForm()->GetReadingSource(); }

    // Chooses record as the range in the tree and searches keyword.
    static void SearchIn(CMainFrame& frame, int record, const QString& keyword) {
        auto* panel = qobject_cast<CLeftForm*>(frame.GetLeftForm());
        frame.findChild<QTreeWidget*>(QStringLiteral("toc"))->setCurrentItem(panel->GetTreeItem(record));
        frame.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(CLeftForm::kSearchTab);
        frame.findChild<QLineEdit*>(QStringLiteral("keywordBox"))->setText(keyword);
        QTest::mouseClick(frame.findChild<QPushButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    CRecordingMessageSink m_Messages;
};

QTEST_MAIN(TestReadingAids)
#include "test_readingaids.moc"
