/*
 * Resolves what a reader types into a page of the open collection. Find narrows full-width forms
 * and then picks one of three readings: a location code matched against page margins, a citation
 * with its title in 《》 or 『』 followed by an optional edition and place, or loose tokens read as
 * book, edition, volume and place. Names are compared after Fold and scored by Match. A failure
 * comes back as a problem message with at most kMaxCandidates candidates, and several equally good
 * matches come back through Ambiguous.
 */
#include "panel/model/goto.h"

#include <algorithm>
#include <set>

#include "base/codeconverter.h"
#include "panel/model/citation.h"

namespace {

constexpr int kBookLevel = 2;
constexpr int kVolumeLevel = CTocModel::kVolumeLevel;

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    CCodeConverter::Utf8ToUtf16(text, out);
    return out;
}

std::string ToUtf8(std::u16string_view text) { return CCodeConverter::ToUtf8(text); }

// Full-width ASCII as ASCII, the ideographic space as a space.
std::u16string NarrowWidth(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        // U+FF01 to U+FF5E are the full-width forms of ASCII '!' to '~'; subtracting 0xFEE0 gives
        // the ASCII code, so U+FF21 becomes 'A'.
        if (c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFEE0);
        if (c == 0x3000) c = u' ';
    }
    return out;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsSeparator(char16_t c) {
    // Both full-width and ASCII forms of each mark split tokens, so a comma, a slash or a colon
    // between book and volume reads the same as a space.
    return IsBlank(c) || c == u'，' || c == u',' || c == u'、' || c == u'・' || c == u'/' || c == u'\\' || c == u'。' ||
           c == u'：' || c == u':' || c == u'；' || c == u';';
}

