/*
 * Implements the command-line reading of SearchRequest and the opening and searching that the
 * commands using it share. A command's parser calls TakeOption and TakeKeyword for each argument,
 * then calls Check once after the loop. Query converts the keyword, which is valid only once Check
 * has confirmed it is UTF-8. OpenData opens the library model on the request's scope. RunSearch
 * turns the range text into a LibraryRange and runs the model's search. SearchedStatus tells
 * afterwards whether any collection was skipped.
 */
#include "cli/searchrequest.h"

#include <iostream>

#include "base/codeconverter.h"
#include "cli/clicommon.h"
#include "cli/dataplace.h"

// A value-taking option with no word after it returns false, leaving the caller to reject it.
bool SearchRequest::TakeOption(const std::vector<std::string>& args, size_t& i, int& status) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    status = cli::kExitOk;
    if (arg == "--any") {
        any = true;
    } else if (arg == "--no-variants") {
        useVariants = false;
    } else if (arg == "--ignore-punctuation") {
        ignorePunctuation = true;
    } else if (arg == "--scope" && hasValue) {
        // An unknown name leaves scope null along with a usage error. The caller must stop on that
        // status, since RunSearch dereferences scope.
        scope = SearchScope::Find(args[++i]);
        if (!scope) status = cli::UsageError("unknown scope " + args[i]);
    } else if (arg == "--range" && hasValue) {
        range = args[++i];
        int number = 0;
        // Only an empty range or a number below 1 is refused here. "0" fails, while text that is
        // not a plain number, such as a library's COLLECTION:RECORD, passes on to ParsePlace in
        // RunSearch.
        if (range.empty() || (cli::ParseNumber(range, number) && number < 1))
            status = cli::UsageError("RECORD is a record number from 1: " + range);
    } else {
        return false;
    }
    return true;
}

bool SearchRequest::TakeKeyword(const std::vector<std::string>& args, size_t i) {
    // The keyword must be the single last argument and must not start with "--".
    if (!keyword.empty() || i + 1 != args.size() || args[i].starts_with("--")) return false;
    keyword = args[i];
    return true;
}

int SearchRequest::Check() const {
    if (keyword.empty()) return cli::UsageError("a KEYWORD is needed");
    std::u16string units;
    // The conversion serves only as a test; units is discarded.
    if (!CCodeConverter::Utf8ToUtf16(keyword, units)) return cli::UsageError("KEYWORD is not valid UTF-8");
    return cli::kExitOk;
}

std::u16string SearchRequest::Query() const {
    std::u16string query;
    CCodeConverter::Utf8ToUtf16(keyword, query);
    return query;
}

int OpenData(const std::filesystem::path& dataFolder, const SearchScope& scope, CLibraryModel& model) {
    // A library opens with the collections it has; a single collection whose
    // index cannot be opened has nothing to search.
    if (!model.Open(dataFolder, scope)) return cli::kExitFailed;
    // A single collection also needs a usable index, while a library goes on with whatever
    // collections it has.
    return model.IsLibrary() || model.UseIndex(0) ? cli::kExitOk : cli::kExitFailed;
}

int RunSearch(const std::filesystem::path& dataFolder, const SearchRequest& request, CLibraryModel& model) {
    if (OpenData(dataFolder, *request.scope, model) != cli::kExitOk) return cli::kExitFailed;
    // A range that is no record covers no page, and a keyword of spaces finds
    // nothing: the listing of no entries follows. The damage of the index was
    // told when it was opened.
    LibraryRange range{model.IsLibrary() ? LibraryRange::kWholeLibrary : 0, 0};
    if (!request.range.empty()) {
        cli::DataPlace place;
        switch (cli::ParsePlace(model, request.range, false, place)) {
        case cli::PlaceError::kSyntax:
            return cli::UsageError(model.IsLibrary() ? "in a library RECORD is COLLECTION or COLLECTION:RECORD: " + request.range
                                                     : "RECORD is a record number from 1: " + request.range);
        case cli::PlaceError::kNoCollection: return cli::Failure("there is no collection " + request.range);
        case cli::PlaceError::kNone: break;
        }
        // A record number given below 1 is refused. An absent number becomes 0 in the range.
        if (place.number && *place.number < 1) return cli::UsageError("RECORD is a record number from 1: " + request.range);
        range = {int(place.collection), place.number.value_or(0)};
    }
    const CSearchModel::Outcome outcome = model.Search(request.Query(), range, request.Options());
    // The damage was told when the index was opened.
    if (outcome == CSearchModel::Outcome::kDamaged) return cli::kExitFailed;
    // Skipped collections are told on stderr but the search still counts as done, so the listing
    // follows. SearchedStatus later turns the skip into a failing exit.
    if (!model.SkippedMessage().empty()) std::cerr << model.SkippedMessage() << '\n';
    return cli::kExitOk;
}

int SearchedStatus(const CLibraryModel& model) {
    return model.SkippedMessage().empty() ? cli::kExitOk : cli::kExitFailed;
}
