#pragma once

#include <QStringList>
#include <span>

#include "DuplicateGroups.h"
#include "ResultStore.h"
#include "ResultsFacts.h"

namespace lumbrix {

class BlockWriter;

// Formats a whole results file into a BlockWriter, which hands it on block by block: the facts,
// the report, the rows of both lists (each row once, marked with the lists it is in), every
// folder's totals and the copies among the rows.
class ResultsFileWriter {
public:
    static void write(BlockWriter& writer, const ResultsFacts& facts, const QStringList& report,
                      const ResultStore& store, std::span<const RowId> sizeList,
                      std::span<const RowId> secondList, const DuplicateGroups* duplicates);

private:
    // Every folder with totals, in the store's order (the walk's: parents first, each subtree
    // whole). A folder whose parent has none is a root.
    static void writeFolders(BlockWriter& writer, const ResultStore& store);
};

}  // namespace lumbrix
