/*
 * Shared helpers for the command-line tool. The error reporters print to stderr and return the
 * exit status for the caller to pass on. The file also parses --format values and whole numbers,
 * writes single JSON lines, and converts text to UTF-8 for printing.
 */
#include "cli/clicommon.h"

#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/codeconverter.h"

namespace cli {

namespace {

// Printed after every usage problem, so a wrong argument always shows the full syntax.
constexpr const char* kUsage =
    "usage: quorel-cli [--data DIR] COMMAND ...\n"
    "  search [--raw] [--json] [--format tsv|csv|json] [--by-book] [--leaf] [--any] [--scope full|main|notes]\n"
    "         [--no-variants] [--ignore-punctuation] [--range RECORD] KEYWORD\n"
    "  kwic [--context N] [--sort position|left|right] [--limit N] [--format tsv|csv|json] [--leaf] [--any]\n"
    "       [--scope full|main|notes] [--no-variants] [--ignore-punctuation] [--range RECORD] KEYWORD\n"
    "  parallels [--min-score N] [--scope full|main|notes] [--no-variants] [--range RECORD] [--limit N]\n"
    "            [--format tsv|csv|json] PASSAGE|-\n"
    "  parallels --book RECORD [--against RECORD] [--min-score N] [--scope ...] [--no-variants] [--limit N]\n"
    "            [--format tsv|csv|json]\n"
    "  collate [--scope full|main|notes] [--no-variants] [--format tsv|csv|json] RECORD_A RECORD_B\n"
    "  render [--scope full|main|notes] [--no-variants] [--ignore-punctuation] PAGE KEYWORD\n"
    "  toc\n"
    "  page RECORD [PRINTED]\n"
    "  cite [--format zh|ja|kanripo] PAGE [LASTPAGE]\n"
    "  goto [--volume RECORD] CITATION\n"
    "  char CHARACTER\n"
    "DIR is a collection or a library; in a library RECORD and PAGE are COLLECTION:NUMBER (COLLECTION\n"
    "its position from 1 or its folder's name) and --range takes COLLECTION alone too.\n";

}  // namespace

int UsageError(const std::string& problem) {
    std::cerr << "quorel-cli: " << problem << '\n' << kUsage;
    return kExitUsage;
}

void WriteJsonLine(const nlohmann::ordered_json& object) {
    // An indent of -1 gives compact single-line output; the replace handler swaps invalid UTF-8
    // for U+FFFD instead of letting dump throw.
    std::printf("%s\n", object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

bool ParseFormat(const std::string& name, bool& json, CTableWriter::Format& format) {
    const auto table = CTableWriter::FormatOf(name);
    // "json" counts as a valid name even when no table format has that name; format then falls
    // back to TSV and is not used.
    json = name == "json";
    format = table.value_or(CTableWriter::Format::kTsv);
    return table || json;
}

bool ParseNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    // from_chars accepts no leading "+" or white space, and stop == end refuses trailing text. So
    // "12a", "" and numbers outside int's range all give false.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

std::string Utf8(std::u16string_view text) { return CCodeConverter::ToUtf8(text); }

std::string Utf8(std::u32string_view text) { return CCodeConverter::ToUtf8(text); }

int Failure(const std::string& problem) {
    std::cerr << "quorel-cli: " << problem << '\n';
    return kExitFailed;
}

}  // namespace cli
