#include "app/bookview.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "app/commandids.h"
#include "app/shownpage.h"
#include "app/textwidth.h"

namespace {

constexpr const char* kCopyMenuText = "コピー(300字以内に制限しています。)";
constexpr const char* kSelectAllMenuText = "すべて選択。";
constexpr const char* kNoPrinterMessage = "プリンターが見つかりません。";
// The pages' own font: a serif face for the classical text (the Hanazono faces
// for the characters of CJK Extension B and beyond that Noto lacks), and room
// around it.
constexpr int kPageMargin = 14;
// An annotation's font: <font size=-1>, a step below the text, marked hits in it too.
constexpr int kAnnotationSizeAdjustment = -1;
constexpr char16_t kNoteOpen = u'〔';
constexpr char16_t kNoteClose = u'〕';

// Splits "path#name" into the file's URL with its fragment. A "#" followed by
// a "/" belongs to the path.
QUrl LocalAddressUrl(const QString& address) {
    const qsizetype hash = address.lastIndexOf(QLatin1Char('#'));
    const bool hasFragment = hash >= 0 && address.indexOf(QLatin1Char('/'), hash) < 0;
    QUrl url = QUrl::fromLocalFile(hasFragment ? address.left(hash) : address);
    if (hasFragment) url.setFragment(address.mid(hash + 1));
    return url;
}

bool IsWebLink(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// What a refused picture shows: one transparent pixel.
QImage BlankPicture() {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

bool IsRightButtonEvent(const QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

// Characters of the text only: not the document's own marks (the frame marks
// U+FDD0 and U+FDD1 of a table, an object's placeholder), spaces or controls.
bool IsTextCharacter(char32_t character) {
    if (character == 0 || QChar::isNonCharacter(character) || QChar::isSpace(character)) return false;
    const QChar::Category category = QChar::category(character);
    return category != QChar::Other_Control && category != QChar::Other_Format && category != QChar::Other_Surrogate &&
           category != QChar::Other_NotAssigned && character != QChar::ObjectReplacementCharacter;
}

}  // namespace

CBookView::CBookView(CMessageSink* messages, QWidget* parent) : QTextBrowser(parent), m_pMessages(messages) {
    setObjectName(QStringLiteral("bookView"));
    setOpenLinks(false);
    // Tab never enters the reader; a click or F6 makes it the active pane.
    setFocusPolicy(Qt::ClickFocus);
    document()->setUndoRedoEnabled(false);
    m_OpenExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    QFont font = this->font();
    font.setFamilies({QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("HanaMinA"),
                      QStringLiteral("HanaMinB"), QStringLiteral("serif")});
    font.setPointSize(m_nPointSize);
    setFont(font);
    document()->setDocumentMargin(kPageMargin);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QObject* watched : {static_cast<QObject*>(this), static_cast<QObject*>(viewport()),
                             static_cast<QObject*>(horizontalScrollBar()), static_cast<QObject*>(verticalScrollBar())})
        watched->installEventFilter(this);

    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(QStringLiteral("readerMenu"));
    m_pContextMenu->addAction(QString::fromUtf8(kCopyMenuText), this, &CBookView::LimitedCopy)
        ->setObjectName(QStringLiteral("command%1").arg(ID_RCLICK_COPY));
    m_pContextMenu->addAction(QString::fromUtf8(kSelectAllMenuText), this, &QTextBrowser::selectAll)
        ->setObjectName(QStringLiteral("command%1").arg(ID_RCLICK_SELECT_ALL));

    connect(this, &QTextBrowser::copyAvailable, this, [this](bool available) { m_bCopyAvailable = available; });
    connect(this, &QTextBrowser::anchorClicked, this, &CBookView::FollowLink);
    // The reader points at a character by selecting it or clicking it, not by a page shown.
    connect(this, &QTextBrowser::selectionChanged, this, [this] {
        if (textCursor().hasSelection()) ReportCharacter();
    });
}

CBookView::~CBookView() = default;

void CBookView::SetPageFolder(const QString& folder) {
    m_strPageFolder = QFileInfo(folder).canonicalFilePath();
}

void CBookView::Navigate2(const QString& address) { Show(address, false); }

void CBookView::ShowHitPage(const QString& address, int textCell) {
    const QString path = QFileInfo(LocalAddressUrl(address).toLocalFile()).canonicalFilePath();
    if (!path.isEmpty()) m_HitPages.insert(path, textCell);
    Show(address, true);
}

// reread: the file was rewritten, so it is read again even while it is shown.
void CBookView::Show(const QString& address, bool reread) {
    if (address == QLatin1String(kBlankLocation) || address.isEmpty()) {
        setSource(QUrl());
        clear();
        m_bBlank = true;
    } else {
        const QUrl url = LocalAddressUrl(address);
        const bool sameFile = !m_bBlank && source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
        setSource(url);
        // The same file shown without an anchor, or as a new hit page, was rewritten: read it again.
        if (sameFile && (reread || !url.hasFragment())) {
            reload();
            if (url.hasFragment()) scrollToAnchor(url.fragment());
        }
        m_bBlank = false;
        if (m_bShowAtEnd) {
            document()->documentLayout()->documentSize();  // the scroll range follows the laid-out page
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        }
    }
    clearHistory();
    emit LocationChanged();
}

void CBookView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    m_SourceUrl = name.isRelative() ? source().resolved(name) : name;
    QTextBrowser::doSetSource(name, type);
    KeepMinimumHeight();
}

// A short page keeps the height its file asks for; a long one grows past it.
// The last row takes the missing height, so that its cells (the margin's
// background among them) reach the table's foot.
void CBookView::KeepMinimumHeight() {
    if (m_nMinimumHeight <= 0) return;
    for (QTextFrame* frame : document()->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || table->rows() == 0) continue;
        // The rows settle as the padding grows; a few rounds bring the table
        // to its height.
        for (int round = 0; round < 4; ++round) {
            document()->size();  // lays the page out
            const qreal missing = m_nMinimumHeight - document()->documentLayout()->frameBoundingRect(table).height();
            if (missing <= 0.5) break;
            // The browser takes a changed document for one to read again at
            // the next anchor; this is still the file's page.
            const QSignalBlocker quiet(document());
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(table->rows() - 1, column);
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                format.setBottomPadding(format.bottomPadding() + missing);
                cell.setFormat(format);
            }
        }
        viewport()->update();
    }
}

