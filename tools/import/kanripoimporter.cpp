/*
 * Turns Kanripo texts, given as plain folders or as git repositories, into books written through
 * CSourceWriter, with one category per division. ListTexts gathers a ListedText for each plain
 * folder and, for a repository, for each selected edition branch; Divisions then checks that the
 * table of contents can hold them. Run writes a new set of categories, while Add appends books to
 * categories already written. WriteBook copies a branch's files into a scratch folder so that
 * WriteVolumes always reads a text from a folder, converts each file with CKanripoJuan and adds
 * the counts to totals. m_warnedMarkup goes to every CKanripoJuan, so it carries over from book to
 * book.
 */
#include "import/kanripoimporter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "docstore/tocformat.h"
#include "import/importerror.h"
#include "import/kanripojuan.h"
#include "import/kanripotext.h"
#include "import/sourcetext.h"
#include "import/sourcewriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDivisions = 6;
// Division names by number: KRn is at index n-1. These are used when no catalogue folder is given.
const char* const kDivisionNames[kDivisions] = {"經部", "史部", "子部", "集部", "道部", "佛部"};
constexpr const char* kHeaderText = "漢籍リポジトリ";

// The name in the catalogue file's heading "* KR3 子部".
std::string CatalogName(const fs::path& catalog, int division) {
    const std::string code = "KR" + std::to_string(division);
    fs::path file = catalog / (code + ".txt");
    std::error_code error;
    // Looks for KR<n>.txt in the catalogue folder itself, then in its KR subfolder.
    if (!fs::is_regular_file(file, error)) file = catalog / "KR" / (code + ".txt");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CImportError(file.string() + ": cannot read the catalogue of " + code);
    const std::string heading = "* " + code + " ";
    // Counts lines only to name the line in an error.
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.starts_with(heading)) continue;
        // The rest of the heading line after the code, passed through FileNamePart; a heading that
        // leaves nothing is an error, not skipped.
        const std::string name = CSourceText::FileNamePart(line.substr(heading.size()));
        if (name.empty()) throw CImportError(file.string() + ":" + std::to_string(number) + ": no name after " + code);
        return name;
    }
    throw CImportError(file.string() + ": no heading \"* " + code + " NAME\"");
}

// A folder of its own in the temporary folder, removed with everything in it.
class CScratchFolder {
public:
    CScratchFolder() {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "quorel-kanripo-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the writable buffer and creates the folder with
        // owner-only permissions.
        if (error || !mkdtemp(pattern.data())) throw CImportError("cannot make a temporary folder for a branch's files");
        m_path = pattern;
    }
    ~CScratchFolder() {
        std::error_code error;
        // Removal errors are ignored, so the destructor never throws, even while an error is
        // unwinding.
        fs::remove_all(m_path, error);
    }
    // Not copyable: a copy would remove the same folder a second time.
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Readme.org is copied out with a branch's text files, though it is not counted as one.
constexpr const char* kReadmeName = "Readme.org";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    // The next search starts past the inserted text, so a replacement that contains from is not
    // replaced again. Example: "a" to "aa" in "a" gives "aa" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

}  // namespace

CKanripoImporter::CKanripoImporter(std::vector<fs::path> texts, std::optional<fs::path> catalog, Warn warn,
                                   std::optional<EditionSelection> editions, const CTitleVariants* variants)
    : m_texts(std::move(texts)), m_catalog(std::move(catalog)), m_warn(std::move(warn)), m_editions(std::move(editions)),
      m_variants(variants) {
    // An empty Warn becomes a no-op, so callers of m_warn need no check.
    if (!m_warn) m_warn = [](const std::string&) {};
    // Named editions are checked before anything is read. A name starting with "_" is refused here
    // even though IsBranchName accepts it; "master" may still be named.
    if (m_editions)
        for (const std::string& name : m_editions->names)
            if (!CGitRepository::IsBranchName(name) || name.starts_with('_'))
                throw CImportError("\"" + name + "\" is not an edition's branch name");
}

std::string CKanripoImporter::DivisionName(int division) const {
    // With a catalogue, the name is read from its file on every call; without one, division must
    // be 1 to 6 to index the array.
    if (m_catalog) return CatalogName(*m_catalog, division);
    return kDivisionNames[division - 1];
}