std::vector<std::u16string> Tokens(std::u16string_view text) {
    std::vector<std::u16string> tokens;
    std::u16string token;
    for (const char16_t c : text) {
        if (IsSeparator(c)) {
            // A run of separators yields no empty tokens.
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool AllAsciiDigits(std::u16string_view text) {
    // Allowing at most six digits keeps AsciiNumber well inside int, since 999999 is the largest
    // value it can read.
    return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

int AsciiNumber(std::u16string_view digits) {
    int number = 0;
    for (const char16_t c : digits) number = number * 10 + (c - u'0');
    return number;
}

// 十五 -> 15, 二十一 -> 21, 百五 -> 105; -1 for anything else.
int KanjiValue(std::u16string_view text) {
    constexpr std::u16string_view kDigits = u"〇一二三四五六七八九";
    if (text.empty() || text.size() > 8) return -1;
    // current holds a digit seen but not yet multiplied by a unit, and is -1 when there is none.
    int total = 0, current = -1;
    for (const char16_t c : text) {
        const size_t digit = kDigits.find(c);
        if (digit != std::u16string_view::npos) {
            if (current >= 0) return -1;  // 一一: not a number of this style
            current = int(digit);
            continue;
        }
        const int unit = c == u'十' ? 10 : c == u'百' ? 100 : c == u'千' ? 1000 : 0;
        if (unit == 0) return -1;
        // A unit with no digit before it counts once, so 十 alone adds 10; the digit is then used
        // up.
        total += (current < 0 ? 1 : current) * unit;
        current = -1;
    }
    // A digit left over is the ones place; after a trailing unit current is -1 and adds nothing,
    // so 二十 gives 20.
    return total + std::max(current, 0);
}

// "1a", "15B": a leaf of the usual form, in lower case; empty otherwise.
std::u16string LeafOf(std::u16string_view text) {
    if (text.size() < 2 || text.size() > 7) return {};
    // OR-ing 0x20 turns 'A' and 'B' into 'a' and 'b' and leaves the lower-case forms as they are;
    // any other character fails the check that follows.
    const char16_t side = char16_t(text.back() | 0x20);
    // The length limits of 2 to 7 leave one to six digits before the side letter, the same limit
    // AllAsciiDigits keeps.
    if ((side != u'a' && side != u'b') || !AllAsciiDigits(text.substr(0, text.size() - 1))) return {};
    return std::u16string(text.substr(0, text.size() - 1)) + side;
}

// The digits of a volume name written as 一二三: 卷1 -> 卷一; empty when it has none.
std::u16string WithKanjiNumbers(std::u16string_view name) {
    std::u16string out;
    bool changed = false;
    for (size_t at = 0; at < name.size();) {
        if (!IsAsciiDigit(name[at])) {
            out += name[at++];
            continue;
        }
        size_t end = at;
        while (end < name.size() && IsAsciiDigit(name[end]) && end - at < 4) ++end;
        out += CCitation::KanjiNumber(AsciiNumber(name.substr(at, end - at)));
        changed = true;
        at = end;
    }
    // An empty string tells the caller there were no digits to rewrite, so it can skip a second
    // Match.
    return changed ? out : std::u16string();
}

size_t CommonCharacters(std::u16string_view a, std::u16string_view b) {
    // Distinct shared characters are counted, blanks excluded, so order and repetition do not
    // matter: "aab" and "ba" share 2.
    const std::set<char16_t> in(a.begin(), a.end());
    std::set<char16_t> shared;
    for (const char16_t c : b)
        if (in.count(c) && !IsBlank(c)) shared.insert(c);
    return shared.size();
}

bool EqualAsciiFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Only ASCII letters are folded, byte by byte, so the UTF-8 bytes of any other
               // character must match exactly.
               return (x >= 'A' && x <= 'Z' ? x | 0x20 : x) == (y >= 'A' && y <= 'Z' ? y | 0x20 : y);
           });
}

// "KR3a0001_SBCK_001" of "KR3a0001_SBCK_001-1a".
std::string_view Stem(std::string_view location) {
    const size_t dash = location.rfind('-');
    // Without a dash the whole location is the stem.
    return dash == std::string_view::npos ? location : location.substr(0, dash);
}

// "KR3a0001_SBCK" of a stem, the text and its edition.
std::string_view TextAndEdition(std::string_view stem) {
    const size_t last = stem.rfind('_');
    return last == std::string_view::npos ? stem : stem.substr(0, last);
}

// The text id runs up to the first underscore, and is the whole stem when it has none.
std::string_view TextId(std::string_view stem) { return stem.substr(0, stem.find('_')); }

bool IsLocation(std::u16string_view text) {
    bool underscore = false, dash = false;
    for (const char16_t c : text) {
        // A non-ASCII or blank character rules out a location, so citations and loose text with
        // spaces fall through to the other readings.
        if (c > 0x7F || IsBlank(c)) return false;
        underscore = underscore || c == u'_';
        dash = dash || c == u'-';
    }
    return underscore && dash;
}

}  // namespace

// Each member of a variant group is mapped to the group's first member; zero and values above
// U+10FFFF are skipped, and emplace keeps the first mapping of a member found in several groups.
CGoTo::CGoTo(CPageLocator& pages, const std::vector<std::vector<uint32_t>>* variantGroups) : m_pages(pages) {
    if (!variantGroups) return;
    for (const std::vector<uint32_t>& group : *variantGroups) {
        if (group.empty()) continue;
        for (const uint32_t member : group)
            if (member != 0 && member <= 0x10FFFF) m_fold.emplace(member, group[0]);
    }
}

std::u16string CGoTo::Fold(std::u16string_view text) const {
    std::u32string points;
    size_t bad = 0;
    // The text is taken through UTF-8 to UTF-32 so that a character outside the basic plane is
    // folded as one code point.
    std::string utf8 = ToUtf8(NarrowWidth(text));
    CCodeConverter::Utf8ToUtf32(utf8, points, bad);
    std::u32string folded;
    for (char32_t c : points) {
        // Spaces and tabs are dropped, so a name typed with spaces folds the same as one without.
        if (c == U' ' || c == U'\t') continue;
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
        const auto group = m_fold.find(uint32_t(c));
        folded += group == m_fold.end() ? c : char32_t(group->second);
    }
    std::u16string out;
    CCodeConverter::Utf8ToUtf16(CCodeConverter::ToUtf8(folded), out);
    return out;
}

