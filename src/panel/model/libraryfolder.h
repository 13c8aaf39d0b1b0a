// CLibraryFolder: what a data folder holds, read before anything in it is
// opened: a library (its collection folders in library order, and the lines of
// its list that were refused) or a single collection. A folder with
// "library.txt" is a library; one holding a collection's files is a single
// collection; any other folder whose subfolders hold collections is a library
// of those in name order; anything else is taken for a single collection (that
// cannot be opened).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CLibraryFolder {
public:
    struct Listing {
        bool isLibrary = false;
        std::vector<std::string> folders;   // collection folder names, in library order
        std::vector<std::string> problems;  // what the user is told, one message each
    };

    CLibraryFolder() = delete;

    static Listing Read(const std::filesystem::path& folder);
    // The folder holds a collection's page table or table of contents.
    static bool HoldsCollection(const std::filesystem::path& folder);
};
