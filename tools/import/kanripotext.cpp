/*
 * Reads one Kanseki Repository text folder. The constructor lists the juan files and orders them
 * by the number in their names. ReadDescription scans each file's header and page-break lines,
 * then the Readme, and stores the title, the edition and two name tables. BookName, EditionName
 * and VolumeName build names from what it stored, so they give only fallbacks until it has run.
 * Files are read in binary mode, so lines keep a trailing carriage return, which Trim removes.
 */
#include "import/kanripotext.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "import/importerror.h"
#include "import/sourcetext.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitleHeader = "#+TITLE:";
constexpr std::string_view kPropertyHeader = "#+PROPERTY:";
constexpr std::string_view kEditionProperty = "BASEEDITION";
constexpr std::string_view kJuanProperty = "JUAN";
constexpr std::string_view kPageStart = "<pb:";
constexpr std::string_view kReadme = "Readme.org";
constexpr std::string_view kLinkStart = "[[file:";
constexpr std::string_view kVolumeWord = "\xE5\x8D\xB7";              // 卷
constexpr std::string_view kFrontMatter = "\xE5\x8D\xB7\xE9\xA6\x96";  // 卷首
constexpr std::string_view kOpenParen = "\xEF\xBC\x88";                // （
constexpr std::string_view kCloseParen = "\xEF\xBC\x89";               // ）

bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
    return text;
}

// At most nine digits, so std::stoul and std::stol on a checked string cannot overflow.
bool IsDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes every occurrence of the brackets 【 and 】 and the blanks around a name.
std::string WithoutLenticularBrackets(std::string_view name) {
    // " 【四部叢刊】 " gives 四部叢刊. The name is trimmed again because removing a bracket can expose
    // blanks.
    std::string out(Trim(name));
    for (std::string_view bracket : {std::string_view("\xE3\x80\x90"), std::string_view("\xE3\x80\x91")})
        for (size_t at = out.find(bracket); at != std::string::npos; at = out.find(bracket)) out.erase(at, bracket.size());
    return std::string(Trim(out));
}

// The edition in a page break "<pb:KR3a0001_SBCK_001-1a>": the part between
// the first two "_".
std::string PageEdition(std::string_view line) {
    const size_t start = line.find(kPageStart);
    if (start == std::string_view::npos) return {};
    // With no '>' after the tag start, the length wraps to a huge value and substr takes the rest
    // of the line. For KR3a0001_SBCK_001-1a the '_' characters sit at 8 and 13, which gives SBCK.
    const std::string_view tag = line.substr(start + kPageStart.size(), line.find('>', start) - start - kPageStart.size());
    const size_t first = tag.find('_');
    // A tag with no '_' or only one gives an empty edition.
    const size_t second = first == std::string_view::npos ? first : tag.find('_', first + 1);
    if (second == std::string_view::npos) return {};
    return std::string(tag.substr(first + 1, second - first - 1));
}

}  // namespace

