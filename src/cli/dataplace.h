// How quorel-cli names a place in the data it opened: in a single collection
// a number (a record, a page); in a library "COLLECTION:NUMBER", COLLECTION
// being the collection's position in the library (from 1), its folder's name
// or its name (as the listings print it). Where a whole collection will do,
// COLLECTION alone names it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <filesystem>
#include <vector>

#include "panel/model/librarymodel.h"

namespace cli {

struct DataPlace {
    size_t collection = 0;
    std::optional<int> number;  // none: the whole collection
};

enum class PlaceError { kNone, kSyntax, kNoCollection };

// A text that can name a place in neither kind of data: no ":" and no number.
bool IsPlaceText(const std::string& text, bool numberNeeded);
// Reads text as a place of model's data; numberNeeded refuses a whole collection.
PlaceError ParsePlace(const CLibraryModel& model, const std::string& text, bool numberNeeded, DataPlace& place);
// The collection named by text (its position from 1, its folder's name or its name).
std::optional<size_t> FindCollection(const CLibraryModel& model, std::string_view text);
// The commands that read one collection (cite, goto, parallels) on a
// library: the places of args that name a collection ("COLLECTION:NUMBER",
// or COLLECTION alone where allowed) are checked to name one and the same
// collection, and become their numbers (a whole collection an empty text);
// the collection's folder is returned. The options in placeOptions take a
// place as their value (--range and --against also a whole collection); with
// positionalPlaces every other argument not after an option is a place too. A
// problem (two collections, one that is not there, a place of no collection)
// is told in problem, left empty when no argument names a collection.
struct LibraryPlaces {
    std::filesystem::path folder;
    std::vector<std::string> args;
    std::string collection;  // as the listings name it
};
std::optional<LibraryPlaces> PlacesInOneCollection(const std::filesystem::path& library,
                                                   const std::vector<std::string>& args,
                                                   const std::vector<std::string>& placeOptions, bool positionalPlaces,
                                                   CNotifier& notifier, std::string& problem);

// What a library's listings print in their collection column: the collection's
// name (names two collections share carry their folders', so no two are alike).
const std::string& CollectionColumn(const CLibraryModel& model, size_t collection);

}  // namespace cli
