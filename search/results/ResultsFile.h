#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

#include "DuplicateGroups.h"
#include "ResultStore.h"
#include "ResultsFacts.h"
#include "SearchSettings.h"

class QFile;
class QIODevice;

namespace lumbrix {

class ShownResults;

// Lumbrix's own results file: the facts of a run, its report, both result lists, (from version 2)
// every folder's totals and (from version 3) the modification times of the rows and of each
// folder's other files, each folder's files by kind and the reclaimable folders among them, as
// UTF-8 text
// one record a line (the layout is described in the README). Names and locations are written as
// their bytes with LineEscape's rule, so they come back exactly. Both directions stream: writing
// formats rows into a small buffer, reading adds each row to the store as its line is read, so a
// million rows never exist twice in memory.
class ResultsFile {
public:
    static constexpr int kVersion = 3;

    // Why a file could not be written or read, and where: `line` is the 1-based line of the file
    // at fault (0 when the fault is not in a line, as for a file that cannot be opened).
    struct Error {
        enum class Kind { CannotOpen, CannotWrite, NotResults, NewerVersion, Truncated, Malformed };
        Kind kind = Kind::CannotOpen;
        QString file;
        std::int64_t line = 0;
        QString detail;  // the system's reason, the version found, or what is malformed
        // The 1-based byte of the line at fault, in a file whose lines are not its records (another
        // tool's export); 0 for none.
        std::int64_t column = 0;
        // One Japanese sentence naming the file and the line, for the user.
        QString message() const;
    };

    // What a file holds beside its rows.
    struct Contents {
        ResultsFacts facts;
        // The report's lines joined by newlines: one string, so that a file of many short lines
        // takes two bytes a character and not a list entry each.
        QString report;
        std::vector<RowId> sizeList;    // rows of the file's size list, in the file's order
        std::vector<RowId> secondList;  // rows of its compressed-size list, in the file's order
        // The copies found among its rows, once computed (never in a file of the first format).
        DuplicateGroups duplicates;
    };

    // Writes the rows `sizeList` and `secondList` of `store` (each row once, in the store's order,
    // marked with the lists it is in) to `path` through SafeSave: a temporary file beside it,
    // renamed to `path` only when all of it is written (a FIFO or character device is written in
    // place as a stream; a folder, block device, socket or unsafe link is refused). Returns false
    // with `error` filled (its detail in Japanese) when the file could not be written. Each row
    // keeps its file's identity; `duplicates`, when computed, are written after the rows.
    static bool write(const QString& path, const ResultsFacts& facts, const QStringList& report,
                      const ResultStore& store, std::span<const RowId> sizeList,
                      std::span<const RowId> secondList, Error& error,
                      const DuplicateGroups* duplicates = nullptr);
    // The same into an open device, for a caller that formats the whole file before it touches
    // the disk. false when the device did not take all of it.
    static bool write(QIODevice& device, const ResultsFacts& facts, const QStringList& report,
                      const ResultStore& store, std::span<const RowId> sizeList,
                      std::span<const RowId> secondList,
                      const DuplicateGroups* duplicates = nullptr);
    // The results as the pages show them into an open device: the rows of `shown`'s lists, its
    // copies, and its folders' totals and names' counts after the user's removals, so that the
    // file opens again to what was shown. false when the device did not take all of it.
    static bool write(QIODevice& device, const ResultsFacts& facts, const QStringList& report,
                      const ShownResults& shown);

    // Reads the file at `path` into `store` (which must be empty) and `contents`. Returns false
    // with `error` filled when the file cannot be read or is not a complete, well-formed results
    // file of a version this program knows, naming the first line that does not make sense: a
    // line ending in CR, a NUL byte, a name "." or "..", a location that is not a plain absolute
    // path, a path listed twice. Memory: the store's rows, plus at most two bytes a byte of the
    // file for the report and a few bytes a row while reading; `store` and `contents` then hold a part of it and are
    // to be thrown away, so the caller reads into a store of its own and keeps its shown results.
    static bool read(const QString& path, ResultStore& store, Contents& contents, Error& error);
    // The same from an open device; `name` is what errors call it.
    static bool read(QIODevice& device, const QString& name, ResultStore& store, Contents& contents,
                     Error& error);
    // Reads `path` as read() does, or as the JSON export of ncdu or gdu, plain or compressed,
    // when its first bytes say it is one (see NcduExportReader): the export's rows are the files
    // that `listing`'s limit and options list.
    static bool readAny(const QString& path, const SearchSettings& listing, ResultStore& store,
                        Contents& contents, Error& error);

private:
    // Opens `path` for reading into `file`; false with `error` filled.
    static bool open(const QString& path, QFile& file, Error& error);
};

}  // namespace lumbrix
