#pragma once

#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// The order both result lists take at the end of every run: largest first, by size for the size
// list and by compressed size for the compressed-size list, rows of equal size keeping the order
// they had. Computed from numbers alone, so a run can do it on its own thread.
class ResultOrder {
public:
    // The rows of each list as a run leaves them: every row, and the compressed-size list's rows,
    // in the order the walk found them.
    static std::vector<RowId> sizeListRows(const ResultStore& store);
    static std::vector<RowId> secondListRows(const ResultStore& store);
    // `rows` sorted by size, largest first; stable.
    static std::vector<RowId> bySizeLargestFirst(const ResultStore& store, std::vector<RowId> rows);
    // `rows` sorted by compressed size, largest first; stable.
    static std::vector<RowId> byDiskSizeLargestFirst(const ResultStore& store,
                                                     std::vector<RowId> rows);
};

}  // namespace lumbrix
