/*
 * Keeps each character that is neither punctuation nor white space and gives it its key; Normalise
 * records each kept character's index in the input as its origin, so a jump in origins marks
 * dropped characters.
 */
#include "align/textnormaliser.h"

#include "base/punctuation.h"

bool CTextNormaliser::IsKept(char32_t c) { return !punctuation::IsIgnorable(c); }

uint32_t CTextNormaliser::KeyOf(char32_t c) const {
    // Tested before the variant lookup, so a numbered character matches nothing even when a group
    // lists it.
    if (c == kNumberedChar) return kNothing;
    if (m_pVariants) {
        const int32_t group = m_pVariants->ClassOf(c);
        if (group >= 0) return kFirstClassKey + uint32_t(group);
    }
    return uint32_t(c);
}

AlignText CTextNormaliser::Normalise(std::u32string_view text) const {
    AlignText out;
    out.chars.reserve(text.size());
    out.keys.reserve(text.size());
    out.origins.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) Append(text[i], uint32_t(i), out);
    return out;
}