bool CKanripoText::IsTextFileName(const std::string& name, std::string& id, unsigned long& number) {
    constexpr std::string_view kExtension = ".txt";
    const size_t underscore = name.rfind('_');
    // Using the last '_' keeps '_' out of the digits, and an underscore past index 2 leaves the ID
    // at least one character after KR.
    if (!name.starts_with("KR") || !name.ends_with(kExtension) || underscore == std::string::npos || underscore < 3)
        return false;
    const std::string_view stem(name.data(), underscore);
    if (!std::all_of(stem.begin(), stem.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return false;
    // KR3a0001_012.txt gives ID KR3a0001 and number 12; KR3a0001_.txt and KR3a0001_01a.txt are
    // rejected.
    const std::string_view digits = std::string_view(name).substr(underscore + 1, name.size() - underscore - 1 - kExtension.size());
    if (!IsDigits(digits)) return false;
    id = std::string(stem);
    number = std::stoul(std::string(digits));
    return true;
}

CKanripoText::CKanripoText(fs::path folder) : m_folder(std::move(folder)) {
    std::error_code error;
    if (!fs::is_directory(m_folder, error)) throw CImportError(m_folder.string() + ": not a folder");
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        std::string id;
        File file;
        // The name is checked before the type, so an entry with another name costs no status
        // query; a folder with a text file's name is skipped.
        if (!IsTextFileName(it->path().filename().string(), id, file.number)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // The first matching file sets m_id, and a later file with another ID ends the listing
        // with an error.
        if (!m_id.empty() && id != m_id)
            throw CImportError(m_folder.string() + ": holds files of two texts, " + m_id + " and " + id);
        m_id = id;
        file.path = it->path();
        m_files.push_back(std::move(file));
    }
    // A listing error stops the loop at once and raises here.
    if (error) throw CImportError(m_folder.string() + ": cannot list the folder: " + error.message());
    if (m_files.empty())
        throw CImportError(m_folder.string() + ": no Kanripo text files (KR…_001.txt) in this folder");
    // Sorting by the numeric part puts _2 before _10, whatever order the directory gives.
    std::sort(m_files.begin(), m_files.end(), [](const File& a, const File& b) { return a.number < b.number; });
}

int CKanripoText::DivisionOf(const std::string& id, const std::string& where) {
    // The third character is the division digit: KR3a0001 is in division 3. An ID shorter than
    // three characters fails.
    const char digit = id.size() > 2 ? id[2] : '\0';
    if (digit < '1' || digit > '6') throw CImportError(where + ": " + id + " is in none of the divisions KR1 to KR6");
    return digit - '0';
}

namespace {

void Count(std::vector<std::pair<std::string, size_t>>& counts, const std::string& edition) {
    if (edition.empty()) return;
    // A linear search keeps editions in the order first named, which MostCounted relies on to
    // break ties.
    const auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == edition; });
    if (it == counts.end())
        counts.emplace_back(edition, 1);
    else
        ++it->second;
}

// The edition counted most often, the first named among equals; empty for none.
std::string MostCounted(const std::vector<std::pair<std::string, size_t>>& counts) {
    // max_element with < returns the first of equal maxima: SBCK 3 followed by WYG 3 gives SBCK.
    const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? std::string() : most->first;
}

}  // namespace

void CKanripoText::ReadDescription(const std::string& edition, const CTitleVariants* variants) {
    m_variants = variants;
    EditionCounts pageEditions, baseEditions;
    // m_title comes from the first file, in number order, that has a #+TITLE line.
    for (File& file : m_files) ReadHeaders(file, pageEditions, baseEditions);
    if (m_title.empty()) throw CImportError(m_folder.string() + ": no file of " + m_id + " has a #+TITLE line");
    // A text's own page breaks name its edition; a file's header may name the
    // edition it was taken from (荀子's tls edition keeps the SBCK preface).
    m_edition = !edition.empty() ? edition : !pageEditions.empty() ? MostCounted(pageEditions) : MostCounted(baseEditions);
    ReadReadme();
}

void CKanripoText::ReadHeaders(File& file, EditionCounts& pageEditions, EditionCounts& baseEditions) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) throw CImportError(file.path.string() + ": cannot read");
    bool baseNamed = false;
    for (std::string line; std::getline(in, line);) {
        std::string_view text = Trim(line);
        // The byte-order mark is removed so that a first line starting with it still matches the
        // header prefixes.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        if (text.starts_with(kTitleHeader)) {
            if (m_title.empty()) m_title = CSourceText::CleanLine(text.substr(kTitleHeader.size()));
        } else if (text.starts_with(kPropertyHeader)) {
            const std::string_view property = Trim(text.substr(kPropertyHeader.size()));
            const size_t blank = property.find_first_of(" \t");
            const std::string_view name = property.substr(0, blank);
            const std::string_view value = blank == std::string_view::npos ? std::string_view() : Trim(property.substr(blank));
            // Only a file's first BASEEDITION line is counted, so each file gives at most one
            // vote.
            if (name == kEditionProperty && !baseNamed) {
                Count(baseEditions, CSourceText::CleanLine(value));
                baseNamed = true;
            }
            // The first JUAN value made of digits is kept; other values leave juan at -1.
            if (name == kJuanProperty && file.juan < 0 && IsDigits(value)) file.juan = std::stol(std::string(value));
        } else {
            // Each page break on a non-header line is counted, including several on one line.
            for (size_t at = text.find(kPageStart); at != std::string_view::npos; at = text.find(kPageStart, at + 1))
                Count(pageEditions, CSourceText::CleanLine(PageEdition(text.substr(at))));
        }
    }
    if (in.bad()) throw CImportError(file.path.string() + ": cannot read");
}

