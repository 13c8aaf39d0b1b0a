/*
 * Implements the search command: it parses the command line into a SearchCommand, opens and
 * searches the data through the library model, and prints the result as a table or as one JSON
 * line. SearchRequest is given each argument first so that it can take the search options it
 * shares with other commands. The remaining words are this command's own flags or the keyword. Raw
 * mode skips the model's search and prints each collection's index result lists as they stand. The
 * other modes run RunSearch and then list either one row per result page or one row per book, with
 * an optional leaf column read lazily through CLeaves.
 */
#include "cli/searchcommand.h"

#include <cstdio>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "cli/searchrequest.h"
#include "panel/model/booktotals.h"
#include "panel/model/listingrows.h"
#include "panel/model/pagemargin.h"
#include "panel/model/tablewriter.h"

namespace {

enum class Output { kTable, kJson };

// Everything the command line asks for. Both --json and --format set output, so whichever of them
// comes last decides it.
struct SearchCommand {
    SearchRequest search;
    bool raw = false;
    bool byBook = false;
    bool leaf = false;  // a leaf column: each result page's leaf, read from the store
    Output output = Output::kTable;
    CTableWriter::Format format = CTableWriter::Format::kTsv;
};

// kExitOk when args make a request, otherwise the usage error's status.
int ParseArguments(const std::vector<std::string>& args, SearchCommand& command) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        int status = cli::kExitOk;
        // Search options are tried first, so shared flags such as --scope or --range never reach
        // the "unknown option" branch below. status is fresh on each pass, so only this argument's
        // error can end the loop.
        if (command.search.TakeOption(args, i, status)) {
            if (status != cli::kExitOk) return status;
        } else if (arg == "--raw") {
            command.raw = true;
        } else if (arg == "--json") {
            command.output = Output::kJson;
        } else if (arg == "--by-book") {
            command.byBook = true;
        } else if (arg == "--leaf") {
            command.leaf = true;
        } else if (arg == "--format" && i + 1 < args.size()) {
            const std::string& name = args[++i];
            if (name == "json") {
                command.output = Output::kJson;
            } else if (const auto format = CTableWriter::FormatOf(name)) {
                command.output = Output::kTable;
                command.format = *format;
            } else {
                return cli::UsageError("unknown format " + name);
            }
        } else if (arg.starts_with("--")) {
            return cli::UsageError("unknown option " + arg);
        } else if (!command.search.TakeKeyword(args, i)) {
            return cli::UsageError("unexpected argument " + arg);
        }
    }
    // Reached when nothing was left at the end, or when the last word was an empty string.
    if (command.search.keyword.empty()) return cli::UsageError("search needs a KEYWORD");
    // Raw mode prints only the result lists, so it refuses JSON, a range and book totals. --leaf
    // and a table --format are not refused; raw mode simply ignores them.
    if (command.raw && (command.output == Output::kJson || !command.search.range.empty() || command.byBook))
        return cli::UsageError("--raw prints the result lists only");
    // Adds the check that the keyword is valid UTF-8.
    return command.search.Check();
}

// The index's result lists of every collection as they stand; a library's
// lines open with the collection's column. kExitFailed when an index is damaged.
int SearchRaw(const std::filesystem::path& dataFolder, const SearchRequest& request, CLibraryModel& model) {
    // Any failure from OpenData becomes kExitFailed here.
    if (OpenData(dataFolder, *request.scope, model) != cli::kExitOk) return cli::kExitFailed;
    int status = cli::kExitOk;
    for (size_t c = 0; c < model.CollectionCount(); ++c) {
        // In a library, a collection whose index cannot be used marks the run failed, and the
        // other collections are still listed. For a single collection, OpenData has already
        // required UseIndex(0).
        if (!model.UseIndex(c) && model.IsLibrary()) {
            status = cli::kExitFailed;
            continue;
        }
        CSearchModel& collection = model.Collection(c).Model();
        if (collection.SearchIndex(request.Query(), request.Options()) == CSearchModel::Outcome::kDamaged) {
            status = cli::kExitFailed;  // told when it was opened
            continue;
        }
        // A library's lines are prefixed with the collection's column and a tab. A single
        // collection has no prefix, so page 17 with 3 hits prints "17\t3".
        const std::string column = model.IsLibrary() ? cli::CollectionColumn(model, c) + "\t" : std::string();
        const CIndex& index = collection.Index();
        // The result pages and result counts are parallel arrays, both indexed by i.
        for (int i = 0; i < index.GetResultPageCount(); ++i)
            std::printf("%s%u\t%u\n", column.c_str(), index.GetResultPages()[size_t(i)], index.GetResultCounts()[size_t(i)]);
    }
    return status;
}

// The collection's column of a library's listing; null for a single collection.
const std::string* Column(const CLibraryModel& model, int collection) {
    // Returns the address of the string that CollectionColumn returns by reference, so row
    // builders can tell "no column" apart from a column.
    return model.IsLibrary() ? &cli::CollectionColumn(model, size_t(collection)) : nullptr;
}

