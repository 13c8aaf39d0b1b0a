// CLibraryCollection: one collection of the data opened: its folder, its name
// (the store's header text, else the folder's name) and its search model,
// whose index and table of contents are opened when first used. What the
// model tells (an index that cannot be opened, a damaged one) waits here
// until the library tells it on its own thread, naming the collection. One
// thread at a time may use a collection.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "index/notifier.h"
#include "index/searchscope.h"
#include "panel/model/searchmodel.h"

class CLibraryCollection {
public:
    enum class State { kUnopened, kOpen, kFailed };

    // folderName is the name in the library's list; folder the path to it.
    CLibraryCollection(std::string folderName, std::filesystem::path folder);
    CLibraryCollection(const CLibraryCollection&) = delete;
    CLibraryCollection& operator=(const CLibraryCollection&) = delete;

    const std::string& FolderName() const { return m_strFolderName; }
    const std::filesystem::path& Folder() const { return m_Folder; }
    // The name shown for it (UTF-8).
    const std::string& Name() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }
    // Its page table's header could be read, and its text (empty when it is
    // not printable UTF-8).
    bool HasHeader() const { return m_bHasHeader; }
    const std::string& HeaderText() const { return m_strHeaderText; }
    // Reads the page table's header alone; false when there is none to read.
    bool ReadHeader();
    // The folder is not there: its index and outline are never opened.
    void SetMissing();
    bool IsMissing() const { return m_bMissing; }
    // Pages of the store as its page table's size tells (0 before ReadHeader).
    uint64_t PageEstimate() const { return m_nPageEstimate; }

    // Opens the index on scope, first on first use, again when the scope
    // differs; later calls on the same scope only say how the first went.
    // False when the index could not be opened (its pages cannot be read).
    bool OpenIndex(const SearchScope& scope);
    // Closes the index and opens it on scope, also on the same one.
    bool ReopenIndex(const SearchScope& scope);
    State IndexState() const { return m_IndexState; }
    // Reads the table of contents once; false when it could not be read.
    bool LoadToc();
    bool TocLoaded() const { return m_TocState == State::kOpen; }
    State TocState() const { return m_TocState; }
    // The index is open and damaged: searches in it are told, not run.
    bool IsDamaged() const { return m_IndexState == State::kOpen && m_Model.Index().IsDamaged(); }

    CSearchModel& Model() { return m_Model; }
    const CSearchModel& Model() const { return m_Model; }

    // The messages told since the last call, oldest first.
    std::vector<std::string> TakeMessages();
    // Tells text with the others (for the library's own findings about it).
    void AddMessage(const std::string& text) { m_Messages.ShowMessage(text); }

private:
    class CQueue : public CNotifier {
    public:
        void ShowMessage(const std::string& text) override { messages.push_back(text); }
        std::vector<std::string> messages;
    };

    std::string m_strFolderName;
    std::filesystem::path m_Folder;
    std::string m_strName;
    bool m_bHasHeader = false;
    bool m_bMissing = false;
    std::string m_strHeaderText;
    uint64_t m_nPageEstimate = 0;
    CQueue m_Messages;
    CSearchModel m_Model{&m_Messages};
    State m_IndexState = State::kUnopened;
    const SearchScope* m_pIndexScope = nullptr;  // the scope the index was opened on
    State m_TocState = State::kUnopened;
};
