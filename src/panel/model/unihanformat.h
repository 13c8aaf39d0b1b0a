// Layout of the character table compiled at build time from Unihan (Debian's
// unicode-data): the program's own copy of the few fields it shows, written
// by quorel-unihan and read by CCharacterTable through the same helpers.
//
// The table is stored deflated (zlib) behind a short header:
//   offset  bytes  content
//   0       4      "QUH1"
//   4       4      size of the payload once inflated (uint32, little-endian)
//   8       ...    the payload, a zlib stream
//
// Payload, integers little-endian:
//   offset                 bytes        content
//   0                      4            "QUHT"
//   4                      4            records N
//   8                      4            index entries M
//   12                     4            bytes of records S
//   16                     4 * 214      radical characters by Kangxi radical number (1..214)
//   16 + 856               4 * 214      their simplified forms (0 where there is none)
//   16 + 1712              8 * M        index: the code point and the record offset of
//                                       every kIndexStep-th record
//   16 + 1712 + 8 * M      S            records, ascending by code point
//
// A record, its numbers as LEB128 varints (7 bits a byte, low bits first):
//   varint   code point minus the previous record's; the first record of each
//            index step counts from 0, so that it decodes alone
//   byte     radical number (0: none)
//   varint   residual strokes, zigzag (0 -> 0, -1 -> 1, 1 -> 2, ...), times 2,
//            plus 1 for the radical's simplified form
//   byte     total strokes (0: not given)
//   varint   the fields present, bit i for Field i
//   then per field present, in Field order: varint byte length, UTF-8 text
// Example: 說 U+8AAA after U+8AA9, radical 149 (言), 7 more strokes, 14 in all,
// Mandarin "shuō" only: 01 95 1C 0E 01 05 73 68 75 C5 8D.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/littleendian.h"

namespace unihanformat {

inline constexpr std::string_view kBlobMagic = "QUH1";
inline constexpr size_t kBlobHeaderBytes = 4 + 4;
inline constexpr std::string_view kPayloadMagic = "QUHT";
inline constexpr int kRadicals = 214;
inline constexpr size_t kRadicalTableOffset = 16;
inline constexpr size_t kSimplifiedRadicalOffset = kRadicalTableOffset + 4 * kRadicals;  // 872
inline constexpr size_t kIndexOffset = kSimplifiedRadicalOffset + 4 * kRadicals;        // 1728
inline constexpr size_t kIndexEntryBytes = 8;
inline constexpr uint32_t kIndexStep = 64;
// Most bytes the payload may inflate to: far beyond every Unihan, so a damaged
// header cannot ask for unbounded memory.
inline constexpr uint32_t kMaxPayloadBytes = 64u << 20;

// The fields a record may carry, each the text shown for it.
enum Field : unsigned {
    kMandarin,            // kMandarin, pinyin with tone marks
    kJapaneseOn,          // kJapaneseOn, in katakana
    kJapaneseKun,         // kJapaneseKun, in hiragana
    kHangul,              // kHangul, the syllables without their sources
    kDefinition,          // kDefinition, English
    kSimplifiedVariant,   // the variants' characters, one after another
    kTraditionalVariant,
    kSemanticVariant,
    kZVariant,
    kFieldCount
};

struct Record {
    uint32_t codePoint = 0;
    unsigned radical = 0;  // 0: none
    bool simplifiedRadical = false;
    int residualStrokes = 0;
    unsigned totalStrokes = 0;  // 0: not given
    std::string fields[kFieldCount];
};

inline void AppendVarint(uint32_t value, std::string& out) {
    while (value >= 0x80) {
        out.push_back(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

// Reads a varint from [p, end) and moves p past it; false when it runs past
// end or over 32 bits.
inline bool ReadVarint(const unsigned char*& p, const unsigned char* end, uint32_t& value) {
    value = 0;
    for (unsigned shift = 0; shift < 35; shift += 7) {
        if (p == end) return false;
        const unsigned char byte = *p++;
        if (shift == 28 && byte > 0x0F) return false;
        value |= uint32_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

inline uint32_t Zigzag(int value) { return value < 0 ? uint32_t(-int64_t(value)) * 2 - 1 : uint32_t(value) * 2; }
inline int Unzigzag(uint32_t value) { return value & 1 ? -int(value / 2) - 1 : int(value / 2); }

// Appends record after one whose code point was previous.
inline void EncodeRecord(const Record& record, uint32_t previous, std::string& out) {
    AppendVarint(record.codePoint - previous, out);
    out.push_back(char(record.radical > 255 ? 0 : record.radical));
    AppendVarint(Zigzag(record.residualStrokes) * 2 + (record.simplifiedRadical ? 1 : 0), out);
    out.push_back(char(record.totalStrokes > 255 ? 255 : record.totalStrokes));
    uint32_t present = 0;
    for (unsigned field = 0; field < kFieldCount; ++field)
        if (!record.fields[field].empty()) present |= 1u << field;
    AppendVarint(present, out);
    for (unsigned field = 0; field < kFieldCount; ++field) {
        if (record.fields[field].empty()) continue;
        AppendVarint(uint32_t(record.fields[field].size()), out);
        out += record.fields[field];
    }
}

// Reads the record at p after one whose code point was previous; with fields
// false its texts are skipped. False when it does not lie whole in [p, end).
inline bool DecodeRecord(const unsigned char*& p, const unsigned char* end, uint32_t previous, Record& record,
                         bool fields = true) {
    uint32_t delta = 0, residual = 0, present = 0;
    if (!ReadVarint(p, end, delta) || delta > 0x10FFFF - previous) return false;
    record.codePoint = previous + delta;
    if (end - p < 1) return false;
    record.radical = *p++;
    if (!ReadVarint(p, end, residual) || end - p < 1) return false;
    record.simplifiedRadical = residual & 1;
    record.residualStrokes = Unzigzag(residual / 2);
    record.totalStrokes = *p++;
    if (!ReadVarint(p, end, present) || present >> kFieldCount) return false;
    for (unsigned field = 0; field < kFieldCount; ++field) {
        record.fields[field].clear();
        if (!(present & 1u << field)) continue;
        uint32_t length = 0;
        if (!ReadVarint(p, end, length) || uint32_t(end - p) < length) return false;
        if (fields) record.fields[field].assign(reinterpret_cast<const char*>(p), length);
        p += length;
    }
    return true;
}

}  // namespace unihanformat
