/*
 * Holds one collection folder's state: its header, its index opened for a search scope, and its
 * table of contents, the last two each tracked as unopened, open or failed. ReadHeader fills the
 * header text and a page estimate from the table file's size. OpenIndex reuses the model only for
 * the same scope object and otherwise goes through ReopenIndex, while LoadToc loads at most once.
 * SetMissing marks both as failed so every later open returns false at once.
 */
#include "panel/model/librarycollection.h"

#include <algorithm>
#include <utility>

#include "base/codeconverter.h"
#include "docstore/filelist.h"
#include "docstore/storeformat.h"

namespace fs = std::filesystem;

CLibraryCollection::CLibraryCollection(std::string folderName, fs::path folder)
    : m_strFolderName(std::move(folderName)), m_Folder(std::move(folder)), m_strName(m_strFolderName) {}

bool CLibraryCollection::ReadHeader() {
    const std::optional<storeformat::StoreHeader> header = CFileList::ReadHeader(m_Folder, storeformat::kBaseName);
    if (!header) return false;
    m_bHasHeader = true;
    // Text that is no UTF-8 or holds control characters names nothing.
    std::u16string units;
    const bool printable = CCodeConverter::Utf8ToUtf16(header->text, units) &&
                           std::none_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x20 || unit == 0x7F; });
    m_strHeaderText = printable ? header->text : std::string();
    std::error_code error;
    const uint64_t size = fs::file_size(m_Folder / (std::string(storeformat::kBaseName) + storeformat::kTableExtension), error);
    const int width = header->nameWidth;
    // The estimate counts the records after the header, each nameWidth plus the tail bytes long;
    // it is left alone when the size cannot be read, the width is out of range, or the file holds
    // nothing past the header.
    if (!error && width >= storeformat::kMinNameWidth && width <= storeformat::kMaxNameWidth && size > storeformat::kRecordsOffset)
        m_nPageEstimate = (size - storeformat::kRecordsOffset) / uint64_t(width + storeformat::kRecordTailBytes);
    return true;
}

void CLibraryCollection::SetMissing() {
    m_bMissing = true;
    m_IndexState = State::kFailed;
    m_TocState = State::kFailed;
}

bool CLibraryCollection::OpenIndex(const SearchScope& scope) {
    if (m_bMissing) return false;
    // Scopes compare by address, so an equal scope at another address still reopens.
    if (m_IndexState != State::kUnopened && m_pIndexScope == &scope) return m_IndexState == State::kOpen;
    return ReopenIndex(scope);
}

bool CLibraryCollection::ReopenIndex(const SearchScope& scope) {
    if (m_bMissing) return false;
    // Only the first call opens the model; every later call, even after a failed open, switches
    // the model to the new scope instead.
    const bool opened = m_IndexState == State::kUnopened ? m_Model.Open(m_Folder, scope) : m_Model.SwitchScope(scope);
    m_pIndexScope = &scope;
    m_IndexState = opened ? State::kOpen : State::kFailed;
    return opened;
}

bool CLibraryCollection::LoadToc() {
    if (m_TocState == State::kUnopened)
        m_TocState = m_Model.Toc().LoadTableOfContents(m_Folder) ? State::kOpen : State::kFailed;
    return m_TocState == State::kOpen;
}

// The exchange leaves the list empty, so each message is handed out only once.
std::vector<std::string> CLibraryCollection::TakeMessages() { return std::exchange(m_Messages.messages, {}); }
