/*
 * Maps each listed code point to its group's index; emplace keeps the earlier group's entry, and
 * zero members are skipped.
 */
#include "align/variantclasses.h"

#include <cstddef>

CVariantClasses::CVariantClasses(const std::vector<std::vector<uint32_t>>& groups) {
    for (size_t g = 0; g < groups.size(); ++g)
        for (const uint32_t member : groups[g])
            if (member != 0) m_classOf.emplace(char32_t(member), int32_t(g));  // the first group keeps it
}
