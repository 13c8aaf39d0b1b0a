/*
 * Runs the render command: one page of a collection is rendered as HTML with a keyword's hits
 * marked. The HTML goes to stdout and the count of anchors to stderr. ParseArguments takes the
 * scope, the matching flags and exactly two positional words, PAGE and KEYWORD. Render opens the
 * data, resolves PAGE (COLLECTION:PAGE in a library) to a collection and a page number, sets the
 * keyword on that collection, and has the library model render the page.
 */
#include "cli/rendercommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "base/codeconverter.h"
#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "cli/searchrequest.h"
#include "index/searchscope.h"
#include "panel/model/librarymodel.h"

namespace {

struct RenderRequest {
    const SearchScope* scope = &SearchScope::kFull;
    bool useVariants = true;
    bool ignorePunctuation = false;
    std::string page;     // PAGE, in a library COLLECTION:PAGE
    std::string keyword;  // UTF-8, as the user typed it
};

// kExitOk when args make a request, otherwise the usage error's status.
int ParseArguments(const std::vector<std::string>& args, RenderRequest& request) {
    // Option words may come before, between or after the two positional words.
    std::vector<std::string> positionals;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-variants") {
            request.useVariants = false;
        } else if (arg == "--ignore-punctuation") {
            request.ignorePunctuation = true;
        } else if (arg == "--scope") {
            if (i + 1 == args.size()) return cli::UsageError("--scope needs full, main or notes");
            request.scope = SearchScope::Find(args[++i]);
            if (!request.scope) return cli::UsageError("unknown scope " + args[i]);
        } else if (arg.starts_with("--")) {
            return cli::UsageError("unknown option " + arg);
        } else {
            positionals.push_back(arg);
        }
    }
    if (positionals.size() != 2) return cli::UsageError("render needs PAGE and KEYWORD");
    // The true argument also lets PAGE take the COLLECTION:PAGE form; Render checks the collection
    // later, against the opened data.
    if (!cli::IsPlaceText(positionals[0], true)) return cli::UsageError("PAGE is not a number: " + positionals[0]);
    request.page = positionals[0];
    request.keyword = positionals[1];
    return cli::kExitOk;
}

int Render(const std::filesystem::path& dataFolder, const RenderRequest& request, CNotifier& notifier) {
    std::u16string query;
    if (!CCodeConverter::Utf8ToUtf16(request.keyword, query)) return cli::UsageError("KEYWORD is not valid UTF-8");
    // A search leaves its query with ideographic spaces between the words.
    std::replace(query.begin(), query.end(), u' ', u'\u3000');

    CLibraryModel library(&notifier);
    if (OpenData(dataFolder, *request.scope, library) != cli::kExitOk) return cli::kExitFailed;
    cli::DataPlace place;
    switch (cli::ParsePlace(library, request.page, true, place)) {
    case cli::PlaceError::kSyntax:
        return cli::UsageError(library.IsLibrary() ? "in a library PAGE is COLLECTION:PAGE: " + request.page
                                                   : "PAGE is not a number: " + request.page);
    case cli::PlaceError::kNoCollection: return cli::Failure("there is no collection " + request.page);
    case cli::PlaceError::kNone: break;
    }
    // A place that carries no number stands for page 0.
    const int page = place.number.value_or(0);
    if (!library.UseIndex(place.collection)) return cli::kExitFailed;
    library.UseKeyword(place.collection, query, {false, request.useVariants, request.ignorePunctuation});
    const CIndex& index = library.Collection(place.collection).Model().Index();
    const int pageCount = index.GetFileList().GetPageCount();
    // Pages count from 0: a collection of 500 pages takes 0 to 499.
    if (page < 0 || page >= pageCount) {
        std::cerr << "quorel-cli: page " << page << " is out of range: the collection has pages 0 to "
                  << pageCount - 1 << '\n';
        return cli::kExitFailed;
    }
    std::string html;
    int anchors = 0;
    try {
        std::string stored;
        // Reading the stored page first turns a record lying outside the store into an exception,
        // so a single catch reports both this failure and one raised while rendering.
        if (!index.ReadPage(page, stored)) throw std::runtime_error("its record lies outside the store");
        anchors = library.RenderHitPage(place.collection, page, html);
    } catch (const std::exception& error) {
        std::cerr << "quorel-cli: page " << page << " cannot be read: " << error.what() << '\n';
        return cli::kExitFailed;
    }
    // Both the write and the flush are checked, so output that cannot be delivered, such as a
    // closed pipe, gives a failure status.
    if (std::fwrite(html.data(), 1, html.size(), stdout) != html.size() || std::fflush(stdout) != 0) {
        std::cerr << "quorel-cli: the page cannot be written to stdout\n";
        return cli::kExitFailed;
    }
    // The anchor count goes to stderr, which leaves stdout holding only the HTML.
    std::cerr << "anchors=" << anchors << '\n';
    return cli::kExitOk;
}

}  // namespace

int RunRenderCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                     CNotifier& notifier) {
    RenderRequest request;
    if (const int status = ParseArguments(args, request); status != cli::kExitOk) return status;
    return Render(dataFolder, request, notifier);
}
