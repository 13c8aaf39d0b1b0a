/*
 * Drives one run of the program. Run calls InitInstance, which parses the arguments, checks the
 * private temporary folder, sets the look, then builds and shows the main frame. Run then enters
 * Qt's event loop, and ExitInstance destroys the frame before launching the companion program. A
 * failure in InitInstance returns its exit status without ever entering the loop. A command-line
 * option can end the run right after the first paint, for timing start-up.
 */
#include "app/book.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include "app/mainfrm.h"
#include "app/splash.h"

namespace {

// QTemporaryDir replaces the trailing XXXXXX with random characters, so parallel runs get distinct
// folders.
constexpr const char* kTempTemplate = "quorel-XXXXXX";

// The window's look: the Fusion style, a Japanese face with the Hanazono faces
// for the characters of CJK Extension B and beyond, and Qt's own dialogs (file,
// page setup, print preview) in Japanese from Debian's qt6-translations-l10n.
void ApplyLook() {
    // If the style cannot be created, the platform's default style stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QFont font = QApplication::font();
    // Later families are fallbacks, tried for characters the first face lacks, ending with the
    // application's original family.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"), font.family()});
    QApplication::setFont(font);
    CBookApp::LoadJapaneseTranslations();
}

// Ends the run on the first turn of the event loop after the watched
// window has been painted, for timing the start-up.
class CQuitWhenPainted : public QObject {
public:
    // Parented to the window, the filter is deleted together with it, and it needs no owner of its
    // own.
    explicit CQuitWhenPainted(QObject* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Whichever of the two events comes first ends the watch; removing the filter keeps later
        // paints from queueing more quits.
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) {
            watched->removeEventFilter(this);
            // The zero-delay timer defers the quit to the next turn of the loop, so the paint in
            // progress completes first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        // Returns false so the watched event is still delivered and the window really paints.
        return false;
    }
};

}  // namespace

CBookApp::CBookApp() : m_TempFolder(QDir(QDir::tempPath()).filePath(QString::fromLatin1(kTempTemplate))) {}

CBookApp::~CBookApp() = default;

QString CBookApp::ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// The static pointer makes every call after a successful one return true without loading again. A
// failed attempt leaves it null, so the next call tries again.
bool CBookApp::LoadJapaneseTranslations() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* loaded = new QTranslator(qApp);
    // QTranslator::load tries qtbase_ja_JP.qm, then qtbase_ja.qm and so on, in Qt's translations
    // folder. The translator is parented to qApp and dies with it.
    if (!loaded->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

bool CBookApp::StartCompanion(const QString& folder) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    const QString companion = QDir(folder).filePath(QString::fromLatin1(kCompanionName) + suffix);
    // A missing file is not executable, so it returns false without starting anything. The
    // companion runs detached, with the folder as its working directory.
    return QFileInfo(companion).isExecutable() && QProcess::startDetached(companion, {}, folder);
}

int CBookApp::Run() {
    // On failure the event loop is never entered, and the status set by InitInstance is returned.
    if (!InitInstance()) return m_nExitCode;
    m_nExitCode = QApplication::exec();
    ExitInstance();
    return m_nExitCode;
}

bool CBookApp::InitInstance() {
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own path, which the parser does not expect.
    arguments.removeFirst();
    if (!m_CommandLine.Parse(arguments)) {
        std::fprintf(stderr, "quorel: %s\n%s\n", qPrintable(m_CommandLine.GetError()), CCommandLine::kUsage);
        m_nExitCode = kExitUsage;
        return false;
    }
    // The temporary folder was created in the constructor; an invalid one means it could not be
    // made.
    if (!m_TempFolder.isValid()) {
        std::fprintf(stderr, "quorel: cannot create a folder in %s\n", qPrintable(QDir::tempPath()));
        m_nExitCode = kExitNoTempFolder;
        return false;
    }
    // Set before the frame is built, since the frame shows the splash when it starts.
    CSplashWnd::EnableSplashScreen(m_CommandLine.ShowSplash());
    ApplyLook();

    CFrameOptions options;
    options.programFolder = ProgramFolder();
    // An empty data folder option falls back to the executable's folder.
    options.dataFolder = m_CommandLine.GetDataFolder().isEmpty() ? ProgramFolder() : m_CommandLine.GetDataFolder();
    options.tempFolder = m_TempFolder.path();
    options.documentName = m_CommandLine.GetFileName();
    m_pMainFrame = std::make_unique<CMainFrame>(options, &m_Messages);
    // The message sink exists before the frame, which receives it, so its parent can only be set
    // once the frame is made.
    m_Messages.SetParent(m_pMainFrame.get());
    // Without a window manager nothing maximizes the window; give it the screen first.
    if (const QScreen* screen = m_pMainFrame->screen()) m_pMainFrame->setGeometry(screen->availableGeometry());
    // Installed before the window is shown, so that its very first paint is caught.
    if (m_CommandLine.ExitWhenShown()) new CQuitWhenPainted(m_pMainFrame.get());
    m_pMainFrame->showMaximized();
    return true;
}

void CBookApp::ExitInstance() {
    // The frame is destroyed before the companion starts.
    m_pMainFrame.reset();
    StartCompanion(ProgramFolder());
}
