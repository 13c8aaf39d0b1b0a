// CLeftForm: the search panel, the left pane of the main window. Two tabs
// share one set of controls: "目録" shows the table of contents, "検索" the
// keyword box with its options, the search range, the totals and the results
// list with its list pages. The panel owns the program's data (a library of
// collections or a single collection, with one index scope open at a time),
// the entries of the last search and the reading position: the collection,
// volume and printed page shown from the table of contents and the hits of
// the result page opened last. Its tree has a top node for the whole data
// (in a library the library's, with a node per collection below it). It
// reaches the reader, the toolbar's page controls and the message boxes only
// through the services the frame hands it, which must outlive it. It is the
// research tools' source of the last search's result, and the collation's of
// its collections.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "index/index.h"
#include "panel/model/librarymodel.h"
#include "panel/model/listpager.h"
#include "panel/model/pagelocator.h"
#include "panel/model/readinghistory.h"
#include "panel/model/searchmodel.h"
#include "panel/model/searchnodetag.h"
#include "panel/model/tocmodel.h"
#include "panel/readingsource.h"
#include "panel/collationsource.h"
#include "panel/researchsource.h"
#include "panel/searchpanel.h"
#include "panel/sinknotifier.h"

class CSortListCtrl;
struct SearchScope;
class CToolTipResourceButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CLeftForm : public CSearchPanel, public CResearchSource, public CReadingSource, public CCollationSource {
    Q_OBJECT

public:
    static constexpr int kTocTab = 0;     // "目録"
    static constexpr int kSearchTab = 1;  // "検索"

    // Opens services.dataFolder: a single collection's full-text scope and
    // table of contents at once, a library's list (its collections open when
    // first used); every failure is told through the message sink and leaves
    // the panel working without it.
    explicit CLeftForm(const CPanelServices& services, QWidget* parent = nullptr);
    // Closes the index and removes the three page files of the temporary folder.
    ~CLeftForm() override;

    // The reading state the frame's "一覧" commands and the page slider use.
    int GetCurrentNode() const override { return m_nCurNode; }
    // The collection of the volume read (0 for a single collection).
    int GetCurrentCollection() const { return m_nCurCollection; }
    // Opens another collection or library in place of the one open: the tree,
    // the results and the reading position start afresh. False, with a
    // message and the data left as they were, for a folder that holds neither.
    bool OpenData(const QString& folder) override;
    int GetCurrentPage() const override { return m_nCurPage; }
    int GetHitCount() const override { return m_nHitCount; }
    int GetCurrentHit() const override { return m_nCurrentHit; }
    bool CanStep(Step step) const override;
    void RunStep(Step step) override;
    void OnSliderRelease(int printedPage) override;

    // The research tools' view of the last search.
    CResearchSource* GetResearchSource() override { return this; }
    const std::vector<SearchNodeTag>& GetResults() const override { return m_Results; }
    std::optional<LibraryRange> GetSearchedRange() const override { return m_Library.SearchedRange(); }
    int GetTotalHits() const override { return m_Library.TotalHits(); }
    std::vector<std::string> GetCollectionNames() const override;
    std::unique_ptr<CConcordance> MakeConcordance(int context) const override {
        return std::make_unique<CConcordance>(m_Library.Concordance(context));
    }
    std::vector<CBookTotals::Book> GetBookTotals() const override { return m_Library.BookTotals(); }
    void OpenHit(int collection, int page, int anchor) override;
    void SearchInRange(int collection, int record) override;
    // The parallel passages' side (leftformparallels.cpp); the page shown is
    // the reading aids' (below), in the collection read.
    int GetShownCollection() const override { return m_nCurCollection; }
    CParallelJob::Request MakeParallelRequest(int collection) const override;
    void OpenParallel(int collection, const ParallelPlace& place, RenderScope scope) override;

