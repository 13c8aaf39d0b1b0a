// The parallels command of quorel-cli: where a passage recurs in the
// collection (or a range of it), or every parallel between a book and a
// range, with the aligned texts and their differences.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CNotifier;

// args are the words after "parallels". Returns the exit status.
int RunParallelsCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                        CNotifier& notifier);
