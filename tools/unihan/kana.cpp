/*
 * Converts romanised Japanese words into kana. At each position it first checks two cases: a
 * doubled consonant gives a small tsu, and N or M before certain letters gives the moraic n.
 * Otherwise it takes the first table spelling that begins the rest of the word. Convert builds
 * hiragana in UTF-16, shifts the whole result into katakana when asked, and encodes UTF-8. Reading
 * splits a reading on spaces and converts each word, keeping any word that Convert rejects
 * unchanged.
 */
#include "unihan/kana.h"

#include <cctype>

#include "base/codeconverter.h"

namespace {

// Syllables as Unihan writes them, longest first where one begins another.
struct Syllable {
    std::string_view romaji;
    std::u16string_view hiragana;
};
// The search takes the first entry, in this order, whose spelling begins the rest of the word.
// Several spellings give one kana (SHI and SI, TSU and TU, FU and HU, DU and DZU), so either
// romanisation is accepted.
constexpr Syllable kSyllables[] = {
    // Spellings a few Unihan entries use for SHU, CHU and the like, and the F row of loanwords.
    {"SHYA", u"しゃ"}, {"SHYU", u"しゅ"}, {"SHYO", u"しょ"}, {"CHYA", u"ちゃ"}, {"CHYU", u"ちゅ"}, {"CHYO", u"ちょ"},
    {"FA", u"ふぁ"},   {"FI", u"ふぃ"},   {"FE", u"ふぇ"},   {"FO", u"ふぉ"},
    {"KYA", u"きゃ"}, {"KYU", u"きゅ"}, {"KYO", u"きょ"}, {"GYA", u"ぎゃ"}, {"GYU", u"ぎゅ"}, {"GYO", u"ぎょ"},
    {"SHA", u"しゃ"}, {"SHU", u"しゅ"}, {"SHO", u"しょ"}, {"SHI", u"し"},   {"CHA", u"ちゃ"}, {"CHU", u"ちゅ"},
    {"CHO", u"ちょ"}, {"CHI", u"ち"},   {"TSU", u"つ"},   {"NYA", u"にゃ"}, {"NYU", u"にゅ"}, {"NYO", u"にょ"},
    {"HYA", u"ひゃ"}, {"HYU", u"ひゅ"}, {"HYO", u"ひょ"}, {"MYA", u"みゃ"}, {"MYU", u"みゅ"}, {"MYO", u"みょ"},
    {"RYA", u"りゃ"}, {"RYU", u"りゅ"}, {"RYO", u"りょ"}, {"BYA", u"びゃ"}, {"BYU", u"びゅ"}, {"BYO", u"びょ"},
    {"PYA", u"ぴゃ"}, {"PYU", u"ぴゅ"}, {"PYO", u"ぴょ"}, {"DZU", u"づ"},   {"JA", u"じゃ"},  {"JU", u"じゅ"},
    {"JO", u"じょ"},  {"JI", u"じ"},    {"KA", u"か"},    {"KI", u"き"},    {"KU", u"く"},    {"KE", u"け"},
    {"KO", u"こ"},    {"GA", u"が"},    {"GI", u"ぎ"},    {"GU", u"ぐ"},    {"GE", u"げ"},    {"GO", u"ご"},
    {"SA", u"さ"},    {"SI", u"し"},    {"SU", u"す"},    {"SE", u"せ"},    {"SO", u"そ"},    {"ZA", u"ざ"},
    {"ZI", u"じ"},    {"ZU", u"ず"},    {"ZE", u"ぜ"},    {"ZO", u"ぞ"},    {"TA", u"た"},    {"TI", u"ち"},
    {"TU", u"つ"},    {"TE", u"て"},    {"TO", u"と"},    {"DA", u"だ"},    {"DI", u"ぢ"},    {"DU", u"づ"},
    {"DE", u"で"},    {"DO", u"ど"},    {"NA", u"な"},    {"NI", u"に"},    {"NU", u"ぬ"},    {"NE", u"ね"},
    {"NO", u"の"},    {"HA", u"は"},    {"HI", u"ひ"},    {"FU", u"ふ"},    {"HU", u"ふ"},    {"HE", u"へ"},
    {"HO", u"ほ"},    {"BA", u"ば"},    {"BI", u"び"},    {"BU", u"ぶ"},    {"BE", u"べ"},    {"BO", u"ぼ"},
    {"PA", u"ぱ"},    {"PI", u"ぴ"},    {"PU", u"ぷ"},    {"PE", u"ぺ"},    {"PO", u"ぽ"},    {"MA", u"ま"},
    {"MI", u"み"},    {"MU", u"む"},    {"ME", u"め"},    {"MO", u"も"},    {"YA", u"や"},    {"YU", u"ゆ"},
    {"YO", u"よ"},    {"RA", u"ら"},    {"RI", u"り"},    {"RU", u"る"},    {"RE", u"れ"},    {"RO", u"ろ"},
    {"WA", u"わ"},    {"WI", u"ゐ"},    {"WE", u"ゑ"},    {"WO", u"を"},    {"A", u"あ"},     {"I", u"い"},
    {"U", u"う"},     {"E", u"え"},     {"O", u"お"},
};

// Only uppercase vowels count; callers uppercase each letter before testing.
bool IsVowel(char c) { return c == 'A' || c == 'I' || c == 'U' || c == 'E' || c == 'O'; }

}  // namespace

