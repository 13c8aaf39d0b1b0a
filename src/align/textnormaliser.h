// CTextNormaliser: turns text into what the alignment compares. It drops the
// program's punctuation and white space (base/punctuation.h, line breaks
// included) and gives each character left its key: its variant group while
// variants count, else its code point; a numbered character (〓, a character
// without a code point) gets a key that equals nothing, not even itself,
// unless the normaliser keys numbered characters by their numbers (a
// collation, where KR0099 in one edition is KR0099 in the other).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "align/aligntext.h"
#include "align/variantclasses.h"

class CTextNormaliser {
public:
    // The key of a numbered character: it matches nothing.
    static constexpr uint32_t kNothing = 0xFFFFFFFF;
    // Keys of variant groups: kFirstClassKey + group index, above every code point.
    static constexpr uint32_t kFirstClassKey = 0x200000;
    // Keys of numbered characters keyed by number: kFirstNumberKey + number,
    // above every variant group's.
    static constexpr uint32_t kFirstNumberKey = 0x40000000;
    static constexpr uint32_t kMaxNumber = 0x3FFFFFFF;
    static constexpr char32_t kNumberedChar = U'\u3013';

    // variants, when given, makes members of one group equal; it must outlive
    // the normaliser. numberedByCode makes two numbered characters of one
    // number equal.
    explicit CTextNormaliser(const CVariantClasses* variants = nullptr, bool numberedByCode = false)
        : m_pVariants(variants), m_bNumberedByCode(numberedByCode) {}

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
    // Appends the numbered character of number with origin: keyed by its
    // number when the normaliser keys them so, else matching nothing.
    void AppendNumbered(uint32_t number, uint32_t origin, AlignText& text) const {
        text.chars.push_back(kNumberedChar);
        text.keys.push_back(m_bNumberedByCode && number <= kMaxNumber ? kFirstNumberKey + number : kNothing);
        text.origins.push_back(origin);
    }
    // The number a key gives a numbered character; none for other keys.
    static std::optional<uint32_t> NumberOfKey(uint32_t key) {
        if (key < kFirstNumberKey || key == kNothing) return std::nullopt;
        return key - kFirstNumberKey;
    }
    // text normalised; each character's origin is its index in text.
    AlignText Normalise(std::u32string_view text) const;

private:
    const CVariantClasses* m_pVariants;
    bool m_bNumberedByCode;
};
