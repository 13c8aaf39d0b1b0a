/*
 * Builds the main window in a fixed order. First come the actions, kept in m_Actions by command
 * id; then the research dock and the toolbar; then a splitter holding the panel made by the
 * factory on one side and the reader on the other; then the character dock and the menus. Later
 * steps look up what earlier ones made. Commands go to the reader, to the panel's reading steps
 * and to the dock. UpdateCommandUI re-enables actions from the current state whenever the event
 * loop is about to wait, when a menu opens, and when the reader or the splitter changes. The
 * dialogs sit behind interfaces with setters so they can be swapped.
 */
#include "app/mainfrm.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#include "app/aboutdlg.h"
#include "app/bookmarkstore.h"
#include "app/bookview.h"
#include "app/characterdock.h"
#include "app/collationwindow.h"
#include "app/commandids.h"
#include "app/concordancedock.h"
#include "app/editionchooser.h"
#include "app/exportdialog.h"
#include "app/folderdialog.h"
#include "app/parallelpane.h"
#include "app/parallelrangedialog.h"
#include "app/profile.h"
#include "app/resultexport.h"
#include "app/scrolltoolbar.h"
#include "app/splash.h"
#include "app/st_splitterwnd.h"
#include "panel/busycursor.h"
#include "panel/collationsource.h"
#include "panel/messagesink.h"
#include "panel/model/pagelocator.h"
#include "panel/readingsource.h"
#include "panel/model/searchmodel.h"
#include "panel/researchsource.h"

namespace {

// Opened from the program folder with the desktop's handler for local files.
constexpr const char* kHelpFileName = "help.html";
constexpr const char* kIconPath = ":/res/quorel.png";
constexpr const char* kSaveFailedMessage = "ドキュメントを保存できませんでした。";
constexpr const char* kExportFailedMessage = "検索結果を書き出せませんでした。";
// Whether the research dock shows, and whether the search panel's "句読点を無視"
// is checked: "1" or "0".
constexpr const char* kSettingsSection = "Settings";
// Both entries are read and written through the profile's flag calls.
constexpr const char* kConcordanceEntry = "ConcordanceView";
constexpr const char* kIgnorePunctuationEntry = "IgnorePunctuation";

// One row per reading command: its id, the panel step it runs, the menu text, the tooltip and the
// shortcut.
struct ReadingCommand {
    int id;
    CReadingState::Step step;
    const char* text;
    const char* toolTip;
    QKeyCombination keys;
};

// The page and volume steps take Ctrl+Page Up/Down and Ctrl+Shift+Page Up/Down
// anywhere in the window (Page Up/Down at the start or end of the reader turn
// the page too); the hit steps F3 and Alt+F3.
constexpr ReadingCommand kReadingCommands[] = {
    {ID_PREV_PAGE, CReadingState::Step::kPrevPage, "上の頁へ(&P)", "上の頁", Qt::CTRL | Qt::Key_PageUp},
    {ID_NEXT_PAGE, CReadingState::Step::kNextPage, "次の頁へ(&N)", "次の頁", Qt::CTRL | Qt::Key_PageDown},
    {ID_PREV_VOLUME, CReadingState::Step::kPrevVolume, "上の巻へ", "上の巻へ", Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp},
    {ID_NEXT_VOLUME, CReadingState::Step::kNextVolume, "次の巻へ", "次の巻へ", Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown},
    {ID_PREV_HIT, CReadingState::Step::kPrevHit, "上の検索結果", "上の検索結果", Qt::ALT | Qt::Key_F3},
    {ID_NEXT_HIT, CReadingState::Step::kNextHit, "次の検索結果", "次の検索結果", QKeyCombination(Qt::Key_F3)},
};

}  // namespace

