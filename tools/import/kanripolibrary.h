// CKanripoLibrary: fetches the Kanseki Repository texts a catalogue
// selection names and writes them as the collection sources of a library.
// It keeps, in its work folder, a bare copy of each text's repository
// (repos/ID.git, fetched from the source and brought up to date on each
// run) and the sources (source/NAME, one per collection of the split).
// A source is imported again only when its texts, their branches' commits,
// its header, the variant table or the importer changed; a text that cannot
// be fetched is named and skipped, and the others are imported.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/editionselection.h"
#include "import/kanripolibraryplan.h"
#include "import/titlevariants.h"

class CGitRepository;

struct KanripoLibraryOptions {
    // Where the repositories are: a URL ("https://github.com/kanripo/") or a
    // folder; a text's is ID.git below it, the catalogue's KR-Catalog.git.
    std::string source = "https://github.com/kanripo/";
    std::vector<std::string> selection;             // codes, checked (CKanripoCatalog::ParseSelection)
    std::optional<EditionSelection> editions;       // none: every edition branch, else master
    std::filesystem::path work;                     // the work folder, made if missing
    size_t maxRecords = 9999;                       // records of one collection
    const CTitleVariants* variants = nullptr;       // lets a Readme write a title with variants
    std::optional<std::filesystem::path> variantsFile;  // the table's file, whose change imports again
    std::function<void(const std::string&)> progress;  // one line of progress
    std::function<void(const std::string&)> warn;      // notes on texts and branches left out
};

struct KanripoLibraryResult {
    std::vector<std::string> collections;  // the sources written or kept, in library order
    size_t imported = 0;                    // sources imported in this run
    std::vector<std::string> failed;        // "ID: why", for each text not fetched or imported
};

class CKanripoLibrary {
public:
    static constexpr const char* kStampFileName = ".kanripo-import";

    explicit CKanripoLibrary(KanripoLibraryOptions options);

    // Raises CImportError when nothing can be done: the source is no URL or
    // folder, or the catalogue can be neither fetched nor read.
    KanripoLibraryResult Run();

    // The place of repository name (an ID, or KR-Catalog) at source: a URL
    // for a URL, an absolute path for a folder. Raises CImportError when
    // source is neither.
    static std::string RepositoryAt(const std::string& source, const std::string& name);

private:
    // Fetches repository name into the work folder; false, with the reason
    // in failed, when it cannot, and a copy fetched before is kept and used.
    bool Fetch(const std::string& name, const std::string& label, KanripoLibraryResult& result);
    // The text with the branches to import, or none (with a note) when it has none.
    std::optional<kanripolibraryplan::Text> ListText(const CGitRepository& repository, const std::string& id,
                                                     const std::string& title);
    std::string Stamp(const kanripolibraryplan::Collection& collection) const;

    KanripoLibraryOptions m_options;
    std::string m_importerFingerprint;
};
