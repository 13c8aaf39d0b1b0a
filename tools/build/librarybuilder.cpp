/*
 * Builds a library, a folder of collections, from the collection sources found below a root
 * folder. FindSources walks the root for folders holding the source marker, sorts them, and
 * rejects reserved or clashing names. Run fingerprints each source with a 128-bit XXH3 hash of the
 * build options and of every file's path and bytes. It skips a source whose fingerprint matches
 * the recorded one and whose collection is present, and builds the others without committing. Only
 * after every build succeeds are they committed; then the list file and the state file of
 * fingerprints are rewritten through temporary files.
 */
#include "build/librarybuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include "build/builderror.h"
#include "docstore/libraryformat.h"
#include "docstore/storeformat.h"
#include "docstore/tocformat.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSourceMarker = "collection.txt";
// The first line of the state file; a file without it is not read.
constexpr const char* kStateHeading = "quorel-library-build 1";
// How deep below the root, and below a source, folders are walked.
constexpr int kMaxDepth = 16;
// Files are hashed through this 1 MiB buffer, which is reused from one file to the next.
constexpr size_t kChunkBytes = 1 << 20;

// A name starting with a dot counts as hidden, at every level of both walks.
bool IsHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

// Like Exists and IsLink, this turns a file system error into false instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(path, error);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The entries of folder that are not hidden, by name.
std::vector<fs::path> ListFolder(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // An error on opening or on any step ends the loop and is raised naming the folder. The sort
    // makes the walk order independent of the directory's own order.
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        if (!IsHidden(it->path())) entries.push_back(it->path());
    if (error) throw CBuildError("cannot read the folder " + folder.string() + ": " + error.message());
    std::sort(entries.begin(), entries.end());
    return entries;
}

void FindIn(const fs::path& folder, int depth, std::vector<CLibraryBuilder::Source>& sources) {
    for (const fs::path& entry : ListFolder(folder)) {
        if (!IsFolder(entry)) continue;
        // A folder holding the marker is taken as a source and not searched further, so sources
        // never nest. The root is depth 0, and deeper folders are passed over without a fault.
        if (Exists(entry / kSourceMarker)) {
            sources.push_back({entry.filename().string(), entry});
        } else if (depth < kMaxDepth && !IsLink(entry)) {  // a linked folder counts only as a source
            FindIn(entry, depth + 1, sources);
        }
    }
}

class CHasher {
public:
    // A failed state allocation is raised as std::bad_alloc.
    CHasher() : m_state(XXH3_createState()) {
        if (!m_state) throw std::bad_alloc();
        XXH3_128bits_reset(m_state);
    }
    ~CHasher() { XXH3_freeState(m_state); }
    CHasher(const CHasher&) = delete;
    CHasher& operator=(const CHasher&) = delete;

    void Add(std::string_view bytes) { XXH3_128bits_update(m_state, bytes.data(), bytes.size()); }
    void AddLine(const std::string& text) { Add(text + "\n"); }
    void AddFile(const fs::path& path, std::vector<char>& buffer) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw CBuildError("cannot read " + path.string());
        buffer.resize(kChunkBytes);
        uint64_t size = 0;
        // The loop runs until a read comes up short. That last partial read is still hashed, since
        // gcount gives its size.
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            const size_t got = size_t(in.gcount());
            Add(std::string_view(buffer.data(), got));
            size += got;
        }
        if (in.bad()) throw CBuildError("cannot read " + path.string());
        // Appending the byte count after the content ties each file's bytes to its length, so
        // moving bytes from one file into the next changes the hash.
        AddLine("\n" + std::to_string(size));
    }
    std::string Hex() const {
        // Taking the digest leaves the state usable. The text is 32 hex digits, high half first.
        const XXH128_hash_t hash = XXH3_128bits_digest(m_state);
        char text[33];
        std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                      static_cast<unsigned long long>(hash.low64));
        return text;
    }

private:
    XXH3_state_t* m_state;
};

// Every file below folder, hidden entries left out, by its path relative to root.
void ListFiles(const fs::path& root, const fs::path& folder, int depth, std::vector<std::string>& files) {
    // Unlike FindIn, which stops quietly, a source tree nested too deep fails the build.
    if (depth > kMaxDepth) throw CBuildError(folder.string() + ": folders nested too deep");
    for (const fs::path& entry : ListFolder(folder)) {
        if (IsFolder(entry))
            ListFiles(root, entry, depth + 1, files);
        else
            files.push_back(entry.lexically_relative(root).generic_string());
    }
}