CMainFrame::CMainFrame(const CFrameOptions& options, CMessageSink* messages, PanelFactory makePanel, QWidget* parent)
    : QMainWindow(parent),
      m_Options(options),
      m_pMessages(messages),
      m_pExportDialog(CExportDialog::Create()),
      m_pParallelRangeDialog(CParallelRangeDialog::Create()),
      m_pFolderDialog(CFolderDialog::Create()),
      m_pEditionChooser(CEditionChooser::Create()) {
    CSplashWnd::ShowSplashScreen(this, QDir(m_Options.programFolder).filePath(QString::fromLatin1(CSplashWnd::kMovieFileName)));
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(QIcon(QString::fromLatin1(kIconPath)));
    // Each step needs those before it: the toolbar is built over m_Actions, OnCreateClient hands
    // the toolbar and the dock to the panel, and the menus look up actions by id.
    CreateActions();
    CreateReadingActions();
    CreateConcordanceDock();
    CreateToolBar();
    OnCreateClient(makePanel);
    CreateCharacterDock();
    CreateMenus();
    ConnectReader();

    // The reader's context menu gets the parallel search command, and the reader starts on its
    // blank location until a page is opened.
    m_pBookView->AddContextAction(m_Actions.value(ID_PARALLEL_SEARCH));
    m_pBookView->Navigate2(QString::fromLatin1(CBookView::kBlankLocation));
    // The splitter restores its saved layout only once both panes are in it.
    m_wndSplitter->LoadFromProfile();
    UpdateRecentFolders();
    m_pLeftForm->setFocus(Qt::OtherFocusReason);
    connect(m_pBookView, &CBookView::LocationChanged, this, &CMainFrame::UpdateCommandUI);
    connect(m_pBookView, &CBookView::copyAvailable, this, &CMainFrame::UpdateCommandUI);
    connect(m_wndSplitter, &ST_SplitterWnd::ActivePaneChanged, this, &CMainFrame::UpdateCommandUI);
    // aboutToBlock fires each time the event loop is about to wait, so command states follow every
    // batch of events. The connection is kept so the destructor can cut it first.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        m_IdleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::UpdateCommandUI);
    UpdateCommandUI();
}

// The panes go first, while the frame is whole; nothing the panes do on their
// way out (a last report of the reading state, say) reaches them or the frame's
// commands any more.
CMainFrame::~CMainFrame() {
    disconnect(m_IdleConnection);
    disconnect(m_DockSwitchConnection);  // the window going hides the docks; they stay switched on
    disconnect(m_CharacterSwitchConnection);
    // The collation windows read the panel's collections: they go before it.
    qDeleteAll(findChildren<CCollationWindow*>(QString(), Qt::FindDirectChildrenOnly));
    // The dock stops reading the panel's research source before the panel is deleted.
    m_pConcordance->SetSource(nullptr);
    // With these null, UpdateCommandUI returns at once for any signal that arrives during
    // teardown.
    m_pLeftForm = nullptr;
    m_pBookView = nullptr;
    // The toolbar drops the panel as its reading state before the panel goes.
    m_wndToolBar->SetReadingState(nullptr);
    // The panel was made with the splitter as its parent, so deleting the splitter takes the panel
    // with it, ahead of the frame's other members.
    delete m_wndSplitter;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Closing hides the docks too. Cutting these connections first keeps the stored on/off flags
    // as the user set them.
    disconnect(m_DockSwitchConnection);
    disconnect(m_CharacterSwitchConnection);
    QMainWindow::closeEvent(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitResearchDock();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, &CMainFrame::FitResearchDock);  // once the window has its size
}

// A quarter of the window, between kMin and kMax pixels, the first time the
// dock shows in a window of its final size.
void CMainFrame::FitResearchDock() {
    // For example, a window 800 pixels high gives 200; one 400 high gives 100, raised to 140; one
    // 1200 high gives 300, lowered to 260.
    constexpr int kMinDockHeight = 140;
    constexpr int kMaxDockHeight = 260;
    // Fits only once per frame, so later changes to the dock's height, such as the user's own, are
    // kept. It waits until both the window and the dock are visible.
    if (m_bResearchDockFitted || !m_pConcordance || !m_pConcordance->isVisible() || !isVisible()) return;
    m_bResearchDockFitted = true;
    resizeDocks({m_pConcordance}, {std::clamp(height() / 4, kMinDockHeight, kMaxDockHeight)}, Qt::Vertical);
}

