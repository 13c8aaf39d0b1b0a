// CVariantClasses: the variant group each character belongs to, so that an
// alignment can score two spellings of one character alike. A character
// belongs to the first group that lists it, as in the index's group lists.
// Built once from the groups of the variant table; read-only afterwards.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CVariantClasses {
public:
    CVariantClasses() = default;
    // groups: the variant table's groups in table order, members as code points.
    explicit CVariantClasses(const std::vector<std::vector<uint32_t>>& groups);

    // The index of the first group holding c; -1 when none does.
    int32_t ClassOf(char32_t c) const {
        const auto found = m_classOf.find(c);
        return found == m_classOf.end() ? -1 : found->second;
    }
    bool Empty() const { return m_classOf.empty(); }

private:
    std::unordered_map<char32_t, int32_t> m_classOf;
};
