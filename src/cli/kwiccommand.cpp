/*
 * Runs the kwic command: the words after "kwic" are parsed into a KwicCommand, the search it
 * carries runs through RunSearch, and the searched model yields a concordance with the asked
 * context. Each line is written as a table row or a JSON line. Options go first to the search
 * request and then to TakeKwicOption, and the loop handles --leaf and the keyword itself. A
 * CLineWriter writes its header row when it is built, so it exists before any line goes out. A
 * page that cannot be read while lines are written ends the run with a failure, after the lines
 * already written are flushed.
 */
#include "cli/kwiccommand.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "cli/searchrequest.h"
#include "panel/model/concordance.h"
#include "panel/model/listingrows.h"
#include "panel/model/tablewriter.h"

namespace {

// Lines are made and written this many at a time.
constexpr size_t kBatch = 100;
// The widest context asked for; more would only repeat the page.
constexpr int kMaxContext = 100000;

// The parsed words of one kwic run; limit starts at SIZE_MAX, so without --limit every line is
// written.
struct KwicCommand {
    SearchRequest search;
    int context = CConcordance::kDefaultContext;
    CConcordance::SortOrder order = CConcordance::SortOrder::kPosition;
    size_t limit = SIZE_MAX;
    bool json = false;
    bool leaf = false;  // a leaf column: each line's page's leaf
    CTableWriter::Format format = CTableWriter::Format::kTsv;
};

// Maps a --sort value to its order; a name not listed gives none, which the caller reports as a
// usage error.
std::optional<CConcordance::SortOrder> SortOrderOf(const std::string& name) {
    if (name == "position") return CConcordance::SortOrder::kPosition;
    if (name == "left") return CConcordance::SortOrder::kLeft;
    if (name == "right") return CConcordance::SortOrder::kRight;
    return std::nullopt;
}

// Takes the kwic command's own options; false when arg is none of them.
bool TakeKwicOption(const std::vector<std::string>& args, size_t& i, KwicCommand& command, int& status) {
    // A value option given as the last word finds no value here and returns false, so the caller
    // reports it as an unknown option.
    const std::string& arg = args[i];
    status = cli::kExitOk;
    if (i + 1 == args.size()) return false;
    const std::string& value = args[i + 1];
    int number = 0;
    if (arg == "--context") {
        if (!cli::ParseNumber(value, number) || number < 0 || number > kMaxContext)
            status = cli::UsageError("--context takes 0 to " + std::to_string(kMaxContext) + ": " + value);
        command.context = number;
    } else if (arg == "--limit") {
        // The count is parsed as an int, so a limit cannot go past INT_MAX, and 0 writes no lines.
        if (!cli::ParseNumber(value, number) || number < 0) status = cli::UsageError("--limit takes a count: " + value);
        command.limit = size_t(number);
    } else if (arg == "--sort") {
        const auto order = SortOrderOf(value);
        if (!order) status = cli::UsageError("--sort takes position, left or right: " + value);
        command.order = order.value_or(CConcordance::SortOrder::kPosition);
    } else if (arg == "--format") {
        if (!cli::ParseFormat(value, command.json, command.format)) status = cli::UsageError("unknown format " + value);
    } else {
        return false;
    }
    // Consumes the value word as well, so the caller's loop steps past both the option and its
    // value.
    ++i;
    return true;
}

// Returns kExitOk, or the first usage error; the search request's Check has the last word once the
// keyword is known.
int ParseArguments(const std::vector<std::string>& args, KwicCommand& command) {
    for (size_t i = 0; i < args.size(); ++i) {
        int status = cli::kExitOk;
        // The search request's own options are tried before the kwic ones, so an option both
        // accept goes to the search; a taken option with a bad value stops parsing with its
        // status.
        if (command.search.TakeOption(args, i, status) || TakeKwicOption(args, i, command, status)) {
            if (status != cli::kExitOk) return status;
        } else if (args[i] == "--leaf") {
            command.leaf = true;
        } else if (args[i].starts_with("--")) {
            return cli::UsageError("unknown option " + args[i]);
        } else if (!command.search.TakeKeyword(args, i)) {
            return cli::UsageError("unexpected argument " + args[i]);
        }
    }
    if (command.search.keyword.empty()) return cli::UsageError("kwic needs a KEYWORD");
    return command.search.Check();
}

// In a library every line opens with its collection.
class CLineWriter {
public:
    // With table output the column header goes out here, before any line; it gains a collection
    // column in a library and a leaf column with --leaf.
    CLineWriter(const KwicCommand& command, const CLibraryModel& model)
        : m_json(command.json), m_leaf(command.leaf), m_table(command.format), m_model(model) {
        if (!m_json) m_table.WriteRow(CListingRows::LineColumns(model.IsLibrary(), m_leaf));
    }

