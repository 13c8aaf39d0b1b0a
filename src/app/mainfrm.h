// CMainFrame: the program's single top-level window. From top to bottom it
// holds the menus, the toolbar with the page slider and page edit, and the
// splitter with the search panel (left) and the reader (right), and under
// them the research dock while it is switched on; "文字情報" docks at the
// right. It owns the command set (copy, select all, printing, full display,
// help, About, exit, the page, volume and hit steps, the export of the
// results, the search of parallel passages, and the reading aids of
// mainfrmreading.cpp: copy with citation, go-to, bookmarks, back and forward,
// zoom, PDF and the settings; the opening of another collection or library;
// the collation of editions) and re-evaluates the commands' enable rules when
// a menu opens and whenever the program goes idle, so that menus and toolbar
// buttons are never stale.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QMainWindow>
#include <QMetaObject>

#include "panel/model/citation.h"
#include "panel/readingstate.h"
#include "panel/searchpanel.h"

class CBookView;
class CBookmarkListDlg;
class CBookmarkStore;
class CCharacterDock;
class CCharacterTable;
class CConcordanceDock;
class CGoToDlg;
class CReadingSource;
class CEditionChooser;
class CExportDialog;
class CFolderDialog;
class CMessageSink;
class CParallelRangeDialog;
class CSCrollToolBar;
class ST_SplitterWnd;
class QAction;

struct CFrameOptions {
    QString programFolder;  // holds "main.gif" and "help.html"
    QString dataFolder;     // the collection the panel opens
    QString tempFolder;     // this run's private folder for page files
    QString documentName;   // offered by the save command; may be empty
};

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    using PanelFactory = std::function<CSearchPanel*(const CPanelServices&, QWidget*)>;
    static constexpr const char* kCaption = "Quorel";

    // messages shows every message of the window and the panel; it must
    // outlive the frame. makePanel builds the left pane.
    CMainFrame(const CFrameOptions& options, CMessageSink* messages, PanelFactory makePanel = &CSearchPanel::Create,
               QWidget* parent = nullptr);
    // Destroys the panes (the splitter writes its layout) before the rest.
    ~CMainFrame() override;

    CBookView* GetRightPane() const { return m_pBookView; }
    CSearchPanel* GetLeftForm() const { return m_pLeftForm; }
    CSCrollToolBar* GetToolBar() const { return m_wndToolBar; }
    ST_SplitterWnd* GetSplitter() const { return m_wndSplitter; }
    CConcordanceDock* GetConcordanceDock() const { return m_pConcordance; }
    CCharacterDock* GetCharacterDock() const { return m_pCharacterDock; }
    // The go-to box and the bookmark list; null until first opened.
    CGoToDlg* GetGoToDialog() const { return m_pGoToDlg; }
    CBookmarkListDlg* GetBookmarkList() const { return m_pBookmarkList; }
    // The dialog the export command asks (the program's save dialog until replaced).
    void SetExportDialog(std::unique_ptr<CExportDialog> dialog);
    // The dialog a book's parallel search asks its range of (the program's until replaced).
    void SetParallelRangeDialog(std::unique_ptr<CParallelRangeDialog> dialog);
    // Where the frame asks for a file to write (title, filter; empty: cancelled)
    // and for a short text (title, label, text; none: cancelled); the
    // program's dialogs until replaced.
    using SavePathAsker = std::function<QString(const QString&, const QString&)>;
    using TextAsker = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;
    void SetSavePathAsker(SavePathAsker ask) { m_AskSavePath = std::move(ask); }
    void SetTextAsker(TextAsker ask) { m_AskText = std::move(ask); }
    // The dialog "開く…" asks (the desktop's folder dialog until replaced).
    void SetFolderDialog(std::unique_ptr<CFolderDialog> dialog);
    // The folder of the data the panel has open.
    const QString& GetDataFolder() const { return m_Options.dataFolder; }
    // The dialog "版本対照…" asks for the other edition (the program's until replaced).
    void SetEditionChooser(std::unique_ptr<CEditionChooser> chooser);
    // The action of command id (commandids.h), or null.
    QAction* GetAction(int id) const { return m_Actions.value(id); }
    // The reader is the active pane (it had the focus last); else the search panel is.
    bool IsReaderActive() const;

    void UpdateCommandUI();

    void OnEditCopy();
    void OnSelectAll();
    void OnPrint();
    void OnPrintSetup();
    void OnFilePrint();
    void OnFileSave();
    // "開く…": another collection or library in place of the one open.
    void OnFileOpen();
    // Opens folder in the panel; on success it heads the recent folders.
    bool OpenFolder(const QString& folder);
    // Opens the recent folder at position index (from 0).
    void OnRecentFolder(int index);
    // "検索結果の書き出し…": the results list, the concordance lines or the parallels to a file.
    void OnFileExport();
    // "版本対照…" on a book or volume of the tree, or on the volume read:
    // asks for the other edition and opens a collation window on the two.
    void OnCollate(int collection, int record);
    // "類似箇所を検索": the parallels of the reader's selection, or of the
    // page shown when nothing is selected, in the research dock.
    void OnParallelSearch();
    // The tree's "類似箇所を検索…" on a book or volume of a collection: asks
    // the range in that collection, then searches.
    void OnBookParallels(int collection, int record);
    void OnViewAll();
    void OnHelpFile();
    void OnAppAbout();
    // F6, Shift+F6: the next (previous) pane takes the focus: the search
    // panel, the reader and, while it shows, the research dock's table.
    void OnNextPane();
    void OnPrevPane();

    // The reading aids (mainfrmreading.cpp).
    // "引用付きでコピー": the selection and its citation on the clipboard.
    void OnCopyWithCitation();
    // "移動": the go-to box.
    void OnGoTo();
    void OnAddBookmark();
    void OnBookmarkList();
    void OnHistoryBack();
    void OnHistoryForward();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    // "PDFに出力": the page shown to a PDF file.
    void OnFilePdf();
    void OnPrintPreview();
    void OnSettings();
    // The citation style chosen in the settings.
    CCitation::Style GetCitationStyle() const;
    // The character table, read on first use.
    const CCharacterTable& Characters();
