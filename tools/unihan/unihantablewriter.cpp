/*
 * Parses Unihan's tab-separated lines into one Record per code point, kept in a map ordered by
 * code point, and CJKRadicals.txt lines into two fixed arrays of radical characters. Only a fixed
 * set of fields is kept, and values are normalised on the way in: Japanese readings become kana,
 * sources are dropped, variants are deduplicated, and radical and stroke numbers are
 * range-checked. Lines may come in any order and from any file, because each fills only its own
 * field. Payload serialises a header, a sparse index and the records in code-point order; Write
 * deflates that payload behind a magic and its length.
 */
#include "unihan/unihantablewriter.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "base/codeconverter.h"
#include "base/littleendian.h"
#include "unihan/kana.h"

namespace {

using namespace unihanformat;

// Empty parts are kept, so "a\t\tb" gives three parts and an empty text gives one. [0] of the
// result is therefore always valid.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) return parts;
        at = next + 1;
    }
}

// A trailing \r is removed too, so files with CRLF line ends read the same.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool Hex(std::string_view text, uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be hex and the value at most 0x10FFFF; "U+" with no digits fails.
    return error == std::errc() && end == text.data() + text.size() && value <= 0x10FFFF;
}

// from_chars on an int accepts a leading minus but not a plus, which lets a negative residual
// stroke count through.
bool Decimal(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "U+8AAA" -> 0x8AAA
bool CodePoint(std::string_view text, uint32_t& value) { return text.starts_with("U+") && Hex(text.substr(2), value); }

// The characters of "U+8BF4 U+6588<kLau,kMatthews", without their sources,
// each once; self, listed as its own variant, is left out.
bool Variants(std::string_view value, uint32_t self, std::string& out) {
    for (const std::string_view word : Split(value, ' ')) {
        if (word.empty()) continue;
        uint32_t cp = 0;
        // The source tag after '<' is cut before parsing, and one unreadable code point fails the
        // whole value.
        if (!CodePoint(word.substr(0, word.find('<')), cp)) return false;
        if (cp == self) continue;
        std::string utf8;
        CCodeConverter::AppendUtf8(cp, utf8);
        // The search for the character's UTF-8 bytes keeps each variant once: "U+8AAA<kA
        // U+8AAA<kB" adds it only once.
        if (out.find(utf8) == std::string::npos) out += utf8;
    }
    return true;
}

// "설:0E 세:0N" -> "설 세"
std::string WithoutSources(std::string_view value) {
    std::string out;
    for (const std::string_view word : Split(value, ' ')) {
        // Empty words from doubled spaces are skipped, and a word with no ':' is kept whole.
        if (word.empty()) continue;
        if (!out.empty()) out += ' ';
        out += word.substr(0, word.find(':'));
    }
    return out;
}

// The first of "149.7 30.5" or "120'.3": radical, simplified form, residual strokes.
bool RadicalStroke(std::string_view value, Record& record) {
    // Only the first of several values counts: "149.7 30.5" gives radical 149 with 7 residual
    // strokes.
    const std::string_view first = Split(Trim(value), ' ')[0];
    const size_t dot = first.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view radical = first.substr(0, dot);
    // A trailing apostrophe marks the simplified radical, so "120'.3" gives radical 120,
    // simplified, 3 strokes.
    record.simplifiedRadical = radical.ends_with('\'');
    if (record.simplifiedRadical) radical.remove_suffix(1);
    int number = 0, residual = 0;
    // The radical must be within 1..kRadicals and the residual within -64..255; anything else
    // fails the line.
    if (!Decimal(radical, number) || number < 1 || number > kRadicals || !Decimal(first.substr(dot + 1), residual) ||
        residual < -64 || residual > 255)
        return false;
    record.radical = unsigned(number);
    record.residualStrokes = residual;
    return true;
}

}  // namespace

