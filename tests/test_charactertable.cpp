// The character table: romanised readings in kana, the compact table written
// and read back, damaged tables refused, and the table compiled from
// Debian's Unihan for the characters a reader of old editions meets.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <sstream>

#include "docstore/storeformat.h"
#include "fixture.h"
#include "index/index.h"
#include "panel/model/charactertable.h"
#include "panel/model/unihantable.h"
#include "unihan/kana.h"
#include "unihan/unihantablewriter.h"

namespace {

using unihanformat::Field;

std::string CodeName(uint32_t cp) { return CCharacterTable::CodePointName(cp); }

// A table around payload, deflated as the writer deflates it.
std::string Blob(const std::string& payload) {
    uLongf bound = compressBound(uLong(payload.size()));
    std::string deflated(bound, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &bound, reinterpret_cast<const Bytef*>(payload.data()),
                        uLong(payload.size()), 1),
              Z_OK);
    deflated.resize(bound);
    std::string blob(unihanformat::kBlobMagic);
    for (int i = 0; i < 4; ++i) blob.push_back(char((payload.size() >> (8 * i)) & 0xFF));
    return blob + deflated;
}

std::string Line(const CCharacterTable::Info& info, const std::string& label) {
    for (const auto& [name, text] : CCharacterTable::Lines(info))
        if (name == label) return text;
    return "";
}

