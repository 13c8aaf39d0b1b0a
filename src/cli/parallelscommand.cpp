/*
 * Runs the parallels command, which prints where a passage recurs in a collection or in one
 * record's range of it, or every parallel between a book and that range. In a library folder it
 * picks one collection from the --range, --book and --against values, rewrites the words to name
 * records inside it, and calls itself again on that collection's folder. Otherwise ParseArguments
 * fills a ParallelsCommand and a CSearchModel opens the index and the outline. A CParallelSearch
 * then runs FindBook, with a CProgressLine reporting on stderr, or FindPassage. The parallels
 * found go out one JSON line each through WriteJson, or as rows through CParallelRows and a
 * CTableWriter.
 */
#include "cli/parallelscommand.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <functional>
#include <iterator>
#include <optional>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/codeconverter.h"
#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "index/index.h"
#include "index/searchscope.h"
#include "panel/model/libraryfolder.h"
#include "panel/model/parallelrows.h"
#include "panel/model/parallelsearch.h"
#include "panel/model/searchmodel.h"
#include "panel/model/tablewriter.h"
#include "panel/model/tocmodel.h"

namespace {

// The highest threshold taken; a passage of 2000 characters scores at most 4000.
constexpr int kMaxMinScore = 1000000;

// The parsed words of one run; options goes unchanged to FindBook or FindPassage, and for a book
// search it also gains the progress callback.
struct ParallelsCommand {
    CParallelSearch::Options options;
    const SearchScope* scope = &SearchScope::kFull;
    int range = 0;  // record; 0: the whole collection
    int book = 0;   // record of the book searched against the range; 0: a passage
    std::string passage;
    bool json = false;
    CTableWriter::Format format = CTableWriter::Format::kTsv;
};

// Options that need a value match only when one follows; otherwise they fall through to "unknown
// option". --range and --against both set range.
int ParseArguments(const std::vector<std::string>& args, ParallelsCommand& command) {
    bool passageGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        int number = 0;
        if (arg == "--no-variants") {
            command.options.useVariants = false;
        } else if (arg == "--min-score" && hasValue) {
            if (!cli::ParseNumber(args[++i], number) || number < 1 || number > kMaxMinScore)
                return cli::UsageError("--min-score takes 1 to " + std::to_string(kMaxMinScore) + ": " + args[i]);
            command.options.minScore = number;
        } else if (arg == "--limit" && hasValue) {
            if (!cli::ParseNumber(args[++i], number) || number < 0) return cli::UsageError("--limit takes a count: " + args[i]);
            command.options.limit = size_t(number);
        } else if (arg == "--scope" && hasValue) {
            command.scope = SearchScope::Find(args[++i]);
            if (!command.scope) return cli::UsageError("unknown scope " + args[i]);
        } else if ((arg == "--range" || arg == "--against" || arg == "--book") && hasValue) {
            // Records count from 1, so 0 keeps its meaning of the whole collection for range, and
            // of a passage search for book.
            if (!cli::ParseNumber(args[++i], number) || number < 1)
                return cli::UsageError("RECORD is a record number from 1: " + args[i]);
            (arg == "--book" ? command.book : command.range) = number;
        } else if (arg == "--format" && hasValue) {
            ++i;
            if (!cli::ParseFormat(args[i], command.json, command.format))
                return cli::UsageError("unknown format " + args[i]);
        } else if (arg.starts_with("--")) {
            return cli::UsageError("unknown option " + arg);
        } else if (!passageGiven) {
            command.passage = arg;
            passageGiven = true;
        } else {
            return cli::UsageError("unexpected argument " + arg);
        }
    }
    if (command.book && passageGiven) return cli::UsageError("--book takes no PASSAGE");
    if (!command.book && !passageGiven) return cli::UsageError("parallels needs a PASSAGE or --book RECORD");
    // A PASSAGE of "-" is read whole from standard input, so a long text can be piped in.
    if (command.passage == "-") {
        command.passage.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::u16string units;
    // The converted units are not kept: this only rejects bad UTF-8 early as a usage error, before
    // any data is opened.
    if (!command.book && !CCodeConverter::Utf8ToUtf16(command.passage, units))
        return cli::UsageError("PASSAGE is not valid UTF-8");
    return cli::kExitOk;
}

// A place spans its first and last pages; pageInVolume and page name the first one.
nlohmann::ordered_json PlaceJson(const ParallelPlace& place) {
    return {{"category", cli::Utf8(place.category)},
            {"book", cli::Utf8(place.bookName)},
            {"volume", cli::Utf8(place.volumeName)},
            {"pageInVolume", place.firstPageInVolume},
            {"page", place.firstPage},
            {"lastPageInVolume", place.lastPageInVolume},
            {"lastPage", place.lastPage},
            {"firstLeaf", cli::Utf8(place.firstLeaf)},
            {"lastLeaf", cli::Utf8(place.lastLeaf)}};
}

// One JSON line for each parallel; the source place is added only for a book search, where the
// matching side is a place in the book and not a typed passage.
void WriteJson(const ParallelPassage& parallel, bool book) {
    nlohmann::ordered_json out = PlaceJson(parallel.place);
    out["score"] = parallel.score;
    out["passageBegin"] = parallel.sourceBegin;
    out["passageEnd"] = parallel.sourceEnd;
    if (book) out["source"] = PlaceJson(parallel.source);
    out["passageText"] = cli::Utf8(parallel.texts.FirstRow());
    out["parallelText"] = cli::Utf8(parallel.texts.SecondRow());
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    // Each difference records its kind, its column in the aligned texts, and the text on each
    // side.
    for (const CAlignedTexts::Difference& difference : parallel.texts.Differences())
        differences.push_back({{"kind", CAlignedTexts::KindName(difference.kind)},
                               {"column", difference.firstColumn},
                               {"passage", cli::Utf8(difference.first)},
                               {"parallel", cli::Utf8(difference.second)}});
    out["differences"] = std::move(differences);
    cli::WriteJsonLine(out);
}

// Progress of a book's search on stderr: rewritten in place on a terminal,
// a line every ten seconds otherwise.
class CProgressLine {
public:
    // Whether stderr is a terminal is decided once, when the object is built; m_last starts at
    // now, so on a non-terminal the first line comes ten seconds in.
    CProgressLine() : m_terminal(isatty(STDERR_FILENO) == 1), m_last(std::chrono::steady_clock::now()) {}
    // Ends the line rewritten with \r, so later stderr output starts on a fresh line.
    ~CProgressLine() {
        if (m_shown && m_terminal) std::fputc('\n', stderr);
    }
    // Called with work done and total; a total of 0 counts as 100%, and 37 of 200 gives 18%. It
    // returns true on every call.
    bool operator()(size_t done, size_t total) {
        const auto now = std::chrono::steady_clock::now();
        const int percent = total ? int(done * 100 / total) : 100;
        // On a terminal a line is drawn only when the percent changes; otherwise one is printed at
        // most every ten seconds.
        if (m_terminal ? percent != m_percent : now - m_last >= std::chrono::seconds(10)) {
            std::fprintf(stderr, m_terminal ? "\rparallels: %d%%" : "parallels: %d%%\n", percent);
            std::fflush(stderr);
            m_percent = percent;
            m_last = now;
            m_shown = true;
        }
        return true;
    }

private:
    bool m_terminal;
    bool m_shown = false;
    // -1 is never a computed percent, so the first call on a terminal always draws.
    int m_percent = -1;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace

int RunParallelsCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                        CNotifier& notifier) {
    // In a library one collection is searched: the one --range, --book and
    // --against name (COLLECTION or COLLECTION:RECORD).
    if (CLibraryFolder::Read(dataFolder).isLibrary) {
        std::string problem;
        const auto places =
            cli::PlacesInOneCollection(dataFolder, args, {"--range", "--book", "--against"}, false, notifier, problem);
        if (!places)
            return cli::UsageError(problem.empty() ? "in a library parallels searches one collection: --range COLLECTION"
                                                   : problem);
        std::vector<std::string> inCollection;
        for (size_t i = 0; i < places->args.size(); ++i) {
            // A whole collection is the range without --range.
            const bool wholeRange = (places->args[i] == "--range" || places->args[i] == "--against") &&
                                    i + 1 < places->args.size() && places->args[i + 1].empty();
            if (wholeRange) {
                ++i;
                continue;
            }
            inCollection.push_back(places->args[i]);
        }
        // Runs again with the chosen collection's folder and the rewritten words.
        return RunParallelsCommand(places->folder, inCollection, notifier);
    }
    ParallelsCommand command;
    if (const int status = ParseArguments(args, command); status != cli::kExitOk) return status;
    // The collection opens as for a search: a damaged index is told, not read as holding nothing.
    CSearchModel model(&notifier);
    if (!model.Open(dataFolder, *command.scope)) return cli::kExitFailed;
    if (model.Index().IsDamaged()) return cli::Failure(model.DamageMessage());
    if (!model.LoadTableOfContents()) return cli::Failure(CSearchModel::kNoTocMessage);
    const CIndex& index = model.Index();
    const CTocModel& toc = model.Toc();
    // With no --range the search covers the whole outline from its root.
    const ContentsNodeTag* range = toc.Root();
    if (command.range) {
        range = toc.Node(command.range);
        if (!range) return cli::Failure("no record " + std::to_string(command.range));
    }
    const CParallelSearch search(index, toc);
    CParallelSearch::Result result;
    std::optional<CProgressLine> progress;
    if (command.book) {
        const ContentsNodeTag* book = toc.Node(command.book);
        if (!book) return cli::Failure("no record " + std::to_string(command.book));
        // Levels 1 and below are categories or the root; only a book or a volume can be searched
        // against the range.
        if (book->level < 2) return cli::UsageError("--book takes a book or a volume, not a category");
        // The progress object lives only for the book search; reset destroys it, and its
        // destructor ends the terminal line before any results are printed.
        progress.emplace();
        command.options.progress = std::ref(*progress);
        result = search.FindBook(book, range, command.options);
        progress.reset();
    } else {
        std::u32string passage;
        size_t bad = 0;
        // The passage already passed the UTF-8 check in ParseArguments, so the bad-character count
        // is not looked at.
        CCodeConverter::Utf8ToUtf32(command.passage, passage, bad);
        result = search.FindPassage(passage, range, command.options);
        // The reported length counts characters without punctuation, which is the measure the
        // search checks against kMinPassage and kMaxPassage.
        if (result.status == CParallelSearch::Status::kTooShort || result.status == CParallelSearch::Status::kTooLong)
            return cli::UsageError("PASSAGE holds " + std::to_string(result.passageLength) +
                                   " characters without punctuation; " + std::to_string(CParallelSearch::kMinPassage) +
                                   " to " + std::to_string(CParallelSearch::kMaxPassage) + " are searched");
    }
    // Unreadable pages produce only a warning; the parallels found elsewhere are still printed and
    // the exit status stays 0.
    if (result.unreadablePages)
        std::cerr << "quorel-cli: " << result.unreadablePages << " pages could not be read and were passed over\n";
    const bool book = command.book != 0;
    if (command.json) {
        for (const ParallelPassage& parallel : result.parallels) WriteJson(parallel, book);
        return cli::kExitOk;
    }
    // Table output has a header row whose columns depend on the kind of search, and each parallel
    // is one row.
    const CTableWriter table(command.format);
    table.WriteRow(book ? CParallelRows::BookColumns() : CParallelRows::PassageColumns());
    for (const ParallelPassage& parallel : result.parallels)
        table.WriteRow(book ? CParallelRows::BookRow(parallel) : CParallelRows::PassageRow(parallel));
    return cli::kExitOk;
}
