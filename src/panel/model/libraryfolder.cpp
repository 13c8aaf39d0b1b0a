/*
 * Decides what a data folder holds before anything in it is opened. Read looks for the library
 * list file first: if it exists, the folder is a library, and the list's text is decoded into
 * folder names and refused-line messages; a list that cannot be read, or is too large, gives a
 * library with no folders and one problem. Without a list, a folder that holds a collection's
 * files is a single collection. Otherwise, its subfolders that hold collections make a library in
 * NameBefore order, and if there are none the listing is not a library.
 */
#include "panel/model/libraryfolder.h"

#include <algorithm>

#include "base/datafileerror.h"
#include "base/readonlyfile.h"
#include "docstore/libraryformat.h"
#include "docstore/storeformat.h"
#include "docstore/tocformat.h"

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a permission or I/O error count as "not there" instead of
// throwing.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The subfolders of folder that hold a collection, in name order.
std::vector<std::string> CollectionSubfolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // Iteration stops at the first error, whether in opening the folder or in advancing; names
    // gathered before it are kept.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // Hidden (dot) names are skipped, and an error while reading the entry's status counts as
        // not a directory.
        if (name.starts_with('.') || !it->is_directory(statusError)) continue;
        if (!libraryformat::CheckFolderName(name) && CLibraryFolder::HoldsCollection(it->path())) names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return libraryformat::NameBefore(a, b); });
    return names;
}

}  // namespace

bool CLibraryFolder::HoldsCollection(const fs::path& folder) {
    return Exists(folder / (std::string(storeformat::kBaseName) + storeformat::kTableExtension)) ||
           Exists(folder / tocformat::kFileName);
}

CLibraryFolder::Listing CLibraryFolder::Read(const fs::path& folder) {
    Listing listing;
    const fs::path listPath = folder / libraryformat::kListFileName;
    if (Exists(listPath)) {
        listing.isLibrary = true;
        std::string text;
        try {
            CReadOnlyFile file;
            if (!file.Open(listPath)) throw CDataFileError(listPath.string());
            // The size is checked before the buffer is allocated; the limit is shown in MB by
            // shifting right 20 bits. The listing stays a library with no folders.
            if (file.Size() > libraryformat::kMaxListBytes) {
                listing.problems.push_back(std::string(libraryformat::kListFileName) + " が大きすぎます（" +
                                           std::to_string(libraryformat::kMaxListBytes >> 20) + " MB まで）。");
                return listing;
            }
            text.resize(size_t(file.Size()));
            // ReadSome may return fewer bytes than asked; the text shrinks to what was actually
            // read.
            text.resize(file.ReadSome(0, text.data(), text.size()));
        } catch (const CDataFileError&) {
            listing.problems.push_back(std::string(libraryformat::kListFileName) + " を読めませんでした。");
            return listing;
        }
        libraryformat::Listing list = libraryformat::DecodeList(text);
        listing.folders = std::move(list.names);
        listing.problems = std::move(list.problems);
        return listing;
    }
    // A folder that itself holds a collection stays single even when its subfolders also hold
    // collections.
    if (HoldsCollection(folder)) return listing;
    listing.folders = CollectionSubfolders(folder);
    // With no collection subfolders, isLibrary stays false and the caller opens the folder as a
    // single collection.
    listing.isLibrary = !listing.folders.empty();
    return listing;
}