bool CGoTo::ParsePlace(std::u16string_view text, Place& place) {
    text = Trim(text);
    // A range cites its first end.
    for (const char16_t dash : {u'～', u'~', u'〜'}) {
        const size_t at = text.find(dash);
        if (at != std::u16string_view::npos && at > 0) text = text.substr(0, at);
    }
    // An ASCII '-' is cut as well, so "3a-4b" cites 3a.
    if (const size_t dash = text.find(u'-'); dash != std::u16string_view::npos && dash > 0) text = text.substr(0, dash);
    // place is cleared before any return, so a failed parse leaves it empty.
    place = {};
    if (text.starts_with(u"葉")) text.remove_prefix(1);
    // A leading 葉 is already gone, so "葉15B" gives the leaf "15b".
    if (const std::u16string leaf = LeafOf(text); !leaf.empty()) {
        place.leaf = leaf;
        return true;
    }
    // 十五丁表, 二丁裏
    if (text.size() >= 3 && text[text.size() - 2] == u'丁' && (text.back() == u'表' || text.back() == u'裏')) {
        const std::u16string_view number = text.substr(0, text.size() - 2);
        const int value = AllAsciiDigits(number) ? AsciiNumber(number) : KanjiValue(number);
        // A number KanjiValue rejects (-1), or zero, fails the whole parse instead of falling
        // through to the page reading.
        if (value <= 0) return false;
        place.leaf = FromUtf8(std::to_string(value)) + (text.back() == u'表' ? u"a" : u"b");
        return true;
    }
    std::u16string_view number = text;
    // The prefix and suffix marks are stripped in turn, so 第12頁, 頁12, p.12 and P12 all read as
    // printed page 12.
    if (number.starts_with(u"頁") || number.starts_with(u"第")) number.remove_prefix(1);
    if (number.ends_with(u"頁")) number.remove_suffix(1);
    if (number.starts_with(u"p.") || number.starts_with(u"P.")) number.remove_prefix(2);
    else if (number.starts_with(u"p") || number.starts_with(u"P")) number.remove_prefix(1);
    number = Trim(number);
    if (!AllAsciiDigits(number)) return false;
    place.printedPage = AsciiNumber(number);
    // Page 0 is not a page: "0" parses as digits but the result is false.
    return place.printedPage > 0;
}

CGoTo::Result CGoTo::Find(std::u16string_view input, int currentVolume) {
    // Narrowing before any test lets full-width letters and digits of a location or place read as
    // ASCII.
    const std::u16string narrow = NarrowWidth(input);
    const std::u16string_view text = Trim(narrow);
    if (text.empty()) {
        Result result;
        result.problem = "移動先を入力して下さい。";
        return result;
    }
    // A location is tested first, then the citation brackets; anything else is read as loose
    // tokens.
    if (IsLocation(text)) return FindLocation(text);
    if (text.find(u'《') != std::u16string_view::npos || text.find(u'『') != std::u16string_view::npos)
        return FindCitation(text, currentVolume);
    return FindLoose(Tokens(text), currentVolume);
}

CGoTo::Result CGoTo::NotFound(const char* what, std::u16string_view typed, std::vector<Candidate> candidates) const {
    Result result;
    result.problem = "「" + ToUtf8(typed) + "」に当たる" + what + "が見つかりません。";
    result.candidates = std::move(candidates);
    // The message names the typed text and what was sought; the candidates are cut to
    // kMaxCandidates.
    if (result.candidates.size() > kMaxCandidates) result.candidates.resize(kMaxCandidates);
    return result;
}