protected:
    // The window going hides its docks; from then on no dock is switched off by the user.
    void closeEvent(QCloseEvent* event) override;
    // The research dock takes a share of the window's height that leaves the
    // results list rows to show, however small the window.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateToolBar();
    void CreateConcordanceDock();
    void CyclePane(int direction);
    void OnCreateClient(const PanelFactory& makePanel);
    void CreateMenus();
    void CreateReadingActions();
    void CreateCharacterDock();
    void ConnectReader();
    void UpdateReadingCommands();
    CReadingSource* ReadingSource() const;
    CBookmarkStore* Bookmarks();
    QString CharacterTip(char32_t character);
    void OnPageTurn(int direction);
    void FitResearchDock();
    // The recent folders' menu items: one per folder, hidden when unused.
    void UpdateRecentFolders();
    QAction* AddCommand(int id, const char* text, const char* toolTip, void (CMainFrame::*handler)());
    void RunReadingStep(CReadingState::Step step);
    void Enable(int id, bool enabled);

    CFrameOptions m_Options;
    CMessageSink* m_pMessages;
    QHash<int, QAction*> m_Actions;             // by command id
    QHash<int, CReadingState::Step> m_Steps;    // the reading commands' steps by command id
    ST_SplitterWnd* m_wndSplitter = nullptr;
    CBookView* m_pBookView = nullptr;           // pane 1
    CSearchPanel* m_pLeftForm = nullptr;        // pane 0
    CSCrollToolBar* m_wndToolBar = nullptr;
    CConcordanceDock* m_pConcordance = nullptr;
    CCharacterDock* m_pCharacterDock = nullptr;
    CGoToDlg* m_pGoToDlg = nullptr;
    CBookmarkListDlg* m_pBookmarkList = nullptr;
    std::unique_ptr<CBookmarkStore> m_pBookmarks;    // of the open collection, read on first use
    std::unique_ptr<CCharacterTable> m_pCharacters;  // read on first use
    SavePathAsker m_AskSavePath;
    TextAsker m_AskText;
    std::unique_ptr<CExportDialog> m_pExportDialog;
    std::unique_ptr<CParallelRangeDialog> m_pParallelRangeDialog;
    std::unique_ptr<CFolderDialog> m_pFolderDialog;
    std::unique_ptr<CEditionChooser> m_pEditionChooser;
    QMetaObject::Connection m_IdleConnection;   // the idle update of the enable rules
    QMetaObject::Connection m_DockSwitchConnection;  // remembers the dock switched on or off
    QMetaObject::Connection m_CharacterSwitchConnection;  // the same for "文字情報"
    bool m_bResearchDockFitted = false;  // the dock took its first height; later the user's stays
};