std::vector<CKanripoImporter::ListedText> CKanripoImporter::ListTexts() const {
    std::vector<ListedText> texts;
    for (const fs::path& folder : m_texts) {
        // A clone is read from its branches only when they are asked for.
        std::error_code error;
        // A bare repository is always read through git; a clone only when editions were given, and
        // otherwise its working folder is read like a plain folder.
        if (CGitRepository::IsRepository(folder) && (m_editions || !fs::exists(folder / ".git", error))) {
            ListRepository(folder, texts);
            continue;
        }
        const CKanripoText text(folder);
        // A plain folder gives a single ListedText with no repository and no branch.
        texts.push_back({folder, text.Id(), text.Division(), text.Files().size(), nullptr, {}, {}});
    }
    // stable_sort by ID keeps the listing order among entries with the same ID, such as several
    // branches of one repository.
    std::stable_sort(texts.begin(), texts.end(), [](const ListedText& a, const ListedText& b) { return a.id < b.id; });
    return texts;
}

void CKanripoImporter::ListRepository(const fs::path& folder, std::vector<ListedText>& texts) const {
    std::vector<std::string> notes;
    // Shared, because every ListedText from this repository keeps it for WriteBook's reads later.
    const auto repository = std::make_shared<const CGitRepository>(folder, notes);
    for (const std::string& note : notes) m_warn(note);
    // Without editions, a repository is read as if "all" were given: every edition branch.
    const EditionSelection selection = m_editions.value_or(EditionSelection{true, {}});
    std::vector<std::string> branches;
    if (selection.all)
        for (const std::string& branch : repository->Branches())
            if (EditionSelection::IsEdition(branch)) branches.push_back(branch);
    // A named branch must exist; one that "all" already took is not added again, so "all,master"
    // adds only master.
    for (const std::string& name : selection.names) {
        if (!repository->HasBranch(name)) throw CImportError(folder.string() + ": no branch " + name);
        if (std::find(branches.begin(), branches.end(), name) == branches.end()) branches.push_back(name);
    }
    for (const std::string& branch : branches) {
        ListedText listed{folder, {}, 0, 0, repository, branch, {}};
        // Only Readme.org and the files IsTextFileName accepts are kept, and all text files on one
        // branch must have the same ID.
        for (CGitRepository::File& file : repository->Files(branch)) {
            std::string id;
            unsigned long number = 0;
            if (file.name == kReadmeName) {
                listed.branchFiles.push_back(std::move(file));
                continue;
            }
            if (!CKanripoText::IsTextFileName(file.name, id, number)) continue;
            if (!listed.id.empty() && id != listed.id)
                throw CImportError(folder.string() + ": branch " + branch + " holds files of two texts, " + listed.id + " and " + id);
            listed.id = id;
            ++listed.files;
            listed.branchFiles.push_back(std::move(file));
        }
        // A branch with no text files is an error when it was named, and only a warning when "all"
        // brought it in.
        if (listed.files == 0) {
            const bool named = std::find(selection.names.begin(), selection.names.end(), branch) != selection.names.end();
            if (named) throw CImportError(folder.string() + ": branch " + branch + " holds no Kanripo text files");
            m_warn(folder.string() + ": branch " + branch + " holds no Kanripo text files; left out");
            continue;
        }
        listed.division = CKanripoText::DivisionOf(listed.id, folder.string());
        texts.push_back(std::move(listed));
    }
}

// Counts one record per division, one per text and one per file, plus extraRecords. Example: two
// texts of 3 and 5 files in one division need 1+3+1+5+1 = 11. Returns the divisions in ascending
// order.
std::vector<int> CKanripoImporter::Divisions(const std::vector<ListedText>& texts, size_t extraRecords) const {
    std::set<int> divisions;
    size_t records = extraRecords;
    for (const ListedText& text : texts) {
        divisions.insert(text.division);
        records += 1 + text.files;
    }
    records += divisions.size();
    if (records > size_t(tocformat::kMaxRecords))
        throw CImportError(std::to_string(texts.size()) + " texts need " + std::to_string(records) +
                           " table-of-contents records (categories, books and volumes); at most " +
                           std::to_string(tocformat::kMaxRecords) + " fit");
    return {divisions.begin(), divisions.end()};
}

ImportTotals CKanripoImporter::Run(CSourceWriter& writer) {
    const std::vector<ListedText> texts = ListTexts();
    const std::vector<int> divisions = Divisions(texts, 0);
    std::vector<std::string> names;
    for (int division : divisions) names.push_back(DivisionName(division));
    writer.WriteHeader(1, kHeaderText);
    ImportTotals totals;
    for (size_t c = 0; c < divisions.size(); ++c) {
        // Category folders are numbered in order among the divisions present, and books are
        // numbered from 1 to count within each.
        const std::string folder = CSourceWriter::PrefixedName(c + 1, divisions.size(), names[c]);
        const size_t count = size_t(std::count_if(texts.begin(), texts.end(), [&](const ListedText& t) { return t.division == divisions[c]; }));
        size_t number = 0;
        for (const ListedText& text : texts)
            if (text.division == divisions[c]) WriteBook(writer, folder, ++number, count, text, totals);
    }
    totals.categories = divisions.size();
    return totals;
}

