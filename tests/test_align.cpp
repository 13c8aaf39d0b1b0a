// The alignment of two texts: what the normaliser keeps and how it keys
// characters, the local alignment's scores, stretches and columns, the banded
// form against the full one, and the aligned texts with their differences.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "align/alignedtexts.h"
#include "align/localaligner.h"
#include "align/textnormaliser.h"
#include "align/variantclasses.h"
#include "base/codeconverter.h"
#include "utf32text.h"

namespace {

// 巳 and 已, 於 and 扵 are variants here.
const CVariantClasses& Variants() {
    static const CVariantClasses variants({{0x5DF2, 0x5DF3}, {0x65BC, 0x6275}});
    return variants;
}

// Punctuation, white space and line breaks go; what stays keeps where it came from.
TEST(TextNormaliser, DropsPunctuationAndKeepsOrigins) {
    const CTextNormaliser normaliser;
    const AlignText text = normaliser.Normalise(U32("學而，時習\n之。 不亦\u2028說乎？"));
    EXPECT_EQ(Utf8(text.chars), "學而時習之不亦說乎");
    EXPECT_EQ(text.origins, (std::vector<uint32_t>{0, 1, 3, 4, 6, 9, 10, 12, 13}));
    // Characters that stand for text are no punctuation.
    EXPECT_EQ(Utf8(normaliser.Normalise(U32("々〇〓")).chars), "々〇〓");
}

// A wrong key would score variants apart, or let a numbered character match.
TEST(TextNormaliser, KeysCharactersByVariantGroup) {
    const CTextNormaliser plain;
    const CTextNormaliser variants(&Variants());
    EXPECT_NE(plain.KeyOf(U'巳'), plain.KeyOf(U'已'));
    EXPECT_EQ(variants.KeyOf(U'巳'), variants.KeyOf(U'已'));
    EXPECT_NE(variants.KeyOf(U'於'), variants.KeyOf(U'已'));
    EXPECT_EQ(variants.KeyOf(U'天'), uint32_t(U'天'));
    EXPECT_FALSE(CTextNormaliser::KeysMatch(variants.KeyOf(U'〓'), variants.KeyOf(U'〓')));
    // A character in two groups belongs to the first.
    const CVariantClasses twice({{0x4E00, 0x58F9}, {0x58F9, 0x5F0C}});
    EXPECT_EQ(twice.ClassOf(0x58F9), 0);
    EXPECT_EQ(twice.ClassOf(0x5F0C), 1);
    EXPECT_EQ(twice.ClassOf(0x4E8C), -1);
}

struct AlignCase {
    const char* why;
    const char* first;
    const char* second;
    bool variants;
    int score;
    const char* firstRow;   // marked, "" when nothing aligns
    const char* secondRow;
    const char* differences;
};

// Each difference kind with its exact score; a wrong sign, a wrong gap cost or
// a traceback that takes the wrong neighbour shows here.
TEST(LocalAligner, ScoresAndColumnsOfEachDifference) {
    const AlignCase cases[] = {
        {"equal", "學而時習之", "天學而時習之地", false, 10, "學而時習之", "學而時習之", ""},
        {"substitution", "不亦說乎朋自遠方來", "不亦悅乎朋自遠方來", false, 15, "不亦【說】乎朋自遠方來",
         "不亦【悅】乎朋自遠方來", "說→悅"},
        {"variant on", "子曰學而時巳習之", "子曰學而時已習之", true, 16, "子曰學而時【巳】習之", "子曰學而時【已】習之",
         "巳≈已"},
        {"variant off", "子曰學而時巳習之", "子曰學而時已習之", false, 13, "子曰學而時【巳】習之",
         "子曰學而時【已】習之", "巳→已"},
        {"deletion", "天下有道則禮樂征伐", "天下有道禮樂征伐", false, 14, "天下有道【則】禮樂征伐",
         "天下有道【－】禮樂征伐", "則→－"},
        {"insertion", "天下有道禮樂征伐", "天下有道則也禮樂征伐", false, 12, "天下有道【－－】禮樂征伐",
         "天下有道【則也】禮樂征伐", "－→則也"},
        {"a numbered character matches nothing", "甲乙〓丙丁", "甲乙〓丙丁", false, 7, "甲乙【〓】丙丁",
         "甲乙【〓】丙丁", "〓→〓"},
        {"ends are cut where they cost", "甲乙丙丁戊己", "子乙丙丁戊丑", false, 8, "乙丙丁戊", "乙丙丁戊", ""},
        {"nothing in common", "甲乙丙", "子丑寅", false, 0, "", "", ""},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.why);
        const CTextNormaliser normaliser(c.variants ? &Variants() : nullptr);
        const AlignText first = normaliser.Normalise(U32(c.first));
        const AlignText second = normaliser.Normalise(U32(c.second));
        const Alignment alignment = CLocalAligner::Align(AlignSpan(first), AlignSpan(second));
        EXPECT_EQ(alignment.score, c.score);
        EXPECT_EQ(CLocalAligner::BestScore(AlignSpan(first), AlignSpan(second)), c.score);
        const CAlignedTexts texts(alignment, first.chars, second.chars);
        EXPECT_EQ(Utf8(texts.MarkedFirstRow()), c.firstRow);
        EXPECT_EQ(Utf8(texts.MarkedSecondRow()), c.secondRow);
        EXPECT_EQ(Utf8(texts.DifferenceList()), c.differences);
    }
}

