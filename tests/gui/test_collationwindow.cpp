// The collation of editions in the reader window, on 說苑 of the default
// collection: "版本対照…" in the tree's and the reader's menus, the choice of
// the other edition (the same text's first, the counterpart chosen), and the
// collation window: its list and totals, a difference chosen in the list or
// the texts moving the other and both editions' columns, "ここを開く" in
// either edition, the options collating again, the export.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/bookview.h"
#include "app/collationview.h"
#include "app/collationwindow.h"
#include "app/commandids.h"
#include "app/editionchooser.h"
#include "app/editiondialog.h"
#include "app/exportdialog.h"
#include "app/mainfrm.h"
#include "guifixture.h"
#include "panel/leftform.h"
#include "panel/model/searchmodel.h"
#include "recordingmessagesink.h"

namespace {

const std::u16string kSbck = u"説苑（四部叢刊）";
const std::u16string kWyg = u"說苑（四庫全書・文淵閣）";

// Answers with a fixed entry and remembers what it was asked about.
class CFixedEditionChooser : public CEditionChooser {
public:
    const ContentsNodeTag* Ask(QWidget*, const CTocModel&, const ContentsNodeTag* source, const CVariantClasses*) override {
        m_pAsked = source;
        return m_pAnswer;
    }
    const ContentsNodeTag* m_pAnswer = nullptr;
    const ContentsNodeTag* m_pAsked = nullptr;
};

class CFixedExportDialog : public CExportDialog {
public:
    explicit CFixedExportDialog(Choice choice) : m_Choice(std::move(choice)) {}
    std::optional<Choice> Ask(QWidget*) override { return m_Choice; }
    Choice m_Choice;
};

}  // namespace

class TestCollationWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivateSettings(m_Settings); }
    void init() { ClearProgramSettings(); }

    // The tree offers "版本対照…" on a book or volume, not on a category; the
    // reader's menu on the volume read. Either asks for the other edition
    // and opens a collation window on the two.
    void menusOpenACollation() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        auto chooser = std::make_unique<CFixedEditionChooser>();
        CFixedEditionChooser* asked = chooser.get();
        frame.SetEditionChooser(std::move(chooser));
        ShowFrame(frame);
        CLeftForm* panel = Panel(frame);
        auto* tree = frame.findChild<QTreeWidget*>(QStringLiteral("toc"));
        const auto menuEntry = [&](int record) {
            QTreeWidgetItem* item = panel->GetTreeItem(record);
            tree->scrollToItem(item);
            emit tree->customContextMenuRequested(tree->visualItemRect(item).center());
            QMenu* menu = panel->GetTreeMenu();
            const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
            if (menu) menu->hide();
            return actions.isEmpty() ? nullptr : actions.first();
        };
        const int sbck = Record(frame, kSbck, u"卷一"), wyg = Record(frame, kWyg, u"卷一");
        QAction* onCategory = menuEntry(panel->GetTableOfContents().ParentRecord(Record(frame, kSbck, u"")));
        QVERIFY(onCategory);
        QCOMPARE(onCategory->text(), QStringLiteral("版本対照…"));
        QVERIFY(!onCategory->isEnabled());
        QAction* onVolume = menuEntry(sbck);
        QVERIFY(onVolume && onVolume->isEnabled());
        asked->m_pAnswer = panel->GetTableOfContents().Node(wyg);
        onVolume->trigger();
        QCOMPARE(asked->m_pAsked, panel->GetTableOfContents().Node(sbck));
        auto windows = frame.findChildren<CCollationWindow*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->windowTitle().contains(QStringLiteral("⇔ 說苑（四庫全書・文淵閣） 卷一")));
        delete windows.first();

        // The reader's menu: the volume read since the tree chose it.
        QVERIFY(!frame.GetAction(ID_COLLATE)->isEnabled() || panel->GetCurrentNode() != 0);
        tree->setCurrentItem(panel->GetTreeItem(wyg));
        frame.UpdateCommandUI();
        QVERIFY(frame.GetRightPane()->GetContextMenu()->actions().contains(frame.GetAction(ID_COLLATE)));
        QVERIFY(frame.GetAction(ID_COLLATE)->isEnabled());
        asked->m_pAnswer = nullptr;  // cancelled: no window
        frame.GetAction(ID_COLLATE)->trigger();
        QCOMPARE(asked->m_pAsked, panel->GetTableOfContents().Node(wyg));
        QVERIFY(frame.findChildren<CCollationWindow*>().isEmpty());
    }

    // The other edition of the same text comes first and the volume's
    // counterpart in it is chosen; only an entry of the source's level is taken.
    void editionDialogOffersTheSameTextFirst() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        const CTocModel& toc = Panel(frame)->GetTableOfContents();
        const CVariantClasses variants(Panel(frame)->GetCollection(0).Index().GetVariantGroups());
        const ContentsNodeTag* volume = toc.Node(Record(frame, kSbck, u"卷三"));
        CEditionDialog dialog(toc, volume, &variants);
        QTreeWidget* tree = dialog.GetTree();
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("同じ本の他の版"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("說苑（四庫全書・文淵閣）"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("すべての書"));
        QCOMPARE(dialog.Chosen(), toc.Node(Record(frame, kWyg, u"卷三")));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));  // a book for a volume
        QVERIFY(!dialog.CanAccept());
        QCOMPARE(dialog.Chosen(), nullptr);
        // Any volume may be chosen: 論語's first.
        QTreeWidgetItem* classics = tree->topLevelItem(1)->child(0);
        tree->setCurrentItem(classics->child(0)->child(0));
        QVERIFY(dialog.CanAccept());
        // A book's first other edition.
        CEditionDialog forBook(toc, volume->parent, &variants);
        QCOMPARE(forBook.Chosen(), toc.Node(Record(frame, kWyg, u"")));
    }

    // The window on 卷一: one row per difference, the totals; a difference
    // chosen in the list brings both editions' characters into view, one
    // clicked in the texts is chosen in the list.
    void choosingADifferenceMovesBothColumns() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        CCollationWindow* window = OpenWindow(frame, u"卷一", u"卷一");
        const CollationResult& result = window->Result();
        QVERIFY(result.differences.size() > 100);
        QCOMPARE(window->GetList()->model()->rowCount(), int(result.differences.size()));
        QVERIFY(window->GetSummary()->text().contains(QStringLiteral("相違：%1字").arg(result.summary.distance)));
        QCOMPARE(window->CurrentDifference(), 0);  // the first at the start

        CCollationView* view = window->GetView();
        const int last = int(result.differences.size()) - 1;
        const int before = view->FirstVisibleLine();
        window->GetList()->setCurrentIndex(window->GetList()->model()->index(last, 0));
        QCOMPARE(window->CurrentDifference(), last);
        QVERIFY(view->FirstVisibleLine() > before);
        const CollatedDifference& chosen = result.differences[size_t(last)];
        for (int side = 0; side < 2; ++side)
            QVERIFY2(!view->CellRect(chosen.pair, chosen.firstColumn, side).isEmpty(), side ? "second" : "first");

        // A click on another difference's character in the second edition's column.
        int other = -1;
        for (int k = last - 1; k >= 0 && other < 0; --k)
            if (!view->CellRect(result.differences[size_t(k)].pair, result.differences[size_t(k)].firstColumn, 1).isEmpty())
                other = k;
        QVERIFY(other >= 0);
        const CollatedDifference& clicked = result.differences[size_t(other)];
        const QRect cell = view->CellRect(clicked.pair, clicked.firstColumn, 1);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(window->GetList()->currentIndex().row(), other);
        QCOMPARE(view->CurrentDifference(), other);
    }

    // "ここを開く" shows the page of the chosen difference of either edition in the reader.
    void openHereShowsEitherEditionsPage() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        CCollationWindow* window = OpenWindow(frame, u"卷一", u"卷一");
        const int index = 40;
        window->ChooseDifference(index);
        const CollatedDifference& difference = window->Result().differences[size_t(index)];
        CLeftForm* panel = Panel(frame);
        for (int side = 0; side < 2; ++side) {
            const CollationPlace& place = side == 0 ? difference.placeFirst : difference.placeSecond;
            QVERIFY(window->GetOpenButton(side)->isEnabled());
            QTest::mouseClick(window->GetOpenButton(side), Qt::LeftButton);
            QCOMPARE(panel->GetCurrentNode(), place.volume->record);
            QCOMPARE(panel->GetCurrentPage(), place.printedPage);
            QVERIFY(!frame.GetRightPane()->IsBlank());
        }
        QVERIFY(difference.placeFirst.printedPage != difference.placeSecond.printedPage ||
                difference.placeFirst.volume != difference.placeSecond.volume);
    }

    // Without variants the variants become other readings; the text options collate again.
    void optionsCollateAgain() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        CCollationWindow* window = OpenWindow(frame, u"卷一", u"卷一");
        const CollationSummary with = window->Result().summary;
        QVERIFY(with.differences[AlignedColumn::kVariant] > 0);
        window->GetVariantCheck()->setChecked(false);
        const CollationSummary without = window->Result().summary;
        QCOMPARE(without.differences[AlignedColumn::kVariant], size_t(0));
        QCOMPARE(without.distance, with.distance + with.characters[AlignedColumn::kVariant]);
        QCOMPARE(window->GetList()->model()->rowCount(), int(window->Result().differences.size()));
        window->GetScopeBox()->setCurrentIndex(2);  // 注釈: 說苑 has none
        QCOMPARE(window->Result().summary.firstLength, size_t(0));
        QCOMPARE(window->GetList()->model()->rowCount(), 0);
        QVERIFY(!window->GetOpenButton(0)->isEnabled());
    }

    // The export writes what quorel-cli collate writes, as CSV after a byte
    // order mark; a file that cannot be written is told.
    void exportWritesTheList() {
        CMainFrame frame(TestFrameOptions(m_Folder, QStringLiteral(QUOREL_DEFAULT_COLLECTION)), &m_Messages);
        CCollationWindow* window = OpenWindow(frame, u"卷二", u"卷二");
        CExportDialog::Choice choice;
        choice.path = QDir(m_Folder.path()).filePath(QStringLiteral("collation.csv"));
        choice.listing = CExportDialog::Listing::kCollation;
        window->SetExportDialog(std::make_unique<CFixedExportDialog>(choice));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("collationExport")), Qt::LeftButton);
        QFile file(choice.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.first().startsWith("\xEF\xBB\xBF" "charactersA="));
        QVERIFY(lines[1].startsWith("VOLUMEA,LEAFA,PAGEINVOLUMEA,PAGEA,"));
        QCOMPARE(lines.size() - 3, int(window->Result().differences.size()));  // the last line end leaves an empty piece
        m_Messages.Clear();
        choice.path = QDir(m_Folder.path()).filePath(QStringLiteral("no/such/folder/collation.csv"));
        window->SetExportDialog(std::make_unique<CFixedExportDialog>(choice));
        window->OnExport();
        QCOMPARE(m_Messages.Messages(), QStringList{QStringLiteral("対照一覧を書き出せませんでした。")});
    }