    // The reading aids' view of the collection and the reading position
    // (leftformreading.cpp).
    CReadingSource* GetReadingSource() override { return this; }
    // In a library they are those of the collection read.
    CPageLocator* GetPageLocator() override { return PagesOf(m_nCurCollection); }
    CPageLocator* GetPageLocatorOf(int collection) override { return PagesOf(collection); }
    const std::vector<std::vector<uint32_t>>& GetVariantGroups() const override;
    QString GetCollectionFolder() const override;
    int GetShownPage() const override { return m_nShownPage; }
    bool ShowPage(int page) override;
    bool CanGoBack() const override { return m_History.CanGoBack(); }
    bool CanGoForward() const override { return m_History.CanGoForward(); }
    void GoBack() override;
    void GoForward() override;
    void SearchFor(const QString& keyword) override;

    // The collation's view of the collection and the options.
    CCollationSource* GetCollationSource() override { return this; }
    const CSearchModel& GetCollection(int collection) override;
    int GetReadCollection() const override { return m_nCurCollection; }
    RenderScope GetTextScope() const override { return RenderScope(m_nScopeCode); }
    bool GetVariants() const override;
    void ShowVolumePage(int collection, int record, int printedPage) override;
    // The tree's right-click menu on an entry ("版本対照…" on a book or volume);
    // made when it opens.
    QMenu* GetTreeMenu() const { return m_TreeMenu; }

    // Table of contents. The tree's selection makes its entry the search range;
    // an entry without sub-entries also becomes the volume read, from its first page.
    void OnTocSelChanged();
    // The tree's right-click menu at pos (viewport coordinates).
    void OnTreeContextMenu(const QPoint& pos);
    // Shows printed page printedPage (the record's first page when useOwnPage
    // is 1) of record's run, in the collection read, in the reader, as the
    // store holds it. A page the run does not hold shows "about:blank"; a page
    // file that cannot be written leaves the reader as it was.
    void ShowTocPage(int record, int useOwnPage, int printedPage);

    // The search button and the Enter key with at most one list page: reads
    // the keyword box and the options and searches the range.
    void OnSearch();
    // The scope buttons: reopen the index on full text, main text or annotations.
    void OnScopeFull();
    void OnScopeMain();
    void OnScopeNotes();

    // Results list: the rows of the current list page, "<", ">" and the page box.
    void ShowResultPage();
    void UpdatePager();
    void OnPrevListPage();
    void OnNextListPage();
    void GoToListPage();
    // A row became selected: renders its page with the keyword marked, writes it
    // to the next of the two result files and shows it at its first hit.
    void OnResultItemChanged();
    // The headers "類別", "書名" and "巻" (and "叢書"): every entry in text
    // order, from the first list page; until the next search.
    void SortResultsInTextOrder();

    // Reading navigation (the commands' enable rules are CanStep's).
    void OnPrevPage();
    void OnNextPage();
    void OnPrevVolume();
    void OnNextVolume();
    void OnPrevHit();
    void OnNextHit();

    // Places the controls of the tab shown in the panel's current size.
    void LayoutPanel();

    // What the panel holds, for the frame's tests and the panel's own.
    const CLibraryModel& GetLibrary() const { return m_Library; }
    // The table of contents of a collection (the first: a single collection's).
    const CTocModel& GetTableOfContents(int collection = 0) const override;
    // The record of the search range (0: none, or a top node); the range itself.
    int GetScopeItem() const { return m_ScopeRange ? m_ScopeRange->record : 0; }
    const std::optional<LibraryRange>& GetScopeRange() const { return m_ScopeRange; }
    QString GetKeyword() const { return m_strKeyword; }
    int GetScopeCode() const { return m_nScopeCode; }
    const CListPager& GetListPager() const { return m_Pager; }
    QString GetTocFile() const { return m_strTocFile; }
    QString GetHitFile1() const { return m_strHitFile1; }
    QString GetHitFile2() const { return m_strHitFile2; }
    QString GetResultFile() const { return m_strResultFile; }
    // The tree's item of a record of the first collection, of a record of a
    // collection (its items made when first needed), of a collection's top
    // node, and of a library's node (null for a single collection).
    QTreeWidgetItem* GetTreeItem(int record) const { return GetTreeItem(0, record); }
    QTreeWidgetItem* GetTreeItem(int collection, int record) const;
    QTreeWidgetItem* GetCollectionItem(int collection) const;
    QTreeWidgetItem* GetLibraryItem() const { return m_pLibraryItem; }
    // The tree's right-click menu (null until first opened); visible while it is open.