    void Write(const ConcordanceLine& line) const {
        // The collection's column text is looked up only in a library; elsewhere the pointer stays
        // null, and the JSON key and the table column are both left out.
        const std::string* collection =
            m_model.IsLibrary() ? &cli::CollectionColumn(m_model, size_t(line.collection)) : nullptr;
        if (m_json) {
            // ordered_json keeps keys in insertion order, so each line's fields come out in the
            // order set here.
            nlohmann::ordered_json out = nlohmann::ordered_json::object();
            if (collection) out["collection"] = *collection;
            out["category"] = cli::Utf8(line.category);
            out["book"] = cli::Utf8(line.bookName);
            out["volume"] = cli::Utf8(line.volumeName);
            out["pageInVolume"] = line.pageInVolume;
            if (m_leaf) out["leaf"] = cli::Utf8(line.leaf);
            out["page"] = line.page;
            out["anchor"] = line.anchor;
            out["left"] = cli::Utf8(line.left);
            out["match"] = cli::Utf8(line.match);
            out["right"] = cli::Utf8(line.right);
            cli::WriteJsonLine(out);
            return;
        }
        m_table.WriteRow(CListingRows::LineRow(line, collection, m_leaf));
    }

private:
    bool m_json;
    bool m_leaf;
    CTableWriter m_table;
    const CLibraryModel& m_model;
};

// In result order the lines go out as they are made; a sorted listing needs them all first.
void WriteLines(CConcordance& concordance, const KwicCommand& command, const CLibraryModel& model) {
    const CLineWriter writer(command, model);
    std::vector<ConcordanceLine> lines;
    size_t written = 0;
    if (command.order == CConcordance::SortOrder::kPosition) {
        // Streams in batches, each asking for at most what the limit still allows: with limit 250
        // the fetches ask for 100, 100 and then 50; the loop also ends once the concordance is at
        // its end.
        while (written < command.limit && !concordance.AtEnd()) {
            lines.clear();
            concordance.FetchMore(std::min(kBatch, command.limit - written), lines);
            for (const ConcordanceLine& line : lines) writer.Write(line);
            written += lines.size();
        }
        return;
    }
    // A sorted listing has to fetch every line before sorting, so --limit cuts only the output
    // here, not the fetching.
    concordance.FetchMore(SIZE_MAX, lines);
    CConcordance::Sort(lines, command.order);
    for (size_t i = 0; i < lines.size() && i < command.limit; ++i) writer.Write(lines[i]);
}

}  // namespace

int RunKwicCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier) {
    KwicCommand command;
    if (const int status = ParseArguments(args, command); status != cli::kExitOk) return status;
    CLibraryModel model(&notifier);
    if (const int status = RunSearch(dataFolder, command.search, model); status != cli::kExitOk) return status;
    // The concordance is built only after the search has filled the model, using the context width
    // already checked to lie within 0 to kMaxContext.
    CConcordance concordance = model.Concordance(command.context);
    try {
        WriteLines(concordance, command, model);
    } catch (const std::exception& error) {
        // Flushes the lines already on stdout, so they come out ahead of the failure message.
        std::fflush(stdout);
        return cli::Failure(std::string("a page cannot be read: ") + error.what());
    }
    // After a complete listing the exit status is decided from the searched model.
    return SearchedStatus(model);
}