QString CBookView::PageFolderFile(const QUrl& url) const {
    if (m_strPageFolder.isEmpty() || !url.isLocalFile()) return {};
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty() || !path.startsWith(m_strPageFolder + QLatin1Char('/'))) return {};
    return path;
}

QVariant CBookView::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? m_SourceUrl.resolved(name) : name;
    const bool own = url.scheme() == QLatin1String("qrc");
    const QString path = own ? QLatin1Char(':') + url.path() : PageFolderFile(url);
    if (type == QTextDocument::ImageResource) {
        QImage picture;
        if (!path.isEmpty()) picture.load(path);
        return picture.isNull() ? BlankPicture() : picture;
    }
    if (type == QTextDocument::HtmlResource) {
        if (!path.isEmpty()) return LoadPage(path);
        m_nMinimumHeight = 0;
    }
    return QStringLiteral("");  // not null: the document would read the file itself
}

QVariant CBookView::LoadPage(const QString& path) {
    QFile file(path);
    const QString html = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const auto hit = m_HitPages.constFind(path);
    const double scale = double(m_nPointSize) / kDefaultPointSize;
    const CShownPage page =
        hit == m_HitPages.cend() ? CShownPage::FromPage(html, scale) : CShownPage::FromHitPage(html, *hit, scale);
    m_nMinimumHeight = page.MinimumHeight();
    return page.Html().isNull() ? QStringLiteral("") : page.Html();
}

QString CBookView::GetLocationURL() const {
    return m_bBlank ? QString::fromLatin1(kBlankLocation) : source().toString();
}

// An anchor of the page or another page of the page folder is shown; a web
// link opens in the browser; every other link is ignored.
void CBookView::FollowLink(const QUrl& url) {
    const QUrl target = m_SourceUrl.resolved(url);
    if (IsWebLink(target)) {
        if (m_OpenExternal) m_OpenExternal(target);
        return;
    }
    const QString path = PageFolderFile(target);
    if (path.isEmpty()) return;
    Navigate2(path + (target.hasFragment() ? QLatin1Char('#') + target.fragment() : QString()));
}