    static constexpr const char* kNoTocMessage = CSearchModel::kNoTocMessage;
    static constexpr const char* kNoRangeMessage = CSearchModel::kNoRangeMessage;
    static constexpr const char* kNoKeywordMessage = CSearchModel::kNoKeywordMessage;
    static constexpr const char* kLastVolumeMessage = "もう最後の巻まで至りました。";
    static constexpr const char* kFirstVolumeMessage = "これ以上戻れません。もう巻一に至っています。";
    // The diagnostic listing of the table of contents, in the user's cache folder.
    static constexpr const char* kListingFileName = "vrn.txt";

protected:
    // The Enter key anywhere in the panel, and the page box losing the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateSearchControls();
    void CreateResultControls();
    void OnInitialUpdate();
    void LayoutSearchTab(int width, int height);
    void LayoutTocTab(int width, int height);
    void OnTabChanged();
    void HideControls(std::initializer_list<QWidget*> controls, QWidget* first);

    void OpenFolder(const QString& folder);
    void LoadTableOfContents();
    void WriteListing() const;
    // The items of a collection's records under its node, made once.
    bool MakeTreeItems(int collection);
    void SetVolume(const LibraryPlace& volume);
    void SetReadingPosition(const LibraryPlace& volume, int printedPage);
    void ShowPage(const LibraryPlace& volume, int useOwnPage, int printedPage);
    int TextCellOf(int collection, int page);
    void ReadOnFrom(int collection, int page);
    const CTocModel& Toc(int collection) const { return m_Library.Collection(size_t(collection)).Model().Toc(); }
    CIndex& Index(int collection) { return m_Library.Collection(size_t(collection)).Model().Index(); }
    // What the scope label shows for a range.
    QString ScopePath(const LibraryRange& range) const;
    QString CollectionName(int collection) const;

    std::optional<QString> ReadKeywordBox() const;
    void RunSearch(std::u16string_view keyword, const std::optional<LibraryRange>& range);
    void OpenScope(const SearchScope& scope);
    void OpenHitPage(int collection, int page, int anchor);
    void SetResultColumns();
    // Writes a rendered hit page (anchors of them) of collection to the next
    // result file and shows page at anchor; false, the reader keeping its
    // page, when it cannot be written.
    bool ShowHitPageFile(int collection, int page, const std::string& html, int anchors, int anchor);

