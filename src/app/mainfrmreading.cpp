// The frame's reading aids: copy with citation, go-to, bookmarks, back and
// forward, the character information, zoom, PDF and print preview, and the
// settings they keep. The logic is the panel model's (citations, go-to,
// bookmarks, the character table); this file ties it to the window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

#include "app/bookmarklistdlg.h"
#include "app/bookmarkstore.h"
#include "app/bookview.h"
#include "app/characterdock.h"
#include "app/commandids.h"
#include "app/gotodlg.h"
#include "app/mainfrm.h"
#include "app/profile.h"
#include "app/settingsdlg.h"
#include "panel/messagesink.h"
#include "panel/model/bookmarks.h"
#include "panel/model/charactertable.h"
#include "panel/model/goto.h"
#include "panel/model/pagelocator.h"
#include "panel/model/unihantable.h"
#include "panel/readingsource.h"

namespace {

// The profile section holding the reading settings below. The citation style and the tip switch
// are read from a new CProfile on every use, so a change made in the settings dialog shows on the
// next read with no cache to refresh.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kCitationStyleEntry = "CitationStyle";      // zh, ja or kanripo
// Read as a string, compared with "1" and defaulting to "1". A missing entry keeps the tips on,
// and any other stored text turns them off.
constexpr const char* kCharacterTipsEntry = "CharacterTips";      // "1" or "0"; on when never written
constexpr const char* kCharacterViewEntry = "CharacterView";      // "文字情報" shows: "1" or "0"
constexpr const char* kPointSizeEntry = "ReaderPointSize";        // the reader's font size in points
// Shown after a copy with citation only when SelectionForCitation reports that it shortened the
// selection.
constexpr const char* kCutMessage = "選択が300字を超えたので、最初の300字に出典を添えてコピーしました。";
constexpr const char* kPdfFailedMessage = "PDFを書き出せませんでした。";
constexpr const char* kNoPageMessage = "その頁を開けませんでした。";
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm";

// The character table's fields are UTF-8 std::strings; this turns them into QStrings for the tip
// markup.
QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

// Returns the first line of info whose name equals label, as an HTML fragment that starts with a
// line break. Only the text is escaped, so a reading holding < or & cannot break the tip. A line
// the table lacks gives an empty string, and the tip simply goes without it.
QString TipLine(const CCharacterTable::Info& info, const char* label) {
    for (const auto& [name, text] : CCharacterTable::Lines(info))
        if (name == label) return QStringLiteral("<br><span style='color:#7a5426'>%1</span> %2").arg(Utf8(name), Utf8(text).toHtmlEscaped());
    return {};
}

}  // namespace

// Registers the reading commands in m_Actions and installs the default save-path and text askers,
// which SetSavePathAsker and SetTextAsker may replace later. ConnectReader looks the citation
// action up in m_Actions, so this must run before it.
void CMainFrame::CreateReadingActions() {
    AddCommand(ID_COPY_CITATION, "引用付きでコピー(&T)", nullptr, &CMainFrame::OnCopyWithCitation)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    AddCommand(ID_GOTO, "移動(&G)…", nullptr, &CMainFrame::OnGoTo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    AddCommand(ID_BOOKMARK_ADD, "しおりを挟む(&A)…", nullptr, &CMainFrame::OnAddBookmark)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    AddCommand(ID_BOOKMARK_LIST, "しおり一覧(&L)…", nullptr, &CMainFrame::OnBookmarkList);
    AddCommand(ID_HISTORY_BACK, "戻る(&B)", "戻る", &CMainFrame::OnHistoryBack)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    AddCommand(ID_HISTORY_FORWARD, "進む(&F)", "進む", &CMainFrame::OnHistoryForward)
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    AddCommand(ID_SETTINGS, "設定(&O)…", nullptr, &CMainFrame::OnSettings);
    // Zoom in takes Ctrl with + or with =, and Ctrl+Shift with +, because on many keyboards + is
    // typed with Shift on the = key.
    AddCommand(ID_ZOOM_IN, "文字を大きく(&L)", nullptr, &CMainFrame::OnZoomIn)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    AddCommand(ID_ZOOM_OUT, "文字を小さく(&M)", nullptr, &CMainFrame::OnZoomOut)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    AddCommand(ID_ZOOM_RESET, "標準の大きさ(&N)", nullptr, &CMainFrame::OnZoomReset)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // An empty path means the user cancelled; callers test it with isEmpty.
    m_AskSavePath = [this](const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, QString(), filter);
    };
    // getText can return an empty string on acceptance, so only ok tells a cancel (nullopt) from
    // an accepted empty text. OnAddBookmark relies on this to allow an unnamed bookmark.
    m_AskText = [this](const QString& title, const QString& label, const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, title, label, QLineEdit::Normal, text, &ok);
        if (!ok) return std::nullopt;
        return answer;
    };
}

