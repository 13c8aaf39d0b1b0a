// EditionSelection: which edition branches of a text's repository the
// Kanseki Repository importer makes books of, as "--editions" names them:
// "all" (every edition branch), a list of branches ("SBCK,WYG"), or both
// ("all,master"). "master" is taken only when named, "_data" never.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EditionSelection {
    bool all = false;                // every edition branch, in byte order of their names
    std::vector<std::string> names;  // branches named, in the order named

    // Parses the option's value. None, with problem set, for an empty item or
    // a name that no edition branch can have.
    static std::optional<EditionSelection> Parse(std::string_view text, std::string& problem);

    // An edition branch: neither master (the repository's working text) nor
    // a branch of other data ("_data").
    static bool IsEdition(std::string_view branch) { return branch != kMaster && !branch.starts_with('_'); }

    static constexpr std::string_view kMaster = "master";
    static constexpr std::string_view kAll = "all";
};