    void ApplyEnterKey(QObject* target);
    void SelectTreeItem(QTreeWidgetItem* item);
    // The tree as the volume steps walk it: a category's parent is missing,
    // and the first child of a missing item is the first category of the
    // collection now read; the top nodes count as missing.
    QTreeWidgetItem* OutlineItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* OutlineParent(QTreeWidgetItem* item) const;
    QTreeWidgetItem* NextSibling(QTreeWidgetItem* item) const;
    QTreeWidgetItem* PrevSibling(QTreeWidgetItem* item) const;
    QTreeWidgetItem* FirstChild(QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedTreeItem() const;
    void OnTreeItemExpanded(QTreeWidgetItem* item);
    void ShowPageLabel();
    void ReportReadingState();
    void Message(const char* text);

    // The reading history: the page just shown, and a page of it shown again.
    void RecordPageShown(const LibraryPlace& volume, int printedPage, int page);
    void RecordHitPageShown(int collection, int page);
    // A collection's pages placed by its outline, made when first asked; null
    // when its table of contents or index cannot be opened.
    CPageLocator* PagesOf(int collection);
    void ShowHistoryEntry(const HistoryEntry* entry);

    static bool WritePageFile(const QString& path, std::string_view bytes);
    // The result file shown at hit hit: "windows1.html#0003".
    QString HitAddress(int hit) const;

    CPanelServices m_Services;
    CSinkNotifier m_Notifier;
    // The data, their indexes and outlines, the last search and its result:
    // the panel's entries are the model's.
    CLibraryModel m_Library;

    // Table of contents and selection.
    QTreeWidgetItem* m_pLibraryItem = nullptr;           // a library's top node
    std::vector<QTreeWidgetItem*> m_CollectionItems;     // each collection's node
    std::vector<std::vector<QTreeWidgetItem*>> m_TreeItems;  // by collection, then record; slot 0 unused
    std::optional<LibraryRange> m_ScopeRange;           // the search range; none: no range chosen
    QString m_strScopePath;                              // its path, "category\book\volume"
    int m_nCurCollection = 0;                            // collection of the volume read
    int m_nCurNode = 0;                                  // record of the volume read; 0: none
    int m_nCurPage = 0;                                  // printed page read

    // Search and results.
    QString m_strKeyword;        // keyword of the last search, marked in opened pages
    int m_nAndOr = 0;            // 0 every word, 1 any word
    bool m_bVariants = true;     // variant characters count as the same
    bool m_bIgnorePunctuation = false;  // punctuation may stand inside a phrase
    int m_nScopeCode = 0;        // render scope of the open index
    const std::vector<SearchNodeTag>& m_Results;
    CListPager m_Pager;

    // Result page opened last.
    bool m_bAltFile = true;      // the next result goes to windows1.html (else windows2.html)
    QString m_strResultFile;
    int m_nHitCount = 0;
    int m_nCurrentHit = 0;
    bool m_bHitPageShown = false;  // the reader shows that page; no other was shown since

    // The reading aids: each collection's pages placed by its outline (by
    // collection, made when first asked), the page shown and the pages shown before.
    std::vector<std::unique_ptr<CPageLocator>> m_Pages;
    int m_nShownPage = -1;        // in the store of the collection read; -1 while the reader shows none
    CReadingHistory m_History;
    bool m_bReplaying = false;    // a page of the history is being shown again

    // Page files in the temporary folder.
    QString m_strTocFile;
    QString m_strHitFile1;
    QString m_strHitFile2;

    // Controls.
    QTabWidget* m_TabCtrl = nullptr;
    QTreeWidget* m_TreeCtrl = nullptr;
    QMenu* m_TreeMenu = nullptr;
    QLabel* m_PromptLabel = nullptr;
    QLineEdit* m_KeywordBox = nullptr;
    QPushButton* m_SearchButton = nullptr;
    QFrame* m_Separator = nullptr;
    QCheckBox* m_VariantCheck = nullptr;
    QCheckBox* m_PunctuationCheck = nullptr;
    QGroupBox* m_MethodGroup = nullptr;
    QRadioButton* m_AndButton = nullptr;
    QRadioButton* m_OrButton = nullptr;
    QGroupBox* m_TargetGroup = nullptr;
    QRadioButton* m_FullButton = nullptr;
    QRadioButton* m_MainButton = nullptr;
    QRadioButton* m_NotesButton = nullptr;
    QGroupBox* m_RangeGroup = nullptr;
    QLabel* m_ScopeLabel = nullptr;
    QLabel* m_TotalsLabel = nullptr;
    CSortListCtrl* m_ResultList = nullptr;
    CToolTipResourceButton* m_PrevButton = nullptr;
    CToolTipResourceButton* m_NextButton = nullptr;
    QLineEdit* m_PageEdit = nullptr;
    QLabel* m_PageCountLabel = nullptr;
};
