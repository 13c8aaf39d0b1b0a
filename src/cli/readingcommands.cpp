/*
 * Implements three reading aids: cite prints the citation of a page or a page range, goto finds
 * the page a typed citation or location names, and char tells what the Unihan table and the
 * collection's variant groups hold for one character. cite and goto load a collection's outline
 * and full-text index through Open, build a CPageLocator over them, and ask CCitation or CGoTo.
 * char needs only the character table and the variant table, if there is one. In a library, cite
 * and goto pick a collection and run again inside it; goto without --volume tries each collection
 * quietly and then reports on the first.
 */
#include "cli/readingcommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>

#include "base/codeconverter.h"
#include "cli/clicommon.h"
#include "cli/dataplace.h"
#include "docstore/storeformat.h"
#include "index/index.h"
#include "panel/model/charactertable.h"
#include "panel/model/citation.h"
#include "panel/model/goto.h"
#include "panel/model/libraryfolder.h"
#include "panel/model/pagelocator.h"
#include "panel/model/tocmodel.h"
#include "panel/model/unihantable.h"

namespace {

// The collection opened for reading: its store and variant table, and the outline.
struct OpenCollection {
    // The index reports its problems through the notifier; the outline starts empty until Open
    // loads it.
    explicit OpenCollection(CNotifier& notifier) : index(&notifier) {}
    CIndex index;
    CTocModel toc;
};

// Loads the outline first and reports a missing one through the notifier, then opens the store
// with its full-text scope; kExitFailed on either failure.
int Open(const std::filesystem::path& dataFolder, OpenCollection& collection, CNotifier& notifier) {
    if (!collection.toc.LoadTableOfContents(dataFolder)) {
        notifier.ShowMessage(cli::kNoTableOfContents);
        return cli::kExitFailed;
    }
    if (!collection.index.Open(dataFolder, storeformat::kBaseName, int(IndexScope::kFullText))) return cli::kExitFailed;
    return cli::kExitOk;
}

}  // namespace

int RunCiteCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier) {
    // In a library the pages are COLLECTION:PAGE, both of one collection.
    if (CLibraryFolder::Read(dataFolder).isLibrary) {
        std::string problem;
        // With no option names given and true passed in, the bare page words are taken as
        // COLLECTION:PAGE; the call returns the collection's folder and the words rewritten for
        // it.
        const auto places = cli::PlacesInOneCollection(dataFolder, args, {}, true, notifier, problem);
        if (!places) return cli::UsageError(problem.empty() ? "in a library PAGE is COLLECTION:PAGE" : problem);
        return RunCiteCommand(places->folder, places->args, notifier);
    }
    CCitation::Style style = CCitation::Style::kChinese;
    std::vector<int> pages;
    for (size_t i = 0; i < args.size(); ++i) {
        int page = 0;
        if (args[i] == "--format" && i + 1 < args.size()) {
            const auto chosen = CCitation::StyleOf(args[++i]);
            if (!chosen) return cli::UsageError("unknown citation format " + args[i]);
            style = *chosen;
        } else if (cli::ParseNumber(args[i], page) && pages.size() < 2) {
            pages.push_back(page);
        } else {
            return cli::UsageError("cite takes [--format zh|ja|kanripo] PAGE [LASTPAGE]");
        }
    }
    if (pages.empty()) return cli::UsageError("cite needs a PAGE");
    OpenCollection collection(notifier);
    if (const int status = Open(dataFolder, collection, notifier); status != cli::kExitOk) return status;
    CPageLocator locator(collection.toc, collection.index.GetFileList());
    std::string problem;
    // One page cites itself as both ends: "cite 12" asks for pages 12 to 12.
    const auto citation = CCitation::OfPages(locator, pages.front(), pages.back(), style, &problem);
    if (!citation) return cli::Failure(problem);
    std::printf("%s\n", cli::Utf8(*citation).c_str());
    return cli::kExitOk;
}

