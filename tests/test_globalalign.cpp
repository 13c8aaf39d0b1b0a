// The global alignment of two editions: its distance against a plain
// Levenshtein programme on random texts of every size the bit-parallel blocks
// and the halving meet, its columns covering both texts in order, variants,
// numbered characters, the tidying of a stretch of differences, and the
// differences a collation lists with their classes and readings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "align/collationdifferences.h"
#include "align/globalaligner.h"
#include "align/textnormaliser.h"
#include "align/variantclasses.h"
#include "base/codeconverter.h"
#include "utf32text.h"

namespace {

// 於 and 扵 are variants here.
const CVariantClasses& Variants() {
    static const CVariantClasses variants({{0x65BC, 0x6275}});
    return variants;
}

// The textbook programme, over the keys: the distance the aligner must reach.
size_t Levenshtein(const AlignText& a, const AlignText& b) {
    std::vector<size_t> row(b.Size() + 1);
    for (size_t j = 0; j <= b.Size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.Size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.Size(); ++j) {
            const size_t up = row[j];
            const size_t cost = CTextNormaliser::KeysMatch(a.keys[i - 1], b.keys[j - 1]) ? 0 : 1;
            row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = up;
        }
    }
    return row[b.Size()];
}

// The columns take every character of each text once, in order; their
// differing columns number the distance; each column's kind fits its characters.
void ExpectWellFormed(const CGlobalAligner::Result& result, const AlignText& a, const AlignText& b) {
    size_t i = 0, j = 0, differing = 0;
    for (const AlignedColumn& column : result.columns) {
        switch (column.kind) {
        case AlignedColumn::kDeletion:
            ASSERT_EQ(column.first, i);
            ASSERT_EQ(column.second, j);
            ++i;
            ++differing;
            break;
        case AlignedColumn::kInsertion:
            ASSERT_EQ(column.first, i);
            ASSERT_EQ(column.second, j);
            ++j;
            ++differing;
            break;
        default:
            ASSERT_EQ(column.first, i);
            ASSERT_EQ(column.second, j);
            const bool match = CTextNormaliser::KeysMatch(a.keys[i], b.keys[j]);
            const AlignedColumn::Kind kind = !match ? AlignedColumn::kSubstitution
                                             : a.chars[i] == b.chars[j] ? AlignedColumn::kEqual
                                                                        : AlignedColumn::kVariant;
            ASSERT_EQ(column.kind, kind);
            if (kind == AlignedColumn::kSubstitution) ++differing;
            ++i, ++j;
        }
    }
    EXPECT_EQ(i, a.Size());
    EXPECT_EQ(j, b.Size());
    EXPECT_EQ(differing, result.distance);
}

std::u32string RandomText(std::mt19937& random, size_t length, const std::u32string& alphabet) {
    std::u32string text;
    for (size_t k = 0; k < length; ++k) text.push_back(alphabet[random() % alphabet.size()]);
    return text;
}

