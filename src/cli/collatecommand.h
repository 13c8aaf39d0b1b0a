// The collate command of quorel-cli: two editions (two volumes, or two books
// volume by volume) compared character by character: a summary line, then
// every difference with its place in both editions, its readings and class.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CNotifier;

// args are the words after "collate". Returns the exit status.
int RunCollateCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                      CNotifier& notifier);
