// CBookmarkListDlg: "しおり一覧": the bookmarks of the open collection, each
// with its book, volume, page, leaf, name and when it was added; one whose
// page the collection no longer has is shown as such. Opens, renames and
// deletes them and writes them to a CSV file. It stays open beside the window.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "app/bookmarkstore.h"

class QPushButton;
class QTreeWidget;

class CBookmarkListDlg : public QDialog {
    Q_OBJECT

public:
    enum Column { kBook, kVolume, kPage, kLeaf, kName, kAdded, kColumnCount };
    static constexpr const char* kGoneText = "見つかりません";

    struct Services {
        std::function<int(const Bookmark&)> resolve;  // the page a bookmark names now, -1 when gone
        std::function<void(int page)> open;
        // A new name for a bookmark (none: cancelled), and the file the list is written to (empty: cancelled).
        std::function<std::optional<QString>(const QString& current)> askName;
        std::function<QString()> askCsvPath;
        std::function<void(const QString& message)> tell;
    };

    CBookmarkListDlg(CBookmarkStore& store, Services services, QWidget* parent = nullptr);

    // Reads the list again (after a bookmark was added, say).
    void Refill();
    QTreeWidget* GetList() const { return m_List; }

    void OpenSelected();
    void RenameSelected();
    void DeleteSelected();
    void ExportCsv();

private:
    std::optional<size_t> SelectedIndex() const;
    void UpdateButtons();

    CBookmarkStore& m_Store;
    Services m_Services;
    std::vector<int> m_Pages;  // by row: the page found, -1 when gone
    QTreeWidget* m_List = nullptr;
    QPushButton* m_OpenButton = nullptr;
    QPushButton* m_RenameButton = nullptr;
    QPushButton* m_DeleteButton = nullptr;
};
