/*
 * Reads a document store made of two files. The page table has a fixed header followed by
 * fixed-width records, each a name field of the header's width and then a tail holding an end
 * offset and a length. The content file holds the masked page bytes. Open decodes the header,
 * checks the name width and derives the page count from the table's size. Every later read
 * computes a record's offset from that width and seeks there. ReadPage finds a page's bytes
 * through its record and unmasks them, and FindPrintedPage scans record names, using PrintedPageOf
 * to extract their printed page numbers.
 */
#include "docstore/filelist.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/datafileerror.h"
#include "base/littleendian.h"
#include "docstore/storeformat.h"

namespace {

// Name fields are NUL-padded. A field with no NUL uses its whole width.
std::string_view NameField(const char* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    return std::string_view(field, nul ? static_cast<const char*>(nul) - field : width);
}

}  // namespace

bool CFileList::Open(const std::filesystem::path& folder, const std::string& baseName) {
    // Closing first means a failed Open never leaves one file open from an earlier store.
    Close();
    try {
        if (!m_tableFile.Open(folder / (baseName + storeformat::kTableExtension))) return false;
        if (!m_contentFile.Open(folder / (baseName + storeformat::kContentExtension))) {
            Close();
            return false;
        }
        // A table shorter than its header gives its fields only the bytes it has.
        unsigned char bytes[storeformat::kRecordsOffset] = {};
        // On a table shorter than its header, ReadSome leaves the zero-filled rest of bytes as it
        // was.
        m_tableFile.ReadSome(0, bytes, sizeof bytes);
        storeformat::StoreHeader header = storeformat::DecodeHeader(bytes);
        const int width = header.nameWidth;
        if (width < storeformat::kMinNameWidth || width > storeformat::kMaxNameWidth) {
            Close();
            return false;
        }
        m_nHeaderWord = header.word;
        m_strHeaderText = std::move(header.text);
        m_nNameWidth = width;
        const uint64_t size = m_tableFile.Size();
        // A trailing partial record is ignored. A table of kRecordsOffset + 3 × (width + tail) + 5
        // bytes counts 3 records.
        const uint64_t records = size > storeformat::kRecordsOffset
            ? (size - storeformat::kRecordsOffset) / uint64_t(width + storeformat::kRecordTailBytes)
            : 0;
        // The count is capped at INT_MAX because page numbers are int.
        m_nPageCount = int(std::min<uint64_t>(records, INT_MAX));
        m_bOpen = true;
        return true;
    } catch (const CDataFileError&) {
        Close();
        return false;
    }
}

std::optional<storeformat::StoreHeader> CFileList::ReadHeader(const std::filesystem::path& folder, const std::string& baseName) {
    try {
        CReadOnlyFile table;
        if (!table.Open(folder / (baseName + storeformat::kTableExtension))) return std::nullopt;
        unsigned char bytes[storeformat::kRecordsOffset] = {};
        // Unlike Open, ReadHeader requires the whole header to be present.
        if (table.ReadSome(0, bytes, sizeof bytes) < sizeof bytes) return std::nullopt;
        return storeformat::DecodeHeader(bytes);
    } catch (const CDataFileError&) {
        return std::nullopt;
    }
}

void CFileList::Close() {
    m_tableFile.Close();
    m_contentFile.Close();
    m_bOpen = false;
    m_nHeaderWord = 0;
    m_strHeaderText.clear();
    // Resets the name width to the member's default.
    m_nNameWidth = 100;
    m_nPageCount = 0;
}

uint64_t CFileList::RecordOffset(int n) const {
    // The 64-bit multiplication keeps offsets of large record numbers from overflowing int.
    return storeformat::kRecordsOffset + uint64_t(n) * uint64_t(m_nNameWidth + storeformat::kRecordTailBytes);
}

