/*
 * Runs the git command as a child process, with no shell, to read a repository's branches, the
 * file listing at the top of a branch, and blob bytes. CGitRepository's constructor lists the refs
 * once and keeps a map from branch name to full ref. Files looks a branch up in that map and
 * parses ls-tree output into File records, and Read hands a File's object id back to cat-file.
 * Every query goes through Git, which adds --git-dir and calls RunGit. RunGit spawns git with a
 * filtered environment, drains stdout and stderr together through poll, and caps how much it
 * keeps; a non-zero exit or over-long output becomes a CImportError.
 */
#include "import/gitrepository.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "import/importerror.h"

// The process environment, copied by GitEnvironment as the base for git's.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Longest name IsBranchName accepts; it also caps how much of a refused name goes into a note.
constexpr size_t kMaxBranchName = 64;
// 16 MiB (16 << 20 bytes), the output bound for for-each-ref and ls-tree; a longer listing makes
// Git throw.
constexpr size_t kMaxListing = size_t(16) << 20;  // ref and tree listings
// The constructor strips one of these two prefixes to get a branch name and skips refs that have
// neither.
constexpr std::string_view kLocalBranches = "refs/heads/";
constexpr std::string_view kRemoteBranches = "refs/remotes/origin/";

// True for exactly 40 or 64 lowercase hex digits, the lengths of SHA-1 and SHA-256 ids; uppercase
// is refused.
bool IsObjectId(std::string_view id) {
    return (id.size() == 40 || id.size() == 64) &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A pipe whose ends close with it.
struct Pipe {
    // -1 marks a closed end, so Close and the destructor may run on the same end more than once.
    int ends[2] = {-1, -1};
    Pipe() {
        // O_CLOEXEC keeps both ends out of git's process; only the copies that dup2 makes on
        // descriptors 1 and 2 survive the exec.
        if (pipe2(ends, O_CLOEXEC) != 0) throw CImportError(std::string("cannot run git: ") + std::strerror(errno));
    }
    ~Pipe() {
        for (int& end : ends) Close(end);
    }
    // Closes fd if it is open and sets it to -1, so a later Close or the destructor does nothing
    // to it.
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// The environment git runs in: the caller's, without the GIT_ variables that
// would point it elsewhere, in the C locale and never asking for a password.
std::vector<std::string> GitEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable = *entry;
        // Drops every GIT_ variable (such as GIT_DIR) and any LC_ALL, so only the values appended
        // below take effect.
        if (variable.starts_with("GIT_") || variable.starts_with("LC_ALL=")) continue;
        environment.emplace_back(variable);
    }
    // The C locale keeps git's output and messages untranslated; FirstLine passes those messages
    // into errors.
    environment.emplace_back("LC_ALL=C");
    // GIT_TERMINAL_PROMPT=0 makes git fail instead of waiting for credentials, and
    // GIT_CONFIG_NOSYSTEM=1 skips the system-wide configuration file.
    environment.emplace_back("GIT_TERMINAL_PROMPT=0");
    environment.emplace_back("GIT_CONFIG_NOSYSTEM=1");
    return environment;
}

// status is git's exit code, or -1 when git did not exit normally; outTooLong records that stdout
// went past maxOutput and was cut.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    bool outTooLong = false;
};

