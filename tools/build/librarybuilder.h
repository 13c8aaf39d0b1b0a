// CLibraryBuilder: builds a library (a folder of collections and the list
// "library.txt") from a source root whose collection sources are the folders
// holding "collection.txt", found at any depth below it. Each collection is
// built into OUTPUT/NAME, NAME being its source folder's name, with the
// options of a single build. Only the collections whose source changed since
// the last build are built again: the library keeps, in the hidden file
// ".library-build" at its top (outside every collection folder), a
// fingerprint of each collection's source files and build options. Every
// changed collection is written in full before any is moved into place, so a
// fault leaves the library as it was (CBuildError).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "build/collectionbuilder.h"

struct LibraryBuildSummary {
    size_t collections = 0;  // listed in library.txt
    size_t built = 0;        // built again because their source changed
};

class CLibraryBuilder {
public:
    static constexpr const char* kStateFileName = ".library-build";

    // options.source is the source root, options.output the library folder;
    // its other fields apply to every collection.
    explicit CLibraryBuilder(BuildOptions options);

    LibraryBuildSummary Run();

    // A collection source found below the root.
    struct Source {
        std::string name;  // the folder's own name: the collection's folder in the library
        std::filesystem::path path;
    };
    // The collection sources below root in name order. Raises CBuildError when
    // there are none, when two share a name, or when root is a collection source.
    static std::vector<Source> FindSources(const std::filesystem::path& root);
    // A fingerprint of what a build of source with options reads: every file
    // below it (names and contents, hidden entries left out), the variant
    // table named by the options, the page budget and the pair-index switch.
    static std::string Fingerprint(const std::filesystem::path& source, const BuildOptions& options);

private:
    BuildOptions m_options;
};
