#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "Growth.h"
#include "ResultStore.h"

namespace lumbrix {

// What changed between earlier results and the current ones, file by file. Files are the same file
// when their full paths are equal byte for byte, so a renamed or moved file is one gone and one
// new, and files of one name in two folders are two files. Each current row gets its growth in
// bytes since the earlier results (or is new); earlier files that are not in the current results
// are gone. The comparison keeps nothing of the earlier store, which can be dropped after
// compare().
class ResultComparison {
public:
    struct Gone {
        std::string path;
        std::uint64_t size;
    };

    // Compares `rows` of `current` with `earlierRows` of `earlier` (each row once; a row id may
    // stand in both of a store's lists, so callers pass their union). Replaces what an earlier
    // call found. Linear in the rows: `earlier` holds each path once (the reader refuses a file
    // that lists one twice), so each current row finds its earlier row in a short probe.
    void compare(const ResultStore& current, std::span<const RowId> rows,
                 const ResultStore& earlier, std::span<const RowId> earlierRows);
    // Forgets the comparison; active() turns false.
    void clear();
    bool active() const { return mActive; }

    // The row's growth in bytes, exact; 0 for a row that was not compared.
    Growth growth(RowId row) const {
        if (row >= mGrowth.size()) return {};
        return Growth{mNewRow[row], mShrank[row], mGrowth[row]};
    }
    // The growth by which rows sort: a new file grew from nothing, by its size.
    Growth sortGrowth(const ResultStore& store, RowId row) const;

    std::uint64_t newCount() const { return mNew; }
    std::uint64_t grownCount() const { return mGrown; }
    std::uint64_t shrunkCount() const { return mShrunk; }
    std::uint64_t sameCount() const { return mSame; }
    // The earlier files missing from the current results, largest first.
    const std::vector<Gone>& gone() const { return mGone; }
    // The gone files' sizes added up, exact past 2^64 - 1.
    ByteTotal goneBytes() const { return mGoneBytes; }

    // What the report calls the results of the run just made, as against an earlier results file.
    static QString thisRunName();

    // The report's lines about the comparison: what was compared with what, the counts, and the
    // gone files with their sizes and total; at most `listedGone` of them by name, the rest
    // counted.
    QStringList reportLines(const QString& currentName, const QString& earlierName,
                            std::size_t listedGone = std::numeric_limits<std::size_t>::max()) const;
    // How the report's lines name an earlier results file: its file name and when its run ended,
    // "old.lumbrix (2026/12/16 14:32:05)" in local time. One form for the window and the scanner,
    // whatever the locale, as the report's own stamps read in a Japanese one.
    static QString earlierName(const QString& fileName, const QDateTime& ended);

private:
    bool mActive = false;
    // Each compared row's growth as its magnitude and two flags, 8 bytes and 2 bits a row.
    std::vector<std::uint64_t> mGrowth;
    std::vector<bool> mShrank;
    std::vector<bool> mNewRow;
    std::uint64_t mNew = 0;
    std::uint64_t mGrown = 0;
    std::uint64_t mShrunk = 0;
    std::uint64_t mSame = 0;
    std::vector<Gone> mGone;
    ByteTotal mGoneBytes = 0;
};

}  // namespace lumbrix