// Runs git with args (args[0] is "git") and gathers what it writes.
RunResult RunGit(const std::vector<std::string>& args, size_t maxOutput) {
    // argv and envp point into args and environment, which stay alive until posix_spawnp returns;
    // the const_cast only suits its signature.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = GitEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so git never reads from the importer's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
    pid_t pid = -1;
    // posix_spawnp searches PATH for git and returns an error number; it does not return -1 and
    // set errno.
    const int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw CImportError(std::string("cannot run git (install it with apt-get install git): ") + std::strerror(spawned));
    // The parent's copies of the write ends must close, or read would never return 0 after git
    // exits and the loop would never end.
    Pipe::Close(out.ends[1]);
    Pipe::Close(err.ends[1]);

    RunResult result;
    // Both pipes are drained in one loop, so git cannot block on a full stderr pipe while stdout
    // is being read, or the other way round.
    pollfd fds[2] = {{out.ends[0], POLLIN, 0}, {err.ends[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    char buffer[65536];
    // A pipe leaves the loop when its fd is set to -1, which poll ignores; reading ends when both
    // have reached end of file or an error.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // A poll failure other than an interrupt stops reading; waitpid below still collects git's
        // exit.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                fds[i].fd = -1;  // the pipe closes with its object
                continue;
            }
            // Past the bound the rest is read and dropped, so that git can finish.
            const size_t bound = i == 0 ? maxOutput : 4096;
            // Example: with maxOutput 100, 90 bytes kept and 20 just read, 10 are appended and
            // outTooLong is set, and later reads append 0 bytes. stderr is cut at 4096 bytes
            // without a flag.
            if (sinks[i]->size() + size_t(got) > bound) {
                if (i == 0) result.outTooLong = true;
                sinks[i]->append(buffer, std::min(size_t(got), bound - std::min(bound, sinks[i]->size())));
            } else {
                sinks[i]->append(buffer, size_t(got));
            }
        }
    }
    int status = 0;
    // Retries while interrupted; without the wait the exited child would remain unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A git ended by a signal gets -1, which Git treats as a failure like any non-zero exit.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The text up to the first newline, or all of it when there is none, because substr with npos
// takes the rest.
std::string FirstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return text.substr(0, end);
}

}  // namespace

// A .git entry of any kind counts, file or folder; otherwise all three entries of a bare
// repository must be there. A failed check counts as absent.
bool CGitRepository::IsRepository(const fs::path& folder) {
    std::error_code error;
    if (fs::exists(folder / ".git", error)) return true;
    return fs::is_regular_file(folder / "HEAD", error) && fs::is_directory(folder / "objects", error) &&
           fs::is_directory(folder / "refs", error);
}

// A leading "-" would let git read the name as an option; ".." and the ".lock" and "." endings are
// forms git refuses in ref names.
bool CGitRepository::IsBranchName(std::string_view name) {
    if (name.empty() || name.size() > kMaxBranchName || name.front() == '-' || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos || name.ends_with(".lock") || name.ends_with(".")) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

// m_gitDir names the .git entry when there is one, otherwise the folder itself, as for a bare
// mirror.
CGitRepository::CGitRepository(fs::path folder, std::vector<std::string>& notes) : m_folder(std::move(folder)) {
    std::error_code error;
    const fs::path dotGit = m_folder / ".git";
    m_gitDir = "--git-dir=" + (fs::exists(dotGit, error) ? dotGit : m_folder).string();
    // One full refname per line, and only local heads and origin's remote branches are asked for.
    const std::string listing = Git({"for-each-ref", "--format=%(refname)", "refs/heads/", "refs/remotes/origin/"}, kMaxListing);
    // The last segment is taken even without a trailing newline; an empty segment has neither
    // prefix and is skipped.
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        const std::string_view ref = std::string_view(listing).substr(at, end - at);
        at = end + 1;
        const bool local = ref.starts_with(kLocalBranches);
        if (!local && !ref.starts_with(kRemoteBranches)) continue;
        const std::string_view name = ref.substr(local ? kLocalBranches.size() : kRemoteBranches.size());
        // origin/HEAD points at another remote branch and is not a branch of its own.
        if (!local && name == "HEAD") continue;
        if (!IsBranchName(name)) {
            // The name is cut to kMaxBranchName bytes, so a long ref name gives a short note.
            notes.push_back(m_folder.string() + ": branch name \"" + std::string(name.substr(0, kMaxBranchName)) +
                            "\" is not an edition's; left out");
            continue;
        }
        // A clone's own branch comes before the remote one of the same name.
        auto [it, inserted] = m_refs.emplace(std::string(name), std::string(ref));
        // Whichever of refs/heads/X and refs/remotes/origin/X git lists first, the local ref ends
        // up in the map; a remote ref never replaces a local one.
        if (!inserted && local) it->second = std::string(ref);
    }
}

