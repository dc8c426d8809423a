#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "DuplicateGroups.h"
#include "FolderKinds.h"
#include "ResultStore.h"

class QIODevice;
class QString;

namespace lumbrix {

class FolderComparison;
class KindComparison;
class ResultComparison;
class ShownKinds;

// One result list as CSV for spreadsheet programs (RFC 4180: fields with a comma, quote or line
// break quoted, quotes doubled, lines ended by CR LF), in UTF-8 with a byte-order mark, which
// spreadsheet programs on Japanese desktops need to read it as UTF-8. The first line names the
// columns as the list does. Sizes are decimal bytes and the ratio has a "." decimal point, so that
// numbers read as numbers whatever the desktop's language. CSV is text: a name or location that is
// not valid UTF-8 is written with U+FFFD in place of each bad sequence, and counted. A name that
// begins with "=", "+", "-", "@", a tab or a CR is written with a leading apostrophe, so that a
// spreadsheet program shows it instead of evaluating it as a formula; the results file keeps the
// exact bytes.
class ResultsCsv {
public:
    // Which list's columns: the size list (name, size, location) or the compressed-size list
    // (name, compressed size, size, %, location); with an active `comparison`, both end in the
    // growth column.
    enum class Columns { SizeList, CompressedList };

    // Writes `rows` of `store` in the given order. Returns false when the device refused a
    // write. `replaced` gets the number of rows whose name or location had bytes replaced.
    static bool write(QIODevice& out, const ResultStore& store, std::span<const RowId> rows,
                      Columns columns, const ResultComparison* comparison, std::uint64_t& replaced);
    // The copies of `groups`, one member a line: group number from 1 (its place among `groups`,
    // largest waste first), size, kind (ｺﾋﾟｰ, ﾘﾝｸ, 共有), name and location, under the same rules
    // as the lists. The groups stand in the order of `order` (indices into the groups; empty for
    // their own order).
    static bool writeDuplicates(const std::function<bool(std::string_view)>& out,
                                const ResultStore& store, const DuplicateGroups& groups,
                                std::uint64_t& replaced, std::span<const std::uint32_t> order = {});
    // A folder's totals as written: the store's, or those a value of results shows now.
    using Totals = std::function<FolderTotals(FolderId)>;
    // The folders `folders` of `store` with their `totals`: total size, size on disk, files,
    // location, and with an active `comparison` the growth. Otherwise as write().
    static bool writeFolders(const std::function<bool(std::string_view)>& out,
                             const ResultStore& store, std::span<const FolderId> folders,
                             const Totals& totals, const FolderComparison* comparison,
                             std::uint64_t& replaced);
    // The kinds `ids` of `kinds`: total size, size on disk, files, the extension with its dot
    // (empty for files without one), and with an active `comparison` the growth. `replaced` gets
    // the number of extensions that are not UTF-8. Otherwise as write().
    static bool writeKinds(const std::function<bool(std::string_view)>& out,
                           const ShownKinds& kinds, std::span<const KindId> ids,
                           const KindComparison* comparison, std::uint64_t& replaced);
    // The reclaimable folders `candidates` of `store`: total size, size on disk, files (their
    // `totals`), the rule's key and location. Otherwise as writeFolders().
    static bool writeCleanup(const std::function<bool(std::string_view)>& out,
                             const ResultStore& store, std::span<const CleanupCandidate> candidates,
                             const Totals& totals, std::uint64_t& replaced);
    // What the user is told when `replaced` rows were written with U+FFFD.
    static QString replacedMessage(std::uint64_t replaced);
    // The same for `replaced` folders, and for `replaced` kinds.
    static QString replacedFoldersMessage(std::uint64_t replaced);
    static QString replacedKindsMessage(std::uint64_t replaced);
    // The CSV text handed to `out` in blocks; false as soon as `out` returns false.
    static bool write(const std::function<bool(std::string_view)>& out, const ResultStore& store,
                      std::span<const RowId> rows, Columns columns,
                      const ResultComparison* comparison, std::uint64_t& replaced);
};

}  // namespace lumbrix
