/*
 * Turns a finished search into a line-based text file: head lines with the run's facts, the
 * report, the rows, the folders, the kinds, the cleanup places and the duplicate groups, closed by
 * an end line. write() drives the whole sequence and appends to the text of one BlockWriter,
 * calling lineDone() after each line it builds. Sections carry a count before their lines, so what
 * is written gets selected or counted first. Later sections name rows and folders by their 0-based
 * place among the lines written earlier, not by store id, so the selection and order must agree
 * between sections.
 */
#include "ResultsFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BlockWriter.h"
#include "EscapedLocations.h"
#include "LineEscape.h"
#include "ResultsFile.h"
#include "ResultsFileFormat.h"
#include "ResultsKindsSection.h"
#include "ShownResults.h"

namespace lumbrix {

// The one test for whether a folder gets a line. The folder count, the folder lines and the
// cleanup places all rely on it, so a second, differing test elsewhere would shift places and
// break the count.
bool ResultsFileWriter::writesFolder(const ResultStore& store, const ShownResults* shown,
                                     FolderId folder) {
    // A removed folder is left out with everything below it, so the parent of a folder written
    // is written too. Results shown without totals (a run cut short) write none.
    return store.folderHasTotals(folder) &&
           (!shown || (shown->hasTotals() && !shown->folderRemoved(folder)));
}

void ResultsFileWriter::writeFolders(BlockWriter& writer, const ResultStore& store,
                                     const ShownResults* shown) {
    const auto written = [&store, shown](FolderId f) {
        return writesFolder(store, shown, f);
    };
    std::string& out = writer.text();
    // The count stands ahead of the lines, so the folders are passed over twice with the same
    // test.
    std::uint64_t folders = 0;
    for (FolderId f = 0; f < store.folderCount(); ++f) folders += written(f);
    out += "folders\t";
    BlockWriter::appendNumber(out, folders);
    writer.lineDone();
    EscapedLocations paths(store);
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!written(f)) continue;
        const FolderTotals totals = shown ? shown->totals(f) : store.folderTotals(f);
        const FolderId parent = store.parentFolder(f);
        // A folder whose parent has no totals starts a tree of its own here, even though the store
        // knows a parent for it.
        const bool root = parent == kNoFolder || !store.folderHasTotals(parent);
        // The skip marks apply below a parent only; a skipped root falls through to "r" or "ri".
        // An incomplete root gives "ri", a complete subfolder "-".
        if (totals.skipped == FolderTotals::Skipped::OtherMount && !root)
            out += 'm';
        else if (totals.skipped == FolderTotals::Skipped::Unreadable && !root)
            out += 'u';
        else
            out += root ? (totals.incomplete ? "ri" : "r") : (totals.incomplete ? "i" : "-");
        // The order is part of the format: size, size on disk, files, folders.
        for (const std::uint64_t number :
             {totals.size, totals.diskSize, totals.files, totals.folders}) {
            out += '\t';
            BlockWriter::appendNumber(out, number);
        }
        // A removal takes rows and whole folders, never the files that are no rows: what the
        // walk found of those is what the disk holds.
        out += '\t';
        ResultsFileFormat::appendTime(out, store.unlistedNewest(f));
        out += '\t';
        out += paths.of(f);
        writer.lineDone();
    }
}

// Walks the folders and the candidates side by side. This needs the candidates in ascending folder
// order with no folder twice: one out of order would never be matched, and it and those after it
// would be lost.
void ResultsFileWriter::writeCleanup(BlockWriter& writer, const ResultStore& store,
                                     const ShownResults* shown) {
    // Each written candidate by its place in the folder section: candidates and folders both
    // stand in the store's order, so one pass over the folders finds every place.
    std::vector<std::pair<std::uint64_t, CleanupRule>> lines;
    const std::vector<CleanupCandidate>& candidates = store.cleanupCandidates();
    std::uint64_t place = 0;
    auto next = candidates.begin();
    for (FolderId f = 0; f < store.folderCount() && next != candidates.end(); ++f) {
        if (!writesFolder(store, shown, f)) {
            // A candidate on a folder without a line is passed over, and the place stays put. With
            // folders 0 to 3, folder 1 left out and candidates 1 and 3, candidate 1 is dropped and
            // folder 3 gets place 2.
            if (next->folder == f) ++next;
            continue;
        }
        if (next->folder == f) lines.emplace_back(place, (next++)->rule);
        ++place;
    }
    std::string& out = writer.text();
    out += "cleanup\t";
    BlockWriter::appendNumber(out, std::uint64_t(lines.size()));
    writer.lineDone();
    for (const auto& [index, rule] : lines) {
        BlockWriter::appendNumber(out, index);
        out += '\t';
        out += CleanupRules::key(rule);
        writer.lineDone();
    }
}