private:
    static void ShowFrame(CMainFrame& frame) {
        frame.resize(1000, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }
    static CLeftForm* Panel(CMainFrame& frame) { return qobject_cast<CLeftForm*>(frame.GetLeftForm()); }

    // The record of the book's volume (the book itself for an empty volume).
    static int Record(CMainFrame& frame, const std::u16string& book, const std::u16string& volume) {
        const CTocModel& toc = Panel(frame)->GetTableOfContents();
        for (int record = 1; record < toc.NodeCount(); ++record) {
            const ContentsNodeTag* node = toc.Node(record);
            if (volume.empty() ? node->level == 2 && node->name == book
                               : node->level == 3 && node->name == volume && node->parent->name == book)
                return record;
        }
        return 0;
    }

    // A collation window on the two editions' volumes, shown.
    CCollationWindow* OpenWindow(CMainFrame& frame, const std::u16string& first, const std::u16string& second) {
        auto chooser = std::make_unique<CFixedEditionChooser>();
        chooser->m_pAnswer = Panel(frame)->GetTableOfContents().Node(Record(frame, kWyg, second));
        frame.SetEditionChooser(std::move(chooser));
        ShowFrame(frame);
        frame.OnCollate(0, Record(frame, kSbck, first));
        CCollationWindow* window = frame.findChild<CCollationWindow*>();
        if (window) (void)QTest::qWaitForWindowExposed(window);
        return window;
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    CRecordingMessageSink m_Messages;
};

QTEST_MAIN(TestCollationWindow)
#include "test_collationwindow.moc"
