// CCharacterTable: what the program knows of a character: its readings,
// definition, radical and strokes and its variants from the table compiled
// from Unihan (unihanformat.h), and the members of its group in the
// collection's variant table. The reader window's "文字情報" and quorel-cli
// char both ask it and show its lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/model/unihanformat.h"

class CCharacterTable {
public:
    struct Info {
        char32_t codePoint = 0;
        unihanformat::Record unihan;
        char32_t radicalCharacter = 0;        // 0 when the table names none
        std::u32string collectionVariants;    // its group's other members, in the table's order
    };
    // One line of what is shown: a Japanese label and its text (UTF-8).
    using Line = std::pair<std::string, std::string>;

    // blob is a table as quorel-unihan writes it; it need not outlive the
    // object. A blob that is not one leaves the table empty (IsValid false).
    explicit CCharacterTable(std::string_view blob);

    bool IsValid() const { return m_valid; }
    size_t Size() const { return m_records; }

    // The character codePoint as Unihan has it, with the members of its first
    // group in variantGroups (may be null); none when Unihan lacks it.
    std::optional<Info> Lookup(char32_t codePoint, const std::vector<std::vector<uint32_t>>* variantGroups = nullptr) const;

    // The lines shown for info: the character and its code point, radical and
    // strokes, readings, definition and variants; lines without text left out.
    static std::vector<Line> Lines(const Info& info);
    // "U+8AAA"
    static std::string CodePointName(char32_t codePoint);

private:
    bool Load(std::string_view blob);

    bool m_valid = false;
    std::string m_payload;
    uint32_t m_records = 0;
    uint32_t m_indexEntries = 0;
    size_t m_recordsOffset = 0;
};