void CBookView::LimitedCopy() {
    if (!textCursor().hasSelection()) return;
    copy();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    if (text.isEmpty()) return;
    const QString kept = CTextWidth::Cut(text, kCopyWidthLimit);
    if (kept.size() < text.size()) clipboard->setText(kept);  // drops every other format
}

bool CBookView::eventFilter(QObject* watched, QEvent* event) {
    if (WatchControlKey(event)) return true;
    if (IsRightButtonEvent(event)) {
        if (!m_bBlank) OpenContextMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::ContextMenu) return true;  // never the browser's own menu
    if (event->type() == QEvent::ToolTip && watched == viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip = TitleAt(help->pos());
        if (tip.isEmpty() && m_CharacterTip)
            if (const char32_t character = CharacterAt(help->pos())) tip = m_CharacterTip(character);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    if (event->type() == QEvent::Wheel && watched == viewport()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0) ZoomIn();
            if (delta < 0) ZoomOut();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && TurnPage(static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::MouseButtonRelease && watched == viewport() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const bool handled = QTextBrowser::eventFilter(watched, event);
        QTimer::singleShot(0, this, &CBookView::ReportCharacter);  // after the click has moved the cursor
        return handled;
    }
    return QTextBrowser::eventFilter(watched, event);
}

// The reminder comes when Ctrl is let go with nothing pressed, scrolled or
// clicked meanwhile, so that Ctrl+C, Ctrl+P, Ctrl+wheel and the frame's other
// Ctrl shortcuts reach their commands.
bool CBookView::WatchControlKey(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control)
            m_bControlAlone = false;
        else if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
            m_bControlAlone = true;
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control || key->isAutoRepeat() || !m_bControlAlone) return false;
        m_bControlAlone = false;
        if (m_pMessages) m_pMessages->ShowMessage(QString::fromUtf8(kCtrlMessage));
        return true;
    }
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        m_bControlAlone = false;
        return false;
    default:
        return false;
    }
}

// Page Down at the end of the view and Page Up at its start turn the page.
bool CBookView::TurnPage(const QKeyEvent* key) {
    if (m_bBlank || key->modifiers() != Qt::NoModifier) return false;
    const QScrollBar* bar = verticalScrollBar();
    if (key->key() == Qt::Key_PageDown && bar->value() >= bar->maximum()) {
        emit PageTurnRequested(1);
        return true;
    }
    if (key->key() == Qt::Key_PageUp && bar->value() <= bar->minimum()) {
        m_bShowAtEnd = true;
        emit PageTurnRequested(-1);
        m_bShowAtEnd = false;
        return true;
    }
    return false;
}

void CBookView::SetPointSize(int points) {
    points = std::clamp(points, kMinPointSize, kMaxPointSize);
    if (points == m_nPointSize) return;
    const QScrollBar* bar = verticalScrollBar();
    const double at = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
    m_nPointSize = points;
    QFont font = this->font();
    font.setPointSize(points);
    setFont(font);
    if (!m_bBlank) {
        reload();  // the page's widths follow the font
        document()->documentLayout()->documentSize();
        if (source().hasFragment())
            scrollToAnchor(source().fragment());
        else
            verticalScrollBar()->setValue(int(at * verticalScrollBar()->maximum()));
    }
    emit ZoomChanged(points);
}

char32_t CBookView::CharacterAt(const QPoint& pos) const {
    const QPointF point = pos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int hit = layout->hitTest(point, Qt::ExactHit);
    if (hit < 0) return 0;
    const QTextBlock block = document()->findBlock(hit);
    const QTextLayout* lines = block.layout();
    if (!block.isValid() || !lines) return 0;
    const QPointF local = point - layout->blockBoundingRect(block).topLeft();
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        if (!line.rect().contains(local)) continue;
        const int at = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        const QString text = block.text();
        if (at < 0 || at >= text.size()) return 0;
        // The glyph must stand under the point, not merely nearest to it.
        const qreal left = line.cursorToX(at);
        if (local.x() < std::min(left, line.cursorToX(at + 1)) - 1 || local.x() > std::max(left, line.cursorToX(at + 1)) + 1)
            return 0;
        const char16_t unit = text[at].unicode();
        char32_t character = unit;
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size())
            character = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
        else if (QChar::isLowSurrogate(unit) && at > 0)
            character = QChar::surrogateToUcs4(text[at - 1].unicode(), unit);
        return IsTextCharacter(character) ? character : 0;
    }
    return 0;
}