// The fingerprints of the last build, by collection; empty when there is no
// readable state.
std::map<std::string, std::string> ReadState(const fs::path& path) {
    std::map<std::string, std::string> state;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A missing or unreadable file, or one whose first line differs, gives an empty state, so
    // every source is rebuilt.
    if (!in || !std::getline(in, line) || line != kStateHeading) return state;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // A single line without a tab discards the whole state, not just that line.
        if (tab == std::string::npos) return {};
        state[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return state;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes bytes to path through a temporary file beside it and a rename; a
// file that holds them already is left alone.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    // Comparing first leaves an unchanged file and its modification time as they are.
    if (Exists(path) && ReadFile(path) == bytes) return;
    // The temporary file is hidden and sits in the target's folder, so the rename stays within one
    // file system.
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw CBuildError("cannot write beside " + path.string() + ": " + std::strerror(errno));
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A failed or empty write stops the loop, and the written check below catches the
        // shortfall.
        if (n <= 0) break;
        written += size_t(n);
    }
    // mkstemp makes the file private; the list gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The steps run in order and stop at the first failure. For example, with umask 022 the file
    // gets mode 0644.
    const bool ok = written == bytes.size() && ::fchmod(fd, 0666 & ~mask) == 0 && ::close(fd) == 0;
    std::error_code error;
    if (ok) fs::rename(pattern, path, error);
    if (!ok || error) {
        // On any failure the temporary file is removed, and the target keeps its old contents.
        fs::remove(pattern, error);
        throw CBuildError("cannot write " + path.string());
    }
}

bool HasCollection(const fs::path& folder) {
    // A collection counts as present when both its store table and its table of contents exist.
    return Exists(folder / (std::string(storeformat::kBaseName) + storeformat::kTableExtension)) &&
           Exists(folder / tocformat::kFileName);
}

}  // namespace

CLibraryBuilder::CLibraryBuilder(BuildOptions options) : m_options(std::move(options)) {
    if (!m_options.warn) m_options.warn = [](const std::string&) {};
}

std::vector<CLibraryBuilder::Source> CLibraryBuilder::FindSources(const fs::path& root) {
    if (!IsFolder(root)) throw CBuildError(root.string() + ": no such source folder");
    // The root itself must not be a source.
    if (Exists(root / kSourceMarker))
        throw CBuildError(root.string() + ": holds " + kSourceMarker +
                          " itself: a library is built from the collection sources below it");
    std::vector<Source> sources;
    FindIn(root, 0, sources);
    if (sources.empty())
        throw CBuildError(root.string() + ": no collection sources (folders holding " + kSourceMarker + ") below it");
    // stable_sort keeps the walk order among sources that NameBefore does not order.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Source& a, const Source& b) { return libraryformat::NameBefore(a.name, b.name); });
    std::map<std::string, fs::path> byName;
    for (const Source& source : sources) {
        if (libraryformat::CheckFolderName(source.name) || source.name == libraryformat::kListFileName)
            throw CBuildError(source.path.string() + ": cannot name a collection folder of a library");
        // The same folder name can turn up in two branches of the root; the library would have one
        // folder for both, so this is refused.
        const auto [at, added] = byName.emplace(source.name, source.path);
        if (!added)
            throw CBuildError("two collection sources are named " + source.name + ": " + at->second.string() +
                              " and " + source.path.string());
    }
    return sources;
}

std::string CLibraryBuilder::Fingerprint(const fs::path& source, const BuildOptions& options) {
    CHasher hasher;
    std::vector<char> buffer;
    hasher.AddLine(kStateHeading);
    // Output-shaping options are hashed first, so changing the page budget, the pair index option
    // or the explicit variant table rebuilds every collection.
    hasher.AddLine("page-chars " + std::to_string(options.pageChars));
    hasher.AddLine(std::string("pair-index ") + (options.pairIndex ? "1" : "0"));
    if (options.variants) {
        hasher.AddLine("variants");
        hasher.AddFile(*options.variants, buffer);
    }
    std::vector<std::string> files;
    ListFiles(source, source, 0, files);
    // Sorting the full relative paths makes the hash independent of the walk's order.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (options.cancelled && options.cancelled()) throw CBuildError("interrupted");
        hasher.AddLine("file " + file);
        hasher.AddFile(source / file, buffer);
    }
    return hasher.Hex();
}