// Unihan's romanisation in kana; a syllable misread would show here.
TEST(Kana, WritesRomanisedReadingsInKana) {
    struct Case {
        const char* romaji;
        bool katakana;
        const char* kana;  // "" when it is not romanised Japanese
    };
    const Case cases[] = {
        {"SETSU", true, "セツ"},        {"YOROKOBU", false, "よろこぶ"}, {"GAKU", true, "ガク"},
        {"KYOU", true, "キョウ"},       {"SHOU", true, "ショウ"},       {"CHAKU", true, "チャク"},
        {"JUTSU", true, "ジュツ"},      {"HITOTSU", false, "ひとつ"},    {"KAN", true, "カン"},
        {"SHINNYO", true, "シンニョ"},  {"KAN'I", false, "かんい"},     {"HAPPI", false, "はっぴ"},
        {"MATCHI", false, "まっち"},    {"SHIMBUN", false, "しんぶん"}, {"TSUZUMI", false, "つずみ"},
        {"WO", false, "を"},            {"DZU", false, "づ"},           {"SHYUU", true, "シュウ"},
        {"FIITO", true, "フィイト"},   {"", false, ""},
        {"XYZ", false, ""},             {"KAQ", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(CKana::Convert(c.romaji, c.katakana, out), *c.kana != '\0') << c.romaji;
        EXPECT_EQ(out, *c.kana ? c.kana : "untouched") << c.romaji;
    }
    EXPECT_EQ(CKana::Reading("TOKU  YOROKOBU XQ", false), "とく よろこぶ XQ");
}

// A small table written and read back: every record found at its code point,
// none between them, across the index's steps; the radical's character and
// its simplified form; the collection's group.
TEST(CharacterTable, FindsWhatWasWrittenAndNothingElse) {
    CUnihanTableWriter writer;
    writer.AddRadicalLine("149; 2F94; 8A00");
    writer.AddRadicalLine("149'; 2EC8; 8BA0");
    writer.AddRadicalLine("# comment");
    std::istringstream lines(
        "U+8AAA\tkMandarin\tshuō\n"
        "U+8AAA\tkJapaneseOn\tSETSU ZEI\n"
        "U+8AAA\tkJapaneseKun\tTOKU\n"
        "U+8AAA\tkHangul\t설:0E 세:0N\n"
        "U+8AAA\tkDefinition\tspeak, say\n"
        "U+8AAA\tkSimplifiedVariant\tU+8BF4\n"
        "U+8AAA\tkZVariant\tU+8AAC<kHanYu\n"
        "U+8AAA\tkTraditionalVariant\tU+8AAA\n"
        "U+8AAA\tkRSUnicode\t149.7 30.5\n"
        "U+8AAA\tkTotalStrokes\t14 15\n"
        "U+8BF4\tkRSUnicode\t149'.7\n"
        "U+21589\tkRSUnicode\t36.3\n"
        "U+4E00\tkRSUnicode\t1.0\n"
        "U+4E00\tkIRG_GSource\tG0-523B\n"
        "# U+9999\tkMandarin\tx\n"
        "U+8AAB\tkRSUnicode\tbad\n");
    EXPECT_EQ(writer.AddLines(lines), 1u);  // the malformed kRSUnicode
    // Enough records for several index steps.
    for (uint32_t cp = 0x3400; cp < 0x3400 + 3 * unihanformat::kIndexStep + 5; cp += 2)
        writer.AddLine(CodeName(cp) + "\tkTotalStrokes\t" + std::to_string(cp % 30 + 1));
    const CCharacterTable table(writer.Write());
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(table.Size(), writer.Size());

    const auto shuo = table.Lookup(U'說', nullptr);
    ASSERT_TRUE(shuo);
    EXPECT_EQ(shuo->unihan.fields[unihanformat::kMandarin], "shuō");
    EXPECT_EQ(shuo->unihan.fields[unihanformat::kJapaneseOn], "セツ ゼイ");
    EXPECT_EQ(shuo->unihan.fields[unihanformat::kJapaneseKun], "とく");
    EXPECT_EQ(shuo->unihan.fields[unihanformat::kHangul], "설 세");
    EXPECT_EQ(shuo->unihan.fields[unihanformat::kZVariant], "説");
    EXPECT_TRUE(shuo->unihan.fields[unihanformat::kTraditionalVariant].empty());  // itself only
    EXPECT_EQ(Line(*shuo, "部首"), "言部 (149)+7画");
    EXPECT_EQ(Line(*shuo, "総画数"), "14画");
    EXPECT_EQ(Line(*shuo, "簡体字"), "说 (U+8BF4)");
    EXPECT_EQ(Line(*table.Lookup(U'说'), "部首"), "讠部 (149')+7画");
    EXPECT_EQ(Line(*table.Lookup(U'\U00021589'), "部首"), "(36)+3画");  // no radical line for 36 in this table
    EXPECT_EQ(Line(*table.Lookup(U'\U00021589'), "文字"), "\U00021589 (U+21589)");

    const std::vector<std::vector<uint32_t>> groups = {{0x4E00, 0x5F0C}, {0x8AAA, 0x8AAC, 0x8BF4}, {0x8AAA, 0x8A7D}};
    EXPECT_EQ(table.Lookup(U'說', &groups)->collectionVariants, U"説说");  // its first group only
    EXPECT_EQ(Line(*table.Lookup(U'說', &groups), "異体字表"), "説 (U+8AAC)\u3000说 (U+8BF4)");

    for (uint32_t cp = 0x3400; cp < 0x3400 + 3 * unihanformat::kIndexStep + 5; ++cp) {
        const auto info = table.Lookup(char32_t(cp));
        ASSERT_EQ(bool(info), cp % 2 == 0) << std::hex << cp;
        if (info) {
            EXPECT_EQ(info->unihan.totalStrokes, cp % 30 + 1) << std::hex << cp;
        }
    }
    for (const char32_t absent : {U'\0', U'A', U'\u33FF', U'\u8AAB', U'\u9999', U'\U0010FFFF'})
        EXPECT_FALSE(table.Lookup(absent)) << std::hex << uint32_t(absent);
}

// A table cut short, with a byte changed or with a header asking for too much
// is refused or finds at most what it holds; never a crash or a read past its end.
TEST(CharacterTable, RefusesDamagedTables) {
    CUnihanTableWriter writer;
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) writer.AddLine(CodeName(cp) + "\tkMandarin\tyī");
    const std::string blob = writer.Write();
    ASSERT_TRUE(CCharacterTable(blob).IsValid());
    for (size_t length = 0; length < blob.size(); length += 7) EXPECT_FALSE(CCharacterTable(blob.substr(0, length)).IsValid());
    std::string huge = blob;
    huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';
    EXPECT_FALSE(CCharacterTable(huge).IsValid());
    EXPECT_FALSE(CCharacterTable("QUH1").IsValid());
    EXPECT_FALSE(CCharacterTable("").IsValid());
    EXPECT_FALSE(CCharacterTable(std::string("XXXX") + blob.substr(4)).IsValid());
    // Payloads damaged behind a sound zlib stream: counts and offsets that
    // point past the records, records that run past the end.
    const std::string payload = writer.Payload();
    EXPECT_TRUE(CCharacterTable(Blob(payload)).IsValid());
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = payload;
        damaged[random() % damaged.size()] = char(random());
        if (round % 3 == 0) damaged.resize(random() % damaged.size());
        const CCharacterTable table(Blob(damaged));
        for (uint32_t cp = 0x4DF0; cp < 0x4E00 + 210; ++cp) (void)table.Lookup(char32_t(cp));
    }
}