// The Readme's table of contents ("[[file:NAME.txt][TITLE]]") and its table
// of editions ("| SBCK | 【四部叢刊】 |"). A text without a Readme has neither.
void CKanripoText::ReadReadme() {
    std::ifstream in(m_folder / kReadme, std::ios::binary);
    // A missing Readme leaves the stream failed, so the loop never runs and both maps stay empty.
    for (std::string line; in && std::getline(in, line);) {
        const std::string_view text = Trim(line);
        for (size_t at = text.find(kLinkStart); at != std::string_view::npos; at = text.find(kLinkStart, at + 1)) {
            const size_t nameStart = at + kLinkStart.size();
            const size_t nameEnd = text.find("][", nameStart);
            // An unclosed link ends the scan of this line; complete links before it are kept.
            const size_t titleEnd = nameEnd == std::string_view::npos ? nameEnd : text.find("]]", nameEnd + 2);
            if (titleEnd == std::string_view::npos) break;
            m_tocNames.emplace(std::string(text.substr(nameStart, nameEnd - nameStart)),
                               CSourceText::CleanLine(text.substr(nameEnd + 2, titleEnd - nameEnd - 2)));
        }
        // A line with three or more '|' counts as a row: "| SBCK | 【四部叢刊】 |" maps SBCK to 四部叢刊. A
        // row with an empty code or name is skipped, and the first row for a code wins.
        if (text.starts_with('|')) {
            const size_t codeEnd = text.find('|', 1);
            const size_t nameEnd = codeEnd == std::string_view::npos ? codeEnd : text.find('|', codeEnd + 1);
            if (nameEnd == std::string_view::npos) continue;
            const std::string code(Trim(text.substr(1, codeEnd - 1)));
            const std::string name = CSourceText::CleanLine(WithoutLenticularBrackets(text.substr(codeEnd + 1, nameEnd - codeEnd - 1)));
            if (!code.empty() && !name.empty()) m_editionNames.emplace(code, name);
        }
    }
}

std::string CKanripoText::EditionName() const {
    const auto named = m_editionNames.find(m_edition);
    return named == m_editionNames.end() ? m_edition : named->second;
}

std::string CKanripoText::BookName(const std::string& suffix) const {
    std::string name = EditionName();
    // Edition 四部叢刊 with suffix 甲 gives 孔子家語（四部叢刊・甲）. With no edition name it gives 孔子家語（甲）, and
    // with neither, the bare title.
    if (!suffix.empty()) name += name.empty() ? suffix : "\xE3\x83\xBB" + suffix;  // ・
    if (name.empty()) return m_title;
    return m_title + std::string(kOpenParen) + name + std::string(kCloseParen);
}

std::string CKanripoText::VolumeName(const File& file) const {
    const auto listed = m_tocNames.find(file.path.filename().string());
    if (listed != m_tocNames.end()) {
        std::string_view name = listed->second;
        // The title is matched at the start through the variant table when one is given, else as
        // an exact prefix; npos means no match.
        const size_t title = m_variants ? m_variants->PrefixLength(name, m_title)
                                        : name.starts_with(m_title) ? m_title.size() : std::string_view::npos;
        if (title != std::string_view::npos) name = Trim(name.substr(title));
        // The Readme name is returned whole, title included. A name that is only the title, or the
        // title and digits (論語 3 for 論語), falls through to the juan number.
        if (!name.empty() && !IsDigits(name)) return listed->second;
    }
    // Without a JUAN property, the number from the file name is used.
    const long juan = file.juan >= 0 ? file.juan : long(file.number);
    if (juan == 0) return std::string(kFrontMatter);
    // The cap keeps the conversion to int in range; juan 12 gives 卷 and the numeral for 12.
    return std::string(kVolumeWord) + CSourceText::ChineseNumeral(int(std::min<long>(juan, 99999)));
}
