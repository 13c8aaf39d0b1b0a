// Kanseki Repository texts as git repositories for the importer's tests:
// repositories made with git from the samples in data/kanripo, one branch
// per edition. The shell command lines are the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "sourcefixture.h"

namespace kanripofixture {

namespace fs = std::filesystem;

inline const fs::path kSamples = QUOREL_KANRIPO_SAMPLES;

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command line of the test's own making; its exit status.
inline int Shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

inline void Git(const fs::path& work, const std::string& args) {
    const std::string command = "git -C " + Quoted(work.string()) +
                                " -c user.name=test -c user.email=test@example.com -c commit.gpgsign=false " + args +
                                " >/dev/null 2>&1";
    ASSERT_EQ(Shell(command), 0) << command;
}

struct Branch {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // path in the branch, bytes
};

// The files of a sample folder, as a branch holds them.
inline std::vector<std::pair<std::string, std::string>> SampleFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(kSamples / folder))
        files.emplace_back(entry.path().filename().string(), ReadFileBytes(entry.path()));
    return files;
}

// A repository with the branches given, each holding only its files: work
// is the working folder (on master when there is one), bare a bare copy of it.
inline void MakeRepository(const fs::path& work, const std::vector<Branch>& branches, const fs::path& bare = {}) {
    fs::create_directories(work);
    Git(work, "init -q --initial-branch=master");
    for (const Branch& branch : branches) {
        Git(work, "checkout -q --orphan " + Quoted(branch.name));
        Git(work, "rm -rqf --ignore-unmatch .");
        WriteSourceFiles(work, branch.files);
        Git(work, "add -A");
        Git(work, "commit -q -m " + Quoted(branch.name));
    }
    if (std::any_of(branches.begin(), branches.end(), [](const Branch& b) { return b.name == "master"; }))
        Git(work, "checkout -q master");
    if (!bare.empty()) Git(work.parent_path(), "clone -q --bare " + Quoted(work.string()) + " " + Quoted(bare.string()));
}

// 說苑 as the Kanseki Repository keeps it: two editions, master (the base
// edition with a correction) and the images' data.
inline std::vector<Branch> Shuoyuan() {
    std::vector<Branch> branches = {{"SBCK", SampleFiles("KR3a0007-SBCK")}, {"WYG", SampleFiles("KR3a0007-WYG")}};
    Branch master{"master", SampleFiles("KR3a0007-SBCK")};
    for (auto& [name, bytes] : master.files)
        if (name == "KR3a0007_001.txt") bytes.replace(bytes.find("扵師曠"), 3, "於");
    branches.push_back(std::move(master));
    branches.push_back({"_data", {{"imglist/KR3a0007_001.txt", "1a.png\n"}}});
    return branches;
}

}  // namespace kanripofixture
