/*
 * Runs the collate command. Arguments are parsed first, then the data is opened with the chosen
 * scope. The table of contents is loaded before both record numbers are turned into nodes.
 * CCollation then compares the two editions using the index's file list and variant groups. Output
 * is either JSON lines (a summary object, then one object per difference) or a table (a summary
 * row, a header row, then one row per difference).
 */
#include "cli/collatecommand.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "align/collationdifferences.h"
#include "cli/clicommon.h"
#include "index/searchscope.h"
#include "panel/model/collation.h"
#include "panel/model/collationrows.h"
#include "panel/model/searchmodel.h"
#include "panel/model/tablewriter.h"

namespace {

// Defaults apply when no option is given: full scope, variants on, TSV; records stay 0 until both
// are read.
struct CollateCommand {
    const SearchScope* scope = &SearchScope::kFull;
    bool useVariants = true;
    bool json = false;
    CTableWriter::Format format = CTableWriter::Format::kTsv;
    int records[2] = {0, 0};
};

// Returns kExitOk or the usage status, after the problem has been printed. Options may come
// anywhere. An option that needs a value but is last falls through to the "--" test, so "collate 1
// 2 --scope" is reported as unknown option --scope.
int ParseArguments(const std::vector<std::string>& args, CollateCommand& command) {
    size_t given = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--no-variants") {
            command.useVariants = false;
        } else if (arg == "--scope" && hasValue) {
            command.scope = SearchScope::Find(args[++i]);
            if (!command.scope) return cli::UsageError("unknown scope " + args[i]);
        } else if (arg == "--format" && hasValue) {
            ++i;
            if (!cli::ParseFormat(args[i], command.json, command.format))
                return cli::UsageError("unknown format " + args[i]);
        } else if (arg.starts_with("--")) {
            return cli::UsageError("unknown option " + arg);
        } else if (given < 2) {
            int number = 0;
            // "-3" parses as a number but is refused by number < 1; a third record number is
            // refused below.
            if (!cli::ParseNumber(arg, number) || number < 1)
                return cli::UsageError("RECORD is a record number from 1: " + arg);
            command.records[given++] = number;
        } else {
            return cli::UsageError("unexpected argument " + arg);
        }
    }
    if (given < 2) return cli::UsageError("collate needs two records, RECORD_A and RECORD_B");
    return cli::kExitOk;
}

// Walks up from node through the parents, filling the name slots at levels 1 to 3 and skipping
// deeper levels. A book node at level 2 leaves "volume" empty.
nlohmann::ordered_json EditionJson(const ContentsNodeTag* node, int record) {
    std::u16string names[3];  // category, book, volume
    for (const ContentsNodeTag* at = node; at && at->level >= 1; at = at->parent)
        if (at->level <= 3) names[at->level - 1] = at->name;
    return {{"record", record},
            {"category", cli::Utf8(names[0])},
            {"book", cli::Utf8(names[1])},
            {"volume", cli::Utf8(names[2])}};
}

nlohmann::ordered_json PlaceJson(const CollationPlace& place) {
    // A place without a volume is written as JSON null.
    if (!place.volume) return nullptr;
    return {{"volume", cli::Utf8(place.volume->name)},
            {"leaf", cli::Utf8(place.leaf)},
            {"pageInVolume", place.printedPage},
            {"page", place.page},
            {"position", place.position}};
}

void WriteJson(const CollateCommand& command, const CollationResult& result, const ContentsNodeTag* a,
               const ContentsNodeTag* b) {
    const CollationSummary& summary = result.summary;
    nlohmann::ordered_json counts, characters;
    // ordered_json keeps the classes in kClasses order in both objects.
    for (const AlignedColumn::Kind kind : CCollationRows::kClasses) {
        counts[CCollationDifferences::ClassName(kind)] = summary.differences[kind];
        characters[CCollationDifferences::ClassName(kind)] = summary.characters[kind];
    }
    cli::WriteJsonLine({{"a", EditionJson(a, command.records[0])},
                   {"b", EditionJson(b, command.records[1])},
                   {"scope", command.scope->name},
                   {"variants", command.useVariants},
                   {"charactersA", summary.firstLength},
                   {"charactersB", summary.secondLength},
                   {"distance", summary.distance},
                   {"pairs", summary.pairs},
                   {"differences", counts},
                   {"characters", characters}});
    for (const CollatedDifference& difference : result.differences)
        cli::WriteJsonLine({{"class", CCollationDifferences::ClassName(difference.kind)},
                       {"a", PlaceJson(difference.placeFirst)},
                       {"b", PlaceJson(difference.placeSecond)},
                       {"readingA", cli::Utf8(difference.first)},
                       {"readingB", cli::Utf8(difference.second)},
                       {"before", cli::Utf8(difference.before)},
                       {"after", cli::Utf8(difference.after)}});
}

}  // namespace

int RunCollateCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                      CNotifier& notifier) {
    CollateCommand command;
    if (const int status = ParseArguments(args, command); status != cli::kExitOk) return status;
    // The collation reads pages only; a damaged index does not stand in its way.
    CSearchModel model(&notifier);
    if (!model.Open(dataFolder, *command.scope)) return cli::kExitFailed;
    // The nodes can only be looked up after the table of contents is loaded.
    if (!model.LoadTableOfContents()) return cli::Failure(CSearchModel::kNoTocMessage);
    const CTocModel& toc = model.Toc();
    const ContentsNodeTag* nodes[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        // Node gives null for a record that does not exist, which ends the command with
        // kExitFailed.
        nodes[k] = toc.Node(command.records[k]);
        if (!nodes[k]) return cli::Failure("no record " + std::to_string(command.records[k]));
    }
    const CFileList& store = model.Index().GetFileList();
    CCollation::Options options;
    options.scope = command.scope->renderScope;
    options.useVariants = command.useVariants;
    const CCollation collation(model.Index().GetVariantGroups());
    const CollationResult result = collation.Collate({&store, nodes[0]}, {&store, nodes[1]}, options);
    // Pairing a volume with a book is a usage problem, so it exits with kExitUsage rather than
    // kExitFailed.
    if (result.status == CollationResult::Status::kMismatched)
        return cli::UsageError("collate takes two volumes or two books");
    // Only a warning: the comparison is still written and the exit status stays kExitOk.
    if (result.summary.unreadablePages)
        std::fprintf(stderr, "quorel-cli: %zu pages could not be read and were compared as empty\n",
                     result.summary.unreadablePages);
    if (command.json) {
        WriteJson(command, result, nodes[0], nodes[1]);
        return cli::kExitOk;
    }
    // The summary row comes before the header row of the difference columns, so a table reader
    // must skip one line before the header.
    const CTableWriter table(command.format);
    table.WriteRow(CCollationRows::SummaryRow(result.summary));
    table.WriteRow(CCollationRows::DifferenceColumns());
    for (const CollatedDifference& difference : result.differences)
        table.WriteRow(CCollationRows::DifferenceRow(difference));
    return cli::kExitOk;
}
