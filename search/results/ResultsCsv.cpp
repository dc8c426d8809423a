#include "ResultsCsv.h"

#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <string>
#include <string_view>

#include "ResultComparison.h"
#include "RowText.h"

namespace lumbrix {

namespace {

constexpr std::size_t kBlock = 256 * 1024;

// Appends `text` as one field, quoted when it holds a comma, a quote or a line break.
void appendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Appends the UTF-8 of `bytes`, with U+FFFD for bytes that are not UTF-8; false when any were
// replaced.
bool appendUtf8Field(std::string& out, std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!decoder.hasError()) {
        appendField(out, bytes);
        return true;
    }
    appendField(out, text.toStdString());
    return false;
}

}  // namespace

bool ResultsCsv::write(QIODevice& device, const ResultStore& store, std::span<const RowId> rows,
                       Columns columns, const ResultComparison* comparison,
                       std::uint64_t& replaced) {
    const bool compressed = columns == Columns::CompressedList;
    const bool growth = comparison && comparison->active();
    const QLocale numbers = QLocale::c();
    replaced = 0;
    std::string out = "\xef\xbb\xbf";
    out += compressed ? "名前,圧縮ｻｲｽﾞ,ｻｲｽﾞ,%,場所" : "名前,ｻｲｽﾞ,場所";
    if (growth) out += ",増減";
    out += "\r\n";
    FolderId lastFolder = kNoFolder;
    std::string location;
    bool locationValid = true;
    for (const RowId row : rows) {
        bool valid = appendUtf8Field(out, store.name(row));
        out += ',';
        if (compressed) {
            out += std::to_string(store.diskSize(row));
            out += ',';
        }
        out += std::to_string(store.size(row));
        out += ',';
        if (compressed) {
            out += RowText::ratio(store.diskSize(row), store.size(row), numbers).toStdString();
            out += ',';
        }
        if (store.folder(row) != lastFolder) {
            lastFolder = store.folder(row);
            location.clear();
            locationValid = appendUtf8Field(location, store.folderPath(lastFolder));
        }
        out += location;
        valid = valid && locationValid;
        if (growth) {
            const std::int64_t bytes = comparison->growth(row);
            out += ',';
            out += RowText::growth(bytes, bytes == ResultComparison::kNew).toStdString();
        }
        out += "\r\n";
        if (!valid) ++replaced;
        if (out.size() >= kBlock) {
            if (device.write(out.data(), qint64(out.size())) != qint64(out.size())) return false;
            out.clear();
        }
    }
    return device.write(out.data(), qint64(out.size())) == qint64(out.size());
}

QString ResultsCsv::replacedMessage(std::uint64_t replaced) {
    return QStringLiteral(
               "%1ﾌｧｲﾙの名前または場所は UTF-8 ではないため、置き換え文字 (U+FFFD) "
               "で書き出しました")
        .arg(replaced);
}

}  // namespace lumbrix
