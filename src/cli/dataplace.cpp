/*
 * Reads place texts against a CLibraryModel. ParsePlace splits a text at its last colon and
 * resolves the collection part through FindCollection. PlacesInOneCollection opens the library and
 * checks that every place argument names one collection. It then rewrites those arguments as bare
 * numbers, so a single-collection command can run on that collection's folder.
 */
#include "cli/dataplace.h"

#include <algorithm>

#include "cli/clicommon.h"

namespace cli {

bool IsPlaceText(const std::string& text, bool numberNeeded) {
    int number = 0;
    // Any text passes when no number is needed.
    return text.find(':') != std::string::npos || ParseNumber(text, number) || !numberNeeded;
}

std::optional<size_t> FindCollection(const CLibraryModel& model, std::string_view text) {
    int position = 0;
    // A numeric text is only ever taken as a position. With three collections, "2" gives index 1,
    // and "4" gives none even if a folder is named "4".
    if (ParseNumber(std::string(text), position))
        return position >= 1 && size_t(position) <= model.CollectionCount() ? std::optional<size_t>(size_t(position - 1))
                                                                            : std::nullopt;
    // Folder names are searched before names, so a folder name wins over another collection's
    // name.
    for (size_t i = 0; i < model.CollectionCount(); ++i)
        if (model.Collection(i).FolderName() == text) return i;
    for (size_t i = 0; i < model.CollectionCount(); ++i)
        if (model.Collection(i).Name() == text) return i;
    return std::nullopt;
}

PlaceError ParsePlace(const CLibraryModel& model, const std::string& text, bool numberNeeded, DataPlace& place) {
    int number = 0;
    if (!model.IsLibrary()) {
        // Outside a library a colon is a syntax error: "3:5" fails.
        if (!ParseNumber(text, number)) return PlaceError::kSyntax;
        place = {0, number};
        return PlaceError::kNone;
    }
    // rfind lets a collection name contain colons: "a:b:7" is collection "a:b", number 7. With no
    // colon, substr(0, npos) takes the whole text as the collection.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos && numberNeeded) return PlaceError::kSyntax;
    // "shelf:" has an empty number part and is a syntax error.
    if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1), number)) return PlaceError::kSyntax;
    const std::optional<size_t> collection = FindCollection(model, std::string_view(text).substr(0, colon));
    if (!collection) return PlaceError::kNoCollection;
    place.collection = *collection;
    place.number = colon == std::string::npos ? std::nullopt : std::optional<int>(number);
    return PlaceError::kNone;
}

std::optional<LibraryPlaces> PlacesInOneCollection(const std::filesystem::path& library,
                                                   const std::vector<std::string>& args,
                                                   const std::vector<std::string>& placeOptions, bool positionalPlaces,
                                                   CNotifier& notifier, std::string& problem) {
    CLibraryModel model(&notifier, 1);
    if (!model.Open(library, SearchScope::kFull)) {
        problem = "the library cannot be opened";
        return std::nullopt;
    }
    LibraryPlaces places;
    places.args = args;
    std::optional<size_t> chosen;
    for (size_t i = 0; i < places.args.size(); ++i) {
        std::string& arg = places.args[i];
        const bool valueOfPlaceOption =
            i > 0 && std::find(placeOptions.begin(), placeOptions.end(), args[i - 1]) != placeOptions.end();
        // A word is positional unless it is an option or the value of another option; "--raw"
        // takes no value. In "--limit 5 1:3", "5" is skipped and "1:3" is a place.
        const bool positional = positionalPlaces && !arg.starts_with("--") &&
                                !(i > 0 && args[i - 1].starts_with("--") && !valueOfPlaceOption &&
                                  args[i - 1] != "--raw");
        if (!valueOfPlaceOption && !positional) continue;
        DataPlace place;
        // Only --range and --against may name a whole collection.
        const bool wholeAllowed = valueOfPlaceOption && (args[i - 1] == "--range" || args[i - 1] == "--against");
        switch (ParsePlace(model, arg, !wholeAllowed, place)) {
        case PlaceError::kSyntax:
            problem = "in a library a place is COLLECTION:NUMBER: " + arg;
            return std::nullopt;
        case PlaceError::kNoCollection:
            // With no colon, rfind gives npos and the whole argument is quoted.
            problem = "there is no collection " + arg.substr(0, arg.rfind(':'));
            return std::nullopt;
        case PlaceError::kNone:
            break;
        }
        if (chosen && *chosen != place.collection) {
            problem = "the places name two collections; the command reads one";
            return std::nullopt;
        }
        chosen = place.collection;
        // A whole collection becomes an empty text.
        arg = place.number ? std::to_string(*place.number) : std::string();
    }
    if (!chosen) {
        problem.clear();  // the caller says what names the collection
        return std::nullopt;
    }
    places.folder = model.Collection(*chosen).Folder();
    places.collection = CollectionColumn(model, *chosen);
    return places;
}

const std::string& CollectionColumn(const CLibraryModel& model, size_t collection) {
    return model.Collection(collection).Name();
}

}  // namespace cli
