/*
 * Reads, writes, checks and orders the folder names of a library's list file. DecodeList cuts the
 * text into lines and checks each name with CheckFolderName and a set of names already taken. A
 * refused line is recorded with its line number and reading goes on. EncodeList writes names back
 * one a line, and NameBefore orders them with digit runs compared by value.
 */
#include "docstore/libraryformat.h"

#include <set>

#include "base/codeconverter.h"

namespace libraryformat {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The run of digits at the start of text, without its leading zeros.
std::string_view DigitRun(std::string_view text, size_t& length) {
    length = 0;
    while (length < text.size() && IsDigit(text[length])) ++length;
    std::string_view run = text.substr(0, length);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

}  // namespace

std::optional<std::string> CheckFolderName(std::string_view name) {
    std::u16string units;
    if (!CCodeConverter::Utf8ToUtf16(name, units)) return "は UTF-8 の名前ではありません。";
    // The view has length 3 so that the NUL byte is refused along with both path separators.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return "「" + std::string(name) + "」はライブラリの中のフォルダの名前ではありません。";
    return std::nullopt;
}

Listing DecodeList(std::string_view text) {
    Listing listing;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::set<std::string, std::less<>> seen;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (IsBlank(line)) continue;
        // Blank lines are counted too, so the number names the line as it stands in the file.
        const std::string where = std::string(kListFileName) + " の " + std::to_string(lineNumber) + " 行目";
        if (const std::optional<std::string> problem = CheckFolderName(line)) {
            listing.problems.push_back(where + *problem);
            continue;
        }
        // Checked only after a name passes, and byte for byte, so a refused line never blocks a
        // later good one.
        if (!seen.emplace(line).second) {
            listing.problems.push_back(where + "「" + std::string(line) + "」はすでに挙げられています。");
            continue;
        }
        listing.names.emplace_back(line);
    }
    return listing;
}

std::string EncodeList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

bool NameBefore(std::string_view a, std::string_view b) {
    std::string_view x = a, y = b;
    while (!x.empty() && !y.empty()) {
        if (IsDigit(x.front()) && IsDigit(y.front())) {
            size_t xLength = 0, yLength = 0;
            const std::string_view xRun = DigitRun(x, xLength);
            const std::string_view yRun = DigitRun(y, yLength);
            // The shorter value comes first: "9-a" against "10-a" compares runs "9" and "10", of
            // sizes 1 and 2, so this returns true.
            if (xRun.size() != yRun.size()) return xRun.size() < yRun.size();
            if (xRun != yRun) return xRun < yRun;
            x.remove_prefix(xLength);
            y.remove_prefix(yLength);
            continue;
        }
        if (x.front() != y.front()) return static_cast<unsigned char>(x.front()) < static_cast<unsigned char>(y.front());
        x.remove_prefix(1);
        y.remove_prefix(1);
    }
    if (x.empty() != y.empty()) return x.empty();
    // The names are equal by value, as "007" and "7" are, so the raw bytes break the tie and put
    // "007" first.
    return a < b;
}

}  // namespace libraryformat
