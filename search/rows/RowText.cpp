#include "RowText.h"

#include <QDateTime>
#include <cmath>
#include <iterator>
#include <limits>

namespace lumbrix {

QString RowText::name(std::string_view bytes) {
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.contains(u'\t') || text.contains(u'\n'))
        text.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
    return text;
}

QString RowText::size(std::uint64_t bytes) { return QString::number(bytes); }

QString RowText::byteCount(std::uint64_t bytes) {
    return QLocale(QLocale::Japanese).toString(qulonglong(bytes)) + QStringLiteral(" ﾊﾞｲﾄ");
}

QString RowText::sizeInUnits(std::uint64_t bytes) {
    constexpr std::uint64_t kUnit = 1024;
    if (bytes < kUnit) return QString::number(bytes) + QStringLiteral(" ﾊﾞｲﾄ");
    static constexpr QStringView kUnits[] = {u"KiB", u"MiB", u"GiB", u"TiB", u"PiB", u"EiB"};
    // In whole tenths, rounded half up, counted exactly: a value that rounds to 1024.0 of a unit
    // is 1.0 of the next.
    ByteTotal divisor = kUnit;
    std::size_t unit = 0;
    ByteTotal tenths = (ByteTotal(bytes) * 10 + divisor / 2) / divisor;
    while (tenths >= 10 * kUnit && unit + 1 < std::size(kUnits)) {
        divisor *= kUnit;
        ++unit;
        tenths = (ByteTotal(bytes) * 10 + divisor / 2) / divisor;
    }
    return QStringLiteral("%1.%2 %3")
        .arg(qulonglong(tenths / 10))
        .arg(int(tenths % 10))
        .arg(kUnits[unit]);
}

QString RowText::totalGrowth(const Growth& growth, std::uint64_t total) {
    if (growth.isNew) return QStringLiteral("新規 +") + QString::number(total);
    return RowText::growth(growth);
}

QString RowText::growth(const Growth& growth) {
    if (growth.isNew) return QStringLiteral("新規");
    if (growth.bytes == 0) return QStringLiteral("0");
    // growth.bytes is a magnitude and shrank holds the direction, so the sign is added here.
    return (growth.shrank ? u'-' : u'+') + QString::number(growth.bytes);
}

QString RowText::time(FileTime time) {
    if (time == kUnknownTime) return {};
    // Whole milliseconds, rounded down, so that a time before 1970 keeps its minute.
    constexpr FileTime kPerMillisecond = 1'000'000;
    const FileTime milliseconds = time / kPerMillisecond - (time % kPerMillisecond < 0 ? 1 : 0);
    return QDateTime::fromMSecsSinceEpoch(milliseconds)
        .toLocalTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

// Digits come out lowest first, so they fill the buffer from its end; testing after the first pass
// makes 0 give "0".
QString RowText::total(ByteTotal bytes) {
    char digits[40];
    char* end = digits + sizeof digits;
    char* start = end;
    do {
        *--start = char('0' + int(bytes % 10));
        bytes /= 10;
    } while (bytes != 0);
    return QString::fromLatin1(start, qsizetype(end - start));
}

QString RowText::ratio(std::uint64_t compressed, std::uint64_t size, const QLocale& locale) {
    // No decimal here, unlike the "100.0" of equal nonzero sizes, though ratioTenths() gives 1000
    // for both.
    if (size == 0) return QStringLiteral("100");
    const std::int64_t tenths = ratioTenths(compressed, size);
    // For 1 byte of 3, tenths is 333, split into 33 and 3: "33.3" where the separator is a point.
    return QString::number(tenths / 10) + locale.decimalPoint() + QString::number(tenths % 10);
}

std::int64_t RowText::ratioTenths(std::uint64_t compressed, std::uint64_t size) {
    if (size == 0) return 1000;
    // Round half away from zero on the tenth, as a picture format does, not printf's half-to-even.
    const double tenths = std::round(double(compressed) * 1000.0 / double(size));
    // 2^63 is exact as a double; converting it or anything larger to int64 would be undefined.
    constexpr double kPastLargest = 9223372036854775808.0;
    if (tenths >= kPastLargest) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(tenths);
}

}  // namespace lumbrix
