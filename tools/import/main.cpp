// quorel-import: turns the chinese-poetry package's JSON, or texts of the
// Kanseki Repository (checked out, or their git repositories), into a source
// tree for quorel-build.
//   quorel-import JSON_DIR SOURCE_OUT_DIR [--full] [--add-kanripo TEXT_DIR]...
//   quorel-import --kanripo [--catalog DIR] [--editions all|LIST] [--variants FILE] TEXT_DIR... SOURCE_OUT_DIR
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "import/collectionimporter.h"
#include "import/editionselection.h"
#include "import/importerror.h"
#include "import/importplan.h"
#include "import/kanripoimporter.h"
#include "import/sourcewriter.h"
#include "import/titlevariants.h"

namespace {

// Exit statuses: 0 after an import or for --help, 1 when the import raised, 2 for a bad command
// line (Usage returns it, so main can return its result directly).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: quorel-import JSON_DIR SOURCE_OUT_DIR [--full] [--add-kanripo TEXT_DIR]...\n"
    "       quorel-import --kanripo [--catalog DIR] [--editions all|LIST] [--variants FILE] TEXT_DIR... SOURCE_OUT_DIR\n"
    "  JSON_DIR        the package's JSON folder (data/chinese-poetry, or dist/ of the npm package)\n"
    "  SOURCE_OUT_DIR  the source tree to write; replaced if it holds an earlier import\n"
    "  --full          import the whole package instead of the default collection's books\n"
    "  --add-kanripo   add a Kanseki Repository text to the categories of the package's books\n"
    "  --kanripo       import Kanseki Repository texts: folders of KR..._NNN.txt files, or a text's\n"
    "                  git repository (a clone or a bare mirror)\n"
    "  --catalog DIR   name the categories from the repository's catalogue files (KR1.txt ...)\n"
    "  --editions E    the edition branches of each repository to import, one book each: all, or a\n"
    "                  list such as SBCK,WYG (master only when named: all,master); default for a\n"
    "                  bare repository all, for a clone its checked-out files\n"
    "  --variants FILE the variant table that lets a Readme write a title with variants\n"
    "                  (default: yitizi.txt beside quorel-import, if there is one)\n";

// folders collects every bare argument in order, and the last is always the output tree; the ones
// before it are the JSON_DIR or the TEXT_DIRs, depending on kanripo. An empty optional means the
// option was not given.
struct Arguments {
    std::vector<std::string> folders;
    std::vector<std::filesystem::path> addedTexts;
    std::optional<std::filesystem::path> catalog;
    std::optional<EditionSelection> editions;
    std::optional<std::filesystem::path> variants;
    bool full = false;
    bool kanripo = false;
};

int Usage(const std::string& problem) {
    std::cerr << "quorel-import: " << problem << '\n' << kUsage;
    return kExitUsage;
}

void Warn(const std::string& note) { std::cerr << "quorel-import: " << note << '\n'; }

// The variant table given, else the one beside the executable, else none.
std::optional<CTitleVariants> TitleVariants(const Arguments& args) {
    // A table named with --variants must be readable: a failure raises CImportError rather than
    // falling back to the default.
    if (args.variants) return CTitleVariants::Read(*args.variants);
    std::error_code error;
    // The error_code overload does not throw; when the link cannot be read, error is set and the
    // check below gives up.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside = self.parent_path() / "yitizi.txt";
    // A missing default table is not an error: no table is used. is_regular_file is skipped when
    // read_symlink already failed, so its error cannot hide that one.
    if (error || !std::filesystem::is_regular_file(beside, error)) return std::nullopt;
    return CTitleVariants::Read(beside);
}

// Imports as the arguments say and commits; raises on failure.
ImportTotals Import(const Arguments& args, const std::string& target) {
    CSourceWriter writer(target);
    ImportTotals totals;
    // The variant table is only read when Kanseki Repository texts are imported, so a pure JSON
    // import never touches it.
    const bool withTexts = args.kanripo || !args.addedTexts.empty();
    const std::optional<CTitleVariants> variants = withTexts ? TitleVariants(args) : std::nullopt;
    // titleVariants points into the local variants, which outlives both importer calls below.
    const CTitleVariants* titleVariants = variants ? &*variants : nullptr;
    if (args.kanripo) {
        // Every folder but the last is a text. main requires at least two folders in this mode, so
        // this range is never empty.
        const std::vector<std::filesystem::path> texts(args.folders.begin(), args.folders.end() - 1);
        totals = CKanripoImporter(texts, args.catalog, Warn, args.editions, titleVariants).Run(writer);
    } else {
        std::vector<WrittenCategory> categories;
        CCollectionImporter importer(args.folders[0], args.full ? CImportPlan::Full() : CImportPlan::Subset());
        // Run reports the categories it wrote, so that Add can place the added texts among the
        // package's categories.
        totals = importer.Run(writer, &categories);
        if (!args.addedTexts.empty()) {
            const ImportTotals added =
                CKanripoImporter(args.addedTexts, args.catalog, Warn, args.editions, titleVariants).Add(writer, categories);
            totals.categories += added.categories;
            totals.books += added.books;
            totals.volumes += added.volumes;
            totals.characters += added.characters;
        }
    }
    // Commit is reached only when neither importer raised; an exception goes on to main without
    // it.
    writer.Commit();
    return totals;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    // Options and folders may be mixed in any order. Each --add-kanripo adds a text, while a
    // repeated --catalog, --variants or --editions keeps the last value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            args.full = true;
        } else if (arg == "--kanripo") {
            args.kanripo = true;
        } else if ((arg == "--catalog" || arg == "--add-kanripo" || arg == "--variants") && i + 1 < argc) {
            if (arg == "--catalog")
                args.catalog = argv[++i];
            else if (arg == "--variants")
                args.variants = argv[++i];
            else
                args.addedTexts.emplace_back(argv[++i]);
        } else if (arg == "--editions" && i + 1 < argc) {
            std::string problem;
            // Parse gives an empty optional and fills problem when the list cannot be read.
            args.editions = EditionSelection::Parse(argv[++i], problem);
            if (!args.editions) return Usage(problem);
        } else if (arg == "-h" || arg == "--help") {
            // The comma operator prints the usage to stdout and returns kExitOk.
            return std::cout << kUsage, kExitOk;
        } else if (arg.starts_with("-")) {
            const bool valued = arg == "--catalog" || arg == "--add-kanripo" || arg == "--variants" || arg == "--editions";
            return Usage("unknown option " + arg + (valued ? " without its value" : ""));
        } else {
            args.folders.push_back(arg);
        }
    }
    if (args.kanripo) {
        // The mode rules are checked only after every argument is read, so flag order does not
        // matter.
        if (args.full || !args.addedTexts.empty()) return Usage("--kanripo takes neither --full nor --add-kanripo");
        if (args.folders.size() < 2) return Usage("expected TEXT_DIR... and SOURCE_OUT_DIR");
    } else {
        // Without --kanripo, these options are only accepted together with --add-kanripo.
        if ((args.catalog || args.editions || args.variants) && args.addedTexts.empty())
            return Usage("--catalog, --editions and --variants are for Kanseki Repository texts only");
        if (args.folders.size() != 2) return Usage("expected JSON_DIR and SOURCE_OUT_DIR");
    }

    try {
        const std::string& target = args.folders.back();
        const ImportTotals totals = Import(args, target);
        std::cout << "quorel-import: " << totals.categories << " categories, " << totals.books << " books, "
                  << totals.volumes << " volumes, " << totals.characters << " characters -> " << target << '\n';
        return kExitOk;
    } catch (const std::exception& error) {
        std::cerr << "quorel-import: " << error.what() << '\n';
        return kExitFailed;
    }
}
