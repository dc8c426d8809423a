#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <string_view>

namespace lumbrix {

// The texts of the search report, one function per kind of line. Paths are decoded from their bytes
// for display only. Counts are 64-bit; a count field grows past its width instead of losing digits.
class SearchReport {
public:
    // "------ 検索開始(<date> <time>) -----": the date in the locale's short format, the time in
    // its short format with seconds added where it has none.
    static QString startStamp(const QDateTime& when, const QLocale& locale = QLocale());
    static QString endStamp(const QDateTime& when, const QLocale& locale = QLocale());
    static QString computerLine(std::string_view computer);
    static QString driveLine(std::string_view mountPoint, std::string_view fileSystem);
    static QString skipLine();
    static QString folderLine(std::string_view folder, std::string_view fileSystem);
    static QString searchErrorLine(std::string_view folder);
    // "  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) " + path: a mount point inside a searched folder, which the walk does not
    // enter (another volume, or a bind mount), so that a folder shown empty is not a mystery.
    static QString mountSkipLine(std::string_view folder);
    // "  ｽｷｯﾌﾟ(除外) " + path: a folder the run's exclusions leave out (a pattern or a cache tag),
    // never entered, in the style of the mount point's line.
    static QString exclusionSkipLine(std::string_view folder);
    static QString cancelLine();
    static QString finishLine();
    static QString totalsLine(std::int64_t folders, std::int64_t files);
    static QString sizeCountLine(std::int64_t rows);
    static QString compressedCountLine(std::int64_t rows);
    // How many listed rows name a file that has other names too (hard links): removing one of
    // them frees nothing while the others remain.
    static QString linkedCountLine(std::int64_t rows);
    // The copies found after a run: how many groups, and the bytes removing all copies but one of
    // each would free.
    static QString duplicatesLine(std::uint64_t groups, std::uint64_t waste);
    // How many files the copies search could not read (they are in no group), and each of them
    // in the style of the search-error line.
    static QString duplicatesUnreadableLine(std::uint64_t files);
    static QString readErrorLine(std::string_view file);

    // The locale's time format with seconds: its short format, with ":ss" (in the locale's own
    // separator) placed after the minutes when the short format has no seconds.
    static QString timeFormatWithSeconds(const QLocale& locale);
    // Decodes path bytes for display: UTF-8, with a replacement character for bytes that are not.
    // The one decoding of names, locations and targets wherever they are shown or compared as text:
    // the report, the progress dialog, the target list, the result lists and their sorting.
    static QString displayText(std::string_view bytes);
    // A path as a report line shows it: escaped by LineEscape (tab, newline, CR and backslash),
    // then decoded as displayText does, so that a name can never start a line of its own or forge
    // a field in the scanner's output.
    static QString pathText(std::string_view bytes);
};

}  // namespace lumbrix
