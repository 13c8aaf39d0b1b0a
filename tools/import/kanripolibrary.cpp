/*
 * Fetches the catalogue repository and each selected text's repository into a work folder, lists
 * the edition branches of each text, splits the classes into collections by record count, and
 * imports each collection into its own source folder with a CKanripoImporter. Each collection's
 * folder keeps a stamp naming the importer binary's fingerprint, the variants file's, the header
 * and every text's branch and commit, and a collection whose stamp still matches is not written
 * again. A failed fetch falls back to a copy fetched before, and a failed import leaves any
 * earlier source in place. Source folders of collections no longer planned are removed at the end.
 */
#include "import/kanripolibrary.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "import/gitrepository.h"
#include "import/importerror.h"
#include "import/kanripocatalog.h"
#include "import/kanripoimporter.h"
#include "import/kanripotext.h"
#include "import/sourcewriter.h"

namespace fs = std::filesystem;

namespace {

// The catalogue's repository name, which RepositoryAt accepts alongside text IDs.
constexpr const char* kCatalogName = "KR-Catalog";
// The first line of a stamp: a stamp of another layout is never equal.
constexpr const char* kStampHeading = "quorel-kanripo-import 1";

// Empty when the file cannot be opened, so a missing stamp reads as empty and never equals a
// stamp, which always starts with its heading line.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A fingerprint of a file's bytes ("-" when it cannot be read).
std::string FileFingerprint(const fs::path& path) {
    // Opened here first because ReadWhole gives empty bytes both for an empty file and for one it
    // cannot read; this tells them apart as "0:…" and "-".
    std::ifstream in(path, std::ios::binary);
    if (!in) return "-";
    const std::string bytes = ReadWhole(path);
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string_view>()(bytes));
}

bool IsUrl(const std::string& source) {
    for (const char* scheme : {"https://", "http://", "git://", "ssh://", "file://"})
        if (source.starts_with(scheme) && source.size() > std::string_view(scheme).size()) return true;
    return false;
}

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    // The bytes go to a sibling ".partial" file that is then renamed over path, so an interrupted
    // write leaves the old file rather than a half-written one.
    const fs::path partial = path.parent_path() / (path.filename().string() + ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // The stream closes at the end of this block, before the rename.
        if (!out.flush()) throw CImportError("cannot write " + partial.string());
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) throw CImportError("cannot write " + path.string() + ": " + error.message());
}

}  // namespace

CKanripoLibrary::CKanripoLibrary(KanripoLibraryOptions options) : m_options(std::move(options)) {
    // Empty callbacks are replaced once here so that every later call can invoke them without a
    // check.
    if (!m_options.progress) m_options.progress = [](const std::string&) {};
    if (!m_options.warn) m_options.warn = [](const std::string&) {};
    std::error_code error;
    // The running executable's bytes go into every stamp, so a rebuilt importer imports each
    // collection again; when the link cannot be read the path is empty and the fingerprint is "-".
    m_importerFingerprint = FileFingerprint(fs::read_symlink("/proc/self/exe", error));
}

std::string CKanripoLibrary::RepositoryAt(const std::string& source, const std::string& name) {
    // The name is checked before it becomes part of a URL or a path.
    if (!CKanripoCatalog::IsTextId(name) && name != kCatalogName)
        throw CImportError("\"" + name.substr(0, 64) + "\" is not a Kanseki Repository text ID");
    if (IsUrl(source)) return source + (source.ends_with('/') ? "" : "/") + name + ".git";
    std::error_code error;
    if (source.empty() || !fs::is_directory(source, error))
        throw CImportError("\"" + source + "\" is neither a URL (https://…) nor a folder of repositories");
    // A folder source gives the absolute, normalized path of name.git inside it.
    return (fs::absolute(source, error) / (name + ".git")).lexically_normal().string();
}

// Returns whether a local copy is usable afterwards: true after a fetch or update, and also when
// only an older copy exists.
bool CKanripoLibrary::Fetch(const std::string& name, const std::string& label, KanripoLibraryResult& result) {
    const fs::path folder = m_options.work / "repos" / (name + ".git");
    // Taken before fetching: it decides both the progress wording and whether a failure can fall
    // back.
    const bool had = CGitRepository::IsRepository(folder);
    try {
        const bool changed = CGitRepository::FetchBranches(RepositoryAt(m_options.source, name), folder);
        m_options.progress(label + (had ? (changed ? ": updated" : ": up to date") : ": fetched"));
        return true;
    } catch (const CImportError& error) {
        // The old copy is still used, but the failed update is recorded in result.failed.
        if (had) {
            m_options.progress(label + ": cannot be updated; the copy fetched before is used");
            result.failed.push_back(name + ": not updated: " + error.what());
            return true;
        }
        m_options.progress(label + ": cannot be fetched; skipped");
        result.failed.push_back(name + ": not fetched: " + error.what());
        return false;
    }
}