// Each action is named "command<id>" so it can be found by id. A null toolTip or handler leaves
// that part unset. Inserting an id already in m_Actions replaces its entry in the map.
QAction* CMainFrame::AddCommand(int id, const char* text, const char* toolTip, void (CMainFrame::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    if (toolTip) action->setToolTip(QString::fromUtf8(toolTip));
    if (handler) connect(action, &QAction::triggered, this, handler);
    addAction(action);  // its keys work wherever the focus is in the window
    m_Actions.insert(id, action);
    return action;
}

void CMainFrame::CreateActions() {
    AddCommand(ID_FILE_OPEN, "開く(&O)…", nullptr, &CMainFrame::OnFileOpen)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The recent-folder slots start hidden and without text; UpdateRecentFolders fills in and
    // shows as many as there are folders. Each lambda keeps its own index.
    for (int i = 0; i < CProfile::kRecentCount; ++i) {
        QAction* recent = AddCommand(ID_FILE_MRU_FILE1 + i, "", nullptr, nullptr);
        connect(recent, &QAction::triggered, this, [this, i] { OnRecentFolder(i); });
        recent->setVisible(false);
    }
    AddCommand(ID_PRINT_SETUP, "印刷設定(&S)", nullptr, &CMainFrame::OnPrintSetup);
    AddCommand(ID_PRINT_PREVIEW, "印刷プレビュー(&V)", nullptr, &CMainFrame::OnPrintPreview);
    AddCommand(ID_PRINT, "印刷(&P)", "印刷", &CMainFrame::OnPrint);
    AddCommand(ID_FILE_PDF, "PDFに出力(&D)…", nullptr, &CMainFrame::OnFilePdf);
    // Exit closes the window, so it goes through closeEvent like any other close.
    AddCommand(ID_APP_EXIT, "終了(&X)", nullptr, nullptr);
    connect(m_Actions.value(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    AddCommand(ID_EDIT_COPY, "コピー(&C)", "コピー", &CMainFrame::OnEditCopy)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    AddCommand(ID_SELECT_ALL, "すべて選択(&Q)", "すべて選択", &CMainFrame::OnSelectAll);
    AddCommand(ID_VIEW_STATUS_BAR, "状態バー(&S)", nullptr, nullptr)->setEnabled(false);  // there is no status bar
    AddCommand(ID_VIEW_ALL, "全表示(&p)", nullptr, &CMainFrame::OnViewAll);
    for (const ReadingCommand& command : kReadingCommands) {
        QAction* action = AddCommand(command.id, command.text, command.toolTip, nullptr);
        action->setShortcut(QKeySequence(command.keys));
        // The step is copied out so the lambda holds its own value.
        const CReadingState::Step step = command.step;
        connect(action, &QAction::triggered, this, [this, step] { RunReadingStep(step); });
        // m_Steps lets UpdateCommandUI enable each reading command by asking whether the panel can
        // take its step.
        m_Steps.insert(command.id, step);
    }
    AddCommand(ID_APP_ABOUT, "バージョン(&A)...", "情報", &CMainFrame::OnAppAbout);
    AddCommand(ID_HELP_FILE, "ヘルプ", nullptr, &CMainFrame::OnHelpFile);
    AddCommand(ID_FILE_PRINT, "印刷...", nullptr, &CMainFrame::OnFilePrint)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    AddCommand(ID_FILE_SAVE, "保存", nullptr, &CMainFrame::OnFileSave)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(ID_FILE_EXPORT, "検索結果の書き出し…", nullptr, &CMainFrame::OnFileExport);
    AddCommand(ID_COLLATE, CCollationSource::kCollateMenuText, nullptr, nullptr);
    // Collates the panel's current node in the collection being read; without a collation source
    // it does nothing.
    connect(m_Actions.value(ID_COLLATE), &QAction::triggered, this, [this] {
        if (CCollationSource* source = m_pLeftForm ? m_pLeftForm->GetCollationSource() : nullptr)
            OnCollate(source->GetReadCollection(), m_pLeftForm->GetCurrentNode());
    });
    AddCommand(ID_PARALLEL_SEARCH, "類似箇所を検索(&P)", "類似箇所を検索", &CMainFrame::OnParallelSearch);
    AddCommand(ID_NEXT_PANE, "次のペイン", nullptr, &CMainFrame::OnNextPane)->setShortcut(QKeySequence(Qt::Key_F6));
    AddCommand(ID_PREV_PANE, "前のペイン", nullptr, &CMainFrame::OnPrevPane)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
}

// Off at first; the choice is remembered.
void CMainFrame::CreateConcordanceDock() {
    m_pConcordance = new CConcordanceDock(this);
    m_pConcordance->GetParallelPane()->SetMessageSink(m_pMessages);
    addDockWidget(Qt::BottomDockWidgetArea, m_pConcordance);
    // The dock is shown only if the stored flag is set.
    m_pConcordance->setVisible(CProfile().GetProfileFlag(kSettingsSection, kConcordanceEntry));
    QAction* toggle = m_pConcordance->toggleViewAction();
    toggle->setText(QStringLiteral("用例一覧(&K)"));
    toggle->setToolTip(QStringLiteral("用例一覧"));
    toggle->setObjectName(QStringLiteral("command%1").arg(ID_VIEW_CONCORDANCE));
    // The connection is kept so closeEvent and the destructor can cut it before the docks are
    // hidden.
    m_DockSwitchConnection = connect(toggle, &QAction::toggled, this, [](bool on) {
        CProfile().WriteProfileFlag(kSettingsSection, kConcordanceEntry, on);
    });
    connect(m_pConcordance, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) QTimer::singleShot(0, this, &CMainFrame::FitResearchDock);  // once the dock is placed
    });
    // The dock's own toggle action serves as the view command, so the menu's check mark and the
    // dock's visibility stay in step.
    m_Actions.insert(ID_VIEW_CONCORDANCE, toggle);
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new CSCrollToolBar(m_Actions, this);
    m_wndToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_wndToolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    QAction* toggle = m_wndToolBar->toggleViewAction();
    toggle->setText(QStringLiteral("ツールバー(&T)"));
    m_Actions.insert(ID_VIEW_TOOLBAR, toggle);
}

void CMainFrame::OnCreateClient(const PanelFactory& makePanel) {
    // The splitter exists before the panel, which the factory makes as its child.
    m_wndSplitter = new ST_SplitterWnd(0, this);
    m_pBookView = new CBookView(m_pMessages);
    m_pBookView->SetPageFolder(m_Options.tempFolder);
    CPanelServices services;
    services.pReader = m_pBookView;
    services.pPageControls = m_wndToolBar;
    services.pMessages = m_pMessages;
    services.dataFolder = m_Options.dataFolder;
    services.tempFolder = m_Options.tempFolder;
    // These callbacks are the panel's only way back to the frame. The punctuation choice is read
    // once here, and each change is written back to the profile.
    services.readingStateChanged = [this] { UpdateCommandUI(); };
    services.searchFinished = [this] {
        if (m_pConcordance) m_pConcordance->OnSearchFinished();
    };
    services.findParallels = [this](int collection, int record) { OnBookParallels(collection, record); };
    services.ignorePunctuation = CProfile().GetProfileFlag(kSettingsSection, kIgnorePunctuationEntry);
    services.ignorePunctuationChanged = [](bool on) {
        CProfile().WriteProfileFlag(kSettingsSection, kIgnorePunctuationEntry, on);
    };
    services.collate = [this](int collection, int record) { OnCollate(collection, record); };
    m_pLeftForm = makePanel(services, m_wndSplitter);
    // The dock shows results from the panel's research source; OpenFolder points the parallel pane
    // at the new source when the data changes.
    m_pConcordance->SetSource(m_pLeftForm->GetResearchSource());
    m_wndSplitter->Create(m_pLeftForm, m_pBookView, true);
    m_wndToolBar->SetReadingState(m_pLeftForm);
    setCentralWidget(m_wndSplitter);
    // The reader's menu collates the volume read.
    m_pBookView->GetContextMenu()->addSeparator();
    m_pBookView->GetContextMenu()->addAction(m_Actions.value(ID_COLLATE));
}

void CMainFrame::CreateMenus() {
    // An id of 0 in a list inserts a separator. Every menu refreshes the command states as it
    // opens, so its items match the moment it shows.
    const auto addMenu = [this](const char* title, std::initializer_list<int> ids) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        for (const int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_Actions.value(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    };
    addMenu("ファイル(&F)", {ID_FILE_OPEN, 0, ID_PRINT_SETUP, ID_PRINT_PREVIEW, ID_PRINT, ID_FILE_PDF, 0, ID_FILE_EXPORT, 0,
                             ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1, ID_FILE_MRU_FILE1 + 2, ID_FILE_MRU_FILE1 + 3, 0,
                             ID_APP_EXIT});
    addMenu("編集(&E)", {ID_EDIT_COPY, ID_COPY_CITATION, ID_SELECT_ALL, 0, ID_PARALLEL_SEARCH, 0, ID_SETTINGS});
    addMenu("表示(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_ALL, ID_VIEW_CONCORDANCE, ID_VIEW_CHARACTER, 0,
                         ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_RESET});
    addMenu("一覧", {ID_GOTO, 0, ID_PREV_PAGE, ID_NEXT_PAGE, 0, ID_PREV_VOLUME, ID_NEXT_VOLUME, 0, ID_PREV_HIT, ID_NEXT_HIT, 0,
                    ID_HISTORY_BACK, ID_HISTORY_FORWARD});
    addMenu("しおり(&B)", {ID_BOOKMARK_ADD, ID_BOOKMARK_LIST});
    addMenu("ヘルプ(&H)", {ID_APP_ABOUT, ID_HELP_FILE});
}

// The splitter's pane 1 is the reader; pane 0 is the panel.
bool CMainFrame::IsReaderActive() const { return m_wndSplitter->GetActivePane() == 1; }

void CMainFrame::Enable(int id, bool enabled) {
    if (QAction* action = m_Actions.value(id)) action->setEnabled(enabled);
}

void CMainFrame::UpdateCommandUI() {
    if (!m_pBookView || !m_pLeftForm) return;  // being built or taken down
    const bool pageShown = !m_pBookView->IsBlank();
    const bool readerActive = IsReaderActive();
    Enable(ID_PRINT, pageShown);
    Enable(ID_PRINT_SETUP, pageShown);
    Enable(ID_SELECT_ALL, pageShown);
    // With the reader active, copying depends on the reader's own CanCopyAll. Otherwise any shown
    // page allows the limited copy that OnEditCopy makes.
    Enable(ID_EDIT_COPY, readerActive ? m_pBookView->CanCopyAll() : pageShown);
    Enable(ID_FILE_PRINT, readerActive);
    Enable(ID_FILE_EXPORT, m_pLeftForm->GetResearchSource() != nullptr);
    // Collating needs a collation source and a current node other than 0.
    Enable(ID_COLLATE, m_pLeftForm->GetCollationSource() != nullptr && m_pLeftForm->GetCurrentNode() != 0);
    Enable(ID_PARALLEL_SEARCH, pageShown && m_pLeftForm->GetResearchSource() != nullptr);
    for (auto step = m_Steps.cbegin(); step != m_Steps.cend(); ++step) Enable(step.key(), m_pLeftForm->CanStep(step.value()));
    UpdateReadingCommands();
}

void CMainFrame::RunReadingStep(CReadingState::Step step) {
    // The step is checked again here, because the panel's state can change after the last refresh;
    // the refresh afterwards shows the new state.
    if (m_pLeftForm->CanStep(step)) m_pLeftForm->RunStep(step);
    UpdateCommandUI();
}

void CMainFrame::OnEditCopy() {
    if (IsReaderActive())
        m_pBookView->CopyAll();
    else if (!m_pBookView->IsBlank())
        m_pBookView->LimitedCopy();
}

void CMainFrame::OnSelectAll() {
    if (!m_pBookView->IsBlank()) m_pBookView->selectAll();
}

void CMainFrame::OnPrint() {
    if (!m_pBookView->IsBlank()) m_pBookView->PrintNow();
}

void CMainFrame::OnPrintSetup() {
    if (m_pBookView->IsBlank()) return;
    // With the reader active this opens page setup; from the panel it opens the print preview
    // instead.
    if (IsReaderActive())
        m_pBookView->PageSetup();
    else
        m_pBookView->PrintPreview();
}

void CMainFrame::OnFilePrint() {
    if (IsReaderActive()) m_pBookView->PrintWithDialog();
}

void CMainFrame::OnFileSave() {
    // The document name is offered as the starting name; a cancelled dialog gives an empty name
    // and nothing happens.
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), m_Options.documentName);
    if (fileName.isEmpty()) return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))  // the document holds nothing
        m_pMessages->ShowMessage(QString::fromUtf8(kSaveFailedMessage));
}

