/*
 * Wraps a QSettings store opened per user under the organisation and application names given in
 * the header. Each value is keyed as "section/entry". Strings and lists are written with setValue
 * and synced at once, while flags ("1"/"0") and numbers (decimal text) go through the string
 * calls. The recent folders live in four numbered entries: every change reads the list, edits it
 * and rewrites all four slots, removing unused ones.
 */
#include "app/profile.h"

CProfile::CProfile() : m_Settings(QString::fromUtf8(kOrganization), QString::fromUtf8(kApplication)) {}

QString CProfile::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const {
    return m_Settings.value(section + QLatin1Char('/') + entry, defaultValue).toString();
}

bool CProfile::GetProfileFlag(const char* section, const char* entry) const {
    // Only the exact text "1" counts as on; "true" or "2" read as off.
    return GetProfileString(QString::fromLatin1(section), QString::fromLatin1(entry), QStringLiteral("0")) ==
           QLatin1String("1");
}

void CProfile::WriteProfileFlag(const char* section, const char* entry, bool on) {
    WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(entry), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void CProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    m_Settings.setValue(section + QLatin1Char('/') + entry, value);
    // sync pushes the value to permanent storage before the call returns, rather than at some
    // later point.
    m_Settings.sync();
}

QStringList CProfile::GetProfileList(const QString& section, const QString& entry) const {
    return m_Settings.value(section + QLatin1Char('/') + entry).toStringList();
}

void CProfile::WriteProfileList(const QString& section, const QString& entry, const QStringList& values) {
    m_Settings.setValue(section + QLatin1Char('/') + entry, values);
    m_Settings.sync();
}

int CProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    bool ok = false;
    // A missing entry reads as an empty string, on which toInt fails, so defaultValue is returned;
    // text such as "12x" fails the same way.
    const int value = GetProfileString(QString::fromLatin1(section), QString::fromLatin1(entry), QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

void CProfile::WriteProfileInt(const char* section, const char* entry, int value) {
    WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(entry), QString::number(value));
}
namespace {

const QString kRecentSection = QStringLiteral("Recent File List");

// Entries count from 1: index 0 gives "File1", index 3 gives "File4".
QString RecentEntry(int i) { return QStringLiteral("File%1").arg(i + 1); }

}  // namespace

QStringList CProfile::GetRecentFolders() const {
    QStringList folders;
    for (int i = 0; i < kRecentCount; ++i) {
        const QString folder = GetProfileString(kRecentSection, RecentEntry(i), QString());
        // Empty slots and repeated folders are dropped, so a store with gaps still yields a
        // compact list without duplicates.
        if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
    }
    return folders;
}

void CProfile::AddRecentFolder(const QString& folder) {
    QStringList folders = GetRecentFolders();
    folders.removeAll(folder);
    // Example: from [A,B,C,D], adding C gives [C,A,B,D]. Adding E gives [E,A,B,C,D], and
    // WriteRecentFolders keeps only its first four.
    folders.prepend(folder);
    WriteRecentFolders(folders);
}

void CProfile::RemoveRecentFolder(const QString& folder) {
    QStringList folders = GetRecentFolders();
    folders.removeAll(folder);
    WriteRecentFolders(folders);
}

void CProfile::WriteRecentFolders(const QStringList& folders) {
    for (int i = 0; i < kRecentCount; ++i) {
        const QString key = kRecentSection + QLatin1Char('/') + RecentEntry(i);
        // Slots past the end of the list are removed, so a shortened list leaves no stale entries
        // behind.
        if (i < folders.size())
            m_Settings.setValue(key, folders[i]);
        else
            m_Settings.remove(key);
    }
    m_Settings.sync();
}
