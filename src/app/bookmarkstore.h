// CBookmarkStore: the bookmarks of one collection as the settings keep them,
// a list of lines (CBookmarks::Encode) under the collection's folder in the
// section "Bookmarks". A line that cannot be read is kept as it is, so no
// bookmark is ever lost by writing the list again.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "panel/model/bookmarks.h"

class CBookmarkStore {
public:
    static constexpr const char* kSection = "Bookmarks";

    // Reads the bookmarks of the collection in folder.
    explicit CBookmarkStore(const QString& folder);

    const std::vector<Bookmark>& GetBookmarks() const { return m_Bookmarks; }
    // The folder the bookmarks were read for.
    const QString& GetFolder() const { return m_strFolder; }
    // Each writes the list at once.
    void Add(const Bookmark& bookmark);
    void Remove(size_t index);
    void Rename(size_t index, const std::u16string& note);

    // The settings entry of the collection in folder: its canonical path, escaped.
    static QString EntryOf(const QString& folder);

private:
    void Save() const;

    QString m_strFolder;
    QString m_Entry;
    std::vector<Bookmark> m_Bookmarks;
    QStringList m_Unreadable;  // lines of a later or damaged form, written back as they came
};