CGoTo::Result CGoTo::Ambiguous(std::u16string_view typed, const std::vector<int>& records) {
    Result result;
    result.problem = "「" + ToUtf8(typed) + "」に当たる所が" + std::to_string(records.size()) + "箇所あります。";
    for (const int record : records) {
        if (result.candidates.size() == kMaxCandidates) break;
        // A nonzero book ancestor other than the record itself prefixes the label, so volumes of
        // the same name in different books can be told apart.
        const int book = m_pages.AncestorAt(record, kBookLevel);
        std::u16string label = m_pages.Toc().Record(record).name;
        if (book && book != record) label = m_pages.Toc().Record(book).name + u" " + label;
        result.candidates.push_back({label, FirstPageOf(record)});
    }
    return result;
}

int CGoTo::FirstPageOf(int record) const {
    if (!m_pages.Toc().IsRecord(record)) return -1;
    // docID is the first page + 1, so subtracting 1 gives the page; a page outside the store gives
    // -1.
    const int page = m_pages.Toc().Record(record).docID - 1;
    return page >= 0 && page < m_pages.PageCount() ? page : -1;
}

std::u16string CGoTo::PageLabel(int page) {
    const int volume = m_pages.VolumeOf(page);
    // A page outside any volume (VolumeOf gives 0) is labelled by its page number alone.
    if (volume == 0) return u"頁 " + FromUtf8(std::to_string(page));
    const int book = m_pages.AncestorAt(volume, kBookLevel);
    std::u16string label = book ? m_pages.Toc().Record(book).name + u" " : std::u16string();
    label += m_pages.Toc().Record(volume).name + u" ";
    const PageMargin& margin = m_pages.MarginOf(page);
    // A leaf label is preferred; otherwise the printed page is shown, 0 when unknown, followed by
    // 頁.
    if (!margin.leaf.empty()) return label + margin.leaf;
    return label + FromUtf8(std::to_string(m_pages.PrintedPageOf(page).value_or(0))) + u"頁";
}

std::vector<int> CGoTo::Match(int level, int parent, std::u16string_view name, std::u16string_view edition) const {
    const std::u16string wanted = Fold(name);
    const std::u16string wantedEdition = Fold(edition);
    std::vector<int> best;
    int bestScore = 0;
    if (wanted.empty()) return best;
    const CTocModel& toc = m_pages.Toc();
    // Record 0 is the root and is skipped.
    for (int record = 1; record < toc.NodeCount(); ++record) {
        if (toc.Record(record).level != level) continue;
        // parent 0 allows any book; otherwise only records under that book are scored.
        if (parent != 0 && m_pages.AncestorAt(record, kBookLevel) != parent) continue;
        const CCitation::BookName split = CCitation::SplitBookName(toc.Record(record).name);
        // When an edition is given, the record's edition must fold equal to it before the name is
        // scored at all.
        if (!wantedEdition.empty() && Fold(split.edition) != wantedEdition) continue;
        const std::u16string full = Fold(toc.Record(record).name);
        const std::u16string title = Fold(split.title);
        int score = 0;
        // Scores are 4 for the whole name equal, 3 for the title equal, 2 when the name contains
        // the typed text and 1 when the typed text contains the title.
        if (full == wanted) score = 4;
        else if (title == wanted) score = 3;
        else if (full.find(wanted) != std::u16string::npos) score = 2;
        else if (wanted.find(title) != std::u16string::npos && !title.empty()) score = 1;
        if (score == 0 || score < bestScore) continue;
        // Only records with the best score survive: a 4 found later clears earlier 2s, and equal
        // scores accumulate in record order.
        if (score > bestScore) best.clear();
        bestScore = score;
        best.push_back(record);
    }
    return best;
}

std::vector<CGoTo::Candidate> CGoTo::NearBooks(std::u16string_view name) {
    const std::u16string wanted = Fold(name);
    std::vector<std::pair<size_t, int>> ranked;  // shared characters, record
    const CTocModel& toc = m_pages.Toc();
    for (int record = 1; record < toc.NodeCount(); ++record) {
        if (toc.Record(record).level != kBookLevel) continue;
        const size_t shared = CommonCharacters(Fold(toc.Record(record).name), wanted);
        if (shared > 0) ranked.push_back({shared, record});
    }
    // Sorting stably by descending count keeps outline order among books that share as many
    // characters.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Candidate> candidates;
    for (const auto& [shared, record] : ranked) {
        if (candidates.size() == kMaxCandidates) break;
        candidates.push_back({toc.Record(record).name, FirstPageOf(record)});
    }
    return candidates;
}

