/*
 * Reads one collection's bookmarks from the settings list under its folder's entry, and writes the
 * whole list back after each change. Lines that fail to decode are appended after the decoded ones
 * on every save, so they survive but move to the end.
 */
#include "app/bookmarkstore.h"

#include <QFileInfo>
#include <QUrl>

#include "app/profile.h"

CBookmarkStore::CBookmarkStore(const QString& folder) : m_strFolder(folder), m_Entry(EntryOf(folder)) {
    for (const QString& line : CProfile().GetProfileList(QString::fromLatin1(kSection), m_Entry)) {
        if (const std::optional<Bookmark> bookmark = CBookmarks::Decode(line.toStdString()))
            m_Bookmarks.push_back(*bookmark);
        else
            m_Unreadable << line;
    }
}

QString CBookmarkStore::EntryOf(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; the path as given is then
    // escaped instead.
    return QString::fromLatin1(QUrl::toPercentEncoding(canonical.isEmpty() ? folder : canonical));
}

void CBookmarkStore::Add(const Bookmark& bookmark) {
    m_Bookmarks.push_back(bookmark);
    Save();
}

void CBookmarkStore::Remove(size_t index) {
    // An index past the end is ignored and nothing is written.
    if (index >= m_Bookmarks.size()) return;
    m_Bookmarks.erase(m_Bookmarks.begin() + std::ptrdiff_t(index));
    Save();
}

void CBookmarkStore::Rename(size_t index, const std::u16string& note) {
    if (index >= m_Bookmarks.size()) return;
    m_Bookmarks[index].note = note;
    Save();
}

void CBookmarkStore::Save() const {
    QStringList lines;
    for (const Bookmark& bookmark : m_Bookmarks) lines << QString::fromStdString(CBookmarks::Encode(bookmark));
    lines << m_Unreadable;
    CProfile().WriteProfileList(QString::fromLatin1(kSection), m_Entry, lines);
}