bool CFileList::ReadRecord(int n, uint32_t& endOffset, uint32_t& length, std::string* name) const {
    if (!m_bOpen || n < 0 || n >= m_nPageCount) return false;
    const size_t width = size_t(m_nNameWidth);
    // The buffer fits the widest width that Open accepts.
    char record[storeformat::kMaxNameWidth + storeformat::kRecordTailBytes];
    // The name field only when it is asked for: it comes before the tail.
    const size_t skipped = name ? 0 : width;
    // Without name the read starts at the tail, so tail then lands at record[0].
    m_tableFile.ReadExactly(RecordOffset(n) + skipped, record, width + storeformat::kRecordTailBytes - skipped);
    const auto* tail = reinterpret_cast<const unsigned char*>(record + width - skipped);
    endOffset = littleendian::LoadUint32(tail);
    length = littleendian::LoadUint32(tail + 4);
    if (name) *name = NameField(record, width);
    return true;
}

bool CFileList::GetPageLength(int n, uint32_t& length) const {
    uint32_t endOffset;
    return ReadRecord(n, endOffset, length);
}

bool CFileList::ReadPage(int n, std::string& buffer, std::string* name) const {
    uint32_t endOffset, length;
    if (!ReadRecord(n, endOffset, length, name)) return false;
    // The page occupies [endOffset - length, endOffset) in the content file. endOffset 1000 with
    // length 200 reads bytes 800..999. A length above endOffset is refused before the subtraction.
    if (length > endOffset || endOffset > m_contentFile.Size()) return false;
    buffer.resize(length);
    m_contentFile.ReadExactly(endOffset - length, buffer.data(), length);
    // The mask is removed in place after the read.
    storeformat::ToggleMask(buffer.data(), buffer.size());
    return true;
}

bool CFileList::GetRecordName(int n, std::string& name) const {
    if (!m_bOpen || n < 0 || n >= m_nPageCount) return false;
    std::vector<char> field(static_cast<size_t>(m_nNameWidth));
    m_tableFile.ReadExactly(RecordOffset(n), field.data(), field.size());
    name = NameField(field.data(), field.size());
    return true;
}

bool CFileList::FindPrintedPage(int startPage, int printedPage, int& page) const {
    if (!m_bOpen) return false;
    startPage = std::max(startPage, 0);
    // With no record examined, page stays at startPage - 1.
    page = startPage - 1;
    // Records are read in chunks; only the name field of each is looked at.
    const size_t recordBytes = size_t(m_nNameWidth) + storeformat::kRecordTailBytes;
    constexpr int kRecordsPerChunk = 512;
    std::vector<char> chunk(recordBytes * kRecordsPerChunk);
    try {
        // Advancing by the chunk's own count keeps first within the page count,
        // even for a table of nearly INT_MAX records.
        for (int first = startPage, count = 0; first < m_nPageCount; first += count) {
            count = std::min(kRecordsPerChunk, m_nPageCount - first);
            m_tableFile.ReadExactly(RecordOffset(first), chunk.data(), recordBytes * size_t(count));
            for (int i = 0; i < count; ++i) {
                page = first + i;
                const auto printed = PrintedPageOf(NameField(chunk.data() + recordBytes * size_t(i),
                                                             size_t(m_nNameWidth)));
                if (printed && *printed == printedPage) return true;
            }
        }
    } catch (const CDataFileError&) {
        // a read error ends the scan as a miss
    }
    return false;
}

std::optional<int> CFileList::PrintedPageOf(std::string_view name) {
    // Uses the last backslash and a last dot after it. "a\b\12.htm" gives the digits "12" and so
    // 12.
    const size_t slash = name.rfind('\\');
    if (slash == std::string_view::npos) return std::nullopt;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < slash) return std::nullopt;
    // At most 11 characters are looked at, as the original's 12-byte buffer held.
    std::string_view digits = name.substr(slash + 1, std::min<size_t>(dot - slash - 1, 11));
    size_t i = 0;
    while (i < digits.size() && (digits[i] == ' ' || (digits[i] >= '\t' && digits[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
    long long value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        // The running value is capped at INT_MAX + 1, so a negated cap clamps to INT_MIN and a
        // positive one to INT_MAX.
        value = std::min<long long>(value * 10 + (digits[i] - '0'), INT_MAX + 1LL);
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int CFileList::PageParity(std::string_view recordName) {
    const auto printed = PrintedPageOf(recordName);
    // An odd printed page, negative ones included (-3 % 2 is -1), gives 1. An even page or a name
    // without a number gives 0.
    return printed && *printed % 2 != 0 ? 1 : 0;
}
