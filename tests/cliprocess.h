// Runs quorel-cli (or another program) with arguments and captures its
// stdout, stderr and exit status.
#pragma once

#include <string>
#include <vector>

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// QUOREL_CLI must be defined where RunCli is used.
CliResult RunCli(const std::vector<std::string>& args);
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args);
