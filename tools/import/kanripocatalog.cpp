/*
 * Reads the catalogue's division and class files and resolves command-line codes to the texts they
 * select. ParseSelection only turns arguments into codes, reading any files of codes from disk.
 * Select resolves each code through DivisionOf and TextsOf, which read a catalogue file through
 * m_read the first time it is needed and cache the parsed result by code. A division code expands
 * to all its classes, and a class to every text its file lists; a text code is kept even when its
 * class file does not list it. Grouping in std::map and std::set merges duplicates and sorts the
 * result.
 */
#include "import/kanripocatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "import/importerror.h"
#include "import/sourcetext.h"

namespace {

// A file of codes is a short list; a larger one is not such a file.
constexpr std::streamoff kMaxSelectionFileBytes = 1 << 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Strips spaces and tabs at both ends but a carriage return only at the end, so CRLF lines compare
// like LF lines.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

template <typename Each>
void ForEachLine(const std::string& bytes, Each each) {
    // Calls each with every line and its 1-based number. A final newline gives no empty last line,
    // blank lines in between are passed on, and empty bytes give no call.
    for (size_t at = 0, number = 1; at < bytes.size(); ++number) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        each(std::string_view(bytes).substr(at, end - at), number);
        at = end + 1;
    }
}

// A name from the catalogue, as folder names and header texts take it.
std::string CleanName(std::string_view name) { return CSourceText::FileNamePart(Trimmed(name)); }

// At most 64 bytes of text for an error message; bytes below 0x20 become "?" so the message stays
// on one line.
std::string Shown(std::string_view text) {
    std::string shown(text.substr(0, 64));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return shown;
}

}  // namespace

// "KR" and one digit from 1 to 6: KR1 passes, while KR7 and KR10 fail.
bool CKanripoCatalog::IsDivisionCode(std::string_view code) {
    return code.size() == 3 && code.starts_with("KR") && code[2] >= '1' && code[2] <= '6';
}

bool CKanripoCatalog::IsClassCode(std::string_view code) {
    return code.size() == 4 && IsDivisionCode(code.substr(0, 3)) && code[3] >= 'a' && code[3] <= 'z';
}

bool CKanripoCatalog::IsTextId(std::string_view code) {
    // Example: KR3a0007 is class KR3a plus four digits; KR3a007 is seven bytes and fails.
    return code.size() == 8 && IsClassCode(code.substr(0, 4)) && std::all_of(code.begin() + 4, code.end(), IsDigit);
}

std::vector<std::string> CKanripoCatalog::ParseSelection(const std::vector<std::string>& arguments) {
    std::vector<std::string> codes;
    for (const std::string& argument : arguments) {
        // An argument that matches a code is taken as a code, even when a file of that name
        // exists.
        if (IsCode(argument)) {
            codes.push_back(argument);
            continue;
        }
        std::error_code error;
        std::ifstream in(argument, std::ios::binary);
        // Only a regular file that opens is read; an empty argument, a folder or a missing path is
        // refused with the same message.
        if (argument.empty() || !std::filesystem::is_regular_file(argument, error) || !in)
            throw CImportError("\"" + Shown(argument) +
                               "\" is neither a Kanseki Repository ID (a division KR1, a class KR3a, a text KR3a0007) "
                               "nor a file of them");
        std::string bytes;
        // Reads one byte more than the limit: a gcount above kMaxSelectionFileBytes (1 MiB) means
        // the file is too large, without asking for its size.
        bytes.resize(size_t(kMaxSelectionFileBytes) + 1);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        bytes.resize(size_t(in.gcount()));
        if (bytes.size() > size_t(kMaxSelectionFileBytes))
            throw CImportError(argument + ": larger than a file of IDs can be");
        ForEachLine(bytes, [&](std::string_view line, size_t number) {
            if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
            line = Trimmed(line);
            if (line.empty() || line.front() == '#') return;
            if (!IsCode(line))
                throw CImportError(argument + ":" + std::to_string(number) + ": \"" + Shown(line) +
                                   "\" is not a Kanseki Repository ID (KR1, KR3a, KR3a0007)");
            // Codes keep their order, duplicates included; Select merges them.
            codes.emplace_back(line);
        });
    }
    return codes;
}

CKanripoCatalog::CKanripoCatalog(FileReader read) : m_read(std::move(read)) {}

CKanripoCatalog::Division CKanripoCatalog::ParseDivision(const std::string& code, const std::string& bytes,
                                                         const std::string& where) {
    Division division;
    // The space after the code keeps a line such as "* KR3a …" from matching the heading of KR3.
    const std::string heading = "* " + code + " ";
    std::set<std::string> seen;
    ForEachLine(bytes, [&](std::string_view line, size_t) {
        // Only the first matching heading names the division; a later one starts with "* " rather
        // than "** " and is ignored.
        if (division.name.empty() && line.starts_with(heading)) {
            division.name = CleanName(line.substr(heading.size()));
            return;
        }
        // "** [[file:KR3a.txt][KR3a 儒家類]]": the code and name inside the link's second brackets.
        if (!line.starts_with("** ")) return;
        // close is searched from open, so an earlier "]]" on the line is not taken; when open is
        // npos the check below rejects the line.
        const size_t open = line.find("][");
        const size_t close = line.find("]]", open == std::string_view::npos ? 0 : open);
        if (open == std::string_view::npos || close == std::string_view::npos) return;
        // Example: "** [[file:KR3a.txt][KR3a 儒家類]]" gives the label "KR3a 儒家類", the code KR3a and
        // the name 儒家類.
        const std::string_view label = Trimmed(line.substr(open + 2, close - open - 2));
        const size_t space = label.find(' ');
        const std::string_view classCode = label.substr(0, space);
        // Skips a class of another division (such as KR4a in KR3.txt) and any repeat, so the first
        // listing of a code wins.
        if (!IsClassCode(classCode) || !classCode.starts_with(code) || !seen.insert(std::string(classCode)).second) return;
        std::string name = space == std::string_view::npos ? std::string() : CleanName(label.substr(space + 1));
        // A class with no name, or one that CleanName empties, is named by its code.
        division.classes.emplace_back(std::string(classCode), name.empty() ? std::string(classCode) : name);
    });
    // A division file without its heading is an error, even when it lists classes.
    if (division.name.empty()) throw CImportError(where + ": no heading \"* " + code + " NAME\"");
    return division;
}