bool CUnihanTableWriter::AddLine(std::string_view line) {
    // Blank and comment lines count as read.
    if (line.empty() || line[0] == '#') return true;
    const std::vector<std::string_view> parts = Split(line, '\t');
    uint32_t cp = 0;
    // Lines without exactly three tab columns, or without a U+ code point, are passed over but
    // still count as read. Only a bad value of a kept field returns false.
    if (parts.size() != 3 || !CodePoint(parts[0], cp)) return true;
    const std::string_view field = parts[1];
    const std::string_view value = Trim(parts[2]);
    // A record is created only when a kept field is set, so lines of other fields add no
    // characters to the map or to Size.
    const auto record = [this, cp]() -> Record& {
        Record& entry = m_records[cp];
        entry.codePoint = cp;
        return entry;
    };
    if (field == "kMandarin") {
        record().fields[kMandarin] = std::string(value);
    } else if (field == "kJapaneseOn") {
        record().fields[kJapaneseOn] = CKana::Reading(value, true);
    } else if (field == "kJapaneseKun") {
        record().fields[kJapaneseKun] = CKana::Reading(value, false);
    } else if (field == "kHangul") {
        record().fields[kHangul] = WithoutSources(value);
    } else if (field == "kDefinition") {
        record().fields[kDefinition] = std::string(value);
    } else if (field == "kSimplifiedVariant" || field == "kTraditionalVariant" || field == "kSemanticVariant" ||
               field == "kZVariant") {
        const Field target = field == "kSimplifiedVariant"    ? kSimplifiedVariant
                             : field == "kTraditionalVariant" ? kTraditionalVariant
                             : field == "kSemanticVariant"    ? kSemanticVariant
                                                              : kZVariant;
        std::string characters;
        // A variant list naming only the character itself sets nothing and creates no record.
        if (!Variants(value, cp, characters)) return false;
        if (!characters.empty()) record().fields[target] = characters;
    } else if (field == "kRSUnicode") {
        // Parsing into a temporary means a bad value neither creates a record nor changes an
        // existing one.
        Record parsed;
        if (!RadicalStroke(value, parsed)) return false;
        Record& entry = record();
        entry.radical = parsed.radical;
        entry.simplifiedRadical = parsed.simplifiedRadical;
        entry.residualStrokes = parsed.residualStrokes;
    } else if (field == "kTotalStrokes") {
        int strokes = 0;
        // Only the first number is read, and it must be within 1..255.
        if (!Decimal(Split(value, ' ')[0], strokes) || strokes < 1 || strokes > 255) return false;
        record().totalStrokes = unsigned(strokes);
    }
    return true;
}

size_t CUnihanTableWriter::AddLines(std::istream& in) {
    size_t bad = 0;
    std::string line;
    while (std::getline(in, line))
        if (!AddLine(line)) ++bad;
    return bad;
}

void CUnihanTableWriter::AddRadicalLine(std::string_view line) {
    if (line.empty() || line[0] == '#') return;
    // A line has three ';' fields: the radical number, perhaps with an apostrophe, then two hex
    // code points, of which the third is stored. "149; 2EC8; 8BA0" sets m_radicals[148] to 0x8BA0.
    // A malformed line is ignored, and a repeated number overwrites the earlier one.
    const std::vector<std::string_view> parts = Split(line, ';');
    if (parts.size() != 3) return;
    std::string_view number = Trim(parts[0]);
    const bool simplified = number.ends_with('\'');
    if (simplified) number.remove_suffix(1);
    int radical = 0;
    uint32_t character = 0;
    if (!Decimal(number, radical) || radical < 1 || radical > kRadicals || !Hex(Trim(parts[2]), character)) return;
    (simplified ? m_simplifiedRadicals : m_radicals)[radical - 1] = character;
}

std::string CUnihanTableWriter::Payload() const {
    std::string records;
    std::string index;
    uint32_t previous = 0;
    uint32_t count = 0;
    for (const auto& [cp, record] : m_records) {
        // Every kIndexStep-th record opens an index entry holding its code point and its offset in
        // records. previous is reset there, so what EncodeRecord gets for that record does not
        // depend on the records before it.
        if (count % kIndexStep == 0) {
            littleendian::AppendUint32(cp, index);
            littleendian::AppendUint32(uint32_t(records.size()), index);
            previous = 0;
        }
        EncodeRecord(record, previous, records);
        previous = cp;
        ++count;
    }
    // The layout is the magic, then the record count, index entry count and records byte size,
    // then both radical arrays, all as little-endian uint32; then the index, then the records.
    std::string payload(kPayloadMagic);
    littleendian::AppendUint32(count, payload);
    // With 1000 records and a step of 64, entries open at records 0, 64, ..., 960, which makes 16
    // entries.
    littleendian::AppendUint32(uint32_t(index.size() / kIndexEntryBytes), payload);
    littleendian::AppendUint32(uint32_t(records.size()), payload);
    for (const uint32_t radical : m_radicals) littleendian::AppendUint32(radical, payload);
    for (const uint32_t radical : m_simplifiedRadicals) littleendian::AppendUint32(radical, payload);
    return payload + index + records;
}

std::string CUnihanTableWriter::Write() const {
    const std::string payload = Payload();
    // compressBound gives the largest possible deflated size; compress2 lowers size to the real
    // length, and the buffer is trimmed to it.
    uLongf size = compressBound(uLong(payload.size()));
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                  uLong(payload.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("the character table cannot be compressed");
    deflated.resize(size);
    std::string blob(kBlobMagic);
    // The blob is kBlobMagic, then the payload's uncompressed length as a little-endian uint32,
    // then the zlib stream.
    littleendian::AppendUint32(uint32_t(payload.size()), blob);
    return blob + deflated;
}