// text with about one character in `every` changed, dropped or doubled.
std::u32string Edited(std::mt19937& random, const std::u32string& text, size_t every, const std::u32string& alphabet) {
    std::u32string out;
    for (const char32_t c : text) {
        switch (random() % (3 * every)) {
        case 0: out.push_back(alphabet[random() % alphabet.size()]); break;
        case 1: break;
        case 2: out.push_back(c); out.push_back(alphabet[random() % alphabet.size()]); break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The distance is the exact edit distance whatever the lengths: within one
// block of 64, across block ends, through the halving, with a small alphabet
// (many equal characters, many ties) and a large one, numbered characters
// (which match nothing) among them.
TEST(GlobalAligner, DistanceEqualsLevenshtein) {
    struct Case {
        const char* why;
        size_t length;
        size_t every;  // one edit in about this many characters; 0: unrelated texts
        bool smallAlphabet;
    };
    const Case cases[] = {
        {"tiny", 5, 2, true},           {"one block", 60, 4, true},      {"block ends", 64, 3, true},
        {"past a block", 65, 5, false}, {"two blocks", 130, 6, true},    {"unrelated", 200, 0, true},
        {"halved", 700, 10, false},     {"halved, ties", 900, 8, true},  {"long, few edits", 3000, 60, false},
    };
    std::mt19937 random(29);
    std::u32string large;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) large.push_back(c);
    const std::u32string small = U"天地玄黃〓";
    const CTextNormaliser normaliser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (int round = 0; round < 4; ++round) {
            const std::u32string& alphabet = c.smallAlphabet ? small : large;
            const std::u32string a = RandomText(random, c.length + random() % 7, alphabet);
            const std::u32string b =
                c.every ? Edited(random, a, c.every, alphabet) : RandomText(random, c.length - random() % 7, alphabet);
            const AlignText first = normaliser.Normalise(a), second = normaliser.Normalise(b);
            const size_t expected = Levenshtein(first, second);
            EXPECT_EQ(CGlobalAligner::Distance(AlignSpan(first), AlignSpan(second)), expected);
            const CGlobalAligner::Result result = CGlobalAligner::Align(AlignSpan(first), AlignSpan(second));
            EXPECT_EQ(result.distance, expected);
            ExpectWellFormed(result, first, second);
        }
    }
}

// Empty texts: everything of the other is added or omitted.
TEST(GlobalAligner, EmptyTexts) {
    const CTextNormaliser normaliser;
    const AlignText some = normaliser.Normalise(U32("天地玄黃")), none;
    EXPECT_EQ(CGlobalAligner::Distance(AlignSpan(some), AlignSpan(none)), 4u);
    EXPECT_EQ(CGlobalAligner::Distance(AlignSpan(none), AlignSpan(some)), 4u);
    EXPECT_EQ(CGlobalAligner::Distance(AlignSpan(none), AlignSpan(none)), 0u);
    const CGlobalAligner::Result added = CGlobalAligner::Align(AlignSpan(none), AlignSpan(some));
    ExpectWellFormed(added, none, some);
    EXPECT_TRUE(CGlobalAligner::Align(AlignSpan(none), AlignSpan(none)).columns.empty());
}

struct DifferenceCase {
    const char* why;
    const char* first;
    const char* second;
    bool variants;
    size_t distance;
    const char* differences;  // class:first>second per difference
};

std::string Describe(const std::vector<CollationDifference>& differences, const AlignText& a, const AlignText& b) {
    std::string out;
    for (const CollationDifference& d : differences) {
        if (!out.empty()) out += ' ';
        out += std::string(CCollationDifferences::ClassName(d.kind)) + ":" +
               Utf8(std::u32string_view(a.chars).substr(d.firstBegin, d.firstEnd - d.firstBegin)) + ">" +
               Utf8(std::u32string_view(b.chars).substr(d.secondBegin, d.secondEnd - d.secondBegin));
    }
    return out;
}

// Each class with its readings; neighbouring differences of other kinds make
// one reading; a stretch of differences keeps the equal characters it holds;
// variants off make a variant a substitution; identical texts differ nowhere.
TEST(CollationDifferences, ClassesAndReadings) {
    const DifferenceCase cases[] = {
        {"identical", "晉平公問於師曠曰", "晉平公問於師曠曰", true, 0, ""},
        {"variant", "晉平公問扵師曠曰", "晉平公問於師曠曰", true, 0, "variant:扵>於"},
        {"variant off", "晉平公問扵師曠曰", "晉平公問於師曠曰", false, 1, "substitution:扵>於"},
        {"substitution", "凡處尊位者必以敬下", "凡處尊位者必以恭下", true, 1, "substitution:敬>恭"},
        {"addition", "人君之道如何", "人君之道也如何", true, 1, "addition:>也"},
        {"omission", "對曰人君之道清浄", "曰人君之道清浄", true, 1, "omission:對>"},
        {"one reading for neighbouring differences", "甲乙丙丁子丑寅卯辰", "甲乙丙戊己庚丑寅卯辰", true, 3,
         "substitution:丁子>戊己庚"},
        {"a variant beside a substitution stays apart", "甲乙扵丙丁戊己", "甲乙於庚丁戊己", true, 1,
         "variant:扵>於 substitution:丙>庚"},
        {"a shift", "天地玄黃宇宙洪荒日月", "玄黃宇宙洪荒日月盈昃", true, 4, "omission:天地> addition:>盈昃"},
        {"equal characters kept where substitutions cost as much", "甲乙玄黃", "玄黃丙丁", true, 4,
         "omission:甲乙> addition:>丙丁"},
        {"a numbered character differs from another", "甲乙〓丙丁", "甲乙〓丙丁", true, 1, "substitution:〓>〓"},
        {"the ends", "子曰學而時習之", "學而時習之乎", true, 3, "omission:子曰> addition:>乎"},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.why);
        const CTextNormaliser normaliser(c.variants ? &Variants() : nullptr);
        const AlignText a = normaliser.Normalise(U32(c.first)), b = normaliser.Normalise(U32(c.second));
        const CGlobalAligner::Result result = CGlobalAligner::Align(AlignSpan(a), AlignSpan(b));
        EXPECT_EQ(result.distance, c.distance);
        const std::vector<CollationDifference> differences = CCollationDifferences::Group(result.columns);
        EXPECT_EQ(Describe(differences, a, b), c.differences);
        size_t distance = 0;
        for (const CollationDifference& d : differences) distance += d.Distance();
        EXPECT_EQ(distance, result.distance);
    }
}

// A stretch of differences is tidied only within the fewest differences: on
// long random texts the tidied alignment keeps the exact distance.
TEST(CollationDifferences, TidyingKeepsTheDistance) {
    std::mt19937 random(5);
    const std::u32string alphabet = U"之乎者也曰子";
    const CTextNormaliser normaliser;
    for (int round = 0; round < 20; ++round) {
        const std::u32string a = RandomText(random, 400, alphabet);
        const std::u32string b = Edited(random, a, 3, alphabet);
        const AlignText first = normaliser.Normalise(a), second = normaliser.Normalise(b);
        const CGlobalAligner::Result result = CGlobalAligner::Align(AlignSpan(first), AlignSpan(second));
        EXPECT_EQ(result.distance, Levenshtein(first, second));
        ExpectWellFormed(result, first, second);
    }
}

}  // namespace
