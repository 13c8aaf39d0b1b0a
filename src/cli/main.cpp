// quorel-cli: the command-line front end over the core. See the usage text in
// clicommon.cpp for its commands.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/clicommon.h"
#include "cli/kwiccommand.h"
#include "cli/parallelscommand.h"
#include "cli/readingcommands.h"
#include "cli/rendercommand.h"
#include "cli/searchcommand.h"
#include "cli/toccommand.h"

namespace {

using Command = int (*)(const std::filesystem::path&, const std::vector<std::string>&, CNotifier&);

// One entry of the dispatch table: the word that selects a command and the function that runs it.
struct NamedCommand {
    const char* name;
    Command run;
};
// main scans this table in order and runs the first entry whose name equals the command word.
constexpr NamedCommand kCommands[] = {
    {"search", RunSearchCommand},
    {"kwic", RunKwicCommand},
    {"parallels", RunParallelsCommand},
    {"render", RunRenderCommand},
    {"toc", RunTocCommand},
    {"page", RunPageCommand},
    {"cite", RunCiteCommand},
    {"goto", RunGoToCommand},
    {"char", RunCharCommand},
};

// The folder the collection is opened from when --data does not name one.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // On Linux /proc/self/exe is a link to the running executable; if it cannot be read, the
    // current working directory is used in its place.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

// Usage: [--data FOLDER] COMMAND ARGS...; a command's return value becomes the process exit
// status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path dataFolder = ExecutableFolder();
    size_t first = 0;
    // --data counts only as the very first word; anywhere later it is passed to the command as one
    // of its own words.
    if (!args.empty() && args[0] == "--data") {
        if (args.size() < 2) return cli::UsageError("--data needs a folder");
        dataFolder = args[1];
        first = 2;
    }
    // Covers both an empty command line and "--data FOLDER" with nothing after it.
    if (first >= args.size()) return cli::UsageError("missing COMMAND");
    for (const NamedCommand& command : kCommands) {
        if (args[first] != command.name) continue;
        // A notifier is made for each run and lives for as long as the command runs.
        cli::CStderrNotifier notifier;
        // The command gets only the words after its name: for "--data d kwic 說", first is 2 and
        // kwic receives {"說"}.
        return command.run(dataFolder, std::vector<std::string>(args.begin() + ptrdiff_t(first) + 1, args.end()),
                           notifier);
    }
    return cli::UsageError("unknown command " + args[first]);
}
