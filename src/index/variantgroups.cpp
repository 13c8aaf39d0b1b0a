#include "index/variantgroups.h"

#include <algorithm>
#include <cstdlib>

#include "base/codeconverter.h"
#include "base/datafileerror.h"
#include "base/readonlyfile.h"
#include "index/indexformat.h"
#include "index/variantformat.h"

namespace {

// A variant table is a few hundred kilobytes; a file past this bound is not
// one and is not read into memory.
constexpr uint64_t kMaxTableBytes = uint64_t(64) << 20;

// strtoul in base 16, clamped to 32 bits as a 32-bit runtime would.
uint32_t ParseHexToken(std::string_view token) {
    const std::string text(token);
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(value);
}

// The code point of the character at query[i] and the units it spans: a
// surrogate pair is one character, an unpaired half stands for itself.
std::pair<uint32_t, size_t> CharacterAt(std::u16string_view query, size_t i) {
    const char16_t unit = query[i];
    if (CCodeConverter::IsHighSurrogate(unit) && i + 1 < query.size() && CCodeConverter::IsLowSurrogate(query[i + 1]))
        return {CCodeConverter::JoinSurrogates(unit, query[i + 1]), 2};
    return {unit, 1};
}

// The UTF-16 spelling of a group member; empty for what no text can hold
// (0, a surrogate value, anything past U+10FFFF).
std::u16string SpellingOf(uint32_t member) {
    if (member == 0 || CCodeConverter::IsHighSurrogate(member) || CCodeConverter::IsLowSurrogate(member) ||
        member > 0x10FFFF)
        return {};
    if (member <= 0xFFFF) return std::u16string(1, char16_t(member));
    const uint32_t offset = member - 0x10000;
    return {char16_t(0xD800 + (offset >> 10)), char16_t(0xDC00 + (offset & 0x3FF))};
}

}  // namespace

bool CVariantGroups::Load(const std::filesystem::path& folder) {
    m_Groups.clear();
    m_FirstGroupOf.clear();
    std::string text;
    try {
        CReadOnlyFile file;
        if (!file.Open(folder / variantformat::kFileName) || file.Size() > kMaxTableBytes) return false;
        text.resize(size_t(file.Size()));
        text.resize(file.ReadSome(0, text.data(), text.size()));
    } catch (const CDataFileError&) {
        return false;
    }
    Parse(text);
    return true;
}

void CVariantGroups::Parse(std::string_view text) {
    m_Groups.clear();
    m_FirstGroupOf.clear();
    variantformat::ForEachRun(text, variantformat::kLineEnd, [this](std::string_view line) {
        if (m_Groups.size() == size_t(variantformat::kMaxGroups)) return;
        std::vector<uint32_t> group;
        variantformat::ForEachRun(line, variantformat::kMemberSeparator,
                                  [&group](std::string_view token) { group.push_back(ParseHexToken(token)); });
        const int index = int(m_Groups.size());
        for (uint32_t member : group) m_FirstGroupOf.emplace(member, index);
        m_Groups.push_back(std::move(group));
    });
}

bool CVariantGroups::FindGroup(uint32_t codePoint, int32_t& groupNumber) const {
    const auto found = m_FirstGroupOf.find(codePoint);
    if (found == m_FirstGroupOf.end()) return false;
    groupNumber = indexformat::kFirstGroupNumber + found->second;
    return true;
}

std::vector<uint32_t> CVariantGroups::Alternatives(uint32_t codePoint) const {
    const auto found = m_FirstGroupOf.find(codePoint);
    if (found == m_FirstGroupOf.end()) return {codePoint};
    return m_Groups[size_t(found->second)];
}

std::vector<std::u16string> CVariantGroups::SpellingsOf(uint32_t codePoint, std::u16string_view self) const {
    std::vector<std::u16string> forms;
    // No character equals the member 0, and an unpaired surrogate half is no character.
    const bool character = codePoint != 0 && !CCodeConverter::IsHighSurrogate(codePoint) &&
                           !CCodeConverter::IsLowSurrogate(codePoint);
    const auto found = character ? m_FirstGroupOf.find(codePoint) : m_FirstGroupOf.end();
    if (found != m_FirstGroupOf.end()) {
        for (uint32_t member : m_Groups[size_t(found->second)]) {
            std::u16string form = SpellingOf(member);
            if (!form.empty()) forms.push_back(std::move(form));
        }
    }
    if (forms.empty()) forms.emplace_back(self);
    return forms;
}

std::vector<std::u16string> CVariantGroups::Expand(std::u16string_view query) const {
    // The longest spelling bounds the units of every spelling; a long query
    // gets fewer spellings, so that their units stay within kMaxExpansionUnits.
    size_t longest = 0;
    for (size_t i = 0; i < query.size();) {
        const auto [codePoint, span] = CharacterAt(query, i);
        size_t widest = 0;
        for (const std::u16string& form : SpellingsOf(codePoint, query.substr(i, span)))
            widest = std::max(widest, form.size());
        longest += widest;
        i += span;
    }
    const size_t maxStrings = std::clamp<size_t>(kMaxExpansionUnits / std::max<size_t>(longest, 1), 1, kMaxExpansions);
    // The spellings of each character in turn; once the product would pass the
    // bound, the rest of the query keeps only itself.
    std::vector<std::vector<std::u16string>> forms;
    size_t total = 1;
    size_t fixedFrom = 0;
    while (fixedFrom < query.size()) {
        const auto [codePoint, span] = CharacterAt(query, fixedFrom);
        std::vector<std::u16string> spellings = SpellingsOf(codePoint, query.substr(fixedFrom, span));
        if (total * spellings.size() > maxStrings) break;
        total *= spellings.size();
        forms.push_back(std::move(spellings));
        fixedFrom += span;
    }
    const std::u16string_view fixedTail = query.substr(fixedFrom);
    std::vector<std::u16string> result;
    result.reserve(total);
    std::vector<size_t> choice(forms.size(), 0);
    std::u16string current;
    for (;;) {
        current.clear();
        for (size_t i = 0; i < forms.size(); ++i) current += forms[i][choice[i]];
        current += fixedTail;
        result.push_back(current);
        // The last character varies fastest.
        size_t i = forms.size();
        while (i > 0 && ++choice[i - 1] == forms[i - 1].size()) choice[--i] = 0;
        if (i == 0) break;
    }
    return result;
}
