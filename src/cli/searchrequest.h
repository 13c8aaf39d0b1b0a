// SearchRequest: the search options quorel-cli's search and kwic commands
// share, how they are read from the command line, and the search they ask
// for, run by the search model as the panel runs it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "index/searchscope.h"
#include "panel/model/searchmodel.h"

struct SearchRequest {
    bool any = false;
    const SearchScope* scope = &SearchScope::kFull;
    bool useVariants = true;
    bool ignorePunctuation = false;
    int range = 0;  // record index; 0: the whole collection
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

// Opens the collection in dataFolder on the request's scope and searches it
// with the search model, the whole collection or the request's range (with
// raw, the index's result lists only); kExitOk or kExitFailed, told on stderr.
int RunSearch(const std::filesystem::path& dataFolder, const SearchRequest& request, CSearchModel& model,
              bool raw = false);