std::optional<kanripolibraryplan::Text> CKanripoLibrary::ListText(const CGitRepository& repository, const std::string& id,
                                                                  const std::string& title) {
    // Branches are taken in order and once each: all edition branches when selected, then the
    // named ones, then master as the last resort.
    const std::vector<std::string> all = repository.Branches();
    std::vector<std::string> branches;
    const auto take = [&](const std::string& branch) {
        if (std::find(branches.begin(), branches.end(), branch) == branches.end()) branches.push_back(branch);
    };
    // With no editions option, every edition branch is taken.
    const EditionSelection selection = m_options.editions.value_or(EditionSelection{true, {}});
    if (selection.all)
        for (const std::string& branch : all)
            if (EditionSelection::IsEdition(branch)) take(branch);
    for (const std::string& name : selection.names) {
        if (repository.HasBranch(name))
            take(name);
        else
            m_options.warn(id + ": no branch " + name);
    }
    // A text kept only as the repository's working text is still a text.
    if (!m_options.editions && branches.empty() && repository.HasBranch(std::string(EditionSelection::kMaster))) {
        m_options.warn(id + ": no edition branch; master is imported");
        take(std::string(EditionSelection::kMaster));
    }
    kanripolibraryplan::Text text{id, title, {}, {}, 0};
    // Each branch adds one record for the book plus one per text file, so a branch with 3 juan
    // files adds 4 records.
    for (const std::string& branch : branches) {
        size_t files = 0;
        bool others = false;  // files of another text, which the importer refuses
        for (const CGitRepository::File& file : repository.Files(branch)) {
            std::string fileId;
            unsigned long number = 0;
            // Files whose names are not text file names are ignored and not counted.
            if (!CKanripoText::IsTextFileName(file.name, fileId, number)) continue;
            ++files;
            others = others || fileId != id;
        }
        // One file of another ID leaves the whole branch out, since the importer would refuse it.
        if (others) {
            m_options.warn(id + ": branch " + branch + " holds files of another text; left out");
            continue;
        }
        if (files == 0) {
            m_options.warn(id + ": branch " + branch + " holds no text files of " + id + "; left out");
            continue;
        }
        text.branches.push_back(branch);
        text.commits.push_back(repository.Commit(branch));
        text.records += 1 + files;
    }
    if (text.branches.empty()) {
        m_options.warn(id + ": no edition to import; left out");
        return std::nullopt;
    }
    return text;
}

std::string CKanripoLibrary::Stamp(const kanripolibraryplan::Collection& collection) const {
    // Every fact sits on its own line, so any change of binary, variants file, header, category,
    // branch or commit, or of their order, makes the stamp differ and the collection be imported
    // again.
    std::string stamp = std::string(kStampHeading) + "\n";
    stamp += "importer " + m_importerFingerprint + "\n";
    stamp += "variants " + (m_options.variantsFile ? FileFingerprint(*m_options.variantsFile) : std::string("none")) + "\n";
    stamp += "header " + collection.headerText + "\n";
    for (const kanripolibraryplan::Class& category : collection.categories) {
        stamp += "category " + category.code + " " + category.name + "\n";
        for (const kanripolibraryplan::Text& text : category.texts)
            for (size_t b = 0; b < text.branches.size(); ++b)
                stamp += "text " + text.id + " " + text.branches[b] + " " + text.commits[b] + "\n";
    }
    return stamp;
}