// Off at first; the choice is remembered, as the research dock's.
void CMainFrame::CreateCharacterDock() {
    // Each lookup passes the variant groups of the collection being read at that moment, or null
    // when no source is open. The table itself is built on the first lookup by Characters().
    m_pCharacterDock = new CCharacterDock(
        [this](char32_t character) {
            const CReadingSource* source = ReadingSource();
            return Characters().Lookup(character, source ? &source->GetVariantGroups() : nullptr);
        },
        this);
    addDockWidget(Qt::RightDockWidgetArea, m_pCharacterDock);
    m_pCharacterDock->setVisible(CProfile().GetProfileFlag(kSettingsSection, kCharacterViewEntry));
    QAction* toggle = m_pCharacterDock->toggleViewAction();
    toggle->setText(QStringLiteral("文字情報(&J)"));
    toggle->setToolTip(QStringLiteral("文字情報"));
    // The toggle gets the same "command" plus id object name as the other commands and goes into
    // m_Actions, so GetAction returns it by ID_VIEW_CHARACTER.
    toggle->setObjectName(QStringLiteral("command%1").arg(ID_VIEW_CHARACTER));
    // Every switch, whether from the menu or the dock's own close button, is written at once. The
    // connection is kept so that it can be cut later.
    m_CharacterSwitchConnection = connect(toggle, &QAction::toggled, this, [](bool on) {
        CProfile().WriteProfileFlag(kSettingsSection, kCharacterViewEntry, on);
    });
    m_Actions.insert(ID_VIEW_CHARACTER, toggle);
    // With no reading source open, the dock's search request is dropped.
    connect(m_pCharacterDock, &CCharacterDock::SearchRequested, this, [this](const QString& character) {
        if (CReadingSource* source = ReadingSource()) source->SearchFor(character);
    });
}

void CMainFrame::ConnectReader() {
    // The reader starts at the saved point size, or at kDefaultPointSize when none is saved. Every
    // later zoom change is written back through ZoomChanged, so the size carries over to the next
    // run.
    m_pBookView->SetPointSize(CProfile().GetProfileInt(kSettingsSection, kPointSizeEntry, CBookView::kDefaultPointSize));
    connect(m_pBookView, &CBookView::ZoomChanged, this,
            [](int points) { CProfile().WriteProfileInt(kSettingsSection, kPointSizeEntry, points); });
    // The reader's page-turn requests go through OnPageTurn, so they follow the panel's step
    // rules.
    connect(m_pBookView, &CBookView::PageTurnRequested, this, &CMainFrame::OnPageTurn);
    connect(m_pBookView, &CBookView::CharacterChanged, m_pCharacterDock, &CCharacterDock::SetCharacter);
    // Null here if CreateReadingActions has not yet run.
    m_pBookView->AddContextAction(m_Actions.value(ID_COPY_CITATION));
    m_pBookView->SetCharacterTip([this](char32_t character) { return CharacterTip(character); });
}

// Null before the left pane exists; every caller treats null as nothing to read.
CReadingSource* CMainFrame::ReadingSource() const { return m_pLeftForm ? m_pLeftForm->GetReadingSource() : nullptr; }

// Built from UnihanTable() on the first call and owned by the frame, so the returned reference
// lives as long as the frame does.
const CCharacterTable& CMainFrame::Characters() {
    if (!m_pCharacters) m_pCharacters = std::make_unique<CCharacterTable>(UnihanTable());
    return *m_pCharacters;
}

// A missing or unknown name falls back to the Chinese style, so a citation always has a style.
CCitation::Style CMainFrame::GetCitationStyle() const {
    const QString name =
        CProfile().GetProfileString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kCitationStyleEntry), QString());
    return CCitation::StyleOf(name.toStdString()).value_or(CCitation::Style::kChinese);
}

// "placed" needs a locator, a shown page index of at least 0 and a non-blank reader. Copy with
// citation also needs copyable text. Go-to and the bookmark list need only a locator, since they
// choose their own page. PDF and preview need only a non-blank reader.
void CMainFrame::UpdateReadingCommands() {
    CReadingSource* source = ReadingSource();
    const bool pageShown = !m_pBookView->IsBlank();
    const bool placed = source && source->GetPageLocator() && source->GetShownPage() >= 0 && pageShown;
    Enable(ID_COPY_CITATION, placed && m_pBookView->CanCopyAll());
    Enable(ID_GOTO, source && source->GetPageLocator());
    Enable(ID_BOOKMARK_ADD, placed);
    Enable(ID_BOOKMARK_LIST, source && source->GetPageLocator());
    Enable(ID_HISTORY_BACK, source && source->CanGoBack());
    Enable(ID_HISTORY_FORWARD, source && source->CanGoForward());
    Enable(ID_FILE_PDF, pageShown);
    Enable(ID_PRINT_PREVIEW, pageShown);
}

