// CGitRepository: a Kanseki Repository text's git repository, a clone or a
// bare mirror, read with the git command: its branches (one per edition), the
// files at the top of a branch and their bytes. git runs without a shell,
// from an argument vector, and only with names checked first: branch names
// and object ids against strict patterns, the repository's folder as one
// argument. Nothing is written into the repository.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CGitRepository {
public:
    // One file at the top of a branch.
    struct File {
        std::string name;
        std::string object;  // its blob's id
        size_t size = 0;
    };

    // The largest file read from a repository: a juan is a few hundred KB.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    // Whether folder is a repository: it has ".git", or it is a bare one
    // (HEAD, objects and refs inside).
    static bool IsRepository(const std::filesystem::path& folder);
    // A branch name as the Kanseki Repository's are: letters, digits, "_",
    // "-" and ".", not starting with "-" or ".", without "..", at most 64 bytes.
    static bool IsBranchName(std::string_view name);

    // Lists the branches: local ones, and those of the remote "origin" a clone
    // has not checked out. Raises CImportError when git cannot be run or the
    // folder is no repository. notes gets the branches whose names are not
    // taken (they are left out).
    CGitRepository(std::filesystem::path folder, std::vector<std::string>& notes);

    const std::filesystem::path& Folder() const { return m_folder; }
    // The branch names taken, in byte order.
    std::vector<std::string> Branches() const;
    bool HasBranch(const std::string& name) const { return m_refs.count(name) != 0; }

    // The regular files at the top of branch (no folders, no links). Raises
    // CImportError for a branch it does not have or when git fails.
    std::vector<File> Files(const std::string& branch) const;
    // The bytes of a file Files gave. Raises CImportError when git fails or the
    // file is larger than kMaxFileBytes.
    std::string Read(const File& file) const;

private:
    // Runs git on the repository with args; its standard output. Raises
    // CImportError, with git's message, when it does not exit with 0.
    std::string Git(const std::vector<std::string>& args, size_t maxOutput) const;

    std::filesystem::path m_folder;
    std::string m_gitDir;                       // "--git-dir=…"
    std::map<std::string, std::string> m_refs;  // branch name -> its full ref
};