KanripoLibraryResult CKanripoLibrary::Run() {
    KanripoLibraryResult result;
    // The source is checked before any folder is created or anything is fetched.
    RepositoryAt(m_options.source, kCatalogName);  // a source that is neither stops the run here
    std::error_code error;
    fs::create_directories(m_options.work / "repos", error);
    fs::create_directories(m_options.work / "source", error);
    if (error) throw CImportError("cannot create " + m_options.work.string() + ": " + error.message());

    // Fetch returns false only when no earlier copy exists, and its message is then the last entry
    // of result.failed.
    if (!Fetch(kCatalogName, kCatalogName, result)) throw CImportError(result.failed.back());
    std::vector<std::string> notes;
    const CGitRepository catalogRepository(m_options.work / "repos" / (std::string(kCatalogName) + ".git"), notes);
    const std::vector<std::string> catalogBranches = catalogRepository.Branches();
    if (catalogBranches.empty()) throw CImportError("the catalogue's repository has no branch");
    // master is preferred; otherwise the first branch listed is used.
    const std::string catalogBranch = catalogRepository.HasBranch(std::string(EditionSelection::kMaster))
                                          ? std::string(EditionSelection::kMaster)
                                          : catalogBranches.front();
    // The catalogue reads its files straight from that branch of the repository, not from a
    // checkout.
    CKanripoCatalog catalog(
        [&](const std::string& path) { return catalogRepository.ReadPath(catalogBranch, path); });
    const std::vector<CKanripoCatalog::SelectedClass> selected = catalog.Select(m_options.selection);

    size_t count = 0;
    // The total gives the progress labels their "[3/120]" form.
    for (const auto& cls : selected) count += cls.texts.size();
    std::vector<kanripolibraryplan::Class> classes;
    size_t number = 0;
    for (const CKanripoCatalog::SelectedClass& cls : selected) {
        kanripolibraryplan::Class planned{cls.code, cls.name, cls.divisionName, {}};
        for (const CKanripoCatalog::Text& text : cls.texts) {
            const std::string label = "[" + std::to_string(++number) + "/" + std::to_string(count) + "] " + text.id +
                                      (text.title.empty() ? "" : " " + text.title);
            // Fetch has already recorded why the text was not fetched.
            if (!Fetch(text.id, label, result)) continue;
            try {
                std::vector<std::string> branchNotes;
                const CGitRepository repository(m_options.work / "repos" / (text.id + ".git"), branchNotes);
                for (const std::string& note : branchNotes) m_options.warn(note);
                if (auto listed = ListText(repository, text.id, text.title)) planned.texts.push_back(std::move(*listed));
            } catch (const CImportError& fault) {
                result.failed.push_back(text.id + ": " + fault.what());
            }
        }
        classes.push_back(std::move(planned));
    }

    std::vector<std::string> tooLarge;
    const std::vector<kanripolibraryplan::Collection> collections =
        kanripolibraryplan::Split(classes, m_options.maxRecords, tooLarge);
    // Texts that Split put in tooLarge are reported as failures and are not imported.
    for (const std::string& id : tooLarge)
        result.failed.push_back(id + ": more juan than one collection holds (" + std::to_string(m_options.maxRecords) +
                                " records)");

    // Folders of this run's collections; any other source folder found later is stale.
    std::set<std::string> planned;
    for (const kanripolibraryplan::Collection& collection : collections) {
        planned.insert(collection.folder);
        const fs::path target = m_options.work / "source" / collection.folder;
        const std::string stamp = Stamp(collection);
        const std::string label = collection.folder + " " + collection.headerText;
        // Skipped only when the collection file exists and the stamp is equal byte for byte.
        if (fs::exists(target / CSourceWriter::kCollectionFile, error) && ReadWhole(target / kStampFileName) == stamp) {
            m_options.progress(label + ": unchanged");
            result.collections.push_back(collection.folder);
            continue;
        }
        m_options.progress(label + ": importing " + std::to_string(collection.records) + " records");
        // The importer receives each text's repository and its chosen branches, grouped under
        // their category names.
        std::vector<CKanripoImporter::TextCategory> categories;
        for (const kanripolibraryplan::Class& category : collection.categories) {
            CKanripoImporter::TextCategory taken{category.name, {}};
            for (const kanripolibraryplan::Text& text : category.texts)
                taken.texts.push_back({m_options.work / "repos" / (text.id + ".git"), text.branches});
            categories.push_back(std::move(taken));
        }
        try {
            CSourceWriter writer(target);
            CKanripoImporter({}, std::nullopt, m_options.warn, std::nullopt, m_options.variants)
                .RunCategories(writer, collection.headerText, categories);
            // The stamp is written only after the commit, so a failure between the two leaves no
            // matching stamp and the next run imports again.
            writer.Commit();
            WriteFileAtomically(target / kStampFileName, stamp);
            ++result.imported;
            result.collections.push_back(collection.folder);
        } catch (const CImportError& fault) {
            std::string ids;
            for (const auto& category : collection.categories)
                for (const auto& text : category.texts) ids += (ids.empty() ? "" : ", ") + text.id;
            result.failed.push_back(collection.folder + " (" + ids + "): not imported: " + fault.what());
            // The source written before, if any, stays and is built as it was.
            if (fs::exists(target / CSourceWriter::kCollectionFile, error)) result.collections.push_back(collection.folder);
        }
    }
    // Sources of collections the split no longer makes are removed, so the
    // library does not list them.
    std::vector<fs::path> stale;
    // Only folders that hold a collection file and do not start with "." are considered, so
    // unrelated folders stay.
    for (fs::directory_iterator it(m_options.work / "source", error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code missing;
        if (!name.starts_with('.') && !planned.count(name) && fs::exists(it->path() / CSourceWriter::kCollectionFile, missing))
            stale.push_back(it->path());
    }
    for (const fs::path& folder : stale) {
        m_options.progress(folder.filename().string() + ": no longer selected; its source is removed");
        fs::remove_all(folder, error);
    }
    return result;
}