// Every id in both lists must be below the store's row count, as they index an array unchecked.
// Without `shown`, totals and link counts come from the store; without `duplicates`, the section
// says that none were computed.
void ResultsFileWriter::write(BlockWriter& writer, const ResultsFacts& facts,
                              const QStringList& report, const ResultStore& store,
                              std::span<const RowId> sizeList, std::span<const RowId> secondList,
                              const DuplicateGroups* duplicates, const ShownResults* shown) {
    // The reference is held across all lineDone() calls and section writers, so text() has to keep
    // naming the same string.
    std::string& out = writer.text();
    const SearchSettings& settings = facts.settings;
    out += ResultsFileFormat::kSignature;
    BlockWriter::appendNumber(out, ResultsFile::kVersion);
    writer.lineDone();
    out += "computer\t";
    LineEscape::append(out, facts.computer);
    writer.lineDone();
    if (const auto* computer = std::get_if<SearchSettings::Computer>(&settings.target)) {
        out += "target\t0\t";
        LineEscape::append(out, computer->name);
    } else {
        out += "target\t1\t";
        LineEscape::append(out, std::get<SearchSettings::Folder>(settings.target).path);
    }
    writer.lineDone();
    out += "limit\t";
    // A limit of 0 or less is written as 1; a negative one would otherwise turn into a huge
    // unsigned number.
    BlockWriter::appendNumber(out, std::uint64_t(std::max(settings.limitMegabytes, 1)));
    writer.lineDone();
    out += "options";
    // A tab precedes the first word and a space each later one. With no option on, the line is the
    // bare word "options" without a tab.
    char separator = '\t';
    const auto option = [&](bool on, std::string_view word) {
        if (!on) return;
        out += separator;
        out += word;
        separator = ' ';
    };
    // Inverted: the word is written when small files are not skipped.
    option(!settings.skipSmall, ResultsFileFormat::kAll);
    option(settings.wantCompressed, ResultsFileFormat::kCompressed);
    option(settings.searchRemovable, ResultsFileFormat::kRemovable);
    option(settings.searchNetwork, ResultsFileFormat::kNetwork);
    option(settings.searchCdRom, ResultsFileFormat::kCdRom);
    writer.lineDone();
    for (const auto& [key, time] :
         {std::pair{"started\t", &facts.started}, std::pair{"ended\t", &facts.ended}}) {
        out += key;
        // With the offset from UTC, so that the time reads the same on a computer elsewhere; read
        // back, it keeps that offset (shown in this computer's time).
        out +=
            time->toOffsetFromUtc(time->offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
        writer.lineDone();
    }
    out += "version\t";
    LineEscape::append(out, facts.version.empty() ? std::string(LUMBRIX_VERSION) : facts.version);
    writer.lineDone();

    out += "report\t";
    BlockWriter::appendNumber(out, std::uint64_t(report.size()));
    writer.lineDone();
    for (const QString& line : report) {
        LineEscape::append(out, line.toStdString());
        writer.lineDone();
    }

    // One byte of flags per store row: 1 for the size list, 2 for the second, 3 for both, 0 for a
    // row that is not written. A row in both lists thus gets a single line and counts once.
    std::vector<std::uint8_t> lists(store.rowCount(), 0);
    for (const RowId row : sizeList) lists[row] |= 1;
    for (const RowId row : secondList) lists[row] |= 2;
    std::uint64_t rows = 0;
    for (const std::uint8_t in : lists) rows += in != 0;
    out += "rows\t";
    BlockWriter::appendNumber(out, rows);
    writer.lineDone();
    EscapedLocations locations(store);
    // Each row's place in the file, for the duplicates that name it.
    std::vector<std::uint32_t> place(lists.size(), 0);
    std::uint32_t written = 0;
    for (std::size_t row = 0; row < lists.size(); ++row) {
        if (lists[row] == 0) continue;
        // If only rows 0, 2 and 5 are listed, they get places 0, 1 and 2. An unlisted row keeps 0
        // too, so `lists` has to be asked before a place is trusted.
        place[row] = written++;
        if (lists[row] & 1) out += ResultsFileFormat::kListsSize;
        if (lists[row] & 2) out += ResultsFileFormat::kListsSecond;
        out += '\t';
        const RowId id = RowId(row);
        LineEscape::append(out, store.name(id));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(id));
        out += '\t';
        BlockWriter::appendNumber(out, store.diskSize(id));
        out += '\t';
        out += locations.of(store.folder(id));
        const FileIdentity identity = store.identity(id);
        out += '\t';
        BlockWriter::appendNumber(out, identity.device);
        out += '\t';
        BlockWriter::appendNumber(out, identity.inode);
        out += '\t';
        BlockWriter::appendNumber(out, std::uint64_t(shown ? shown->links(id) : identity.links));
        out += '\t';
        ResultsFileFormat::appendTime(out, store.modified(id));
        writer.lineDone();
    }
    // The cleanup lines point into the folder section and the duplicates into the rows, so each
    // follows the section it refers to.
    writeFolders(writer, store, shown);
    ResultsKindsSection::write(writer, store, shown);
    writeCleanup(writer, store, shown);
    // Groups whose rows are all written; a group naming a row left out of both lists is dropped.
    std::vector<const DuplicateGroups::Group*> groups;
    if (duplicates && duplicates->computed)
        for (const DuplicateGroups::Group& group : duplicates->groups) {
            bool whole = true;
            for (const DuplicateGroups::Member& member : group.members)
                whole = whole && member.row < lists.size() && lists[member.row] != 0;
            if (whole) groups.push_back(&group);
        }
    out += "duplicates\t";
    // "0" and "-" differ: the first means computed with no group left to write, the second never
    // computed.
    if (duplicates && duplicates->computed)
        BlockWriter::appendNumber(out, std::uint64_t(groups.size()));
    else
        out += '-';
    writer.lineDone();
    for (const DuplicateGroups::Group* group : groups) {
        BlockWriter::appendNumber(out, group->size);
        // A tab, two halves of 16 hex digits and the closing NUL make 34. The zero padding keeps
        // the halves at fixed positions.
        char hash[34];
        std::snprintf(hash, sizeof hash, "\t%016llx%016llx",
                      static_cast<unsigned long long>(group->hashHigh),
                      static_cast<unsigned long long>(group->hashLow));
        out += hash;
        out += '\t';
        BlockWriter::appendNumber(out, std::uint64_t(group->members.size()));
        writer.lineDone();
        for (const DuplicateGroups::Member& member : group->members) {
            // The row becomes its place in the file. File and storage are indexes within the
            // group, whose members are all written in order, so they stand unchanged.
            BlockWriter::appendNumber(out, std::uint64_t(place[member.row]));
            out += '\t';
            BlockWriter::appendNumber(out, std::uint64_t(member.file));
            out += '\t';
            BlockWriter::appendNumber(out, std::uint64_t(member.storage));
            out += '\t';
            out += std::to_string(member.modified);
            // The fifth field is left out when nothing is shared, since a written value starts
            // from 1.
            if (member.shared > 0) {
                out += '\t';
                BlockWriter::appendNumber(out, member.shared);
            }
            writer.lineDone();
        }
    }
    // Written last, so a file cut short lacks it.
    out += "end";
    writer.lineDone();
}

}  // namespace lumbrix
