#include "cli/searchrequest.h"

#include <iostream>

#include "base/codeconverter.h"
#include "cli/clicommon.h"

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
        scope = SearchScope::Find(args[++i]);
        if (!scope) status = cli::UsageError("unknown scope " + args[i]);
    } else if (arg == "--range" && hasValue) {
        if (!cli::ParseNumber(args[++i], range) || range < 1)
            status = cli::UsageError("RECORD is a record number from 1: " + args[i]);
    } else {
        return false;
    }
    return true;
}

bool SearchRequest::TakeKeyword(const std::vector<std::string>& args, size_t i) {
    if (!keyword.empty() || i + 1 != args.size() || args[i].starts_with("--")) return false;
    keyword = args[i];
    return true;
}

int SearchRequest::Check() const {
    if (keyword.empty()) return cli::UsageError("a KEYWORD is needed");
    std::u16string units;
    if (!CCodeConverter::Utf8ToUtf16(keyword, units)) return cli::UsageError("KEYWORD is not valid UTF-8");
    return cli::kExitOk;
}

std::u16string SearchRequest::Query() const {
    std::u16string query;
    CCodeConverter::Utf8ToUtf16(keyword, query);
    return query;
}

int RunSearch(const std::filesystem::path& dataFolder, const SearchRequest& request, CSearchModel& model, bool raw) {
    if (!model.Open(dataFolder, *request.scope)) return cli::kExitFailed;
    if (raw) return model.SearchIndex(request.Query(), request.Options()) == CSearchModel::Outcome::kDamaged
                        ? cli::kExitFailed
                        : cli::kExitOk;
    if (!model.LoadTableOfContents()) std::cerr << CSearchModel::kNoTocMessage << '\n';
    // A range that is no record covers no page, and a keyword of spaces finds
    // nothing: the listing of no entries follows. The damage of the index was
    // told when it was opened.
    const ContentsNodeTag* range = model.Toc().Root();
    if (request.range)
        range = model.Toc().IsRecord(request.range)
                    ? CTocModel::FindNodeByItem(model.Toc().Root(), model.Toc().Record(request.range))
                    : nullptr;
    return model.Search(request.Query(), range, request.Options()) == CSearchModel::Outcome::kDamaged
               ? cli::kExitFailed
               : cli::kExitOk;
}
