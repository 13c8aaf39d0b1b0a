// The reader window on a library of three collections (the third damaged):
// the tree's top nodes and their ranges, a search across the collections and
// its list, a hit of the second collection with F3, a volume step from one
// collection into the next, the research dock's lines and books across
// collections, the export, the text order of the list, and "開く…" with the
// folders opened last.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/bookmarklistdlg.h"
#include "app/bookmarkstore.h"
#include "app/bookview.h"
#include "app/commandids.h"
#include "app/concordancedock.h"
#include "app/concordancemodel.h"
#include "app/exportdialog.h"
#include "app/folderdialog.h"
#include "app/mainfrm.h"
#include "app/resultexport.h"
#include "app/scrolltoolbar.h"
#include "guifixture.h"
#include "libraryfixture.h"
#include "panel/leftform.h"
#include "panel/readingsource.h"
#include "panel/sortlistctrl.h"
#include "recordingmessagesink.h"

namespace {

const QString kDamage = QStringLiteral("索引ファイル（Index-idx.h、Index-idx.m）が壊れています。");

class CFixedExportDialog : public CExportDialog {
public:
    explicit CFixedExportDialog(Choice choice) : m_Choice(std::move(choice)) {}
    std::optional<Choice> Ask(QWidget*) override { return m_Choice; }
    Choice m_Choice;
};

class CFixedFolderDialog : public CFolderDialog {
public:
    explicit CFixedFolderDialog(QString folder) : m_strFolder(std::move(folder)) {}
    std::optional<QString> Ask(QWidget*, const QString&) override { return m_strFolder; }
    QString m_strFolder;
};

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestLibraryWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UsePrivateSettings(m_Settings);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_Settings.path()));
        libraryfixture::WriteSources(m_Data.Path() / "src");
        libraryfixture::Build(m_Data.Path() / "src", Library(), false);
        const std::filesystem::path postings = Library() / "03-bing" / "Index-idx.m";
        std::filesystem::resize_file(postings, std::filesystem::file_size(postings) / 2);
    }
    void init() {
        ClearProgramSettings();
        m_Messages.Clear();
        m_pFrame = std::make_unique<CMainFrame>(
            TestFrameOptions(m_Folder, QString::fromStdString(Library().string())), &m_Messages);
        m_pFrame->resize(1200, 800);
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
    }
    void cleanup() { m_pFrame.reset(); }

    // The library's node on top, the collections below it named by their
    // header texts, their entries made when first opened; the whole library
    // is the range at first, and every node is a range.
    void treeTopNodesAndRanges() {
        QVERIFY(m_Messages.Messages().isEmpty());
        QCOMPARE(Tree()->topLevelItemCount(), 1);
        QTreeWidgetItem* library = Tree()->topLevelItem(0);
        QCOMPARE(library, Panel()->GetLibraryItem());
        QCOMPARE(library->text(0), QStringLiteral("library"));
        QVERIFY(library->isExpanded());
        QCOMPARE(library->childCount(), 3);
        QCOMPARE(library->child(1)->text(0), QStringLiteral("乙集"));
        QCOMPARE(library->child(1)->childCount(), 0);  // not opened yet
        QCOMPARE(Panel()->GetScopeRange(), std::optional<LibraryRange>(LibraryRange{}));
        QCOMPARE(ScopeLabel(), QStringLiteral("library"));
        library->child(1)->setExpanded(true);
        QCOMPARE(library->child(1)->childCount(), 1);
        QCOMPARE(library->child(1)->child(0)->text(0), QStringLiteral("集部"));

        Tree()->setCurrentItem(Panel()->GetCollectionItem(1));
        QCOMPARE(Panel()->GetScopeRange(), std::optional<LibraryRange>(LibraryRange{1, 0}));
        QCOMPARE(ScopeLabel(), QStringLiteral("乙集"));
        QCOMPARE(Panel()->GetCurrentNode(), 0);  // a top node is no volume
        Tree()->setCurrentItem(Panel()->GetTreeItem(1, 2));
        QCOMPARE(ScopeLabel(), QStringLiteral("乙集\\集部\\詩"));
        QVERIFY(m_Messages.Messages().isEmpty());
    }

    // A search of the library lists every collection's entries in library
    // order, each row naming its collection; the damaged collection is named
    // once the list is shown.
    void searchAcrossCollections() {
        Search(QStringLiteral("學而"));
        QCOMPARE(Label("totalsLabel"), QStringLiteral("全部で 4 頁で、4 箇所でした。"));
        CSortListCtrl* results = Results();
        QCOMPARE(results->headerItem()->text(0), QStringLiteral("叢書"));
        QCOMPARE(results->PageColumn(), 4);
        QStringList rows;
        for (int row = 0; row < results->RowCount(); ++row)
            rows << results->RowText(row, 0) + QLatin1Char('/') + results->RowText(row, 3) + QLatin1Char(':') +
                        results->RowText(row, 4);
        QCOMPARE(rows, (QStringList{QStringLiteral("甲集/學而:1"), QStringLiteral("甲集/學而:2"),
                                    QStringLiteral("乙集/風:1"), QStringLiteral("乙集/雅:1")}));
        QCOMPARE(m_Messages.Messages(),
                 (QStringList{QStringLiteral("叢書「丙集」：") + kDamage,
                              QStringLiteral("次の叢書は検索できませんでした。\n叢書「丙集」：") + kDamage}));
        // The damaged collection alone is told as damaged.
        m_Messages.Clear();
        Tree()->setCurrentItem(Panel()->GetCollectionItem(2));
        Search(QStringLiteral("學而"));
        QCOMPARE(m_Messages.Messages(), QStringList{QStringLiteral("叢書「丙集」：") + kDamage});
        QCOMPARE(Results()->RowCount(), 4);  // the last result stays
    }

    // A hit of the second collection opens with its hits, F3 goes on to its
    // next hit, and the page box shows the header word of that collection.
    void hitInTheSecondCollectionWithF3() {
        Search(QStringLiteral("學而 鹿鳴"));
        int row = 0;
        while (row < Results()->RowCount() && Results()->RowText(row, 3) != QStringLiteral("雅")) ++row;
        QVERIFY(row < Results()->RowCount());
        QCOMPARE(Results()->ItemCollection(row), 1);
        Results()->setCurrentItem(Results()->topLevelItem(row));
        CBookView* reader = m_pFrame->GetRightPane();
        QCOMPARE(reader->source().fragment(), QStringLiteral("0000"));
        QVERIFY(reader->toPlainText().contains(QStringLiteral("鹿鳴學而")));
        QCOMPARE(Panel()->GetHitCount(), 2);
        QCOMPARE(Panel()->GetCurrentCollection(), 1);
        QCOMPARE(m_pFrame->GetToolBar()->GetPageLabel(), QStringLiteral("12/1"));
        QTest::keyClick(m_pFrame.get(), Qt::Key_F3);
        QCOMPARE(reader->source().fragment(), QStringLiteral("0001"));
        QVERIFY(!m_pFrame->GetAction(ID_NEXT_HIT)->isEnabled());
    }

    // From the last volume of the first collection the next volume is the
    // first of the second, and back again; the page box follows.
    void volumeStepIntoTheNextCollection() {
        Tree()->expandAll();
        Tree()->setCurrentItem(Panel()->GetTreeItem(0, 4));  // 甲集 > 為政
        QCOMPARE(Panel()->GetCurrentNode(), 4);
        QCOMPARE(m_pFrame->GetToolBar()->GetPageLabel(), QStringLiteral("11/1"));
        QVERIFY(m_pFrame->GetAction(ID_NEXT_VOLUME)->isEnabled());
        m_pFrame->GetAction(ID_NEXT_VOLUME)->trigger();
        QCOMPARE(Panel()->GetCurrentCollection(), 1);
        QCOMPARE(Panel()->GetCurrentNode(), 3);
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("關關雎鳩")));
        QCOMPARE(m_pFrame->GetToolBar()->GetPageLabel(), QStringLiteral("12/1"));
        m_pFrame->GetAction(ID_PREV_VOLUME)->trigger();
        QCOMPARE(Panel()->GetCurrentCollection(), 0);
        QCOMPARE(Panel()->GetCurrentNode(), 4);
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("為政以德")));
        QCOMPARE(m_pFrame->GetToolBar()->GetPageLabel(), QStringLiteral("11/1"));
    }

    // The dock's lines and books come from both collections, with the
    // collection's column shown; a line of the second collection opens its page.
    void dockAcrossCollections() {
        m_pFrame->GetAction(ID_VIEW_CONCORDANCE)->trigger();
        CConcordanceModel* model = m_pFrame->GetConcordanceDock()->GetModel();
        Search(QStringLiteral("學而"));
        QTRY_VERIFY(!model->IsFilling());
        QCOMPARE(model->rowCount(), 4);
        QStringList collections;
        for (int row = 0; row < model->rowCount(); ++row)
            collections << model->data(model->index(row, CConcordanceModel::kCollection)).toString();
        QCOMPARE(collections, (QStringList{QStringLiteral("甲集"), QStringLiteral("甲集"), QStringLiteral("乙集"),
                                           QStringLiteral("乙集")}));
        QTableView* view = m_pFrame->GetConcordanceDock()->GetLineView();
        QVERIFY(!view->isColumnHidden(CConcordanceModel::kCollection));
        QCOMPARE(view->horizontalHeader()->visualIndex(CConcordanceModel::kCollection), 0);
        view->setFocus();
        view->setCurrentIndex(model->index(3, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("鹿鳴學而")));
        QCOMPARE(Panel()->GetCurrentCollection(), 1);

        QTreeWidget* books = m_pFrame->GetConcordanceDock()->GetBookList();
        QCOMPARE(books->topLevelItemCount(), 2);
        QCOMPARE(books->topLevelItem(1)->text(4), QStringLiteral("乙集"));
        QVERIFY(!books->isColumnHidden(4));
        books->setCurrentItem(books->topLevelItem(1));
        emit books->itemActivated(books->topLevelItem(1), 0);
        QCOMPARE(Panel()->GetScopeRange(), std::optional<LibraryRange>(LibraryRange{1, 2}));
        QCOMPARE(Results()->RowCount(), 2);
    }

    // The export's rows open with their collection, as the command line's do,
    // and carry each page's leaf, read from its own collection.
    void exportCarriesTheCollection() {
        Search(QStringLiteral("學而"));
        const QString path = QDir(m_Folder.path()).filePath(QStringLiteral("results.csv"));
        CExportDialog::Choice choice;
        choice.path = path;
        choice.listing = CExportDialog::Listing::kResults;
        choice.format = CTableWriter::Format::kCsv;
        m_pFrame->SetExportDialog(std::make_unique<CFixedExportDialog>(choice));
        m_pFrame->GetAction(ID_FILE_EXPORT)->trigger();
        const QStringList lines = ReadText(path).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("collection,category,book,volume,pageInVolume,leaf,page,hits"));
        QCOMPARE(lines.value(3), QStringLiteral("乙集,集部,詩,風,1,,0,1"));
    }

    // The reading aids follow the collection read: back returns from a page
    // of the second collection to the first collection's, the go-to places
    // pages of the collection read, and a bookmark is kept under that
    // collection's own folder, the open list showing that collection's.
    void readingAidsFollowTheCollectionRead() {
        Tree()->expandAll();
        Tree()->setCurrentItem(Panel()->GetTreeItem(0, 4));  // 甲集 > 為政
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("為政以德")));
        m_pFrame->GetAction(ID_BOOKMARK_LIST)->trigger();
        QVERIFY(m_pFrame->GetBookmarkList());
        QCOMPARE(m_pFrame->GetBookmarkList()->GetList()->topLevelItemCount(), 0);
        m_pFrame->GetAction(ID_NEXT_VOLUME)->trigger();
        QCOMPARE(Panel()->GetCurrentCollection(), 1);
        CReadingSource* reading = Panel()->GetReadingSource();
        QVERIFY(reading->GetPageLocator() == reading->GetPageLocatorOf(1));
        QVERIFY(reading->GetPageLocatorOf(0) != reading->GetPageLocatorOf(1));
        QCOMPARE(reading->GetCollectionFolder(), QString::fromStdString((Library() / "02-yi").string()));
        m_pFrame->SetTextAsker([](const QString&, const QString&, const QString&) { return QString(); });
        m_pFrame->GetAction(ID_BOOKMARK_ADD)->trigger();
        QCOMPARE(CBookmarkStore(reading->GetCollectionFolder()).GetBookmarks().size(), size_t(1));
        QCOMPARE(CBookmarkStore(QString::fromStdString((Library() / "01-jia").string())).GetBookmarks().size(), size_t(0));
        const QTreeWidget* rows = m_pFrame->GetBookmarkList()->GetList();
        QCOMPARE(rows->topLevelItemCount(), 1);
        QCOMPARE(rows->topLevelItem(0)->text(CBookmarkListDlg::kBook), QStringLiteral("詩"));
        QVERIFY(m_pFrame->GetAction(ID_HISTORY_BACK)->isEnabled());
        m_pFrame->GetAction(ID_HISTORY_BACK)->trigger();
        QCOMPARE(Panel()->GetCurrentCollection(), 0);
        QCOMPARE(Panel()->GetCurrentNode(), 4);
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("為政以德")));
        m_pFrame->GetAction(ID_HISTORY_FORWARD)->trigger();
        QCOMPARE(Panel()->GetCurrentCollection(), 1);
        QVERIFY(m_pFrame->GetRightPane()->toPlainText().contains(QStringLiteral("關關雎鳩")));
    }

    // A click on "書名" lists every entry in text order, from the first list page.
    void headersSortIntoTextOrder() {
        Radio("orButton")->setChecked(true);
        Search(QStringLiteral("學 德"));
        const auto volumes = [this] {
            QStringList shown;
            for (int row = 0; row < Results()->RowCount(); ++row)
                shown << Results()->RowText(row, 3) + Results()->RowText(row, 4);
            return shown;
        };
        QCOMPARE(volumes(), (QStringList{QStringLiteral("學而1"), QStringLiteral("為政1"), QStringLiteral("學而2"),
                                         QStringLiteral("風1"), QStringLiteral("雅1")}));
        QHeaderView* header = Results()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 10, 5));
        QCOMPARE(volumes(), (QStringList{QStringLiteral("學而1"), QStringLiteral("學而2"), QStringLiteral("為政1"),
                                         QStringLiteral("風1"), QStringLiteral("雅1")}));
        Radio("andButton")->setChecked(true);
    }

    // "開く…" opens a single collection in place of the library, and the
    // folder then heads the recent folders, from which the library opens again.
    void openAnotherFolderAndTheRecentOnes() {
        const QString single = QString::fromStdString((Library() / "01-jia").string());
        m_pFrame->SetFolderDialog(std::make_unique<CFixedFolderDialog>(single));
        m_pFrame->GetAction(ID_FILE_OPEN)->trigger();
        QCOMPARE(Tree()->topLevelItem(0)->text(0), QStringLiteral("甲集"));
        QCOMPARE(Panel()->GetLibraryItem(), nullptr);
        QCOMPARE(ScopeLabel(), QStringLiteral("經部"));
        QCOMPARE(Results()->headerItem()->text(0), QStringLiteral("類別"));
        QVERIFY(m_pFrame->GetAction(ID_FILE_MRU_FILE1)->isVisible());
        QCOMPARE(m_pFrame->GetAction(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 ") + single);

        const QString library = QString::fromStdString(Library().string());
        m_pFrame->SetFolderDialog(std::make_unique<CFixedFolderDialog>(library));
        m_pFrame->GetAction(ID_FILE_OPEN)->trigger();
        QCOMPARE(m_pFrame->GetAction(ID_FILE_MRU_FILE1 + 1)->text(), QStringLiteral("&2 ") + single);
        m_pFrame->GetAction(ID_FILE_MRU_FILE1 + 1)->trigger();
        QCOMPARE(Tree()->topLevelItem(0)->text(0), QStringLiteral("甲集"));
        QCOMPARE(m_pFrame->GetAction(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 ") + single);

        // A folder with nothing to open is told and changes nothing.
        m_pFrame->SetFolderDialog(std::make_unique<CFixedFolderDialog>(m_Folder.path()));
        m_pFrame->GetAction(ID_FILE_OPEN)->trigger();
        QCOMPARE(m_Messages.Messages().size(), 1);
        QVERIFY(m_Messages.Messages().first().contains(QStringLiteral("叢書もライブラリもありません")));
        QCOMPARE(Tree()->topLevelItem(0)->text(0), QStringLiteral("甲集"));
        QVERIFY(!m_pFrame->GetAction(ID_FILE_MRU_FILE1 + 2)->isVisible());
    }

private:
    std::filesystem::path Library() const { return m_Data.Path() / "library"; }
    CLeftForm* Panel() const { return qobject_cast<CLeftForm*>(m_pFrame->GetLeftForm()); }
    QTreeWidget* Tree() const { return m_pFrame->findChild<QTreeWidget*>(QStringLiteral("toc")); }
    CSortListCtrl* Results() const { return m_pFrame->findChild<CSortListCtrl*>(QStringLiteral("results")); }
    QString Label(const char* name) const { return m_pFrame->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QString ScopeLabel() const { return Label("scopeLabel"); }
    QRadioButton* Radio(const char* name) const { return m_pFrame->findChild<QRadioButton*>(QString::fromLatin1(name)); }

    void Search(const QString& keyword) {
        m_pFrame->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(CLeftForm::kSearchTab);
        m_pFrame->findChild<QLineEdit*>(QStringLiteral("keywordBox"))->setText(keyword);
        QTest::mouseClick(m_pFrame->findChild<QPushButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    CTempDir m_Data;
    CRecordingMessageSink m_Messages;
    std::unique_ptr<CMainFrame> m_pFrame;
};

QTEST_MAIN(TestLibraryWindow)
#include "test_librarywindow.moc"