std::vector<CGoTo::Candidate> CGoTo::Volumes(int book, std::u16string_view name) {
    const std::u16string wanted = Fold(name);
    std::vector<std::pair<size_t, int>> ranked;
    const CTocModel& toc = m_pages.Toc();
    for (int record = 1; record < toc.NodeCount(); ++record)
        if (toc.Record(record).level == kVolumeLevel && m_pages.AncestorAt(record, kBookLevel) == book)
            ranked.push_back({CommonCharacters(Fold(toc.Record(record).name), wanted), record});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Candidate> candidates;
    for (const auto& [shared, record] : ranked) {
        if (candidates.size() == kMaxCandidates) break;
        candidates.push_back({toc.Record(book).name + u" " + toc.Record(record).name, FirstPageOf(record)});
    }
    return candidates;
}

std::vector<CGoTo::Candidate> CGoTo::Ends(int volume) {
    int first = 0, count = 0;
    m_pages.RunOf(volume, first, count);
    std::vector<Candidate> candidates;
    // A volume with no pages gives no candidates, and a one-page volume gives one.
    if (count == 0) return candidates;
    candidates.push_back({PageLabel(first), first});
    if (count > 1) candidates.push_back({PageLabel(first + count - 1), first + count - 1});
    return candidates;
}

CGoTo::Result CGoTo::FindInVolume(int volume, const Place* place, std::u16string_view typed) {
    Result result;
    if (!place) {
        // With no place the volume's first page is taken.
        result.page = FirstPageOf(volume);
        if (result.page < 0) return NotFound("頁", typed, {});
        return result;
    }
    // A leaf wins over a printed page; ParsePlace sets only one of the two.
    result.page = place->leaf.empty() ? m_pages.FindPrintedPage(volume, place->printedPage)
                                      : m_pages.FindLeaf(volume, place->leaf);
    // On failure the volume's first and last pages are offered.
    if (result.page < 0) return NotFound("頁", typed, Ends(volume));
    return result;
}

CGoTo::Result CGoTo::FindVolume(int book, std::u16string_view volume, const Place* place, std::u16string_view typed) {
    const CTocModel& toc = m_pages.Toc();
    std::vector<int> volumes;
    // With no volume typed, every volume of the book is gathered in record order.
    if (Trim(volume).empty()) {
        for (int record = 1; record < toc.NodeCount(); ++record)
            if (toc.Record(record).level == kVolumeLevel && m_pages.AncestorAt(record, kBookLevel) == book)
                volumes.push_back(record);
        // A book named alone opens at its start; with a page it needs its only volume.
        if (!place && !volumes.empty()) volumes.resize(1);
        if (volumes.empty()) return NotFound("巻", toc.Record(book).name, {});
    } else {
        volumes = Match(kVolumeLevel, book, volume);
        if (volumes.empty()) {
            // A volume typed with ASCII digits is retried with them written in kanji, so 卷1 can
            // match a volume named 卷一.
            const std::u16string kanji = WithKanjiNumbers(volume);
            if (!kanji.empty()) volumes = Match(kVolumeLevel, book, kanji);
        }
        if (volumes.empty()) return NotFound("巻", volume, Volumes(book, volume));
    }
    // Several volumes reach here when a page is given for a book of more than one volume with no
    // volume named, or when several volumes score alike; both are reported as ambiguous.
    if (volumes.size() > 1) return Ambiguous(typed, volumes);
    return FindInVolume(volumes[0], place, typed);
}

