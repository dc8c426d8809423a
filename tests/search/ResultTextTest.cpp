/*
 * Compares the texts made for result rows and for the search report with exact strings. Locales
 * are passed in explicitly, so the expected texts do not depend on the language of the machine
 * running the tests.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix::test {
namespace {

TEST(RowText, RatioIsOneDecimalInTheLocaleOrHundredForEmptyFiles) {
    const QLocale c(QLocale::C);
    struct Case {
        std::uint64_t compressed, size;
        const char16_t* text;
    };
    // The ratio is compressed / size × 100 and is not capped: 3002368 / 3000000 gives 100.1, and
    // 4096 / 1 gives 409600.0. A size of 0 gives "100" without a decimal, whatever the compressed
    // size.
    for (const Case& k :
         {Case{1000000, 4000000, u"25.0"}, Case{1000000, 3000000, u"33.3"},
          Case{2000000, 3000000, u"66.7"}, Case{0, 0, u"100"}, Case{5, 0, u"100"},
          Case{4096, 1, u"409600.0"}, Case{3002368, 3000000, u"100.1"}, Case{0, 12345, u"0.0"}})
        EXPECT_EQ(RowText::ratio(k.compressed, k.size, c), QString::fromUtf16(k.text))
            << k.compressed << '/' << k.size;
    EXPECT_EQ(RowText::ratio(1000000, 4000000, QLocale(QLocale::German)), QStringLiteral("25,0"));
    // 5 GiB does not fit in 32 bits, and the digits carry no group separators.
    EXPECT_EQ(RowText::size(5368709120ull), QStringLiteral("5368709120"));
}

TEST(SearchReport, StampsFollowTheLocaleWithSeconds) {
    const QDateTime when(QDate(1998, 7, 15), QTime(12, 34, 56));
    EXPECT_EQ(SearchReport::startStamp(when, QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("------ 検索開始(1998/07/15 12:34:56) -----"));
    EXPECT_EQ(SearchReport::endStamp(when, QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("------ 検索終了(1998/07/15 12:34:56) -----"));
    // Only the date and time follow the locale; the words around them stay Japanese.
    EXPECT_EQ(SearchReport::startStamp(when, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("------ 検索開始(7/15/98 12:34:56 PM) -----"));
}

TEST(SearchReport, LinesKeepTheirExactTexts) {
    EXPECT_EQ(SearchReport::driveLine("/media/usb", "vfat"),
              QStringLiteral("検索ﾄﾞﾗｲﾌﾞは /media/usb です(vfatﾌｫｰﾏｯﾄ)"));
    EXPECT_EQ(SearchReport::folderLine("/home/me", "btrfs"),
              QStringLiteral("検索ﾌｫﾙﾀﾞは /home/me です(btrfsﾌｫｰﾏｯﾄ)"));
    // A "%1" within a path must survive as text and not be filled in as a placeholder, and the
    // byte 0xff, invalid in UTF-8, becomes U+FFFD.
    EXPECT_EQ(SearchReport::searchErrorLine("/root/%1 \xff"),
              QStringLiteral("  検索ｴﾗｰ /root/%1 \ufffd"));
    EXPECT_EQ(SearchReport::totalsLine(2417, 31205),
              QStringLiteral("2417ﾌｫﾙﾀﾞ, 31205ﾌｧｲﾙを検索しました"));
    // Counts are padded to seven characters, so 157 gets four spaces; the nine digits further down
    // show that longer ones are not cut.
    EXPECT_EQ(SearchReport::sizeCountLine(157),
              QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:    157ﾌｧｲﾙを抽出しました"));
    EXPECT_EQ(SearchReport::compressedCountLine(149),
              QStringLiteral("  圧縮ｻｲｽﾞ :    149ﾌｧｲﾙを抽出しました"));
    EXPECT_EQ(SearchReport::sizeCountLine(123456789),
              QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:123456789ﾌｧｲﾙを抽出しました"));
}

}  // namespace
}  // namespace lumbrix::test
