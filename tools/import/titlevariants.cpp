/*
 * Groups the characters of a variant table and uses those groups to compare characters and to
 * match a title at the start of a text with variants allowed. The constructor builds a map from
 * each code point to its group index once; Same and PrefixLength only read it. Read turns any
 * failure of CVariantTable::Read into CImportError.
 */
#include "import/titlevariants.h"

#include <exception>

#include "base/codeconverter.h"
#include "build/varianttable.h"
#include "import/importerror.h"

CTitleVariants::CTitleVariants(const std::vector<std::vector<uint32_t>>& groups) {
    for (size_t g = 0; g < groups.size(); ++g)
        for (const uint32_t member : groups[g]) m_groupOf.emplace(char32_t(member), g);  // the first group holding it
}

CTitleVariants CTitleVariants::Read(const std::filesystem::path& path) {
    try {
        return CTitleVariants(CVariantTable::Read(path));
    } catch (const std::exception& error) {
        throw CImportError(error.what());
    }
}

bool CTitleVariants::Same(char32_t a, char32_t b) const {
    // Identical characters match even when neither is in the table.
    if (a == b) return true;
    const auto groupA = m_groupOf.find(a);
    const auto groupB = m_groupOf.find(b);
    // Both characters must be in the table; a character the table lacks matches only itself.
    return groupA != m_groupOf.end() && groupB != m_groupOf.end() && groupA->second == groupB->second;
}

size_t CTitleVariants::PrefixLength(std::string_view text, std::string_view title) const {
    size_t at = 0;
    // Title and text are walked in step, one decoded character each. The returned byte count can
    // therefore differ from title.size() when a variant's UTF-8 length differs.
    for (size_t t = 0; t < title.size();) {
        char32_t wanted = 0, found = 0;
        const size_t titleLength = CCodeConverter::DecodeUtf8(title, t, wanted);
        const size_t textLength = at < text.size() ? CCodeConverter::DecodeUtf8(text, at, found) : 0;
        // The text ending before the title does (textLength 0), or either decode returning 0,
        // gives npos.
        if (titleLength == 0 || textLength == 0 || !Same(wanted, found)) return std::string_view::npos;
        t += titleLength;
        at += textLength;
    }
    // For 說苑 against 説苑 followed by more text, the result is 6 when the table groups 說 and 説. An
    // empty title gives 0.
    return at;
}