CGoTo::Result CGoTo::FindLocation(std::u16string_view text) {
    // A range cites its first end, so only the text before '~' is the location.
    const std::string location = ToUtf8(text.substr(0, std::min(text.find(u'~'), text.size())));
    const std::string_view stem = Stem(location);
    const std::string_view textAndEdition = TextAndEdition(stem);
    const std::u16string typed = FromUtf8(location);
    const CTocModel& toc = m_pages.Toc();
    // The books of that text and edition, by a located page of one of their first volumes.
    std::vector<int> books;
    std::vector<Candidate> editions;
    for (int record = 1; record < toc.NodeCount(); ++record) {
        if (toc.Record(record).level != kBookLevel) continue;
        std::string bookStem;
        // At most the first three volumes are tried for a located page, and the book's stem is
        // taken from the first one found.
        int tried = 0;
        for (int volume = record + 1; volume < toc.NodeCount() && tried < 3; ++volume) {
            // A book's records follow it, so the first record with a different book ancestor ends
            // the book.
            if (m_pages.AncestorAt(volume, kBookLevel) != record) break;
            if (toc.Record(volume).level != kVolumeLevel) continue;
            ++tried;
            const int page = m_pages.FirstLocatedPage(volume);
            if (page >= 0) {
                bookStem = std::string(Stem(m_pages.MarginOf(page).location));
                break;
            }
        }
        if (bookStem.empty()) continue;
        // The same text and edition makes a book to search; the same text alone makes another
        // edition, offered if the search fails.
        if (EqualAsciiFolded(TextAndEdition(bookStem), textAndEdition))
            books.push_back(record);
        else if (EqualAsciiFolded(TextId(bookStem), TextId(stem)))
            editions.push_back({toc.Record(record).name, FirstPageOf(record)});
    }
    if (books.empty()) return NotFound("書名", FromUtf8(textAndEdition), editions);
    for (const int book : books) {
        for (int volume = book + 1; volume < toc.NodeCount() && m_pages.AncestorAt(volume, kBookLevel) == book; ++volume) {
            if (toc.Record(volume).level != kVolumeLevel) continue;
            const int located = m_pages.FirstLocatedPage(volume);
            // The first volume whose located page carries the same stem decides: if the page is
            // not in it, NotFound is returned without trying later volumes or books.
            if (located < 0 || !EqualAsciiFolded(Stem(m_pages.MarginOf(located).location), stem)) continue;
            int first = 0, count = 0;
            m_pages.RunOf(volume, first, count);
            // Each page's full margin location is compared, with ASCII letter case ignored.
            for (int page = first; page < first + count; ++page)
                if (EqualAsciiFolded(m_pages.MarginOf(page).location, location)) return Result{page, {}, {}};
            return NotFound("頁", typed, Ends(volume));
        }
    }
    // No volume of any matched book carries that stem, so all volumes of the first book are
    // offered.
    return NotFound("巻", FromUtf8(stem), Volumes(books[0], {}));
}

