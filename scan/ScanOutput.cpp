/*
 * Writes the results of a run to a C stream as lines of tab-separated columns: the report with the
 * lists or the duplicate groups, and separately folders, kinds of file and cleanup candidates.
 * These methods gather their text in a BlockWriter, which passes blocks to writeBlock, and return
 * what its flush gives, so the caller has to look at that result to learn of a failed write. Where
 * a method takes a comparison, an active one adds a growth column at the end of the line.
 */
#include "ScanOutput.h"

#include <cerrno>

#include "BlockWriter.h"
#include "CleanupRules.h"
#include "EscapedLocations.h"
#include "FolderComparison.h"
#include "KindComparison.h"
#include "LineEscape.h"
#include "ResultComparison.h"
#include "RowText.h"
#include "ShownKinds.h"

namespace lumbrix {

int ScanOutput::writeBlock(std::FILE* out, std::string_view block) {
    // Cleared first because a successful library call need not reset errno, and a short write may
    // leave it unset; EIO then stands in, so a failure cannot come back as 0. The flush belongs to
    // the test because fwrite may merely fill the stream's buffer, and a full disk would show only
    // later.
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

int ScanOutput::writeDuplicates(std::FILE* stream, const QStringList& report,
                                const ResultStore& store, const DuplicateGroups& groups) {
    BlockWriter writer([stream](std::string_view text) { return writeBlock(stream, text); });
    // Refers to the writer's own buffer and is used again after each lineDone, so the writer has
    // to keep the same string object throughout.
    std::string& out = writer.text();
    for (const QString& line : report) {
        out += line.toStdString();
        writer.lineDone();
    }
    writer.lineDone();
    EscapedLocations locations(store);
    std::uint64_t number = 0;
    for (const DuplicateGroups::Group& group : groups.groups) {
        ++number;
        for (std::uint32_t i = 0; i < group.members.size(); ++i) {
            const RowId row = group.members[i].row;
            // The number starts at 1 and is repeated with the size for each member, so a line can
            // be read by itself: three copies in the first group give three lines beginning with
            // 1.
            BlockWriter::appendNumber(out, number);
            out += '\t';
            BlockWriter::appendNumber(out, group.size);
            out += '\t';
            out += DuplicateGroups::Group::kindText(group.kind(i));
            out += '\t';
            // A file name on Linux may hold a tab or a line break, which would shift the columns
            // or split the line, so it goes through LineEscape.
            LineEscape::append(out, store.name(row));
            out += '\t';
            out += locations.of(store.folder(row));
            writer.lineDone();
        }
    }
    return writer.flush();
}

int ScanOutput::write(std::FILE* stream, const QStringList& report, const ResultStore& store,
                      const ResultOrder::Lists& lists, bool withSecondList,
                      const ResultComparison* comparison) {
    BlockWriter writer([stream](std::string_view text) { return writeBlock(stream, text); });
    std::string& out = writer.text();
    const auto appendGrowth = [&](RowId row) {
        // Without an active comparison the column is left out altogether, tab included. It is the
        // last one, so the others keep their places either way.
        if (!comparison || !comparison->active()) return;
        out += '\t';
        out += RowText::growth(comparison->growth(row)).toStdString();
    };
    for (const QString& line : report) {
        out += line.toStdString();
        writer.lineDone();
    }
    EscapedLocations locations(store);
    writer.lineDone();
    for (RowId row : lists.sizeList) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(row));
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    if (!withSecondList) return writer.flush();
    writer.lineDone();
    for (RowId row : lists.secondList) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.diskSize(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(row));
        out += '\t';
        out += RowText::ratio(store.diskSize(row), store.size(row)).toStdString();
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    return writer.flush();
}

int ScanOutput::writeFolders(std::FILE* stream, const ResultStore& store,
                             std::span<const FolderId> folders,
                             const FolderComparison* comparison) {
    BlockWriter writer([stream](std::string_view text) { return writeBlock(stream, text); });
    std::string& out = writer.text();
    EscapedLocations paths(store);
    writer.lineDone();
    for (const FolderId folder : folders) {
        const FolderTotals totals = store.folderTotals(folder);
        // The braces form an initializer_list, so the three totals must share one type.
        for (const std::uint64_t number : {totals.size, totals.diskSize, totals.files}) {
            BlockWriter::appendNumber(out, number);
            out += '\t';
        }
        out += paths.of(folder);
        if (comparison && comparison->active()) {
            out += '\t';
            out += RowText::growth(comparison->growth(folder)).toStdString();
        }
        writer.lineDone();
    }
    return writer.flush();
}

int ScanOutput::writeKinds(std::FILE* stream, const ShownKinds& kinds, std::span<const KindId> ids,
                           const KindComparison* comparison) {
    BlockWriter writer([stream](std::string_view text) { return writeBlock(stream, text); });
    std::string& out = writer.text();
    writer.lineDone();
    for (const KindId id : ids) {
        // The id serves as an index, so `ids` must belong to this same ShownKinds.
        const ShownKinds::Kind& kind = kinds.kinds()[id];
        for (const std::uint64_t number : {kind.size, kind.diskSize, kind.files}) {
            BlockWriter::appendNumber(out, number);
            out += '\t';
        }
        // Files without an extension leave this column empty; the tab before it is already
        // written, so a growth column still lands in fifth place.
        if (!kind.extension.none()) {
            out += '.';
            LineEscape::append(out, kind.extension.text());
        }
        if (comparison && comparison->active()) {
            out += '\t';
            out += RowText::growth(comparison->growth(kind.extension, kind.size)).toStdString();
        }
        writer.lineDone();
    }
    return writer.flush();
}

int ScanOutput::writeCleanup(std::FILE* stream, const ResultStore& store,
                             std::span<const CleanupCandidate> candidates) {
    BlockWriter writer([stream](std::string_view text) { return writeBlock(stream, text); });
    std::string& out = writer.text();
    EscapedLocations paths(store);
    writer.lineDone();
    std::uint64_t bytes = 0;
    for (const CleanupCandidate& candidate : candidates) {
        const FolderTotals totals = store.folderTotals(candidate.folder);
        // Sums the first column, not the size on disk, and leaves the addition itself to
        // CleanupRules::added.
        bytes = CleanupRules::added(bytes, totals.size);
        for (const std::uint64_t number : {totals.size, totals.diskSize, totals.files}) {
            BlockWriter::appendNumber(out, number);
            out += '\t';
        }
        out += CleanupRules::key(candidate.rule);
        out += '\t';
        out += paths.of(candidate.folder);
        writer.lineDone();
    }
    // Written for an empty span as well, with a count and a sum of 0.
    out += CleanupRules::sumLine(candidates.size(), bytes).toStdString();
    writer.lineDone();
    return writer.flush();
}

}  // namespace lumbrix