void CMainFrame::SetExportDialog(std::unique_ptr<CExportDialog> dialog) { m_pExportDialog = std::move(dialog); }

void CMainFrame::SetFolderDialog(std::unique_ptr<CFolderDialog> dialog) { m_pFolderDialog = std::move(dialog); }

void CMainFrame::OnFileOpen() {
    const std::optional<QString> folder = m_pFolderDialog->Ask(this, m_Options.dataFolder);
    if (folder) OpenFolder(*folder);
}

bool CMainFrame::OpenFolder(const QString& folder) {
    // The busy cursor lasts for the whole opening, including the panel's load.
    const CBusyCursor busy;
    // If the panel cannot open the folder, nothing else changes: the data folder, the recent list
    // and the parallels all stay as they were.
    if (!m_pLeftForm->OpenData(folder)) return false;
    // The parallels of the data before go: their run stops, their table empties.
    m_pConcordance->GetParallelPane()->SetSource(m_pLeftForm->GetResearchSource());
    // The next open dialog starts from this folder.
    m_Options.dataFolder = folder;
    // Stored as an absolute path, so a relative path is recorded in full.
    CProfile().AddRecentFolder(QFileInfo(folder).absoluteFilePath());
    UpdateRecentFolders();
    UpdateCommandUI();
    return true;
}