bool CKana::Convert(std::string_view word, bool katakana, std::string& out) {
    std::u16string kana;
    for (size_t at = 0; at < word.size();) {
        // The cast to unsigned char keeps toupper defined for bytes above 127; matching is
        // case-insensitive.
        const char c = char(std::toupper(static_cast<unsigned char>(word[at])));
        const char next = at + 1 < word.size() ? char(std::toupper(static_cast<unsigned char>(word[at + 1]))) : '\0';
        // A doubled consonant (and "TCH") is a small tsu; an N before a consonant or at the end is the moraic n.
        if (c != 'N' && !IsVowel(c) && (c == next || (c == 'T' && next == 'C'))) {
            kana += u'っ';
            ++at;
            continue;
        }
        // N is ん at the end, before an apostrophe (which is consumed with it), or before a
        // consonant other than Y, so NYA and the like still match. "SHIMBUN" traces SHI, then M
        // before B gives ん, then BU, then the final N gives ん, making しんぶん.
        if ((c == 'N' && (next == '\0' || next == '\'' || (!IsVowel(next) && next != 'Y'))) ||
            (c == 'M' && (next == 'B' || next == 'P'))) {
            kana += u'ん';
            at += next == '\'' ? 2 : 1;
            continue;
        }
        const Syllable* match = nullptr;
        for (const Syllable& syllable : kSyllables) {
            // Entries longer than what remains are skipped; word.size() - at cannot wrap because
            // at < word.size().
            if (syllable.romaji.size() > word.size() - at) continue;
            bool same = true;
            for (size_t i = 0; i < syllable.romaji.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(word[at + i])) == syllable.romaji[i];
            if (same) {
                match = &syllable;
                break;
            }
        }
        // Any letter run that no entry begins (a digit, an L, a lone consonant) fails the whole
        // word. out is only written at the end, so it stays untouched.
        if (!match) return false;
        kana += match->hiragana;
        at += match->romaji.size();
    }
    // Only an empty word reaches here with no kana.
    if (kana.empty()) return false;
    if (katakana)
        for (char16_t& k : kana)
            if (k >= u'ぁ' && k <= u'ゖ') k = char16_t(k + (u'ァ' - u'ぁ'));
    out = CCodeConverter::ToUtf8(kana);
    return true;
}

std::string CKana::Reading(std::string_view reading, bool katakana) {
    std::string out;
    size_t at = 0;
    // Consecutive spaces give empty words, which are skipped, so the output has single spaces
    // between words. For example, "SETSU ZEI" in katakana gives "セツ ゼイ".
    while (at < reading.size()) {
        const size_t space = reading.find(' ', at);
        // A count of npos takes the rest of the reading.
        const std::string_view word = reading.substr(at, space == std::string_view::npos ? space : space - at);
        at = space == std::string_view::npos ? reading.size() : space + 1;
        if (word.empty()) continue;
        std::string kana;
        if (!out.empty()) out += ' ';
        out += Convert(word, katakana, kana) ? kana : std::string(word);
    }
    return out;
}