// m_refs is a std::map, so the names come out in byte order.
std::vector<std::string> CGitRepository::Branches() const {
    std::vector<std::string> names;
    for (const auto& [name, ref] : m_refs) names.push_back(name);
    return names;
}

// Git receives the full ref stored in m_refs, not the caller's text.
std::vector<CGitRepository::File> CGitRepository::Files(const std::string& branch) const {
    const auto ref = m_refs.find(branch);
    if (ref == m_refs.end()) throw CImportError(m_folder.string() + ": no branch " + branch);
    // -z ends each entry with NUL and leaves names unquoted, -l adds each blob's size, and
    // --full-tree lists from the root.
    const std::string listing = Git({"ls-tree", "-z", "-l", "--full-tree", ref->second}, kMaxListing);
    std::vector<File> files;
    // "<mode> <type> <object> <size>\t<name>\0" per entry.
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\0', at);
        if (end == std::string::npos) end = listing.size();
        const std::string_view entry = std::string_view(listing).substr(at, end - at);
        at = end + 1;
        // An entry with no tab, or with fewer than two spaces before the tab, is skipped.
        const size_t tab = entry.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view head = entry.substr(0, tab);
        const std::string_view name = entry.substr(tab + 1);
        const size_t first = head.find(' ');
        const size_t second = first == std::string_view::npos ? first : head.find(' ', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view mode = head.substr(0, first);
        const std::string_view type = head.substr(first + 1, second - first - 1);
        // ls-tree -l pads the size with spaces, as in "100644 blob <id>     1234", so spaces are
        // stripped before the id and again before the size.
        std::string_view rest = head.substr(second + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const size_t space = rest.find(' ');
        const std::string_view object = rest.substr(0, space);
        std::string_view size = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        while (!size.empty() && size.front() == ' ') size.remove_prefix(1);
        // Only plain and executable regular files are kept; links, submodules and folders are
        // dropped.
        if (type != "blob" || (mode != "100644" && mode != "100755") || !IsObjectId(object)) continue;
        // At most 18 digits keeps the value under 10^18, well within stoull's range; the digit
        // check also refuses the "-" that ls-tree shows as the size of a non-blob.
        if (size.empty() || size.size() > 18 || !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        files.push_back({std::string(name), std::string(object), size_t(std::stoull(std::string(size)))});
    }
    return files;
}

std::string CGitRepository::Read(const File& file) const {
    // The id is checked again before it becomes a git argument. A listed size over kMaxFileBytes
    // fails without running git, and the same bound caps cat-file's output.
    if (!IsObjectId(file.object)) throw CImportError(m_folder.string() + ": " + file.name + ": not an object id");
    if (file.size > kMaxFileBytes)
        throw CImportError(m_folder.string() + ": " + file.name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    return Git({"cat-file", "blob", file.object}, kMaxFileBytes);
}

std::string CGitRepository::Git(const std::vector<std::string>& args, size_t maxOutput) const {
    // --git-dir comes first, so every subcommand works on this repository whatever the current
    // folder.
    std::vector<std::string> command = {"git", m_gitDir};
    command.insert(command.end(), args.begin(), args.end());
    RunResult result = RunGit(command, maxOutput);
    // The exit status is checked before the length, so a failing git reports its own message even
    // when its output was also cut.
    if (result.status != 0)
        throw CImportError(m_folder.string() + ": git " + args[0] + " failed" +
                           (result.err.empty() ? std::string() : ": " + FirstLine(result.err)));
    if (result.outTooLong) throw CImportError(m_folder.string() + ": git " + args[0] + " wrote more than expected");
    return std::move(result.out);
}