ImportTotals CKanripoImporter::Add(CSourceWriter& writer, std::vector<WrittenCategory>& categories) {
    const std::vector<ListedText> texts = ListTexts();
    ImportTotals totals;
    for (int division : Divisions(texts, 0)) {
        const std::string name = DivisionName(division);
        // A category is matched by name, so a division with the name of an existing category adds
        // its books there.
        auto category = std::find_if(categories.begin(), categories.end(), [&](const WrittenCategory& c) { return c.name == name; });
        if (category == categories.end()) {
            // A new category gets categories.size()+1 as both its number and the count used for
            // its prefix.
            categories.push_back({name, CSourceWriter::PrefixedName(categories.size() + 1, categories.size() + 1, name), 0});
            category = categories.end() - 1;
            ++totals.categories;
        }
        // count covers the books already in the category plus the new ones, and books continues
        // from its current value, so numbering follows on.
        const size_t count = category->books +
            size_t(std::count_if(texts.begin(), texts.end(), [&](const ListedText& t) { return t.division == division; }));
        for (const ListedText& text : texts)
            if (text.division == division) WriteBook(writer, category->folder, ++category->books, count, text, totals);
    }
    return totals;
}

void CKanripoImporter::WriteBook(CSourceWriter& writer, const std::string& categoryFolder, size_t number, size_t count,
                                 const ListedText& listed, ImportTotals& totals) {
    if (!listed.repository) {
        WriteVolumes(writer, categoryFolder, number, count, listed, listed.folder, m_warn, totals);
        return;
    }
    // The branch's files go into a folder of their own, under the names
    // checked when they were listed; notes and errors name the branch.
    const CScratchFolder scratch;
    // Example: a folder /texts/KR3a0007 and the branch SBCK give "/texts/KR3a0007@SBCK" in place
    // of the scratch path.
    const std::string where = listed.folder.string() + "@" + listed.branch;
    const auto named = [&](std::string message) {
        ReplaceAll(message, scratch.Path().string(), where);
        return message;
    };
    // warn captures this frame by reference, so it is used only inside WriteVolumes below.
    const Warn warn = [&](const std::string& note) { m_warn(named(note)); };
    try {
        for (const CGitRepository::File& file : listed.branchFiles) {
            // Each file is read from git by the id Files listed and written under the name checked
            // when it was listed.
            const std::string bytes = listed.repository->Read(file);
            std::ofstream out(scratch.Path() / file.name, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            // flush reports a failed write; the file closes when out goes out of scope.
            if (!out.flush()) throw CImportError(scratch.Path().string() + "/" + file.name + ": cannot write");
        }
        WriteVolumes(writer, categoryFolder, number, count, listed, scratch.Path(), warn, totals);
    } catch (const CImportError& error) {
        throw CImportError(named(error.what()));
    }
}

void CKanripoImporter::WriteVolumes(CSourceWriter& writer, const std::string& categoryFolder, size_t number,
                                    size_t count, const ListedText& listed, const fs::path& folder, const Warn& warn,
                                    ImportTotals& totals) {
    CKanripoText text(folder);
    // An edition branch is that edition; master names its base edition and is told apart.
    const bool master = listed.branch == EditionSelection::kMaster;
    // An edition branch passes its own name to ReadDescription; master and plain folders pass an
    // empty string.
    text.ReadDescription(master ? std::string() : listed.branch, m_variants);
    // Only master passes "master" to BookName; every other book passes an empty string.
    const std::string bookName = text.BookName(master ? std::string(EditionSelection::kMaster) : std::string());
    const std::string bookFolder = CSourceWriter::PrefixedName(number, count, CSourceText::FileNamePart(bookName));
    CKanripoJuan juan(text.Edition(), warn, m_warnedMarkup);
    const auto& files = text.Files();
    size_t written = 0;
    // Volume prefixes use the index among all files, so a file left out leaves a gap in the
    // numbering.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string volume = juan.Convert(files[i].path);
        if (volume.empty()) {
            warn(files[i].path.string() + ": no text; the volume is left out");
            continue;
        }
        writer.WriteVolume(categoryFolder, bookFolder,
                           CSourceWriter::PrefixedName(i + 1, files.size(), CSourceText::FileNamePart(text.VolumeName(files[i]))),
                           volume);
        ++written;
    }
    // When no file gave text this is an error, and nothing is added to totals.
    if (written == 0) throw CImportError(folder.string() + ": no text in any file of " + listed.id);
    ++totals.books;
    totals.volumes += written;
    totals.characters += juan.Characters();
}