// A folder that no longer opens leaves the list.
void CMainFrame::OnRecentFolder(int index) {
    // value() gives an empty string past the end of the list, so a stale slot does nothing.
    const QString folder = CProfile().GetRecentFolders().value(index);
    if (folder.isEmpty()) return;
    if (!OpenFolder(folder)) {
        CProfile().RemoveRecentFolder(folder);
        UpdateRecentFolders();
    }
}

void CMainFrame::UpdateRecentFolders() {
    const QStringList folders = CProfile().GetRecentFolders();
    for (int i = 0; i < CProfile::kRecentCount; ++i) {
        QAction* action = m_Actions.value(ID_FILE_MRU_FILE1 + i);
        action->setVisible(i < folders.size());
        if (i < folders.size()) {
            QString shown = QDir::toNativeSeparators(folders[i]);
            // A literal "&" is doubled so the menu shows it rather than taking it as a mnemonic.
            // The leading "&1" makes the number the accelerator key.
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        }
    }
}

void CMainFrame::OnFileExport() {
    const CResearchSource* source = m_pLeftForm->GetResearchSource();
    if (!source) return;
    const std::optional<CExportDialog::Choice> choice = m_pExportDialog->Ask(this);
    if (!choice) return;
    const CBusyCursor busy;
    const std::vector<std::string> collections = source->GetCollectionNames();
    // The leaf lambda captures the panel pointer and asks for the page locator of each result's
    // collection. A missing panel, reading source or locator gives an empty leaf for that row.
    CSearchPanel* panel = m_pLeftForm;
    std::string bytes;
    switch (choice->listing) {
    case CExportDialog::Listing::kResults:
        bytes = CResultExport::Entries(source->GetResults(), source->GetTotalHits(), choice->format,
                                       [panel](int collection, int page) {
                                           CReadingSource* reading = panel ? panel->GetReadingSource() : nullptr;
                                           CPageLocator* pages = reading ? reading->GetPageLocatorOf(collection) : nullptr;
                                           return pages ? pages->MarginOf(page).leaf : std::u16string();
                                       },
                                       collections);
        break;
    case CExportDialog::Listing::kLines:
        bytes = CResultExport::Lines(m_pConcordance->AllLines(), choice->format, collections);
        break;
    case CExportDialog::Listing::kParallels: {
        const CParallelPane* parallels = m_pConcordance->GetParallelPane();
        bytes = CResultExport::Parallels(parallels->GetParallels(), parallels->IsBook(), choice->format);
        break;
    }
    case CExportDialog::Listing::kCollation:  // the collation window's own export; this dialog does not offer it
        return;
    }
    // Only a failed write is reported; the listing already built is simply dropped.
    if (!CResultExport::Write(choice->path, bytes)) m_pMessages->ShowMessage(QString::fromUtf8(kExportFailedMessage));
}

