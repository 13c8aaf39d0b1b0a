/*
 * Maps code points to a dense character number and back, and converts text between UTF-16, UTF-32
 * and UTF-8. ToCharNumber lays six code point ranges end to end, and FromCharNumber inverts it by
 * trying each range and checking the round trip. Both UTF-16 readers share DecodeOne, which only
 * reads, so a failed step leaves the caller's source at the unit that failed. UTF-8 is read
 * through DecodeUtf8 and written through AppendUtf8.
 */
#include "base/codeconverter.h"

// The tests run in order, so U+F900 to U+FAFF are taken by the second test before the private-use
// test that also spans them. The numbers run 0x0-0x6BFF, 0x6D00-0x6EFF, 0x7F00-0x127FF and
// 0x12800-0x148B4; for example U+9FFF gives 0x6BFF and U+FFFF gives 0x148B4, which is 84148.
int32_t CCodeConverter::ToCharNumber(char32_t cp) {
    if (cp >= 0x3400 && cp <= 0x9FFF) return int32_t(cp - 0x3400);
    if (cp >= 0xF900 && cp <= 0xFAFF) return int32_t(cp - 0x8C00);
    if (cp >= 0x20000 && cp <= 0x2A6DF) return int32_t(cp - 0x18100);
    if (cp >= 0x2F800 && cp <= 0x2FA1F) return int32_t(cp - 0x1D220);
    if (cp >= 0x3042 && cp <= 0x30F6) return int32_t(cp + 0xF7BE);
    if (cp >= 0xE000 && cp <= 0xFFFF) return int32_t(cp + 0x48B5);
    return -1;
}

char32_t CCodeConverter::FromCharNumber(int32_t number) {
    struct Range {
        char32_t first, last;  // code points
        int32_t offset;        // number - code point
    };
    // Each offset is the one ToCharNumber adds, so code point = number - offset. A number in a
    // gap, such as 0x6C00, lies in no range and gives 0.
    static constexpr Range kRanges[] = {{0x3400, 0x9FFF, -0x3400},     {0xF900, 0xFAFF, -0x8C00},
                                        {0x20000, 0x2A6DF, -0x18100}, {0x2F800, 0x2FA1F, -0x1D220},
                                        {0x3042, 0x30F6, 0xF7BE},     {0xE000, 0xFFFF, 0x48B5}};
    for (const Range& range : kRanges) {
        // int64_t keeps number minus a negative offset from overflowing. Example: 0x141B5 yields
        // U+F900 in the last range, but U+F900's number is 0x6D00, so it is refused.
        const int64_t cp = int64_t(number) - range.offset;
        // The private-use row's numbers of the compatibility ideographs are no one's.
        if (cp >= range.first && cp <= range.last && ToCharNumber(char32_t(cp)) == number) return char32_t(cp);
    }
    return 0;
}

namespace {

// Decodes the code point at source without moving it; consumed gets its unit count.
CCodeConverter::Status DecodeOne(const char16_t* source, const char16_t* end, bool lenient,
                                 char32_t& cp, int& consumed) {
    // An unpaired surrogate in lenient mode comes back as itself with consumed 1, so the next call
    // starts at the unit after it.
    cp = *source;
    consumed = 1;
    if (CCodeConverter::IsHighSurrogate(cp)) {
        // Gives kSourceTruncated in lenient mode too, and the caller's source is not moved past
        // the high surrogate.
        if (source + 1 == end) return CCodeConverter::kSourceTruncated;
        if (CCodeConverter::IsLowSurrogate(source[1])) {
            cp = CCodeConverter::JoinSurrogates(source[0], source[1]);
            consumed = 2;
        } else if (!lenient) {
            return CCodeConverter::kIllegalSource;
        }
    } else if (CCodeConverter::IsLowSurrogate(cp) && !lenient) {
        return CCodeConverter::kIllegalSource;
    }
    return CCodeConverter::kConverted;
}

}  // namespace

CCodeConverter::Status CCodeConverter::Utf16ToUtf32(const char16_t*& source, const char16_t* sourceEnd,
                                                    char32_t*& target, char32_t* targetEnd,
                                                    bool lenient) {
    while (source < sourceEnd) {
        char32_t cp;
        int consumed;
        const Status status = DecodeOne(source, sourceEnd, lenient, cp, consumed);
        if (status != kConverted) return status;
        // Room is checked only after decoding, so a surrogate pair is never half written; on
        // kTargetExhausted both cursors stay before that code point.
        if (target >= targetEnd) return kTargetExhausted;
        *target++ = cp;
        source += consumed;
    }
    return kConverted;
}

void CCodeConverter::AppendUtf8(char32_t cp, std::string& bytes) {
    // Surrogate values are not replaced and come out as three bytes, such as U+D800 as ED A0 80.
    if (cp > 0x10FFFF) cp = 0xFFFD;
    char utf8[4];
    size_t length;
    if (cp < 0x80) {
        utf8[0] = char(cp);
        length = 1;
    } else if (cp < 0x800) {
        utf8[0] = char(0xC0 | (cp >> 6));
        utf8[1] = char(0x80 | (cp & 0x3F));
        length = 2;
    } else if (cp <= 0xFFFF) {
        utf8[0] = char(0xE0 | (cp >> 12));
        utf8[1] = char(0x80 | ((cp >> 6) & 0x3F));
        utf8[2] = char(0x80 | (cp & 0x3F));
        length = 3;
    } else {
        utf8[0] = char(0xF0 | (cp >> 18));
        utf8[1] = char(0x80 | ((cp >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((cp >> 6) & 0x3F));
        utf8[3] = char(0x80 | (cp & 0x3F));
        length = 4;
    }
    bytes.append(utf8, length);  // one append: a byte at a time costs twice as much
}

std::string CCodeConverter::ToUtf8(std::u16string_view text) {
    std::string bytes;
    Utf16ToUtf8(text, bytes, true);
    return bytes;
}

std::string CCodeConverter::ToUtf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) AppendUtf8(c, bytes);
    return bytes;
}

CCodeConverter::Status CCodeConverter::Utf16ToUtf8(std::u16string_view units, std::string& bytes,
                                                   bool lenient) {
    // An upper bound: a single unit yields at most three bytes, and a pair of units yields four.
    bytes.reserve(bytes.size() + 4 * units.size());
    const char16_t* source = units.data();
    const char16_t* end = source + units.size();
    while (source < end) {
        char32_t cp;
        int consumed;
        const Status status = DecodeOne(source, end, lenient, cp, consumed);
        if (status != kConverted) return status;
        AppendUtf8(cp, bytes);
        source += consumed;
    }
    return kConverted;
}

bool CCodeConverter::Utf8ToUtf32(std::string_view bytes, std::u32string& out, size_t& badOffset) {
    out.clear();
    // Each code point takes at least one byte, so bytes.size() is always enough room.
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t cp;
        const size_t length = DecodeUtf8(bytes, at, cp);
        if (length == 0) {
            badOffset = at;
            return false;
        }
        out.push_back(cp);
        at += length;
    }
    return true;
}

bool CCodeConverter::Utf8ToUtf16(std::string_view bytes, std::u16string& units, size_t* badOffset) {
    // units is not cleared, so the result is appended to what it already holds.
    for (size_t at = 0; at < bytes.size();) {
        char32_t cp;
        const size_t length = DecodeUtf8(bytes, at, cp);
        if (length == 0) {
            if (badOffset) *badOffset = at;
            return false;
        }
        if (cp >= 0x10000) {
            // Example: U+20000 is 0x10000 after the subtraction, giving the pair D840 DC00.
            units.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
        at += length;
    }
    return true;
}
