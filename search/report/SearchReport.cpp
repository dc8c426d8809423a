/*
 * Builds each line of the report as a QString and keeps nothing between calls, so the functions
 * can be called in any order. Paths go through pathText(), which escapes the bytes and then
 * decodes them, while the computer and file system names take displayText() alone. The start and
 * end lines share stamp(), which gets its time pattern from timeFormatWithSeconds(). No function
 * adds a line break; ending the lines is left to the caller.
 */
#include "SearchReport.h"

#include <string>

#include "LineEscape.h"

namespace lumbrix {

namespace {

QString stamp(const QString& label, const QDateTime& when, const QLocale& locale) {
    return QStringLiteral("------ ") + label + u'(' +
           locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), SearchReport::timeFormatWithSeconds(locale)) +
           QStringLiteral(") -----");
}

}  // namespace

QString SearchReport::timeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(u's')) return format;
    const qsizetype minutes = format.indexOf(u'm');
    // The hour letter nearest before the minutes marks where the separator begins: "h" is tried
    // first, then "H" for patterns that use only the 24-hour letter.
    const qsizetype hours = format.lastIndexOf(u'h', minutes) >= 0
                                ? format.lastIndexOf(u'h', minutes)
                                : format.lastIndexOf(u'H', minutes);
    if (minutes < 0) return format + QStringLiteral(":ss");
    qsizetype minutesEnd = minutes;
    while (minutesEnd < format.size() && format[minutesEnd] == u'm') ++minutesEnd;
    // What stands between hours and minutes is reused before the seconds. In "HH.mm" hours is 1
    // and minutes is 3, so the cut is "." and the result "HH.mm.ss"; "h:mm AP" becomes "h:mm:ss
    // AP", with the seconds ahead of the AM/PM mark.
    QString separator = hours >= 0
                            ? format.mid(hours + 1, minutes - hours - 1).remove(u'h').remove(u'H')
                            : QString();
    // A quote means literal text lies in between. In "HH 'h' mm" the "h" found is the quoted one
    // and the cut is "' "; inserting that would open a quote that nothing closes, so a colon is
    // used.
    if (separator.isEmpty() || separator.contains(u'\'')) separator = QStringLiteral(":");
    format.insert(minutesEnd, separator + QStringLiteral("ss"));
    return format;
}

QString SearchReport::displayText(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString SearchReport::pathText(std::string_view bytes) {
    std::string escaped;
    LineEscape::append(escaped, bytes);
    return displayText(escaped);
}

QString SearchReport::startStamp(const QDateTime& when, const QLocale& locale) {
    return stamp(QStringLiteral("検索開始"), when, locale);
}

QString SearchReport::endStamp(const QDateTime& when, const QLocale& locale) {
    return stamp(QStringLiteral("検索終了"), when, locale);
}

QString SearchReport::computerLine(std::string_view computer) {
    return QStringLiteral("検索ｺﾝﾋﾟｭｰﾀは %1 です").arg(displayText(computer));
}

QString SearchReport::driveLine(std::string_view mountPoint, std::string_view fileSystem) {
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a mount point whose name contains "%2" would have the file system's name put into it.
    return QStringLiteral("検索ﾄﾞﾗｲﾌﾞは %1 です(%2ﾌｫｰﾏｯﾄ)")
        .arg(pathText(mountPoint), displayText(fileSystem));
}

QString SearchReport::skipLine() { return QStringLiteral("  ｽｷｯﾌﾟしました"); }

QString SearchReport::folderLine(std::string_view folder, std::string_view fileSystem) {
    return QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(%2ﾌｫｰﾏｯﾄ)")
        .arg(pathText(folder), displayText(fileSystem));
}

QString SearchReport::searchErrorLine(std::string_view folder) {
    return QStringLiteral("  検索ｴﾗｰ ") + pathText(folder);
}

QString SearchReport::mountSkipLine(std::string_view folder) {
    return QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) ") + pathText(folder);
}

QString SearchReport::exclusionSkipLine(std::string_view folder) {
    return QStringLiteral("  ｽｷｯﾌﾟ(除外) ") + pathText(folder);
}

QString SearchReport::duplicatesUnreadableLine(std::uint64_t files) {
    // The 7 is a minimum width, padded with spaces on the left: 42 gets five spaces before it, and
    // 12345678 is written whole.
    return QStringLiteral("  読めないﾌｧｲﾙ:%1ﾌｧｲﾙ (重複の検索から除きました)")
        .arg(qulonglong(files), 7);
}

QString SearchReport::readErrorLine(std::string_view file) {
    return QStringLiteral("  読込ｴﾗｰ ") + pathText(file);
}

QString SearchReport::cancelLine() { return QStringLiteral("検索は中断されました"); }

QString SearchReport::finishLine() { return QStringLiteral("検索終了"); }

QString SearchReport::totalsLine(std::int64_t folders, std::int64_t files) {
    return QStringLiteral("%1ﾌｫﾙﾀﾞ, %2ﾌｧｲﾙを検索しました").arg(folders).arg(files);
}

QString SearchReport::sizeCountLine(std::int64_t rows) {
    return QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:%1ﾌｧｲﾙを抽出しました").arg(rows, 7);
}

QString SearchReport::linkedCountLine(std::int64_t rows) {
    return QStringLiteral("  ﾊｰﾄﾞﾘﾝｸ:%1ﾌｧｲﾙに別の名前があります").arg(rows, 7);
}

QString SearchReport::duplicatesLine(std::uint64_t groups, std::uint64_t waste) {
    // Chaining is fine here, unlike for paths, since digits put in for %1 can't form a new place
    // marker.
    return QStringLiteral("  重複ﾌｧｲﾙ:%1ｸﾞﾙｰﾌﾟ、ｺﾋﾟｰを削除すると %2 ﾊﾞｲﾄ空きます")
        .arg(qulonglong(groups), 7)
        .arg(qulonglong(waste));
}

QString SearchReport::compressedCountLine(std::int64_t rows) {
    return QStringLiteral("  圧縮ｻｲｽﾞ :%1ﾌｧｲﾙを抽出しました").arg(rows, 7);
}

}  // namespace lumbrix