void CMainFrame::SetEditionChooser(std::unique_ptr<CEditionChooser> chooser) { m_pEditionChooser = std::move(chooser); }

void CMainFrame::OnCollate(int collection, int record) {
    CCollationSource* source = m_pLeftForm ? m_pLeftForm->GetCollationSource() : nullptr;
    if (!source) return;
    const CSearchModel& model = source->GetCollection(collection);
    const CTocModel& toc = model.Toc();
    const ContentsNodeTag* node = toc.Node(record);
    // Only nodes at level 2 or deeper can be collated; an unknown record or a shallower node does
    // nothing.
    if (!node || node->level < 2) return;
    // The variant classes come from this collection's index and exist only for the chooser; they
    // go out of scope once Ask returns.
    const CVariantClasses variants(model.Index().GetVariantGroups());
    const ContentsNodeTag* other = m_pEditionChooser->Ask(this, toc, node, &variants);
    if (!other) return;
    // The window is a modeless child of the frame and is not kept in a member; the destructor
    // finds it among the frame's direct children.
    auto* window = new CCollationWindow(source, collection, node, other, source->GetTextScope(), source->GetVariants(), m_pMessages, this);
    window->show();
}

void CMainFrame::SetParallelRangeDialog(std::unique_ptr<CParallelRangeDialog> dialog) {
    m_pParallelRangeDialog = std::move(dialog);
}

