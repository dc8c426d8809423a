/*
 * Pins the exact text and numbers that RowText, SearchReport and LineEscape give for literal
 * inputs: ratios, sizes, growths, names, times, log lines and escaped bytes. The tests share no
 * state and may run in any order. Where a result depends on a locale, the test passes one in, so
 * the machine's own locale does not matter; the times are built in the machine's time zone for the
 * same reason. The tables stream their input into the failure message, since one assertion serves
 * many rows.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "LineEscape.h"
#include "QtPrinting.h"
#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix::test {
namespace {

// The lists sort by ratioTenths(), so for every case it must be the number the text reads.
TEST(RowText, RatioIsOneDecimalInTheLocaleOrHundredForEmptyFiles) {
    const QLocale c(QLocale::C);
    // ratioTenths() stops at this value instead of wrapping: (2^64 - 1) / 1 would be about 1.8e22
    // tenths, far beyond an int64.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // The text normally reads as tenths / 10, but an empty file has 1000 tenths and the text "100"
    // without a decimal, while 99996 of 100000 also rounds to 1000 and reads "100.0".
    struct Case {
        std::uint64_t compressed, size;
        std::int64_t tenths;
        const char16_t* text;
    };
    // 3002368 / 3000000 is 1000.79 tenths and rounds to 1001; 1 / 2000 is exactly half a tenth and
    // becomes 1. 2^53 * 1000 still fits in an int64, so that row must be exact, which a result
    // rounded through a shorter type would not be.
    for (const Case& k : {
             Case{1000000, 4000000, 250, u"25.0"},
             Case{1000000, 3000000, 333, u"33.3"},
             Case{2000000, 3000000, 667, u"66.7"},
             Case{0, 0, 1000, u"100"},
             Case{5, 0, 1000, u"100"},
             Case{4096, 1, 4096000, u"409600.0"},
             Case{3002368, 3000000, 1001, u"100.1"},
             Case{0, 12345, 0, u"0.0"},
             Case{1, 2000, 1, u"0.1"},  // half a tenth rounds up, not to even
             Case{3, 2000, 2, u"0.2"},
             Case{999, 1000, 999, u"99.9"},
             Case{99996, 100000, 1000, u"100.0"},
             Case{1, 1ull << 62, 0, u"0.0"},
             Case{1ull << 53, 1, 9007199254740992000, u"900719925474099200.0"},
             Case{~0ull, 1, kLargest, u"922337203685477580.7"},
         }) {
        EXPECT_EQ(RowText::ratioTenths(k.compressed, k.size), k.tenths)
            << k.compressed << '/' << k.size;
        EXPECT_EQ(RowText::ratio(k.compressed, k.size, c), QString::fromUtf16(k.text))
            << k.compressed << '/' << k.size;
    }
    EXPECT_EQ(RowText::ratio(1000000, 4000000, QLocale(QLocale::German)), QStringLiteral("25,0"));
    EXPECT_EQ(RowText::size(5368709120ull), QStringLiteral("5368709120"));
}

// A tab or newline in a name would be a gap or a cut in a list's row; the scanner's escapes show
// it.
// Each unit's edges: the last value shown in a unit, the rounding that carries into the next, and
// the largest size, whose count is exact only in 128 bits.
TEST(RowText, SizesInUnitsRoundToATenthOfTheLargestUnitBelow1024) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, EiB = GiB << 30;
    // 1075 / 1024 is 1.0498 and shows 1.0, one byte more is 1.0508 and shows 1.1. MiB - 51 is
    // 1023.9502 KiB, which would round to 1024.0, so the next unit is taken.
    const std::pair<std::uint64_t, const char16_t*> cases[] = {
        {0, u"0 ﾊﾞｲﾄ"},
        {1023, u"1023 ﾊﾞｲﾄ"},
        {KiB, u"1.0 KiB"},
        {KiB + 51, u"1.0 KiB"},
        {KiB + 52, u"1.1 KiB"},
        {MiB - 52, u"1023.9 KiB"},
        {MiB - 51, u"1.0 MiB"},
        {2 * MiB, u"2.0 MiB"},
        {15 * MiB + 3 * MiB / 10, u"15.3 MiB"},
        {5 * GiB, u"5.0 GiB"},
        {GiB * 1024, u"1.0 TiB"},
        {EiB, u"1.0 EiB"},
        {std::numeric_limits<std::uint64_t>::max(), u"16.0 EiB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(RowText::sizeInUnits(bytes), QString::fromUtf16(text)) << bytes;
}

// A new entry's Growth carries the amount 0, so the number shown comes from the second argument;
// for the others that argument has no effect on the text.
TEST(RowText, ANewTotalShowsWhatItGrewBy) {
    EXPECT_EQ(RowText::totalGrowth(Growth{true, false, 0}, 4096), u"新規 +4096");
    EXPECT_EQ(RowText::totalGrowth(Growth{false, true, 30}, 4096), u"-30");
    EXPECT_EQ(RowText::totalGrowth(Growth{false, false, 0}, 4096), u"0");
}

// Unlike LineEscape, a backslash stays single here, so the shown name cannot be turned back into
// the bytes.
TEST(RowText, NamesShowTabsAndNewlinesAsTheScannerWritesThem) {
    for (const auto& [bytes, shown] : std::vector<std::pair<std::string, QString>>{
             {"plain.iso", QStringLiteral("plain.iso")},
             {"one\ttwo", QStringLiteral("one\\ttwo")},
             {"/home/me/a\nb", QStringLiteral("/home/me/a\\nb")},
             {"back\\slash", QStringLiteral("back\\slash")},
             {"\xff\t", QStringLiteral("\ufffd\\t")}})
        EXPECT_EQ(RowText::name(bytes), shown) << bytes;
}

// A time shows its minute in this computer's time, a time before 1970 included (its nanoseconds
// round down, not towards 1970); an unknown one shows nothing.
TEST(RowText, TimesShowTheirLocalMinute) {
    const auto at = [](int year, int month, int day, int hour, int minute, int second) {
        return FileTime(
            QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toMSecsSinceEpoch() *
            1'000'000);
    };
    EXPECT_EQ(RowText::time(at(2026, 12, 16, 7, 31, 59) + 999'999'999), u"2026/12/16 07:31");
    // On a machine in UTC this is -1 ns; dividing towards zero would give 0 and show 1970/01/01
    // 00:00.
    EXPECT_EQ(RowText::time(at(1970, 1, 1, 0, 0, 0) - 1), u"1969/12/31 23:59");
    // Just the length of "yyyy/MM/dd hh:mm" is checked, because the minute itself depends on the
    // time zone.
    EXPECT_EQ(RowText::time(std::numeric_limits<FileTime>::max()).size(), 16);
    EXPECT_EQ(RowText::time(kUnknownTime), QString());
}

TEST(SearchReport, StampsFollowTheLocaleWithSeconds) {
    const QDateTime when(QDate(1998, 7, 15), QTime(12, 34, 56));
    EXPECT_EQ(SearchReport::startStamp(when, QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("------ 検索開始(1998/07/15 12:34:56) -----"));
    EXPECT_EQ(SearchReport::endStamp(when, QLocale(QLocale::Japanese, QLocale::Japan)),
              QStringLiteral("------ 検索終了(1998/07/15 12:34:56) -----"));
    EXPECT_EQ(SearchReport::startStamp(when, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("------ 検索開始(7/15/98 12:34:56 PM) -----"));
}

TEST(SearchReport, LinesKeepTheirExactTexts) {
    EXPECT_EQ(SearchReport::driveLine("/media/usb", "vfat"),
              QStringLiteral("検索ﾄﾞﾗｲﾌﾞは /media/usb です(vfatﾌｫｰﾏｯﾄ)"));
    EXPECT_EQ(SearchReport::folderLine("/home/me", "btrfs"),
              QStringLiteral("検索ﾌｫﾙﾀﾞは /home/me です(btrfsﾌｫｰﾏｯﾄ)"));
    // A "%1" inside a path has to survive as text, so the path must not be scanned again for
    // placeholders once it is inserted.
    EXPECT_EQ(SearchReport::searchErrorLine("/root/%1 \xff"),
              QStringLiteral("  検索ｴﾗｰ /root/%1 \ufffd"));
    EXPECT_EQ(SearchReport::mountSkipLine("/home/me/usb"),
              QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) /home/me/usb"));
    EXPECT_EQ(SearchReport::totalsLine(2417, 31205),
              QStringLiteral("2417ﾌｫﾙﾀﾞ, 31205ﾌｧｲﾙを検索しました"));
    // The count is right-aligned in seven columns, and a longer one, such as the nine digits
    // below, widens the line instead of being cut.
    EXPECT_EQ(SearchReport::sizeCountLine(157),
              QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:    157ﾌｧｲﾙを抽出しました"));
    EXPECT_EQ(SearchReport::compressedCountLine(149),
              QStringLiteral("  圧縮ｻｲｽﾞ :    149ﾌｧｲﾙを抽出しました"));
    EXPECT_EQ(SearchReport::sizeCountLine(123456789),
              QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:123456789ﾌｧｲﾙを抽出しました"));
}

// Doubling the backslash keeps a written backslash and "n" apart from an escaped newline; bytes
// that are not UTF-8 pass through unchanged.
TEST(LineEscape, EscapesOnlyTabNewlineCrAndBackslashAndReadsBackOnlyWhatItWrites) {
    const std::string bytes = "a\tb\nc\\d \xff\xfe\r\\n";
    std::string out;
    LineEscape::append(out, bytes);
    EXPECT_EQ(out, "a\\tb\\nc\\\\d \xff\xfe\\r\\\\n");
    std::string back;
    EXPECT_TRUE(LineEscape::appendUnescaped(back, out));
    EXPECT_EQ(back, bytes);
    // A lone final backslash, an unknown letter, a raw tab or newline, and an upper-case R are
    // refused, so one text has one escaped form.
    for (const std::string escaped : {"a\\", "a\\x", "a\tb", "a\nb", "\\R"}) {
        back.clear();
        EXPECT_FALSE(LineEscape::appendUnescaped(back, escaped)) << escaped;
    }
}

}  // namespace
}  // namespace lumbrix::test
