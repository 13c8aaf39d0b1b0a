/*
 * Parses a comma-separated --editions value into a selection. The item kAll sets the all flag;
 * every other item must be a branch name not starting with "_", and repeated names are kept once,
 * in first-seen order.
 */
#include "import/editionselection.h"

#include <algorithm>

#include "import/gitrepository.h"

std::optional<EditionSelection> EditionSelection::Parse(std::string_view text, std::string& problem) {
    EditionSelection selection;
    // Runs while start equals the size, so a trailing comma yields a last, empty item that goes
    // through the same checks.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(start, end - start);
        start = end + 1;
        if (item == kAll) {
            selection.all = true;
        } else if (!CGitRepository::IsBranchName(item) || item.starts_with('_')) {
            problem = item.empty() ? "an empty edition in --editions"
                                   : "\"" + std::string(item.substr(0, 64)) + "\" is not an edition's branch name";
            return std::nullopt;
        } else if (std::find(selection.names.begin(), selection.names.end(), item) == selection.names.end()) {
            selection.names.emplace_back(item);
        }
    }
    return selection;
}