// The stretches an alignment covers, and the offsets its gap columns carry.
TEST(LocalAligner, StretchesAndGapOffsets) {
    const CTextNormaliser normaliser;
    const AlignText first = normaliser.Normalise(U32("天下有道則禮樂征伐"));
    const AlignText second = normaliser.Normalise(U32("孔子曰天下有道禮樂征伐自天子出"));
    const Alignment alignment = CLocalAligner::Align(AlignSpan(first), AlignSpan(second));
    EXPECT_EQ(alignment.firstBegin, 0u);
    EXPECT_EQ(alignment.firstEnd, 9u);
    EXPECT_EQ(alignment.secondBegin, 3u);
    EXPECT_EQ(alignment.secondEnd, 11u);
    ASSERT_EQ(alignment.columns.size(), 9u);
    const AlignedColumn gap = alignment.columns[4];
    EXPECT_EQ(gap.kind, AlignedColumn::kDeletion);
    EXPECT_EQ(gap.first, 4u);
    EXPECT_EQ(gap.second, 7u);  // the character after the gap: 禮
}

// A band that holds the best alignment finds it exactly, and a band never
// finds more than the full search: random texts over a small alphabet, where
// gaps and mismatches are common.
TEST(LocalAligner, BandedAgreesWithFullSearch) {
    std::mt19937 random(7);
    const std::u32string alphabet = U"天地玄黃宇宙洪荒";
    const CTextNormaliser normaliser;
    for (int round = 0; round < 300; ++round) {
        std::u32string a, b;
        const size_t lengthA = 1 + random() % 40, lengthB = 1 + random() % 60;
        for (size_t i = 0; i < lengthA; ++i) a.push_back(alphabet[random() % alphabet.size()]);
        for (size_t i = 0; i < lengthB; ++i) b.push_back(alphabet[random() % alphabet.size()]);
        const AlignText first = normaliser.Normalise(a), second = normaliser.Normalise(b);
        const Alignment full = CLocalAligner::Align(AlignSpan(first), AlignSpan(second));
        ASSERT_EQ(full.score, CLocalAligner::BestScore(AlignSpan(first), AlignSpan(second)));
        // The columns add up to the score, and they cover the stretches.
        int sum = 0;
        for (const AlignedColumn& column : full.columns)
            sum += column.kind == AlignedColumn::kEqual ? 2 : column.kind == AlignedColumn::kSubstitution ? -1 : -2;
        EXPECT_EQ(sum, full.score);
        if (full.Found()) {
            EXPECT_EQ(full.columns.front().first, full.firstBegin);
            EXPECT_EQ(full.columns.front().second, full.secondBegin);
        }
        // The band of the best alignment's own diagonals.
        ptrdiff_t low = PTRDIFF_MAX, high = PTRDIFF_MIN;
        for (const AlignedColumn& column : full.columns) {
            const ptrdiff_t diagonal = ptrdiff_t(column.second) - ptrdiff_t(column.first);
            low = std::min(low, diagonal - 1);
            high = std::max(high, diagonal + 1);
        }
        if (full.Found()) {
            const Alignment banded = CLocalAligner::AlignBanded(AlignSpan(first), AlignSpan(second), low, high);
            EXPECT_EQ(banded.score, full.score) << Utf8(a) << " / " << Utf8(b);
        }
        const ptrdiff_t from = ptrdiff_t(random() % 20) - 10;
        EXPECT_LE(CLocalAligner::AlignBanded(AlignSpan(first), AlignSpan(second), from, from + 3).score, full.score);
    }
}

// Empty texts and a band outside both texts align nothing, without reading out of bounds.
TEST(LocalAligner, EmptyInputsAndBandsOutside) {
    const CTextNormaliser normaliser;
    const AlignText some = normaliser.Normalise(U32("天地玄黃"));
    const AlignText none = normaliser.Normalise(U32("，。"));
    EXPECT_FALSE(CLocalAligner::Align(AlignSpan(some), AlignSpan(none)).Found());
    EXPECT_FALSE(CLocalAligner::Align(AlignSpan(none), AlignSpan(some)).Found());
    EXPECT_FALSE(CLocalAligner::AlignBanded(AlignSpan(some), AlignSpan(some), 10, 20).Found());
    EXPECT_FALSE(CLocalAligner::AlignBanded(AlignSpan(some), AlignSpan(some), -20, -10).Found());
    EXPECT_EQ(CLocalAligner::AlignBanded(AlignSpan(some), AlignSpan(some), 0, 0).score, 8);
}

}  // namespace
