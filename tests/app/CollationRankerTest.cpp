/*
 * Holds the ranks made by CollationRanker against the answers of QCollator, which serves as the
 * reference. A smaller rank means earlier in the order, equal texts share a rank, and the ranks
 * run from 0 without gaps. A short table of hard texts is checked pair by pair in several locales,
 * while a large generated set is sorted by rank and checked between neighbours. The ranker gets
 * raw bytes; the collator gets the same bytes decoded to a QString.
 */
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CollationRanker.h"

namespace lumbrix {
namespace {

// Invalid bytes become replacement characters here, so "a\xff" "b" and "a\xfe" "b" decode to the
// same text and must share a rank although their bytes differ.
QString decoded(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Brings both sides to -1, 0 or 1, since only the direction of a comparison counts: ranks 7 and 2
// differ by 5, which becomes 1.
int sign(int value) { return (value > 0) - (value < 0); }

// The views point into `texts`, which must stay unchanged until ranks() has returned.
std::vector<std::uint32_t> ranksOf(const std::vector<std::string>& texts, const QLocale& locale) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return CollationRanker(locale).ranks(views);
}

// Texts that tell collations apart: letter case, accents, digits, punctuation and spaces,
// Japanese (half-width katakana included), invalid UTF-8, the empty text, and accents written
// in another order than the canonical one, which compare equal only after normalization.
const std::vector<std::string> kAwkwardTexts = {"a",
                                                "A",
                                                "b",
                                                "B",
                                                "ab",
                                                "aB",
                                                "Ab",
                                                "AB",
                                                "z",
                                                "Z",
                                                "ä",
                                                "Ä",
                                                "ae",
                                                "é",
                                                "e",
                                                "E",
                                                "naïve",
                                                "naive",
                                                "Naive",
                                                "9",
                                                "10",
                                                "file9.txt",
                                                "file10.txt",
                                                "File9.txt",
                                                "_x",
                                                "-x",
                                                " x",
                                                "x y",
                                                "x-y",
                                                "xy",
                                                "x.y",
                                                "写真",
                                                "ｱｲｳ",
                                                "アイウ",
                                                "あいう",
                                                "ｻｲｽﾞ",
                                                "\xff\xfe",
                                                "a\xff"
                                                "b",
                                                "a\xfe"
                                                "b",
                                                "",
                                                "ß",
                                                "ss",
                                                "Ω",
                                                "ω",
                                                "ǅ",
                                                "ﬁ",
                                                "fi",
                                                "a\xcc\x88",
                                                "Ä.txt",
                                                "\xe1\xba\xad",
                                                "a\xcc\xa3\xcc\x82",
                                                "a\xcc\x82\xcc\xa3",
                                                "a\xcc\x82\xcc\xa3x"};

// The ranks must order every pair exactly as QCollator::compare() does, in each locale.
TEST(CollationRankerTest, OrdersEveryPairAsQCollatorDoes) {
    // Locales disagree on the same letters: Swedish puts ä after z, German puts it beside a. A
    // ranker that ignored its locale could not pass them all.
    for (const char* name : {"en_US", "de_DE", "sv_SE", "ja_JP", "tr_TR", "C"}) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        const QCollator collator(locale);
        const std::vector<std::uint32_t> ranks = ranksOf(kAwkwardTexts, locale);
        // Goes through both directions of each pair and each text against itself, so equality and
        // symmetry are tested too.
        for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
            for (std::size_t j = 0; j < kAwkwardTexts.size(); ++j)
                ASSERT_EQ(
                    sign(int(ranks[i]) - int(ranks[j])),
                    sign(collator.compare(decoded(kAwkwardTexts[i]), decoded(kAwkwardTexts[j]))))
                    << '"' << kAwkwardTexts[i] << "\" vs \"" << kAwkwardTexts[j] << '"';
    }
}

TEST(CollationRankerTest, LetterCaseMattersButDoesNotSortByBytes) {
    // The order is a, A, b, B, which gives the input 2, 3, 0, 1. Byte order A, B, a, b would give
    // 3, 1, 2, 0.
    const std::vector<std::uint32_t> ranks =
        ranksOf({"b", "B", "a", "A"}, QLocale(QLocale::English, QLocale::UnitedStates));
    // Byte order would put both capitals first; the collation puts each next to its small letter.
    EXPECT_EQ(ranks, (std::vector<std::uint32_t>{2, 3, 0, 1}));
}

TEST(CollationRankerTest, RanksAreDenseAndSharedByEqualTexts) {
    const std::vector<std::uint32_t> ranks =
        ranksOf({"b", "a", "b", "c", "a"}, QLocale(QLocale::English, QLocale::UnitedStates));
    // Ranks count distinct texts, not positions: in a, a, b, b, c the last text stands at position
    // 4 but has rank 2.
    EXPECT_EQ(ranks, (std::vector<std::uint32_t>{1, 0, 1, 2, 0}));
    EXPECT_TRUE(ranksOf({}, QLocale()).empty());
}

// Enough texts for the keys to be made and sorted on several threads and then merged; keys
// longer than their inline prefix are common here, since many names share their first letters.
TEST(CollationRankerTest, ManyTextsRankAsQCollatorOrdersThem) {
    const char* const parts[] = {"Img",  "img",   "IMG_", "Report", "report ", "été", "Ete", "写真",
                                 "data", "Data-", "ｶﾒﾗ",  "_",      "0",       "1",   "x"};
    // The fixed seed gives the same texts on each run. The generator's numbers are laid down by
    // the standard and reduced with %, as the library distributions may differ between platforms.
    std::mt19937 random(7);
    std::vector<std::string> texts(70000);
    for (std::string& text : texts) {
        const int length = 1 + int(random() % 4);
        // Joins one to four parts, so many texts begin alike and differ only further on.
        for (int p = 0; p < length; ++p) text += parts[random() % std::size(parts)];
        // About two texts in three get a number. Of the rest, some 5800 are a single one of the 15
        // parts, so equal texts are sure to occur.
        if (random() % 3 != 0) text += std::to_string(random() % 2000);
    }
    const QLocale locale(QLocale::German, QLocale::Germany);
    const std::vector<std::uint32_t> ranks = ranksOf(texts, locale);

    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal ranks may come out in either order; the collator must then answer 0, so the check
    // below does not depend on it.
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return ranks[a] < ranks[b]; });
    const QCollator collator(locale);
    EXPECT_EQ(ranks[order.front()], 0u);
    // Neighbours are enough because the order is transitive: 69999 comparisons instead of about
    // 2.4 billion pairs.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t before = order[i - 1];
        const std::size_t after = order[i];
        const int expected = sign(collator.compare(decoded(texts[before]), decoded(texts[after])));
        ASSERT_EQ(sign(int(ranks[before]) - int(ranks[after])), expected)
            << '"' << texts[before] << "\" vs \"" << texts[after] << '"';
        // In sorted order a rank may repeat or rise by one. With the first rank at 0, this proves
        // that no number is skipped.
        ASSERT_LE(ranks[after], ranks[before] + 1);
    }
}

}  // namespace
}  // namespace lumbrix
