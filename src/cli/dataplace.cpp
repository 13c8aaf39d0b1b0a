#include "cli/dataplace.h"

#include "cli/clicommon.h"

namespace cli {

bool IsPlaceText(const std::string& text, bool numberNeeded) {
    int number = 0;
    return text.find(':') != std::string::npos || ParseNumber(text, number) || !numberNeeded;
}

std::optional<size_t> FindCollection(const CLibraryModel& model, std::string_view text) {
    int position = 0;
    if (ParseNumber(std::string(text), position))
        return position >= 1 && size_t(position) <= model.CollectionCount() ? std::optional<size_t>(size_t(position - 1))
                                                                            : std::nullopt;
    for (size_t i = 0; i < model.CollectionCount(); ++i)
        if (model.Collection(i).FolderName() == text) return i;
    for (size_t i = 0; i < model.CollectionCount(); ++i)
        if (model.Collection(i).Name() == text) return i;
    return std::nullopt;
}

PlaceError ParsePlace(const CLibraryModel& model, const std::string& text, bool numberNeeded, DataPlace& place) {
    int number = 0;
    if (!model.IsLibrary()) {
        if (!ParseNumber(text, number)) return PlaceError::kSyntax;
        place = {0, number};
        return PlaceError::kNone;
    }
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos && numberNeeded) return PlaceError::kSyntax;
    if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1), number)) return PlaceError::kSyntax;
    const std::optional<size_t> collection = FindCollection(model, std::string_view(text).substr(0, colon));
    if (!collection) return PlaceError::kNoCollection;
    place.collection = *collection;
    place.number = colon == std::string::npos ? std::nullopt : std::optional<int>(number);
    return PlaceError::kNone;
}

const std::string& CollectionColumn(const CLibraryModel& model, size_t collection) {
    return model.Collection(collection).Name();
}

}  // namespace cli