// The totals line heads a TSV listing; a CSV file opens with its column names.
void WriteHead(const CTableWriter& writer, CTableWriter::Format format, const CLibraryModel& model,
               const CListingRows::Row& columns) {
    // CSV gets a row of column names and no totals line. Every other format gets the totals line
    // and no column row.
    if (format == CTableWriter::Format::kCsv) {
        writer.WriteRow(columns);
        return;
    }
    std::fputs(CListingRows::TotalsLine(model.Results().size(), model.TotalHits()).c_str(), stdout);
}

// The leaves of the listed pages, each read from its collection's store when first asked.
class CLeaves {
public:
    explicit CLeaves(const CLibraryModel& model) : m_model(model) {}
    // Keeps one CPageMargins per collection number, built from that collection's file list the
    // first time one of its pages is asked for. Later pages of the same collection reuse it.
    const std::u16string* Of(const SearchNodeTag& entry) {
        std::unique_ptr<CPageMargins>& margins = m_margins[entry.collection];
        if (!margins)
            margins = std::make_unique<CPageMargins>(
                m_model.Collection(size_t(entry.collection)).Model().Index().GetFileList());
        return &margins->Of(entry.page).leaf;
    }

private:
    const CLibraryModel& m_model;
    // Keyed by collection number. The unique_ptr keeps each reader at a fixed address as the map
    // grows.
    std::map<int, std::unique_ptr<CPageMargins>> m_margins;
};

void PrintEntries(const CLibraryModel& model, CTableWriter::Format format, CLeaves* leaves) {
    const CTableWriter writer(format);
    // With leaves the header gains a leaf column, matching the extra value passed to each row.
    WriteHead(writer, format, model, CListingRows::EntryColumns(model.IsLibrary(), leaves != nullptr));
    for (const SearchNodeTag& e : model.Results())
        writer.WriteRow(CListingRows::EntryRow(e, Column(model, e.collection), leaves ? leaves->Of(e) : nullptr));
}

void PrintBooks(const CLibraryModel& model, CTableWriter::Format format) {
    const CTableWriter writer(format);
    WriteHead(writer, format, model, CListingRows::BookColumns(model.IsLibrary()));
    for (const CBookTotals::Book& book : model.BookTotals())
        writer.WriteRow(CListingRows::BookRow(book, Column(model, book.collection)));
}

// In a library each object opens with its collection.
nlohmann::ordered_json JsonObject(const CLibraryModel& model, int collection) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (model.IsLibrary()) object["collection"] = cli::CollectionColumn(model, size_t(collection));
    return object;
}

// ordered_json keeps keys in insertion order. "collection" therefore comes first, and "leaf" sits
// between "pageInVolume" and "page".
void PrintJson(const CLibraryModel& model, bool byBook, CLeaves* leaves) {
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    if (byBook) {
        for (const CBookTotals::Book& book : model.BookTotals()) {
            nlohmann::ordered_json object = JsonObject(model, book.collection);
            object["category"] = cli::Utf8(book.category);
            object["book"] = cli::Utf8(book.bookName);
            object["pages"] = book.pages;
            object["hits"] = book.hits;
            results.push_back(std::move(object));
        }
    } else {
        for (const SearchNodeTag& e : model.Results()) {
            nlohmann::ordered_json object = JsonObject(model, e.collection);
            object["category"] = cli::Utf8(e.category);
            object["book"] = cli::Utf8(e.bookName);
            object["volume"] = cli::Utf8(e.volumeName);
            object["pageInVolume"] = e.pageInVolume;
            if (leaves) object["leaf"] = cli::Utf8(*leaves->Of(e));
            object["page"] = e.page;
            object["hits"] = e.hitCount;
            results.push_back(std::move(object));
        }
    }
    // "pages" is the number of result entries even in by-book mode. Only the list's key switches,
    // giving for example {"pages":2,"hits":5,"books":[...]}.
    const nlohmann::ordered_json out = {
        {"pages", model.Results().size()}, {"hits", model.TotalHits()}, {byBook ? "books" : "results", results}};
    cli::WriteJsonLine(out);
}

}  // namespace

// The order is: parse, then raw mode as a shortcut before RunSearch, then the listing.
// SearchedStatus can still report failure after a full listing when collections of a library were
// skipped.
int RunSearchCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                     CNotifier& notifier) {
    SearchCommand command;
    if (const int status = ParseArguments(args, command); status != cli::kExitOk) return status;
    CLibraryModel model(&notifier);
    if (command.raw) return SearchRaw(dataFolder, command.search, model);
    if (const int status = RunSearch(dataFolder, command.search, model); status != cli::kExitOk) return status;
    // The cache is always built but handed on only with --leaf. Because it reads lazily, an unused
    // one reads nothing.
    CLeaves margins(model);
    CLeaves* leaves = command.leaf ? &margins : nullptr;
    if (command.output == Output::kJson)
        PrintJson(model, command.byBook, leaves);
    else if (command.byBook)
        PrintBooks(model, command.format);
    else
        PrintEntries(model, command.format, leaves);
    return SearchedStatus(model);
}
