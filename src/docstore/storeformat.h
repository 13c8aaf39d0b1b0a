// Layout of the document store ("-fl.h" page table, "-fl.cnt" page content),
// shared by CFileList and the collection writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/littleendian.h"

namespace storeformat {

// Page table file, all integers 32-bit little-endian:
//   offset   bytes      content
//   0        4          header word (shown first in the page label)
//   4        4          record name width W
//   8        260        header text, not interpreted
//   268      W + 8      one record per page, in page-number order
// Record: name (W bytes, NUL-terminated within the field), end offset in the
// content file (uint32, just past the page's last byte), length (uint32).
inline constexpr size_t kHeaderWordOffset = 0;
inline constexpr size_t kNameWidthOffset = 4;
inline constexpr size_t kHeaderTextOffset = 8;
inline constexpr size_t kHeaderTextBytes = 260;
inline constexpr size_t kRecordsOffset = kHeaderTextOffset + kHeaderTextBytes;  // 268
inline constexpr size_t kRecordTailBytes = 4 + 4;
inline constexpr int kMinNameWidth = 1;
inline constexpr int kMaxNameWidth = 260;

// Content file: every stored byte is the page byte XOR kMask.
inline constexpr unsigned char kMask = 0x5A;

// Masks page bytes for the content file, or unmasks stored ones: the same XOR
// both ways, eight bytes at a time.
inline void ToggleMask(char* bytes, size_t count) {
    constexpr uint64_t kWordMask = 0x0101010101010101ull * kMask;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= kWordMask;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < count; ++i) bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ kMask);
}

// Every data file of a collection, the index files too, is named after one base.
inline constexpr const char* kBaseName = "Index";

inline constexpr const char* kTableExtension = "-fl.h";
inline constexpr const char* kContentExtension = "-fl.cnt";

// The page table's header: its first kRecordsOffset bytes.
struct StoreHeader {
    int32_t word = 0;       // shown first in the page label
    int32_t nameWidth = 0;  // W
    std::string text;       // up to its first NUL; a library names the collection by it
};

// The header at p (kRecordsOffset bytes).
inline StoreHeader DecodeHeader(const unsigned char* p) {
    StoreHeader header;
    header.word = littleendian::LoadInt32(p + kHeaderWordOffset);
    header.nameWidth = littleendian::LoadInt32(p + kNameWidthOffset);
    const char* text = reinterpret_cast<const char*>(p + kHeaderTextOffset);
    size_t length = 0;
    while (length < kHeaderTextBytes && text[length] != '\0') ++length;
    header.text.assign(text, length);
    return header;
}

// Appends header's kRecordsOffset bytes; the text is cut to kHeaderTextBytes - 1
// bytes, so that a NUL always ends it.
inline void AppendHeader(const StoreHeader& header, std::string& out) {
    littleendian::AppendUint32(uint32_t(header.word), out);
    littleendian::AppendUint32(uint32_t(header.nameWidth), out);
    std::string text = header.text.substr(0, kHeaderTextBytes - 1);
    text.resize(kHeaderTextBytes, '\0');
    out += text;
}

}  // namespace storeformat
