#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string_view>

#include "FileTime.h"
#include "Growth.h"

namespace lumbrix {

// The cell texts of a result row that are computed from its numbers.
class RowText {
public:
    // A name or location as the lists show it: its bytes read as UTF-8, and a tab or a newline
    // written as the scanner writes it (\t, \n), so that it is seen rather than drawn as a
    // gap or cut off. A backslash stays one: it is plain to see as it is.
    static QString name(std::string_view bytes);
    // A size as plain decimal bytes: no separators, no unit. A list's or the folder page's cell.
    static QString size(std::uint64_t bytes);
    // A byte count in a sentence (a question, a summary, the status bar): its digits grouped in
    // threes and the unit, "1,234,567 ﾊﾞｲﾄ".
    static QString byteCount(std::uint64_t bytes);
    // A size in units of 1024 bytes, to the nearest tenth of the largest unit that keeps it
    // below 1024: "512 ﾊﾞｲﾄ", "1.0 KiB", "15.3 MiB", "2.0 GiB", up to EiB. The units are those of
    // the size limit, whose MB is 1,048,576 bytes, and named KiB, MiB... so that they read as
    // what they are.
    static QString sizeInUnits(std::uint64_t bytes);
    // A growth in bytes since earlier results: "+N", "-N" or "0"; "新規" for a new file.
    static QString growth(const Growth& growth);
    // The growth of a total that is now `total` bytes (a folder's): as growth(), and for a new
    // one the whole total grown, "新規 +N".
    static QString totalGrowth(const Growth& growth, std::uint64_t total);
    // A modification time as every page shows it: "YYYY/MM/DD HH:MM" in this computer's time
    // zone, as the program writes its other dates; empty when it is not known.
    static QString time(FileTime time);
    // A sum of sizes as plain decimal bytes, all of its digits.
    static QString total(ByteTotal bytes);
    // The compression ratio, compressed size x 100 / size, to the nearest tenth with exactly one
    // decimal in the locale's separator and no grouping; "100" for an empty file. It reads as
    // ratioTenths() / 10.
    static QString ratio(std::uint64_t compressed, std::uint64_t size,
                         const QLocale& locale = QLocale());
    // The compression ratio in tenths of a percent, rounded half away from zero; 1000 for an
    // empty file. The lists sort by it, so rows order as their ratio texts read. A ratio past the
    // largest int64 (a compressed size quadrillions of times the size, which no file system
    // reports) is held at that largest value.
    static std::int64_t ratioTenths(std::uint64_t compressed, std::uint64_t size);
};

}  // namespace lumbrix