namespace {

// goto in one collection; a library's collection prints its page as
// COLLECTION:PAGE. A page not found is told unless quiet.
int GoToIn(const std::filesystem::path& dataFolder, const std::vector<std::string>& args, CNotifier& notifier,
           const std::string* collectionName, bool quiet) {
    int volume = 0;
    std::string typed;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--volume" && i + 1 < args.size()) {
            if (!cli::ParseNumber(args[++i], volume)) return cli::UsageError("--volume needs a RECORD number");
        } else {
            // Every word that is not --volume is joined with single spaces, so a citation typed as
            // several words reads as one.
            typed += (typed.empty() ? "" : " ") + args[i];
        }
    }
    std::u16string text;
    if (typed.empty() || !CCodeConverter::Utf8ToUtf16(typed, text))
        return cli::UsageError("goto needs a CITATION in UTF-8");
    OpenCollection collection(notifier);
    if (const int status = Open(dataFolder, collection, notifier); status != cli::kExitOk) return status;
    // --volume has to name a record that sits at the volume level of the outline.
    if (volume != 0 && (!collection.toc.IsRecord(volume) || collection.toc.Record(volume).level != CTocModel::kVolumeLevel))
        return cli::Failure("record " + std::to_string(volume) + " is no volume");
    CPageLocator locator(collection.toc, collection.index.GetFileList());
    CGoTo go(locator, &collection.index.GetVariantGroups());
    const CGoTo::Result found = go.Find(text, volume);
    // A negative page means not found; in quiet mode nothing is printed, so the library search can
    // go on to the next collection.
    if (found.page < 0) {
        if (quiet) return cli::kExitFailed;
        std::cerr << "quorel-cli: " << found.problem << '\n';
        if (!found.candidates.empty()) std::cerr << "近い候補:\n";
        for (const CGoTo::Candidate& candidate : found.candidates)
            std::cerr << (collectionName ? *collectionName + ":" : std::string()) << candidate.page << '\t'
                      << cli::Utf8(candidate.label) << '\n';
        return cli::kExitFailed;
    }
    // The volume is found from the page, and its ancestors at depth 2 and depth 1 give the book
    // and the category; record 0 gives an empty name.
    const int record = locator.VolumeOf(found.page);
    const int book = locator.AncestorAt(record, 2);
    const int category = locator.AncestorAt(record, 1);
    const auto name = [&collection](int r) { return r ? cli::Utf8(collection.toc.Record(r).name) : std::string(); };
    // Prints tab-separated fields: page, category, book, volume, and the printed page number, with
    // 0 when there is none.
    std::printf("%s%d\t%s\t%s\t%s\t%d\n", collectionName ? (*collectionName + ":").c_str() : "", found.page,
                name(category).c_str(), name(book).c_str(), name(record).c_str(),
                locator.PrintedPageOf(found.page).value_or(0));
    return cli::kExitOk;
}

}  // namespace

// In a library --volume names the collection (COLLECTION:RECORD); without it
// the collections are tried in library order and the first that holds the
// place answers; when none does, the first collection's answer is told.
int RunGoToCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args,
                   CNotifier& notifier) {
    const CLibraryFolder::Listing listing = CLibraryFolder::Read(dataFolder);
    if (!listing.isLibrary) return GoToIn(dataFolder, args, notifier, nullptr, false);
    std::string problem;
    // --volume can stand anywhere among the words; when it is present its COLLECTION:RECORD picks
    // the one collection to search.
    if (std::find(args.begin(), args.end(), "--volume") != args.end()) {
        const auto places = cli::PlacesInOneCollection(dataFolder, args, {"--volume"}, false, notifier, problem);
        if (!places) return cli::UsageError(problem.empty() ? "in a library --volume is COLLECTION:RECORD" : problem);
        const std::string folder = places->folder.filename().string();
        return GoToIn(places->folder, places->args, notifier, &folder, false);
    }
    if (listing.folders.empty()) return cli::Failure("the library holds no collection");
    // Each collection is tried quietly, and the first that finds the place answers.
    for (const std::string& folder : listing.folders)
        if (GoToIn(dataFolder / folder, args, notifier, &folder, true) == cli::kExitOk) return cli::kExitOk;
    // When no collection finds it, the first collection runs again, not quietly, so its problem
    // and candidates are shown.
    return GoToIn(dataFolder / listing.folders.front(), args, notifier, &listing.folders.front(), false);
}

// "說", or "U+8AAA"; none when text is neither.
std::optional<char32_t> ParseCharacter(const std::string& text) {
    // The U+ form takes 1 to 6 hex digits, since the whole word is at most 8 characters long.
    if ((text.starts_with("U+") || text.starts_with("u+")) && text.size() > 2 && text.size() <= 8) {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        // The hex has to fill the rest of the word and stay at or below 0x10FFFF, the largest
        // Unicode code point.
        if (error == std::errc() && end == text.data() + text.size() && value <= 0x10FFFF) return char32_t(value);
        return std::nullopt;
    }
    std::u32string points;
    size_t bad = 0;
    // Otherwise the word has to be valid UTF-8 holding exactly one code point.
    if (!CCodeConverter::Utf8ToUtf32(text, points, bad) || points.size() != 1) return std::nullopt;
    return points[0];
}

int RunCharCommand(const std::filesystem::path& dataFolder, const std::vector<std::string>& args, CNotifier&) {
    if (args.size() != 1) return cli::UsageError("char takes one CHARACTER");
    const std::optional<char32_t> character = ParseCharacter(args[0]);
    if (!character) return cli::UsageError("char takes one character, or its code point as U+8AAA");
    const CCharacterTable table(UnihanTable());
    // A damaged character table is reported as a failure, not as a character it knows nothing
    // about.
    if (!table.IsValid()) return cli::Failure("the character table is damaged");
    // The collection's variant table adds its group; without one the character is still told.
    CIndex variants;
    variants.LoadVariantTable(dataFolder);
    // The character's variant group comes from the collection's variant table, if it was loaded.
    const auto info = table.Lookup(*character, &variants.GetVariantGroups());
    if (!info)
        return cli::Failure("Unihan (Unicode " + std::string(UnihanVersion()) + ") has nothing on " +
                            CCharacterTable::CodePointName(*character));
    std::string lines;
    // Each fact is a label and its text separated by a tab; all the lines are built first and then
    // written in a single call.
    for (const auto& [label, text] : CCharacterTable::Lines(*info)) lines += label + "\t" + text + "\n";
    std::fputs(lines.c_str(), stdout);
    return cli::kExitOk;
}