void CMainFrame::OnParallelSearch() {
    CResearchSource* source = m_pLeftForm->GetResearchSource();
    if (!source || m_pBookView->IsBlank()) return;
    // The reader's selection is passed as it is. The dock switches to the parallels only when
    // SearchPassage returns true.
    const QString selection = m_pBookView->textCursor().selectedText();
    if (m_pConcordance->GetParallelPane()->SearchPassage(selection, source->GetShownCollection(), source->GetShownPage()))
        m_pConcordance->ShowParallels();
}

void CMainFrame::OnBookParallels(int collection, int record) {
    CResearchSource* source = m_pLeftForm ? m_pLeftForm->GetResearchSource() : nullptr;
    if (!source) return;
    // The range dialog gets the collection's table of contents and the record; a cancel gives no
    // value and nothing runs.
    const std::optional<int> range = m_pParallelRangeDialog->Ask(this, source->GetTableOfContents(collection), record);
    if (!range) return;
    m_pConcordance->GetParallelPane()->SearchBook(collection, record, *range);
    m_pConcordance->ShowParallels();
}

void CMainFrame::OnViewAll() { m_wndSplitter->ToggleSide(0); }

void CMainFrame::OnHelpFile() {
    // Opens the help page from the program folder with the desktop's handler for local files.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(m_Options.programFolder).filePath(QString::fromLatin1(kHelpFileName))));
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnNextPane() { CyclePane(1); }

void CMainFrame::OnPrevPane() { CyclePane(-1); }

// The panel and the reader are the splitter's panes 0 and 1, the dock's table
// the third while it shows; a hidden pane is passed over.
void CMainFrame::CyclePane(int direction) {
    QList<QWidget*> panes{m_wndSplitter->GetPane(0), m_wndSplitter->GetPane(1)};
    if (m_pConcordance->isVisible()) panes << m_pConcordance->CurrentTable();
    const QWidget* focus = QApplication::focusWidget();
    // The dock counts as the current pane only when its table is in the list and the focus is
    // inside the dock; otherwise the splitter's active pane is used.
    const bool inDock = panes.size() == 3 && focus && m_pConcordance->isAncestorOf(focus);
    const int current = inDock ? 2 : m_wndSplitter->GetActivePane();
    const int count = int(panes.size());
    for (int step = 1; step < count; ++step) {
        // The double modulo keeps backward steps in range. For example, with count 3, going back
        // from 0 gives ((0 − 1) % 3 + 3) % 3 = 2, and going forward from 2 gives 0.
        const int next = ((current + direction * step) % count + count) % count;
        // Hidden panes are passed over; if no other pane is visible, nothing changes.
        if (!panes[next]->isVisibleTo(this)) continue;
        // Panes 0 and 1 are set through the splitter so it records the active pane; the dock's
        // table only takes the focus.
        if (next < 2)
            m_wndSplitter->SetActivePane(next);
        else
            panes[next]->setFocus(Qt::OtherFocusReason);
        return;
    }
}
