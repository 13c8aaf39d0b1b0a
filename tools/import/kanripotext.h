// CKanripoText: one checked-out text of the Kanseki Repository, a folder of
// files "KR3a0001_001.txt" (one per juan) and its Readme.org. Listing the
// folder is cheap; ReadDescription reads the files' header lines and the
// Readme for the names the source tree needs: the book (title and edition)
// and each volume (from the Readme's table of contents, else the juan number).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "import/titlevariants.h"

class CKanripoText {
public:
    struct File {
        std::filesystem::path path;
        unsigned long number = 0;  // from the file name; orders the volumes
        long juan = -1;            // "#+PROPERTY: JUAN n"; -1 when the file has none
    };

    // Lists the text files of folder. Raises CImportError when it holds none,
    // or files of more than one text.
    explicit CKanripoText(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return m_folder; }
    const std::string& Id() const { return m_id; }
    // The division of the repository: 1 經部 to 6 佛部. Raises CImportError
    // for an ID of none of them.
    int Division() const { return DivisionOf(m_id, m_folder.string()); }
    // The division of text ID id; where names the text in the error.
    static int DivisionOf(const std::string& id, const std::string& where);
    const std::vector<File>& Files() const { return m_files; }

    // Reads the title, the edition and the juan numbers from the files and
    // the names from Readme.org. Raises CImportError when no file has a title.
    // edition, when not empty, is the text's edition (the branch it was read
    // from) whatever its files say. variants, when given, lets a Readme name
    // the title with variant characters (説苑 for 說苑).
    void ReadDescription(const std::string& edition = {}, const CTitleVariants* variants = nullptr);
    // The edition's code ("SBCK"): the edition most of the page breaks are of,
    // else the base edition most files name.
    const std::string& Edition() const { return m_edition; }
    // "孔子家語（四部叢刊）": the title with the edition's name, or its code.
    // suffix, when not empty, follows the name inside the brackets.
    std::string BookName(const std::string& suffix = {}) const;
    // The edition's name in the Readme's table of editions, else its code.
    std::string EditionName() const;
    // The file's name in the Readme's table of contents, unless that is only
    // the title and a number; else 卷首 for juan 0, 卷一, 卷二, … for the others.
    std::string VolumeName(const File& file) const;

    // True for a file name of a text: "KR", letters and digits, "_", digits, ".txt".
    static bool IsTextFileName(const std::string& name, std::string& id, unsigned long& number);

private:
    // Counts of the editions a text's files name, in the order first named.
    using EditionCounts = std::vector<std::pair<std::string, size_t>>;

    void ReadHeaders(File& file, EditionCounts& pageEditions, EditionCounts& baseEditions);
    void ReadReadme();

    std::filesystem::path m_folder;
    std::string m_id;
    std::vector<File> m_files;
    std::string m_title;
    std::string m_edition;
    std::map<std::string, std::string> m_tocNames;      // file name -> name in the Readme
    std::map<std::string, std::string> m_editionNames;  // edition code -> name in the Readme
    const CTitleVariants* m_variants = nullptr;
};
