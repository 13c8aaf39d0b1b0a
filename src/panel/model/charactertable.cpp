/*
 * Loads a zlib-compressed table of Unihan records and checks its header, sizes and index before
 * any lookup is allowed. Lookup binary-searches an index of block start code points, then decodes
 * the block's records in order until it reaches the wanted one. The result is completed with a
 * radical character and the members of the character's collection variant group. Lines turns the
 * result into labelled UTF-8 lines, dropping any line whose text is empty.
 */
#include "panel/model/charactertable.h"

#include <algorithm>
#include <cstdio>

#include <zlib.h>

#include "base/codeconverter.h"

namespace {

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::string Utf8(char32_t codePoint) {
    std::string out;
    CCodeConverter::AppendUtf8(codePoint, out);
    return out;
}

// "说 (U+8BF4)　説 (U+8AAC)": each character of a variant field with its code point.
std::string VariantList(std::string_view utf8) {
    std::u32string points;
    size_t bad = 0;
    // A field that is not valid UTF-8 is shown as it stands.
    if (!CCodeConverter::Utf8ToUtf32(utf8, points, bad)) return std::string(utf8);
    std::string out;
    for (const char32_t c : points) {
        // Entries are separated by an ideographic space.
        if (!out.empty()) out += "\u3000";
        out += Utf8(c) + " (" + CCharacterTable::CodePointName(c) + ")";
    }
    return out;
}

}  // namespace

// Lookup refuses every code point when Load fails.
CCharacterTable::CCharacterTable(std::string_view blob) { m_valid = Load(blob); }

bool CCharacterTable::Load(std::string_view blob) {
    using namespace unihanformat;
    if (blob.size() < kBlobHeaderBytes || blob.substr(0, 4) != kBlobMagic) return false;
    const uint32_t size = littleendian::LoadUint32(blob, 4);
    // The declared size is bounded before the resize, so a header cannot demand an unbounded
    // allocation, and it must reach the index.
    if (size < kIndexOffset || size > kMaxPayloadBytes) return false;
    m_payload.resize(size);
    uLongf inflated = size;
    // The payload must inflate to exactly the declared size; a shorter result fails.
    if (uncompress(reinterpret_cast<Bytef*>(m_payload.data()), &inflated,
                   reinterpret_cast<const Bytef*>(blob.data() + kBlobHeaderBytes), uLong(blob.size() - kBlobHeaderBytes)) !=
            Z_OK ||
        inflated != size)
        return false;
    if (std::string_view(m_payload).substr(0, 4) != kPayloadMagic) return false;
    m_records = littleendian::LoadUint32(m_payload, 4);
    m_indexEntries = littleendian::LoadUint32(m_payload, 8);
    const uint32_t recordBytes = littleendian::LoadUint32(m_payload, 12);
    // This compares by division, so entries times entry size cannot overflow.
    if (m_indexEntries > (size - kIndexOffset) / kIndexEntryBytes) return false;
    m_recordsOffset = kIndexOffset + size_t(m_indexEntries) * kIndexEntryBytes;
    if (recordBytes != size - m_recordsOffset) return false;
    // There is one index entry per kIndexStep records, rounded up; were the step 16, 33 records
    // would need 3 entries.
    if (m_indexEntries != (m_records + kIndexStep - 1) / kIndexStep) return false;
    for (uint32_t i = 0; i < m_indexEntries; ++i)
        if (littleendian::LoadUint32(m_payload, kIndexOffset + i * kIndexEntryBytes + 4) >= recordBytes) return false;
    return true;
}