// The table compiled from Debian's Unihan: 說's readings, definition and
// variants (说 from Unihan, 説 also from the collection's table); nothing for
// code points Unihan lacks; every Japanese reading in kana.
TEST(CharacterTable, KnowsTheCharactersOfOldEditions) {
    const CCharacterTable table(UnihanTable());
    ASSERT_TRUE(table.IsValid());
    EXPECT_GT(table.Size(), 90000u);
    CIndex variants;
    ASSERT_TRUE(variants.LoadVariantTable(QUOREL_SOURCE_DATA));
    const auto shuo = table.Lookup(U'說', &variants.GetVariantGroups());
    ASSERT_TRUE(shuo);
    EXPECT_EQ(Line(*shuo, "普通話"), "shuō");
    EXPECT_EQ(Line(*shuo, "音読み"), "セツ ゼイ エツ");
    EXPECT_EQ(Line(*shuo, "訓読み"), "とく よろこぶ");
    EXPECT_EQ(Line(*shuo, "韓国語"), "설 세 열");
    EXPECT_NE(Line(*shuo, "意味").find("speak"), std::string::npos);
    EXPECT_EQ(Line(*shuo, "部首"), "言部 (149)+7画");
    EXPECT_EQ(Line(*shuo, "簡体字"), "说 (U+8BF4)");
    EXPECT_NE(Line(*shuo, "異体字表").find("説 (U+8AAC)"), std::string::npos);
    EXPECT_NE(Line(*shuo, "異体字表").find("说 (U+8BF4)"), std::string::npos);
    for (const char32_t rare : {U'䂓', U'㑹', U'扵', U'\U00021589'}) {
        const auto info = table.Lookup(rare);
        ASSERT_TRUE(info) << std::hex << uint32_t(rare);
        EXPECT_NE(info->unihan.radical, 0u) << std::hex << uint32_t(rare);
    }
    for (const char32_t absent : {U'A', U'\uE000', U'\u3042', U'\U0010FFFD'}) EXPECT_FALSE(table.Lookup(absent));
    size_t checked = 0;
    for (char32_t cp = 0x3400; cp < 0x32000; ++cp) {
        const auto info = table.Lookup(cp);
        if (!info) continue;
        for (const Field field : {unihanformat::kJapaneseOn, unihanformat::kJapaneseKun}) {
            const std::string& reading = info->unihan.fields[field];
            EXPECT_EQ(reading.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
                << CCharacterTable::CodePointName(cp) << ": " << reading;
            checked += !reading.empty();
        }
    }
    EXPECT_GT(checked, 20000u);
}

}  // namespace
