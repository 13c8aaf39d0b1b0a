// CProfile: the user's settings of the reader window, kept per user under the
// organisation "Local AppWizard-Generated Applications" and the application
// "Quorel". Values are strings in sections, as the splitter layout needs;
// switches, numbers and lists of strings are kept in the same way.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

class CProfile {
public:
    static constexpr const char* kOrganization = "Local AppWizard-Generated Applications";
    static constexpr const char* kApplication = "Quorel";

    CProfile();

    QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const;
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    // A switch kept as "1" (on) or "0"; off when it was never written.
    bool GetProfileFlag(const char* section, const char* entry) const;
    void WriteProfileFlag(const char* section, const char* entry, bool on);
    // A list of strings (the bookmarks of a collection); empty when never written.
    QStringList GetProfileList(const QString& section, const QString& entry) const;
    void WriteProfileList(const QString& section, const QString& entry, const QStringList& values);
    // A number; defaultValue when never written or not a number.
    int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    void WriteProfileInt(const char* section, const char* entry, int value);

    // The folders opened last, the latest first, kept as the framework keeps
    // its recent files: section "Recent File List", entries "File1" to "File4".
    static constexpr int kRecentCount = 4;
    QStringList GetRecentFolders() const;
    // folder goes first; a folder already listed moves there, the oldest drops out.
    void AddRecentFolder(const QString& folder);
    void RemoveRecentFolder(const QString& folder);

private:
    void WriteRecentFolders(const QStringList& folders);

    QSettings m_Settings;
};