void CMainFrame::OnCopyWithCitation() {
    CReadingSource* source = ReadingSource();
    // The handler repeats the enable rule's test, so a direct call does nothing without a placed
    // page.
    if (!source || !source->GetPageLocator() || source->GetShownPage() < 0) return;
    bool cut = false;
    const QString text = m_pBookView->SelectionForCitation(&cut);
    if (text.isEmpty()) return;
    const int page = source->GetShownPage();
    // The citation spans just the shown page, from page to page. If none can be made, only the
    // text goes on the clipboard.
    const std::optional<std::u16string> citation = CCitation::OfPages(*source->GetPageLocator(), page, page, GetCitationStyle());
    QGuiApplication::clipboard()->setText(citation ? text + QLatin1Char('\n') + QString::fromStdU16String(*citation) : text);
    if (cut) m_pMessages->ShowMessage(QString::fromUtf8(kCutMessage));
}

void CMainFrame::OnGoTo() {
    CReadingSource* source = ReadingSource();
    if (!source || !source->GetPageLocator()) return;
    // The box is made once and reused. Its Find callback reads the current source, locator and
    // variant groups at each search, starting from the tree's current node. Its show callback
    // reports a page that cannot be shown.
    if (!m_pGoToDlg) {
        m_pGoToDlg = new CGoToDlg(
            [this](const QString& text) {
                CReadingSource* reading = ReadingSource();
                CGoTo go(*reading->GetPageLocator(), &reading->GetVariantGroups());
                return go.Find(text.toStdU16String(), m_pLeftForm->GetCurrentNode());
            },
            [this](int page) {
                CReadingSource* reading = ReadingSource();
                if (!reading || !reading->ShowPage(page)) m_pMessages->ShowMessage(QString::fromUtf8(kNoPageMessage));
            },
            this);
    }
    // Selecting the previous target lets the user type straight over it.
    m_pGoToDlg->GetTargetBox()->selectAll();
    m_pGoToDlg->show();
    m_pGoToDlg->raise();
    m_pGoToDlg->activateWindow();
    m_pGoToDlg->GetTargetBox()->setFocus();
}

CBookmarkStore* CMainFrame::Bookmarks() {
    CReadingSource* source = ReadingSource();
    if (!source) return nullptr;
    // A library's collections keep theirs apart: the store follows the collection
    // read, read again in place, since the open list holds on to it.
    const QString folder = source->GetCollectionFolder();
    // When the collection changes, an open bookmark list is refilled so it shows the new
    // collection's bookmarks.
    if (!m_pBookmarks) {
        m_pBookmarks = std::make_unique<CBookmarkStore>(folder);
    } else if (m_pBookmarks->GetFolder() != folder) {
        *m_pBookmarks = CBookmarkStore(folder);
        if (m_pBookmarkList) m_pBookmarkList->Refill();
    }
    return m_pBookmarks.get();
}

void CMainFrame::OnAddBookmark() {
    CReadingSource* source = ReadingSource();
    // Bookmarks() is called before adding, so the store matches the collection being read.
    CBookmarkStore* store = Bookmarks();
    if (!source || !store || !source->GetPageLocator() || source->GetShownPage() < 0) return;
    const std::optional<QString> name =
        m_AskText(QStringLiteral("しおりを挟む"), QStringLiteral("しおりの名前（省略できます）："), QString());
    // A cancel adds nothing. An empty name is accepted, trimmed, and passed on as it is.
    if (!name) return;
    const std::optional<Bookmark> bookmark =
        CBookmarks::OfPage(*source->GetPageLocator(), source->GetShownPage(), name->trimmed().toStdU16String(),
                           QDateTime::currentDateTime().toString(QString::fromLatin1(kTimeFormat)).toStdString());
    // OfPage may give no bookmark for the page; nothing is then added.
    if (!bookmark) return;
    store->Add(*bookmark);
    if (m_pBookmarkList) m_pBookmarkList->Refill();
}

