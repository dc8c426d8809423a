#pragma once

#include <QStringList>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "DuplicateGroups.h"
#include "ResultOrder.h"
#include "ResultStore.h"

namespace lumbrix {

class FolderComparison;
class KindComparison;
class ResultComparison;
class ShownKinds;

// What lumbrix-scan prints: the search report as the program shows it, a blank line, the size list
// and, when asked, a blank line and the compressed-size list. Each list is sorted largest first
// (rows of equal size stay in the order the walk found them) and printed one row a line, its
// columns separated by tabs. Names and locations are written as their bytes, with tab, newline and
// backslash escaped by LineEscape so that every row stays on its line.
class ScanOutput {
public:
    // Writes everything to `out` through a small buffer, so that a million rows never sit in memory
    // as text. `lists` are both lists' rows in their end-of-run order. With an active `comparison`,
    // each row ends in its growth column. Returns 0, or the errno value of the first write that
    // failed (nothing more is written after it).
    // Writes all of `block` to `out` and flushes it, so that a failed write is known at once.
    // Returns 0, or the errno value of the failure.
    static int writeBlock(std::FILE* out, std::string_view block);
    // The report, a blank line and the copies of `groups` instead of the lists: one member a line,
    // "group<TAB>size<TAB>kind<TAB>name<TAB>location", groups numbered from 1 largest waste first.
    static int writeDuplicates(std::FILE* out, const QStringList& report, const ResultStore& store,
                               const DuplicateGroups& groups);
    static int write(std::FILE* out, const QStringList& report, const ResultStore& store,
                     const ResultOrder::Lists& lists, bool withSecondList,
                     const ResultComparison* comparison = nullptr);
    // Writes `folders` of `store`, one a line after a blank line: total size, size on disk, files
    // and the escaped path, and with an active `comparison` the growth. Returns as write().
    static int writeFolders(std::FILE* out, const ResultStore& store,
                            std::span<const FolderId> folders, const FolderComparison* comparison);
    // Writes the kinds `ids` of `kinds`, one a line after a blank line: total size, size on
    // disk, files and the escaped extension with its dot (an empty field for files without one),
    // and with an active `comparison` the growth. Returns as write().
    static int writeKinds(std::FILE* out, const ShownKinds& kinds, std::span<const KindId> ids,
                          const KindComparison* comparison);
    // Writes the reclaimable folders `candidates` of `store` after a blank line, one a line: total
    // size, size on disk, files, the rule's key and the escaped path; then their sum line.
    // Returns as write().
    static int writeCleanup(std::FILE* out, const ResultStore& store,
                            std::span<const CleanupCandidate> candidates);
};

}  // namespace lumbrix