std::vector<CKanripoCatalog::Text> CKanripoCatalog::ParseClass(const std::string& code, const std::string& bytes) {
    std::vector<Text> texts;
    std::set<std::string> seen;
    ForEachLine(bytes, [&](std::string_view line, size_t) {
        if (!line.starts_with("*** ")) return;
        line = Trimmed(line.substr(4));
        const size_t space = line.find(' ');
        const std::string_view id = line.substr(0, space);
        // The ID must belong to this class and is taken only the first time it appears.
        if (!IsTextId(id) || !id.starts_with(code) || !seen.insert(std::string(id)).second) return;
        // "説苑-漢-劉向": the title, then the dynasty and the author.
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        // The title is the part before the first "-"; with no "-" it is the whole rest, and with
        // nothing after the ID it is empty.
        texts.push_back({std::string(id), CleanName(rest.substr(0, rest.find('-')))});
    });
    return texts;
}

// Reads KR/<code>.txt through m_read on first use and caches the result; std::map nodes do not
// move, so the returned reference stays valid. A read or parse error propagates with nothing
// cached, so the next call reads again.
const CKanripoCatalog::Division& CKanripoCatalog::DivisionOf(const std::string& code) {
    const auto found = m_divisions.find(code);
    if (found != m_divisions.end()) return found->second;
    const std::string path = "KR/" + code + ".txt";
    return m_divisions.emplace(code, ParseDivision(code, m_read(path), "KR-Catalog " + path)).first->second;
}

// Unlike DivisionOf, a class file that lists no texts is cached as empty instead of raising an
// error.
const std::vector<CKanripoCatalog::Text>& CKanripoCatalog::TextsOf(const std::string& classCode) {
    const auto found = m_classTexts.find(classCode);
    if (found != m_classTexts.end()) return found->second;
    return m_classTexts.emplace(classCode, ParseClass(classCode, m_read("KR/" + classCode + ".txt"))).first->second;
}

std::vector<CKanripoCatalog::SelectedClass> CKanripoCatalog::Select(const std::vector<std::string>& codes) {
    std::map<std::string, std::set<std::string>> chosen;  // class code -> text IDs
    // Finds classCode in its division's class list, reading the division file if needed, and
    // raises an error when it is absent; the pair it returns lives in the cache.
    const auto classIn = [&](const std::string& classCode) -> const std::pair<std::string, std::string>& {
        const Division& division = DivisionOf(classCode.substr(0, 3));
        const auto it = std::find_if(division.classes.begin(), division.classes.end(),
                                     [&](const auto& entry) { return entry.first == classCode; });
        if (it == division.classes.end())
            throw CImportError(classCode + ": no such class in the catalogue's " + classCode.substr(0, 3) + ".txt");
        return *it;
    };
    for (const std::string& code : codes) {
        // Each code is checked here too, not only in ParseSelection.
        if (!IsCode(code)) throw CImportError("\"" + Shown(code) + "\" is not a Kanseki Repository ID");
        if (IsTextId(code)) {
            // A text ID needs its class in the division file, but the class file is not read at
            // this point.
            chosen[classIn(code.substr(0, 4)).first].insert(code);
            continue;
        }
        std::vector<std::string> classes;
        // A class code expands to that class, a division code to every class its file lists; each
        // class's texts come from TextsOf.
        if (IsClassCode(code))
            classes.push_back(classIn(code).first);
        else
            for (const auto& [classCode, name] : DivisionOf(code).classes) classes.push_back(classCode);
        for (const std::string& classCode : classes) {
            // chosen[classCode] creates the entry even when the class file lists no texts; such
            // classes are dropped below.
            std::set<std::string>& ids = chosen[classCode];
            for (const Text& text : TextsOf(classCode)) ids.insert(text.id);
        }
    }
    std::vector<SelectedClass> selected;
    for (const auto& [classCode, ids] : chosen) {
        if (ids.empty()) continue;
        const Division& division = DivisionOf(classCode.substr(0, 3));
        // Example: KR3a0007 alone gives the class KR3a with its name from KR3.txt, the division
        // name from that file's heading, and the one text.
        SelectedClass taken{classCode, classIn(classCode).second, division.name, {}};
        // A class file that cannot be read costs only the titles of texts named alone.
        std::map<std::string, std::string> titles;
        // For a class reached only through text IDs this is the first read of its file; if that
        // read fails, the texts go out with empty titles.
        try {
            for (const Text& text : TextsOf(classCode)) titles.emplace(text.id, text.title);
        } catch (const CImportError&) {
        }
        for (const std::string& id : ids) {
            const auto title = titles.find(id);
            // An ID the class file does not list gets an empty title.
            taken.texts.push_back({id, title == titles.end() ? std::string() : title->second});
        }
        selected.push_back(std::move(taken));
    }
    return selected;
}
