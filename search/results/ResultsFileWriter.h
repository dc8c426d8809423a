#pragma once

#include <QStringList>
#include <span>

#include "DuplicateGroups.h"
#include "ResultStore.h"
#include "ResultsFacts.h"

namespace lumbrix {

class BlockWriter;
class ShownResults;

// Formats a whole results file into a BlockWriter, which hands it on block by block: the facts,
// the report, the rows of both lists (each row once, marked with the lists it is in, with its
// modification time), every folder's totals (with the newest time of its files that are no rows),
// the reclaimable folders among them and the copies among the rows.
class ResultsFileWriter {
public:
    // Writes the store as the walk left it, or, with `shown` (a value of that store), as the
    // pages show it after the user's removals: the folders' totals and the names' counts are
    // then `shown`'s, and its removed folders are left out.
    static void write(BlockWriter& writer, const ResultsFacts& facts, const QStringList& report,
                      const ResultStore& store, std::span<const RowId> sizeList,
                      std::span<const RowId> secondList, const DuplicateGroups* duplicates,
                      const ShownResults* shown = nullptr);

    // Whether the folder section holds `folder`: a folder with totals, and with `shown` one it
    // shows with totals (a removed folder is left out with everything below it).
    static bool writesFolder(const ResultStore& store, const ShownResults* shown, FolderId folder);

private:
    // Every folder with totals, in the store's order (the walk's: parents first, each subtree
    // whole). A folder whose parent has none is a root.
    static void writeFolders(BlockWriter& writer, const ResultStore& store,
                             const ShownResults* shown);
    // The reclaimable folders of the written ones, each by its 0-based place in the folder
    // section and its rule's key.
    static void writeCleanup(BlockWriter& writer, const ResultStore& store,
                             const ShownResults* shown);
};

}  // namespace lumbrix
