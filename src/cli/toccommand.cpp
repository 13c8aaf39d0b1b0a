/*
 * Implements the toc and page commands over a library model opened on the full scope. toc writes
 * each collection's table-of-contents listing, loading only the table of contents. page resolves a
 * RECORD place to a collection and record, finds the stored page for a printed page number through
 * the index, and writes that page's bytes. All output goes through WriteAll, which counts a short
 * write or a failed flush as failure.
 */
#include "cli/toccommand.h"

#include <cstdio>

#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "cli/searchrequest.h"
#include "index/index.h"
#include "panel/model/librarymodel.h"

namespace {

bool WriteAll(const std::string& bytes) {
    // The flush makes a write error show up here rather than at exit.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

std::string ListingOf(const CTocModel& toc) {
    std::string listing;
    // Lines are joined as given, so each must carry its own line end.
    for (const std::string& line : toc.ListingLines()) listing += line;
    return listing;
}

}  // namespace

int RunTocCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                  CNotifier& notifier) {
    if (!args.empty()) return cli::UsageError("toc takes no arguments");
    CLibraryModel library(&notifier);
    if (!library.Open(dataFolder, SearchScope::kFull)) return cli::kExitFailed;
    if (!library.IsLibrary()) {
        // The listing needs the table of contents alone.
        if (!library.UseToc(0)) return cli::kExitFailed;
        return WriteAll(ListingOf(library.Collection(0).Model().Toc())) ? cli::kExitOk
                                                                        : cli::Failure("the listing cannot be written to stdout");
    }
    // A library: a line per collection, its records after it.
    int status = cli::kExitOk;
    // Collections are numbered from 1 in the header line, so c = 0 prints "collection=1". A
    // collection whose table of contents cannot be loaded still gets its header, and the run fails
    // at the end. A write error stops at once.
    for (size_t c = 0; c < library.CollectionCount(); ++c) {
        const CLibraryCollection& collection = library.Collection(c);
        std::string listing = "collection=" + std::to_string(c + 1) + "\tfolder=" + collection.FolderName() +
                              "\tname=" + collection.Name() + "\n";
        if (library.UseToc(c))
            listing += ListingOf(collection.Model().Toc());
        else
            status = cli::kExitFailed;
        if (!WriteAll(listing)) return cli::Failure("the listing cannot be written to stdout");
    }
    return status;
}

int RunPageCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier) {
    int printed = 0;
    // The argument shape is checked before any data is opened. A second word must parse as a
    // number.
    if (args.empty() || args.size() > 2 || !cli::IsPlaceText(args[0], true) ||
        (args.size() == 2 && !cli::ParseNumber(args[1], printed)))
        return cli::UsageError("page needs RECORD and optionally PRINTED, both numbers");
    CLibraryModel library(&notifier);
    if (!library.Open(dataFolder, SearchScope::kFull)) return cli::kExitFailed;
    cli::DataPlace place;
    switch (cli::ParsePlace(library, args[0], true, place)) {
    case cli::PlaceError::kSyntax:
        return cli::UsageError(library.IsLibrary() ? "in a library RECORD is COLLECTION:RECORD: " + args[0]
                                                   : "page needs RECORD and optionally PRINTED, both numbers");
    case cli::PlaceError::kNoCollection: return cli::Failure("there is no collection " + args[0]);
    case cli::PlaceError::kNone: break;
    }
    if (!library.UseToc(place.collection)) return cli::kExitFailed;
    const CTocModel& toc = library.Collection(place.collection).Model().Toc();
    // An absent record number becomes 0, which IsRecord then accepts or refuses.
    const int record = place.number.value_or(0);
    if (!toc.IsRecord(record)) return cli::Failure("there is no record " + args[0]);
    const TocRecord& entry = toc.Record(record);
    // Without PRINTED, the record's own curFileName is used as the printed page.
    if (args.size() == 1) printed = entry.curFileName;

    if (!library.UseIndex(place.collection)) return cli::kExitFailed;
    const CIndex& index = library.Collection(place.collection).Model().Index();
    int page = 0;
    std::string bytes;
    try {
        // The scan starts at stored page docID - 1; for docID 5 it looks from position 4 on. A
        // miss and an unreadable page both give the same "no page" failure.
        if (!index.FindPrintedPage(entry.docID - 1, printed, page) || !index.ReadPage(page, bytes))
            return cli::Failure("record " + args[0] + " has no page " + std::to_string(printed));
    } catch (const std::exception& error) {
        return cli::Failure(std::string("the page cannot be read: ") + error.what());
    }
    return WriteAll(bytes) ? cli::kExitOk : cli::Failure("the page cannot be written to stdout");
}
