// SearchRequest: the search options quorel-cli's search and kwic commands
// share, how they are read from the command line, and the search they ask
// for, run by the library model as the panel runs it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "index/searchscope.h"
#include "panel/model/librarymodel.h"

struct SearchRequest {
    bool any = false;
    const SearchScope* scope = &SearchScope::kFull;
    bool useVariants = true;
    bool ignorePunctuation = false;
    // The range as given: a record index, in a library COLLECTION or
    // COLLECTION:RECORD (cli/dataplace.h); empty: the whole data.
    std::string range;
    std::string keyword;

    // When args[i] is a search option, takes it (and its value, moving i on)
    // and returns true; status is then kExitOk or a usage error's status.
    bool TakeOption(const std::vector<std::string>& args, size_t& i, int& status);
    // Takes a lone KEYWORD at the end of args; false when arg is not one.
    bool TakeKeyword(const std::vector<std::string>& args, size_t i);
    // kExitOk once a keyword was given and is valid UTF-8.
    int Check() const;
    // The keyword in UTF-16 (valid once Check passed).
    std::u16string Query() const;
    CSearchModel::Options Options() const { return {any, useVariants, ignorePunctuation}; }
};

// Opens the data in dataFolder on the request's scope; kExitOk, or
// kExitFailed when it cannot be opened (told on stderr).
int OpenData(const std::filesystem::path& dataFolder, const SearchScope& scope, CLibraryModel& model);
// Opens the data and searches it with the library model, all of it or the
// request's range; kExitOk when there are entries to list, kExitFailed (a
// damaged index, data that cannot be opened, a collection that is not there:
// told on stderr), or kExitUsage for a range that cannot name a place.
int RunSearch(const std::filesystem::path& dataFolder, const SearchRequest& request, CLibraryModel& model);
// After the entries are listed: kExitFailed when collections of a library
// could not be searched (RunSearch told which), else kExitOk.
int SearchedStatus(const CLibraryModel& model);