char32_t CBookView::CurrentCharacter() const {
    const QTextCursor cursor = textCursor();
    const int at = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    const QChar first = document()->characterAt(at);
    char32_t character = first.unicode();
    if (first.isHighSurrogate()) {
        const QChar second = document()->characterAt(at + 1);
        character = second.isLowSurrogate() ? QChar::surrogateToUcs4(first, second) : 0;
    } else if (first.isLowSurrogate()) {
        character = 0;
    }
    return IsTextCharacter(character) ? character : 0;
}

void CBookView::ReportCharacter() {
    const char32_t character = CurrentCharacter();
    if (character == 0 || character == m_LastCharacter) return;
    m_LastCharacter = character;
    emit CharacterChanged(character);
}

void CBookView::AddContextAction(QAction* action) { m_pContextMenu->addAction(action); }

// The text cell is the widest column of the page's table; a page without one is all text.
QString CBookView::SelectionForCitation(bool* cut) const {
    if (cut) *cut = false;
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection()) return {};
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    bool inNote = false;
    bool firstBlock = true;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextCursor at(block);
        if (const QTextTable* table = at.currentTable()) {
            const QList<QTextLength> widths = table->format().columnWidthConstraints();
            int textColumn = -1;
            qreal widest = -1;
            for (int column = 0; column < widths.size(); ++column)
                if (widths[column].rawValue() > widest) {
                    widest = widths[column].rawValue();
                    textColumn = column;
                }
            if (textColumn >= 0 && widths.size() > 1 && table->cellAt(at).column() != textColumn) continue;
        }
        QString paragraph;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const int from = std::max(start, piece.position());
            const int to = std::min(end, piece.position() + piece.length());
            if (from >= to) continue;
            const bool note =
                piece.charFormat().property(QTextFormat::FontSizeAdjustment).toInt() == kAnnotationSizeAdjustment;
            if (note != inNote) paragraph += note ? kNoteOpen : kNoteClose;
            inNote = note;
            QString piece16 = piece.text().mid(from - piece.position(), to - from);
            piece16.remove(QChar::LineSeparator);  // the edition's line ends
            paragraph += piece16;
        }
        if (inNote) {
            paragraph += kNoteClose;
            inNote = false;
        }
        if (paragraph.isEmpty()) continue;
        if (!firstBlock) text += QLatin1Char('\n');
        text += paragraph;
        firstBlock = false;
    }
    const QString kept = CTextWidth::Cut(text, kCopyWidthLimit);
    if (cut) *cut = kept.size() < text.size();
    return kept;
}

bool CBookView::PrintToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    print(&printer);
    return QFileInfo(path).size() > 0;
}

QString CBookView::TitleAt(const QPoint& pos) const {
    const QPoint documentPos = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return document()->documentLayout()->formatAt(documentPos).toCharFormat().toolTip();
}

void CBookView::OpenContextMenu(const QPoint& globalPos) {
    if (m_pContextMenu->isVisible()) return;
    m_pContextMenu->popup(globalPos);
}

QPrinter& CBookView::Printer() {
    if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CBookView::PrintNow() {
    if (QPrinterInfo::defaultPrinter().isNull()) {
        if (m_pMessages) m_pMessages->ShowMessage(QString::fromUtf8(kNoPrinterMessage));
        return;
    }
    QPrinter& printer = Printer();
    printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    print(&printer);
}

void CBookView::PrintWithDialog() {
    QPrintDialog dialog(&Printer(), this);
    if (dialog.exec() == QDialog::Accepted) print(&Printer());
}

void CBookView::PageSetup() {
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CBookView::PrintPreview() {
    QPrintPreviewDialog dialog(&Printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { print(printer); });
    dialog.exec();
}
