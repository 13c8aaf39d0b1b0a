// quorel-import: turns the chinese-poetry package's JSON, or texts of the
// Kanseki Repository (checked out, or their git repositories), into a source
// tree for quorel-build.
//   quorel-import JSON_DIR SOURCE_OUT_DIR [--full] [--add-kanripo TEXT_DIR]...
//   quorel-import --kanripo [--catalog DIR] [--editions all|LIST] [--variants FILE] TEXT_DIR... SOURCE_OUT_DIR
//   quorel-import --kanripo-library [--source URL_OR_DIR] [--editions all|LIST] [--max-records N]
//                 [--variants FILE] SELECTION... WORK_DIR
#include <exception>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "import/collectionimporter.h"
#include "import/editionselection.h"
#include "import/importerror.h"
#include "import/importplan.h"
#include "import/kanripocatalog.h"
#include "import/kanripoimporter.h"
#include "import/kanripolibrary.h"
#include "import/sourcewriter.h"
#include "import/titlevariants.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// --kanripo-library: the sources were written, but some texts were not fetched or imported.
constexpr int kExitSomeSkipped = 3;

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
    "                  (default: yitizi.txt beside quorel-import, if there is one)\n"
    "       quorel-import --kanripo-library [--source URL_OR_DIR] [--editions all|LIST] [--max-records N]\n"
    "                     [--variants FILE] SELECTION... WORK_DIR\n"
    "  --kanripo-library  fetch the texts a selection of the catalogue names into WORK_DIR/repos and\n"
    "                  write the sources of a library's collections into WORK_DIR/source (the work of\n"
    "                  tools/import/kanripo-library); SELECTION is a division (KR1), a class (KR3a), a\n"
    "                  text (KR3a0007) or a file of them, one a line\n"
    "  --source S      where the repositories are: a URL or a folder holding ID.git and\n"
    "                  KR-Catalog.git (default https://github.com/kanripo/)\n"
    "  --max-records N at most N table-of-contents records in a collection (default and most 9999)\n"
    "  exit status 3: the sources were written, but texts were skipped (listed in\n"
    "                  WORK_DIR/failed.txt)\n";

struct Arguments {
    std::vector<std::string> folders;
    std::vector<std::filesystem::path> addedTexts;
    std::optional<std::filesystem::path> catalog;
    std::optional<EditionSelection> editions;
    std::optional<std::filesystem::path> variants;
    std::optional<std::string> source;
    std::optional<size_t> maxRecords;
    bool full = false;
    bool kanripo = false;
    bool kanripoLibrary = false;
};

int Usage(const std::string& problem) {
    std::cerr << "quorel-import: " << problem << '\n' << kUsage;
    return kExitUsage;
}

void Warn(const std::string& note) { std::cerr << "quorel-import: " << note << '\n'; }

// The variant table's file: the one given, else the one beside the executable, else none.
std::optional<std::filesystem::path> TitleVariantsFile(const Arguments& args) {
    if (args.variants) return args.variants;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside = self.parent_path() / "yitizi.txt";
    if (error || !std::filesystem::is_regular_file(beside, error)) return std::nullopt;
    return beside;
}

std::optional<CTitleVariants> TitleVariants(const Arguments& args) {
    const std::optional<std::filesystem::path> file = TitleVariantsFile(args);
    if (!file) return std::nullopt;
    return CTitleVariants::Read(*file);
}

