/*
 * Writes result lists as CSV: files, duplicate groups, folders, kinds and cleanup candidates. Each
 * writer starts a string with a byte order mark and its heading, adds rows ended by CR LF, hands
 * the string to `out` whenever it has grown to a block, and hands over the rest at the end. Names,
 * paths and extensions pass through appendTextField, whose result feeds `replaced`, a count of
 * rows with replaced text, not of cells. A refusal by `out` ends the writing with false.
 */
#include "ResultsCsv.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <string>
#include <string_view>

#include "CleanupRules.h"
#include "FolderComparison.h"
#include "KindComparison.h"
#include "ResultComparison.h"
#include "RowText.h"
#include "ShownKinds.h"

namespace lumbrix {

namespace {

// A threshold, not a cap: the size is looked at only after whole rows, so a block handed over is
// this long or somewhat longer, and the last one may be shorter.
constexpr std::size_t kBlock = 256 * 1024;

// Appends `text` as one field, quoted when it holds a comma, a quote or a line break.
void appendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Appends a text cell: the UTF-8 of `bytes`, with U+FFFD for every sequence that is not UTF-8
// (an incomplete one at the end too: the decoder keeps no state between cells); false when any
// was replaced. A cell that a spreadsheet program would take for a formula (one beginning with
// "=", "+", "-", "@", a tab or a CR) gets a leading apostrophe, which makes it plain text there.
bool appendTextField(std::string& out, std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const bool valid = !decoder.hasError();
    std::string cell;
    // The apostrophe goes in before appendField quotes the cell, so it ends up inside the quotes.
    // A name such as -old.txt becomes '-old.txt, which does not count as replaced. The test for
    // empty comes first because front() needs at least one byte.
    if (!bytes.empty() && std::string_view("=+-@\t\r").find(bytes.front()) != std::string_view::npos)
        cell += '\'';
    // Valid bytes are copied as they are; the decoded text is used only when something had to be
    // replaced.
    if (valid)
        cell += bytes;
    else
        cell += text.toStdString();
    appendField(out, cell);
    return valid;
}

// Hands `text` to `out` once it holds a block, so that a million rows never sit in memory as text;
// false when `out` refused it.
bool handFull(const std::function<bool(std::string_view)>& out, std::string& text) {
    if (text.size() < kBlock) return true;
    if (!out(text)) return false;
    text.clear();
    return true;
}

}  // namespace

bool ResultsCsv::write(QIODevice& device, const ResultStore& store, std::span<const RowId> rows,
                       Columns columns, const ResultComparison* comparison,
                       std::uint64_t& replaced) {
    return write(
        [&](std::string_view block) {
            // A short write counts as a refusal, just as an error does, since the rest of the
            // block is not offered again.
            return device.write(block.data(), qint64(block.size())) == qint64(block.size());
        },
        store, rows, columns, comparison, replaced);
}

bool ResultsCsv::write(const std::function<bool(std::string_view)>& out, const ResultStore& store,
                       std::span<const RowId> rows, Columns columns,
                       const ResultComparison* comparison, std::uint64_t& replaced) {
    const bool compressed = columns == Columns::CompressedList;
    const bool growth = comparison && comparison->active();
    // The percentage is appended without going through appendField, so its decimal sign must be a
    // point: a comma would split the cell in two.
    const QLocale numbers = QLocale::c();
    replaced = 0;
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8.
    std::string text = "\xef\xbb\xbf";
    text += compressed ? "名前,圧縮ｻｲｽﾞ,ｻｲｽﾞ,%,場所" : "名前,ｻｲｽﾞ,場所";
    if (growth) text += ",増減";
    text += "\r\n";
    // The finished location cell is kept from row to row and rebuilt only when the folder changes.
    // Rows in folders A, A, B, A build it three times, so lists grouped by folder gain most.
    FolderId lastFolder = kNoFolder;
    std::string location;
    bool locationValid = true;
    for (const RowId row : rows) {
        bool valid = appendTextField(text, store.name(row));
        text += ',';
        if (compressed) {
            text += std::to_string(store.diskSize(row));
            text += ',';
        }
        text += std::to_string(store.size(row));
        text += ',';
        if (compressed) {
            text += RowText::ratio(store.diskSize(row), store.size(row), numbers).toStdString();
            text += ',';
        }
        if (store.folder(row) != lastFolder) {
            lastFolder = store.folder(row);
            location.clear();
            // The result is kept beside the cell, so that each later row reusing a location with
            // replaced bytes is counted as well.
            locationValid = appendTextField(location, store.folderPath(lastFolder));
        }
        text += location;
        valid = valid && locationValid;
        if (growth) {
            text += ',';
            text += RowText::growth(comparison->growth(row)).toStdString();
        }
        text += "\r\n";
        // A row counts once even when both its name and its location had bytes replaced.
        if (!valid) ++replaced;
        if (!handFull(out, text)) return false;
    }
    // Hands over what is left below a block; with no rows at all this is still the heading.
    return out(text);
}

bool ResultsCsv::writeDuplicates(const std::function<bool(std::string_view)>& out,
                                 const ResultStore& store, const DuplicateGroups& groups,
                                 std::uint64_t& replaced, std::span<const std::uint32_t> order) {
    replaced = 0;
    std::string text = "\xef\xbb\xbf";
    text += "ｸﾞﾙｰﾌﾟ,ｻｲｽﾞ,種類,名前,場所\r\n";
    // An empty `order` means every group in its stored order, so it cannot be used to ask for no
    // groups.
    const std::size_t count = order.empty() ? groups.groups.size() : order.size();
    for (std::size_t place = 0; place < count; ++place) {
        const std::size_t index = order.empty() ? place : order[place];
        // Places that point past the groups are passed over without a row.
        if (index >= groups.groups.size()) continue;
        const DuplicateGroups::Group& group = groups.groups[index];
        // The number comes from the group's own index, not its place in the output: an order of 2,
        // 0 writes groups numbered 3 and then 1.
        const std::uint64_t number = index + 1;
        for (std::uint32_t i = 0; i < group.members.size(); ++i) {
            const RowId row = group.members[i].row;
            text += std::to_string(number);
            text += ',';
            text += std::to_string(store.size(row));
            text += ',';
            text += DuplicateGroups::Group::kindText(group.kind(i));
            text += ',';
            bool valid = appendTextField(text, store.name(row));
            text += ',';
            // appendTextField stands before `&& valid` on purpose: the other way round, a bad name
            // would skip the call and leave the location cell empty.
            valid = appendTextField(text, store.folderPath(store.folder(row))) && valid;
            text += "\r\n";
            if (!valid) ++replaced;
        }
        // Checked once per group, so the text can pass a block by the rows of a whole group.
        if (!handFull(out, text)) return false;
    }
    return out(text);
}

bool ResultsCsv::writeFolders(const std::function<bool(std::string_view)>& out,
                              const ResultStore& store, std::span<const FolderId> folders,
                              const Totals& totals, const FolderComparison* comparison,
                              std::uint64_t& replaced) {
    const bool growth = comparison && comparison->active();
    replaced = 0;
    std::string text = "\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,場所";
    if (growth) text += ",増減";
    text += "\r\n";
    for (const FolderId folder : folders) {
        const FolderTotals shown = totals(folder);
        // The order of the three numbers has to match the heading; each brings its own comma, so
        // the location follows directly.
        for (const std::uint64_t number : {shown.size, shown.diskSize, shown.files}) {
            text += std::to_string(number);
            text += ',';
        }
        if (!appendTextField(text, store.folderPath(folder))) ++replaced;
        if (growth) {
            text += ',';
            // The growth is taken against the same total that the row shows, so the two cells
            // agree.
            text += RowText::growth(comparison->growth(folder, shown.size)).toStdString();
        }
        text += "\r\n";
        if (!handFull(out, text)) return false;
    }
    return out(text);
}

bool ResultsCsv::writeKinds(const std::function<bool(std::string_view)>& out,
                            const ShownKinds& kinds, std::span<const KindId> ids,
                            const KindComparison* comparison, std::uint64_t& replaced) {
    const bool growth = comparison && comparison->active();
    replaced = 0;
    std::string text = "\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,拡張子";
    if (growth) text += ",増減";
    text += "\r\n";
    for (const KindId id : ids) {
        // Ids index the list directly, with no range check, so they must come from this same
        // `kinds`.
        const ShownKinds::Kind& kind = kinds.kinds()[id];
        for (const std::uint64_t number : {kind.size, kind.diskSize, kind.files}) {
            text += std::to_string(number);
            text += ',';
        }
        // Files without an extension leave the cell empty. The others get a leading dot, which
        // also means that no extension is taken for the start of a formula and given an
        // apostrophe.
        if (!kind.extension.none()) {
            std::string extension = ".";
            extension += kind.extension.text();
            if (!appendTextField(text, extension)) ++replaced;
        }
        if (growth) {
            text += ',';
            text += RowText::growth(comparison->growth(kind.extension, kind.size)).toStdString();
        }
        text += "\r\n";
        if (!handFull(out, text)) return false;
    }
    return out(text);
}

bool ResultsCsv::writeCleanup(const std::function<bool(std::string_view)>& out,
                              const ResultStore& store,
                              std::span<const CleanupCandidate> candidates, const Totals& totals,
                              std::uint64_t& replaced) {
    replaced = 0;
    std::string text = "\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,規則,場所\r\n";
    for (const CleanupCandidate& candidate : candidates) {
        const FolderTotals shown = totals(candidate.folder);
        for (const std::uint64_t number : {shown.size, shown.diskSize, shown.files}) {
            text += std::to_string(number);
            text += ',';
        }
        // The key is appended unquoted, so a rule's key must hold no comma, quote or line break.
        text += CleanupRules::key(candidate.rule);
        text += ',';
        if (!appendTextField(text, store.folderPath(candidate.folder))) ++replaced;
        text += "\r\n";
        if (!handFull(out, text)) return false;
    }
    return out(text);
}

// This and the two functions below differ in what they count: files here, then folders, which also
// fits the count from writeCleanup, then kinds. The message has to match the writer that filled
// `replaced`.
QString ResultsCsv::replacedMessage(std::uint64_t replaced) {
    return QStringLiteral(
               "%1ﾌｧｲﾙの名前または場所は UTF-8 ではないため、置き換え文字 (U+FFFD) "
               "で書き出しました")
        .arg(replaced);
}

QString ResultsCsv::replacedFoldersMessage(std::uint64_t replaced) {
    return QStringLiteral(
               "%1ﾌｫﾙﾀﾞの場所は UTF-8 ではないため、置き換え文字 (U+FFFD) で書き出しました")
        .arg(replaced);
}

QString ResultsCsv::replacedKindsMessage(std::uint64_t replaced) {
    return QStringLiteral(
               "%1種類の拡張子は UTF-8 ではないため、置き換え文字 (U+FFFD) で書き出しました")
        .arg(replaced);
}

}  // namespace lumbrix