std::optional<CCharacterTable::Info> CCharacterTable::Lookup(char32_t codePoint,
                                                             const std::vector<std::vector<uint32_t>>* variantGroups) const {
    using namespace unihanformat;
    if (!m_valid || m_indexEntries == 0) return std::nullopt;
    // The last block whose first code point is at most codePoint.
    uint32_t low = 0, high = m_indexEntries;
    // low ends at the last block starting at or below codePoint, or at 0. A code point below every
    // block then meets a larger record and returns none.
    while (high - low > 1) {
        const uint32_t middle = low + (high - low) / 2;
        if (littleendian::LoadUint32(m_payload, kIndexOffset + middle * kIndexEntryBytes) <= codePoint)
            low = middle;
        else
            high = middle;
    }
    const unsigned char* records = Bytes(m_payload) + m_recordsOffset;
    const unsigned char* end = Bytes(m_payload) + m_payload.size();
    const unsigned char* p = records + littleendian::LoadUint32(m_payload, kIndexOffset + low * kIndexEntryBytes + 4);
    // The block's first record starts from 0, so that it decodes alone.
    uint32_t previous = 0;
    // The last block may be short; with 33 records and a step of 16, block 2 has min(16, 1) = 1
    // record.
    const uint32_t count = std::min(kIndexStep, m_records - low * kIndexStep);
    Info info;
    bool found = false;
    for (uint32_t i = 0; i < count && !found; ++i) {
        const unsigned char* start = p;
        const uint32_t before = previous;
        // This pass decodes with false only to learn the record's code point. On a match, p is
        // rewound and the record is decoded again from the same previous value.
        if (!DecodeRecord(p, end, previous, info.unihan, false)) return std::nullopt;
        previous = info.unihan.codePoint;
        if (previous < codePoint) continue;
        // Records ascend, so passing codePoint means Unihan lacks it.
        if (previous > codePoint) return std::nullopt;
        p = start;
        if (!DecodeRecord(p, end, before, info.unihan)) return std::nullopt;
        found = true;
    }
    if (!found) return std::nullopt;
    info.codePoint = codePoint;
    // A radical from 1 to kRadicals indexes a table of code points, and simplified radicals use
    // their own table.
    if (info.unihan.radical >= 1 && info.unihan.radical <= unsigned(kRadicals)) {
        const size_t table = info.unihan.simplifiedRadical ? kSimplifiedRadicalOffset : kRadicalTableOffset;
        info.radicalCharacter = char32_t(littleendian::LoadUint32(m_payload, table + 4 * (info.unihan.radical - 1)));
    }
    if (variantGroups) {
        for (const std::vector<uint32_t>& group : *variantGroups) {
            // Only the first group holding the code point is used.
            if (std::find(group.begin(), group.end(), uint32_t(codePoint)) == group.end()) continue;
            for (const uint32_t member : group)
                if (member != codePoint && member != 0 && member <= 0x10FFFF) info.collectionVariants += char32_t(member);
            break;
        }
    }
    return info;
}

std::string CCharacterTable::CodePointName(char32_t codePoint) {
    char name[16];
    // At least four hex digits: 0x41 gives "U+0041". The 16-byte buffer fits "U+10FFFF".
    std::snprintf(name, sizeof name, "U+%04X", unsigned(codePoint));
    return name;
}

std::vector<CCharacterTable::Line> CCharacterTable::Lines(const Info& info) {
    using namespace unihanformat;
    const Record& u = info.unihan;
    std::vector<Line> lines;
    // Empty text adds no line, so absent fields vanish.
    const auto add = [&lines](const char* label, std::string text) {
        if (!text.empty()) lines.emplace_back(label, std::move(text));
    };
    add("文字", Utf8(info.codePoint) + " (" + CodePointName(info.codePoint) + ")");
    if (u.radical != 0) {
        std::string radical = info.radicalCharacter ? Utf8(info.radicalCharacter) + "部 " : std::string();
        radical += "(" + std::to_string(u.radical) + (u.simplifiedRadical ? "'" : "") + ")";
        // For radical 149, residual 7 and character 言, the line is "言部 (149)+7画". A simplified
        // radical adds an apostrophe, and a negative residual keeps its minus sign without a plus.
        radical += (u.residualStrokes < 0 ? "" : "+") + std::to_string(u.residualStrokes) + "画";
        add("部首", radical);
    }
    if (u.totalStrokes != 0) add("総画数", std::to_string(u.totalStrokes) + "画");
    add("普通話", u.fields[kMandarin]);
    add("音読み", u.fields[kJapaneseOn]);
    add("訓読み", u.fields[kJapaneseKun]);
    add("韓国語", u.fields[kHangul]);
    add("意味", u.fields[kDefinition]);
    add("簡体字", VariantList(u.fields[kSimplifiedVariant]));
    add("繁体字", VariantList(u.fields[kTraditionalVariant]));
    add("同義の異体字", VariantList(u.fields[kSemanticVariant]));
    add("字形の異体字", VariantList(u.fields[kZVariant]));
    std::string collection;
    // The code points go through VariantList so this line takes the same form as the Unihan
    // variant lines; an empty group drops the line.
    for (const char32_t c : info.collectionVariants) collection += Utf8(c);
    add("異体字表", VariantList(collection));
    return lines;
}
