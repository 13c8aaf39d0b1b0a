// AlignText: a text as the alignment reads it. Punctuation, white space and
// line breaks are gone; every character left carries the key it is compared
// by and the place it came from, so that an alignment's offsets lead back to
// the text (a page position, an offset in a passage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct AlignText {
    std::u32string chars;
    std::vector<uint32_t> keys;     // by CTextNormaliser::KeyOf; equal keys score as equal characters
    std::vector<uint32_t> origins;  // where each character came from, as the maker numbers places

    size_t Size() const { return chars.size(); }
    void Clear() {
        chars.clear();
        keys.clear();
        origins.clear();
    }
};

// A stretch of an AlignText as the aligner reads it; valid while the text lives.
struct AlignSpan {
    std::span<const uint32_t> keys;
    std::u32string_view chars;

    AlignSpan() = default;
    explicit AlignSpan(const AlignText& text) : keys(text.keys), chars(text.chars) {}
    size_t Size() const { return keys.size(); }
    // [begin, end) of this stretch; REQUIRES: begin <= end <= Size().
    AlignSpan Sub(size_t begin, size_t end) const {
        AlignSpan part;
        part.keys = keys.subspan(begin, end - begin);
        part.chars = chars.substr(begin, end - begin);
        return part;
    }
};
