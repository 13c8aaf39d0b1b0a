// CVariantGroups: the variant-character groups of a collection, read from its
// "yitizi.txt" (variantformat.h): the group a character is searched under,
// the members that stand for one another and every variant spelling of a
// query that the hit page marks. Owned by the index; immutable between loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CVariantGroups {
public:
    // Most strings Expand returns, and most UTF-16 units in all of them
    // together; past either bound the remaining units keep only themselves.
    static constexpr size_t kMaxExpansions = 4096;
    static constexpr size_t kMaxExpansionUnits = size_t(1) << 20;

    // Replaces the groups with those of folder/"yitizi.txt"; false (and no
    // groups) when it cannot be read or is larger than 64 MiB. Groups past the
    // index tables' range are ignored.
    bool Load(const std::filesystem::path& folder);
    // Replaces the groups with those of the table's text.
    void Parse(std::string_view text);

    // The group number (88065 + group index) of the first group holding codePoint.
    bool FindGroup(uint32_t codePoint, int32_t& groupNumber) const;
    // The members of the first group holding codePoint, or just codePoint.
    std::vector<uint32_t> Alternatives(uint32_t codePoint) const;
    // The spellings codePoint may take in a hit page: the members of its first
    // group that a text can hold, or just self (its own units) when none.
    std::vector<std::u16string> SpellingsOf(uint32_t codePoint, std::u16string_view self) const;
    // Every variant spelling of query, character by character (a surrogate
    // pair is one character), the first varying slowest. A member above U+FFFF
    // is written as its surrogate pair; a member 0 is never a spelling.
    std::vector<std::u16string> Expand(std::u16string_view query) const;

    const std::vector<std::vector<uint32_t>>& Groups() const { return m_Groups; }

private:
    std::vector<std::vector<uint32_t>> m_Groups;
    std::unordered_map<uint32_t, int> m_FirstGroupOf;  // code point -> first group index
};
