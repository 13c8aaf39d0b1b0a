// CBookView: the reader, the right-hand pane of the main window. A text
// browser that shows the pages the search panel writes and adds the program's
// copy policy: copying goes through its own right-click menu and keeps at most
// 300 full-width characters, and Ctrl pressed and let go alone inside it
// reminds the user of that (Ctrl with a key or the wheel does what that
// shortcut does). It also selects all, prints, sets up the page, prints to
// PDF, shows the title of a character (a numbered character's code) as its
// tooltip and, where the frame asks, what a character is; it zooms its font
// and turns the page from the keyboard at the end of the view. It reads only
// the pages of its private page folder and the program's own pictures, and
// follows links only inside that folder (web links go to the desktop's browser).
#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QUrl>

#include <QTextBrowser>

#include "panel/messagesink.h"
#include "panel/readerpane.h"

class QAction;
class QMenu;
class QPrinter;

class CBookView : public QTextBrowser, public CReaderPane {
    Q_OBJECT

public:
    static constexpr const char* kBlankLocation = "about:blank";
    // Width (CTextWidth) the limited copy keeps: 300 full-width characters.
    static constexpr int kCopyWidthLimit = 600;
    static constexpr const char* kCtrlMessage = "マウスの右ボタンでコピーして下さい。";
    // The pages' font size in points, and the sizes zoom keeps to.
    static constexpr int kDefaultPointSize = 13;
    static constexpr int kMinPointSize = 8;
    static constexpr int kMaxPointSize = 40;

    // messages shows the Ctrl reminder; it must outlive the view.
    explicit CBookView(CMessageSink* messages, QWidget* parent = nullptr);
    ~CBookView() override;

    // The folder whose pages the view shows and whose page files links may
    // open; nothing outside it is read. Set before the first page.
    void SetPageFolder(const QString& folder);
    // Opens an http or https link; the desktop's browser unless replaced.
    void SetExternalOpener(std::function<void(const QUrl&)> open) { m_OpenExternal = std::move(open); }

    void Navigate2(const QString& address) override;
    void ShowHitPage(const QString& address, int textCell) override;
    QString GetLocationURL() const override;
    bool IsBlank() const { return m_bBlank; }

    // Copies the selection; when it is wider than kCopyWidthLimit the clipboard
    // keeps only its plain text, cut to the limit. No selection: nothing happens.
    void LimitedCopy();
    // The whole selection, every format, no limit (the copy key while the reader is active).
    void CopyAll() { copy(); }
    bool CanCopyAll() const { return m_bCopyAvailable; }

    // Prints the page to the default printer at once; tells the user when there is none.
    void PrintNow();
    // Prints through the print dialog.
    void PrintWithDialog();
    void PageSetup();
    void PrintPreview();

    // The page files and pictures the view may read: only those of its page
    // folder and the program's resources; anything else is an empty page or
    // a blank picture, never read.
    QVariant loadResource(int type, const QUrl& name) override;

    // Writes the page shown to a PDF file at path; false when it cannot be written.
    bool PrintToPdf(const QString& path);

    // The right-click menu; visible while it is open.
    QMenu* GetContextMenu() const { return m_pContextMenu; }
    // Adds an item to the right-click menu, after those of the copy policy.
    void AddContextAction(QAction* action);

    // The text of the selection as a citation quotes it: only the page's text
    // cell, an annotation set off by 〔 and 〕, the edition's line breaks
    // inside a paragraph dropped, paragraphs on lines of their own; cut to
    // kCopyWidthLimit (cut set when it was). Empty without a selection.
    QString SelectionForCitation(bool* cut = nullptr) const;

    // The pages' font size in points; a zoom is kept between kMinPointSize and
    // kMaxPointSize and reported by ZoomChanged.
    int GetPointSize() const { return m_nPointSize; }
    void SetPointSize(int points);
    void ZoomIn() { SetPointSize(m_nPointSize + 1); }
    void ZoomOut() { SetPointSize(m_nPointSize - 1); }

    // The character of the page under pos in the viewport (exactly over it); 0 for none.
    char32_t CharacterAt(const QPoint& pos) const;
    // The character the reader points at: the selection's first, else the one
    // after the cursor (the one clicked); 0 for none.
    char32_t CurrentCharacter() const;
    // What the tooltip of a character tells when the mouse rests on it (empty:
    // none); unset, a character has no tooltip of its own.
    void SetCharacterTip(std::function<QString(char32_t)> tip) { m_CharacterTip = std::move(tip); }

    // The title the page gives the character at pos in the viewport (the
    // number of a character without a code point, shown as its tooltip);
    // empty where there is none.
    QString TitleAt(const QPoint& pos) const;

signals:
    // The location changed: a page or anchor was shown.
    void LocationChanged();
    // Page Down at the end of the view (+1) or Page Up at its start (-1): the
    // reader asks for the next or previous page. A previous page then shows at its end.
    void PageTurnRequested(int direction);
    void ZoomChanged(int points);
    // The character the reader points at changed (CurrentCharacter).
    void CharacterChanged(char32_t character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void Show(const QString& address, bool reread);
    void OpenContextMenu(const QPoint& globalPos);
    void FollowLink(const QUrl& url);
    // The canonical path of url when it is a file of the page folder; else empty.
    QString PageFolderFile(const QUrl& url) const;
    QVariant LoadPage(const QString& path);
    void KeepMinimumHeight();
    QPrinter& Printer();
    // Tracks Ctrl pressed and let go alone; true when the event is consumed.
    bool WatchControlKey(QEvent* event);
    bool TurnPage(const QKeyEvent* key);
    void ReportCharacter();

    CMessageSink* m_pMessages;
    QMenu* m_pContextMenu = nullptr;
    std::unique_ptr<QPrinter> m_pPrinter;  // made on first use; keeps the page setup
    bool m_bBlank = true;                  // "about:blank": nothing shown yet
    bool m_bCopyAvailable = false;         // there is a selection to copy
    QString m_strPageFolder;               // canonical; empty: no page is read
    QHash<QString, int> m_HitPages;        // hit page files (canonical) and their text cells
    QUrl m_SourceUrl;                      // the page being shown, for its relative names
    int m_nMinimumHeight = 0;              // of the page's table, as its file asks
    std::function<void(const QUrl&)> m_OpenExternal;
    std::function<QString(char32_t)> m_CharacterTip;
    int m_nPointSize = kDefaultPointSize;
    bool m_bControlAlone = false;          // Ctrl is down and nothing else came yet
    bool m_bShowAtEnd = false;             // the next page shown opens at its end
    char32_t m_LastCharacter = 0;          // reported by CharacterChanged
};