// Imports as the arguments say and commits; raises on failure.
ImportTotals Import(const Arguments& args, const std::string& target) {
    CSourceWriter writer(target);
    ImportTotals totals;
    const bool withTexts = args.kanripo || !args.addedTexts.empty();
    const std::optional<CTitleVariants> variants = withTexts ? TitleVariants(args) : std::nullopt;
    const CTitleVariants* titleVariants = variants ? &*variants : nullptr;
    if (args.kanripo) {
        const std::vector<std::filesystem::path> texts(args.folders.begin(), args.folders.end() - 1);
        totals = CKanripoImporter(texts, args.catalog, Warn, args.editions, titleVariants).Run(writer);
    } else {
        std::vector<WrittenCategory> categories;
        CCollectionImporter importer(args.folders[0], args.full ? CImportPlan::Full() : CImportPlan::Subset());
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
    writer.Commit();
    return totals;
}

// Fetches and writes a library's sources; the exit status.
int ImportLibrary(const Arguments& args) {
    KanripoLibraryOptions options;
    if (args.source) options.source = *args.source;
    options.editions = args.editions;
    if (args.maxRecords) options.maxRecords = *args.maxRecords;
    options.work = args.folders.back();
    options.variantsFile = TitleVariantsFile(args);
    options.progress = [](const std::string& line) { std::cout << "kanripo-library: " << line << std::endl; };
    options.warn = Warn;
    try {
        options.selection = CKanripoCatalog::ParseSelection({args.folders.begin(), args.folders.end() - 1});
    } catch (const std::exception& error) {
        return Usage(error.what());
    }
    try {
        const std::optional<CTitleVariants> variants = TitleVariants(args);
        options.variants = variants ? &*variants : nullptr;
        const KanripoLibraryResult result = CKanripoLibrary(options).Run();
        std::string failed;
        for (const std::string& line : result.failed) failed += line + "\n";
        std::ofstream(options.work / "failed.txt", std::ios::binary | std::ios::trunc) << failed;
        std::cout << "kanripo-library: " << result.collections.size() << " collection sources, " << result.imported
                  << " imported -> " << (options.work / "source").string() << std::endl;
        if (result.failed.empty()) return kExitOk;
        std::cerr << "kanripo-library: " << result.failed.size() << " skipped or not updated, listed in "
                  << (options.work / "failed.txt").string() << '\n';
        return kExitSomeSkipped;
    } catch (const std::exception& error) {
        std::cerr << "quorel-import: " << error.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            args.full = true;
        } else if (arg == "--kanripo") {
            args.kanripo = true;
        } else if (arg == "--kanripo-library") {
            args.kanripoLibrary = true;
        } else if (arg == "--source" && i + 1 < argc) {
            args.source = argv[++i];
        } else if (arg == "--max-records" && i + 1 < argc) {
            const std::string value = argv[++i];
            const bool digits = !value.empty() && value.size() <= 4 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const int records = digits ? std::stoi(value) : 0;
            if (records < 2 || records > 9999) return Usage("--max-records takes a number from 2 to 9999");
            args.maxRecords = size_t(records);
        } else if ((arg == "--catalog" || arg == "--add-kanripo" || arg == "--variants") && i + 1 < argc) {
            if (arg == "--catalog")
                args.catalog = argv[++i];
            else if (arg == "--variants")
                args.variants = argv[++i];
            else
                args.addedTexts.emplace_back(argv[++i]);
        } else if (arg == "--editions" && i + 1 < argc) {
            std::string problem;
            args.editions = EditionSelection::Parse(argv[++i], problem);
            if (!args.editions) return Usage(problem);
        } else if (arg == "-h" || arg == "--help") {
            return std::cout << kUsage, kExitOk;
        } else if (arg.starts_with("-")) {
            const bool valued = arg == "--catalog" || arg == "--add-kanripo" || arg == "--variants" || arg == "--editions" ||
                                arg == "--source" || arg == "--max-records";
            return Usage("unknown option " + arg + (valued ? " without its value" : ""));
        } else {
            args.folders.push_back(arg);
        }
    }
    if ((args.source || args.maxRecords) && !args.kanripoLibrary)
        return Usage("--source and --max-records are for --kanripo-library only");
    if (args.kanripoLibrary) {
        if (args.kanripo || args.full || !args.addedTexts.empty() || args.catalog)
            return Usage("--kanripo-library takes none of --kanripo, --full, --add-kanripo and --catalog");
        if (args.folders.size() < 2) return Usage("expected SELECTION... and WORK_DIR");
        return ImportLibrary(args);
    }
    if (args.kanripo) {
        if (args.full || !args.addedTexts.empty()) return Usage("--kanripo takes neither --full nor --add-kanripo");
        if (args.folders.size() < 2) return Usage("expected TEXT_DIR... and SOURCE_OUT_DIR");
    } else {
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
