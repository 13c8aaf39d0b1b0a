// CTextNormaliser: turns text into what the alignment compares. It drops the
// program's punctuation and white space (base/punctuation.h, line breaks
// included) and gives each character left its key: its variant group while
// variants count, else its code point; a numbered character (〓, a character
// without a code point) gets a key that equals nothing, not even itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "align/aligntext.h"
#include "align/variantclasses.h"

class CTextNormaliser {
public:
    // The key of a numbered character: it matches nothing.
    static constexpr uint32_t kNothing = 0xFFFFFFFF;
    // Keys of variant groups: kFirstClassKey + group index, above every code point.
    static constexpr uint32_t kFirstClassKey = 0x200000;
    static constexpr char32_t kNumberedChar = U'\u3013';

    // variants, when given, makes members of one group equal; it must outlive the normaliser.
    explicit CTextNormaliser(const CVariantClasses* variants = nullptr) : m_pVariants(variants) {}

    // Whether c stays in the text (it is no punctuation and no white space).
    static bool IsKept(char32_t c);
    uint32_t KeyOf(char32_t c) const;
    // Two keys score as equal characters.
    static bool KeysMatch(uint32_t a, uint32_t b) { return a == b && a != kNothing; }

    // Appends c with origin when it stays.
    void Append(char32_t c, uint32_t origin, AlignText& text) const {
        if (!IsKept(c)) return;
        text.chars.push_back(c);
        text.keys.push_back(KeyOf(c));
        text.origins.push_back(origin);
    }
    // text normalised; each character's origin is its index in text.
    AlignText Normalise(std::u32string_view text) const;

private:
    const CVariantClasses* m_pVariants;
};