void CMainFrame::OnBookmarkList() {
    CBookmarkStore* store = Bookmarks();
    if (!store) return;
    if (!m_pBookmarkList) {
        CBookmarkListDlg::Services services;
        // resolve gives -1 when there is no source or locator. open refreshes the commands only
        // after a page was actually shown.
        services.resolve = [this](const Bookmark& bookmark) {
            CReadingSource* source = ReadingSource();
            return source && source->GetPageLocator() ? CBookmarks::Resolve(*source->GetPageLocator(), bookmark) : -1;
        };
        services.open = [this](int page) {
            CReadingSource* source = ReadingSource();
            if (source && source->ShowPage(page)) UpdateCommandUI();
        };
        services.askName = [this](const QString& current) {
            return m_AskText(QStringLiteral("名前の変更"), QStringLiteral("しおりの名前："), current);
        };
        services.askCsvPath = [this] {
            QString path = m_AskSavePath(QStringLiteral("しおりの書き出し"), QStringLiteral("CSV (*.csv)"));
            // A bare name gets the suffix, so "marks" becomes "marks.csv", while "marks.txt" is
            // kept as given.
            if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
            return path;
        };
        services.tell = [this](const QString& message) { m_pMessages->ShowMessage(message); };
        m_pBookmarkList = new CBookmarkListDlg(*store, std::move(services), this);
    } else {
        m_pBookmarkList->Refill();
    }
    m_pBookmarkList->show();
    m_pBookmarkList->raise();
    m_pBookmarkList->activateWindow();
}

void CMainFrame::OnHistoryBack() {
    if (CReadingSource* source = ReadingSource(); source && source->CanGoBack()) source->GoBack();
    // The commands are refreshed even when no step was taken, so back and forward match the
    // history at once.
    UpdateCommandUI();
}

void CMainFrame::OnHistoryForward() {
    if (CReadingSource* source = ReadingSource(); source && source->CanGoForward()) source->GoForward();
    UpdateCommandUI();
}

// Page Down at the end of a volume's last page goes on into the next volume.
void CMainFrame::OnPageTurn(int direction) {
    using Step = CReadingState::Step;
    if (direction > 0) {
        if (m_pLeftForm->CanStep(Step::kNextPage))
            RunReadingStep(Step::kNextPage);
        else if (m_pLeftForm->CanStep(Step::kNextVolume))
            RunReadingStep(Step::kNextVolume);
    } else if (m_pLeftForm->CanStep(Step::kPrevPage)) {
        RunReadingStep(Step::kPrevPage);
    }
}

void CMainFrame::OnZoomIn() { m_pBookView->ZoomIn(); }

void CMainFrame::OnZoomOut() { m_pBookView->ZoomOut(); }

void CMainFrame::OnZoomReset() { m_pBookView->SetPointSize(CBookView::kDefaultPointSize); }

void CMainFrame::OnFilePdf() {
    if (m_pBookView->IsBlank()) return;
    QString path = m_AskSavePath(QStringLiteral("PDFに出力"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // The same suffix rule as the CSV export: "page" becomes "page.pdf".
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    if (!m_pBookView->PrintToPdf(path)) m_pMessages->ShowMessage(QString::fromUtf8(kPdfFailedMessage));
}

void CMainFrame::OnPrintPreview() {
    if (!m_pBookView->IsBlank()) m_pBookView->PrintPreview();
}

void CMainFrame::OnSettings() {
    CProfile profile;
    // Uses the same "1" default as CharacterTip, so both agree when the entry was never written.
    const bool tips = profile.GetProfileString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kCharacterTipsEntry),
                                               QStringLiteral("1")) == QLatin1String("1");
    CSettingsDlg dialog(GetCitationStyle(), tips, this);
    // Nothing is written unless the dialog is accepted. The style is stored under NameOf's name so
    // that StyleOf in GetCitationStyle reads it back.
    if (dialog.exec() != QDialog::Accepted) return;
    profile.WriteProfileString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kCitationStyleEntry),
                               QString::fromLatin1(CCitation::NameOf(dialog.GetCitationStyle())));
    profile.WriteProfileFlag(kSettingsSection, kCharacterTipsEntry, dialog.GetCharacterTips());
}

// A short note on the character the mouse rests on: the glyph, its code point,
// readings and meaning.
QString CMainFrame::CharacterTip(char32_t character) {
    const QString tips = CProfile().GetProfileString(QString::fromLatin1(kSettingsSection),
                                                     QString::fromLatin1(kCharacterTipsEntry), QStringLiteral("1"));
    // The switch is re-read on each hover, so a change in the settings applies to the next tip.
    if (tips != QLatin1String("1")) return {};
    // Unlike the dock, the lookup is made without variant groups. A character missing from the
    // table gives no tip.
    const std::optional<CCharacterTable::Info> info = Characters().Lookup(character);
    if (!info) return {};
    // fromUcs4 with a length of 1 builds the glyph from the single code point, so characters
    // outside the BMP come out as a surrogate pair.
    QString tip = QStringLiteral("<span style='font-size:20pt'>%1</span> %2")
                      .arg(QString::fromUcs4(&character, 1), Utf8(CCharacterTable::CodePointName(character)));
    // The lines appear in this fixed order, and labels the character lacks are skipped by TipLine.
    for (const char* label : {"普通話", "音読み", "訓読み", "意味"}) tip += TipLine(*info, label);
    return tip;
}
