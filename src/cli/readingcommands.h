// The reading aids of quorel-cli: "cite" prints the citation of a page as the
// reader window copies it, "goto" the page a citation or location names, and
// "char" what the program knows of a character.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CNotifier;

// args are the words after the command's name. Each returns the exit status.
int RunCiteCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier);
int RunGoToCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier);
int RunCharCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier);
