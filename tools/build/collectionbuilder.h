// CCollectionBuilder: builds a collection (document store, three indexes,
// variant table, table of contents) from a source folder of plain texts laid
// out as CATEGORY/BOOK/VOLUME.txt. It checks the whole layout before reading
// any text, streams the volumes one page at a time into the collection writer
// inside a temporary folder, and moves the result into place only when every
// file is complete (Run; Build leaves the move to its caller). Any fault
// raises CBuildError and leaves the output folder as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COutputFolder;

struct BuildOptions {
    std::filesystem::path source;
    std::filesystem::path output;
    size_t pageChars = 400;  // page budget in characters
    // The variant table; none: source/yitizi.txt if it exists, else no groups.
    std::optional<std::filesystem::path> variants;
    std::function<void(const std::string&)> warn;  // notes on skipped entries; may be empty
    std::FILE* progress = nullptr;                 // where progress goes; null: nowhere
    std::function<bool()> cancelled;               // polled between pages; may be empty
    // 1: one thread reads, composes and writes; more: the pages are read and
    // composed on a thread beside the one that writes them; 0: one per core.
    size_t threads = 0;
    // Also write each scope's pair index beside its index files; without it
    // an old one in the output folder is removed.
    bool pairIndex = false;
};

struct BuildSummary {
    size_t categories = 0;
    size_t books = 0;
    size_t volumes = 0;
    size_t pages = 0;
    uint64_t bytes = 0;  // source text read
    double seconds = 0;
};

// A collection written in full in its temporary folder beside the output
// folder, waiting to be moved into place. Dropped without Commit, it leaves
// the output folder as it was.
class CBuiltCollection {
public:
    CBuiltCollection(std::unique_ptr<COutputFolder> output, std::vector<std::string> fileNames,
                     std::vector<std::string> staleNames, const BuildSummary& summary);
    CBuiltCollection(CBuiltCollection&&) noexcept;
    CBuiltCollection& operator=(CBuiltCollection&&) noexcept;
    ~CBuiltCollection();

    // Moves the files into the output folder (COutputFolder::Commit).
    void Commit();
    const BuildSummary& Summary() const { return m_summary; }

private:
    std::unique_ptr<COutputFolder> m_output;
    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_staleNames;  // pair indexes of an earlier build, when none are written now
    BuildSummary m_summary;
};

class CCollectionBuilder {
public:
    static constexpr size_t kMaxPageChars = 100000;

    explicit CCollectionBuilder(BuildOptions options);
    // Threads for BuildOptions::threads 0: the cores of this machine.
    static size_t DefaultThreads();
    // Builds and moves the collection into place.
    BuildSummary Run();
    // Builds the collection without moving it into place yet.
    CBuiltCollection Build();

private:
    BuildOptions m_options;
};