LibraryBuildSummary CLibraryBuilder::Run() {
    const std::vector<Source> sources = FindSources(m_options.source);
    // Paths are made absolute and normalized before they are compared and joined.
    const fs::path output = fs::absolute(m_options.output).lexically_normal();
    std::error_code error;
    if (Exists(output) && !IsFolder(output)) throw CBuildError(m_options.output.string() + ": exists and is not a folder");
    if (HasCollection(output))
        throw CBuildError(m_options.output.string() + ": holds a collection; a library is a folder of collections");
    // weakly_canonical resolves links in the part that exists, so the checks compare real
    // locations.
    const fs::path outputReal = fs::weakly_canonical(output, error);
    for (const Source& source : sources) {
        const fs::path sourceReal = fs::weakly_canonical(source.path, error);
        // inside is the output relative to the source. Any first part other than ".." means the
        // output is the source or lies below it: source /a with output /a/lib gives "lib", and
        // equal paths give ".".
        const fs::path inside = outputReal.lexically_relative(sourceReal);
        // equivalent catches the case where the source is itself the folder this build would write
        // into.
        if (fs::equivalent(source.path, output / source.name, error) ||
            (!inside.empty() && *inside.begin() != ".."))
            throw CBuildError(source.path.string() + ": the library would be written over or into its source");
    }
    fs::create_directories(output, error);
    if (error) throw CBuildError("cannot create " + output.string() + ": " + error.message());

    const fs::path statePath = output / kStateFileName;
    const std::map<std::string, std::string> lastState = ReadState(statePath);
    std::map<std::string, std::string> state;
    std::vector<CBuiltCollection> built;
    std::vector<std::string> names;
    const auto say = [this](const std::string& text) {
        if (m_options.progress) std::fprintf(m_options.progress, "%s\n", text.c_str());
    };
    for (const Source& source : sources) {
        const std::string fingerprint = Fingerprint(source.path, m_options);
        const fs::path folder = output / source.name;
        names.push_back(source.name);
        // Every source found is listed and recorded, whether or not it is built this time.
        state[source.name] = fingerprint;
        const auto last = lastState.find(source.name);
        // A matching fingerprint alone is not enough: a collection whose files were deleted is
        // rebuilt.
        if (last != lastState.end() && last->second == fingerprint && HasCollection(folder)) {
            say(source.name + ": unchanged");
            continue;
        }
        say(source.name + ": building from " + source.path.string());
        // Each source gets a copy of the options with its own source and output folders.
        BuildOptions options = m_options;
        options.source = source.path;
        options.output = folder;
        try {
            built.push_back(CCollectionBuilder(options).Build());
        } catch (const CBuildError& fault) {
            // The source's name is put before the error. Collections built so far are dropped
            // uncommitted, so no output folder changes.
            throw CBuildError(source.name + ": " + fault.what());
        }
    }
    // Every changed collection is complete: now they take their places.
    for (CBuiltCollection& collection : built) collection.Commit();
    // The names follow the sorted order of the sources.
    WriteFileAtomically(output / libraryformat::kListFileName, libraryformat::EncodeList(names));
    std::string stateText = std::string(kStateHeading) + "\n";
    // The map writes one line per source, in key order, after the heading.
    for (const auto& [name, fingerprint] : state) stateText += name + "\t" + fingerprint + "\n";
    WriteFileAtomically(statePath, stateText);
    // A source seen last time but not now is only warned about; its folder is not removed.
    for (const auto& [name, fingerprint] : lastState)
        if (!state.count(name))
            m_options.warn(name + " is no longer a collection source: its folder stays in " + output.string() +
                           ", but " + libraryformat::kListFileName + " does not list it");
    LibraryBuildSummary summary;
    // collections counts every source found, and built counts only those rebuilt.
    summary.collections = names.size();
    summary.built = built.size();
    say(std::to_string(summary.collections) + " collections, " + std::to_string(summary.built) + " built");
    return summary;
}