CGoTo::Result CGoTo::FindCitation(std::u16string_view text, int currentVolume) {
    (void)currentVolume;
    const size_t open = text.find_first_of(u"《『");
    // Find calls here only when 《 or 『 is present, so open is a valid index; the closing mark is
    // chosen to match it.
    const char16_t close = text[open] == u'《' ? u'》' : u'』';
    const size_t end = text.find(close, open + 1);
    if (end == std::u16string_view::npos) return NotFound("書名", text, {});
    const std::u16string_view title = Trim(text.substr(open + 1, end - open - 1));
    std::u16string_view rest = Trim(text.substr(end + 1));
    std::u16string_view edition;
    // An edition in brackets may follow the title directly; an unclosed bracket leaves the rest as
    // it was and the edition empty.
    for (const auto& [edOpen, edClose] : {std::pair{u'（', u'）'}, std::pair{u'(', u')'}}) {
        if (!rest.starts_with(edOpen)) continue;
        const size_t edEnd = rest.find(edClose);
        if (edEnd == std::u16string_view::npos) break;
        edition = Trim(rest.substr(1, edEnd - 1));
        rest = Trim(rest.substr(edEnd + 1));
        break;
    }
    // The place is the last part, after a separator, or after 葉 or 頁 in the volume's part.
    std::vector<std::u16string> parts = Tokens(rest);
    Place place;
    bool hasPlace = false;
    // The last token is tried whole as a place; failing that, a 葉 or 頁 inside it splits it into
    // volume and place, so 卷一葉3a gives volume 卷一 and leaf 3a.
    if (!parts.empty() && ParsePlace(parts.back(), place)) {
        hasPlace = true;
        parts.pop_back();
    } else if (!parts.empty()) {
        const std::u16string& last = parts.back();
        const size_t marker = last.find_last_of(u"葉頁");
        if (marker != std::u16string::npos && marker > 0 && ParsePlace(last.substr(marker), place)) {
            hasPlace = true;
            parts.back() = last.substr(0, marker);
        }
    }
    std::u16string volume;
    // The remaining tokens are joined without separators into the volume name.
    for (const std::u16string& part : parts) volume += part;
    std::vector<int> books = Match(kBookLevel, 0, title, edition);
    // The title and edition are rebuilt with full-width brackets for messages.
    const std::u16string typedBook = std::u16string(title) + (edition.empty() ? u"" : u"（" + std::u16string(edition) + u"）");
    if (books.empty()) return NotFound("書名", typedBook, NearBooks(title));
    if (books.size() > 1) return Ambiguous(typedBook, books);
    // The whole text is passed as what was typed, for messages from the steps below.
    return FindVolume(books[0], volume, hasPlace ? &place : nullptr, text);
}

CGoTo::Result CGoTo::FindLoose(const std::vector<std::u16string>& tokens, int currentVolume) {
    std::vector<std::u16string> names = tokens;
    std::u16string typed;
    // The tokens are joined with single spaces to quote them in messages.
    for (const std::u16string& token : tokens) typed += (typed.empty() ? u"" : u" ") + token;
    Place place;
    const bool hasPlace = !names.empty() && ParsePlace(names.back(), place);
    if (hasPlace) names.pop_back();
    // Only a place was typed, so it is looked for in the current volume, or a problem is returned
    // when currentVolume is not a record.
    if (names.empty()) {
        if (!m_pages.Toc().IsRecord(currentVolume)) {
            Result result;
            result.problem = "「" + ToUtf8(typed) + "」の巻が分かりません。書名と巻を添えて下さい。";
            return result;
        }
        return FindInVolume(currentVolume, &place, typed);
    }
    const Place* at = hasPlace ? &place : nullptr;
    // The first name is the book, a second one its edition when the book has
    // one of that name, the rest the volume.
    std::vector<int> books;
    size_t volumeFrom = 1;
    if (names.size() >= 2) {
        // The second token is first tried as an edition; if no book of that edition matches, it
        // becomes part of the volume name and volumeFrom stays 1.
        books = Match(kBookLevel, 0, names[0], names[1]);
        if (!books.empty()) volumeFrom = 2;
    }
    if (books.empty()) books = Match(kBookLevel, 0, names[0]);
    std::u16string volume;
    for (size_t i = volumeFrom; i < names.size(); ++i) volume += names[i];
    if (books.size() == 1) return FindVolume(books[0], volume, at, typed);
    // The ambiguity message quotes only the first token.
    if (books.size() > 1) return Ambiguous(names[0], books);
    // No such book: a single name may be a volume, of the book read first.
    if (names.size() == 1) {
        // A single name that matches no book is tried as a volume, first within the current
        // volume's book and then anywhere.
        const int currentBook = m_pages.AncestorAt(currentVolume, kBookLevel);
        std::vector<int> volumes;
        if (currentBook) volumes = Match(kVolumeLevel, currentBook, names[0]);
        if (volumes.empty()) volumes = Match(kVolumeLevel, 0, names[0]);
        if (volumes.size() == 1) return FindInVolume(volumes[0], at, typed);
        if (volumes.size() > 1) return Ambiguous(names[0], volumes);
    }
    // Nothing matched, so books sharing characters with the first name are offered.
    return NotFound("書名", names[0], NearBooks(names[0]));
}
