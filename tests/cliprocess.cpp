/*
 * Runs a program with posix_spawn, with its stdout and stderr sent to files in a temporary folder,
 * waits for it to end, then reads both files back. The folder is removed when RunProgram returns.
 */
#include "cliprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"

#ifdef QUOREL_CLI
CliResult RunCli(const std::vector<std::string>& args) { return RunProgram(QUOREL_CLI, args); }
#endif

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    CTempDir scratch;
    const std::string outPath = (scratch.Path() / "out").string();
    const std::string errPath = (scratch.Path() / "err").string();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    // posix_spawn needs argv ended by a null pointer.
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    CliResult result;
    // posix_spawn takes raw[0] as a path and does not search PATH.
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal, like a failed spawn, leaves status at -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // If the spawn failed, the files were never created and both texts are empty.
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    return result;
}
