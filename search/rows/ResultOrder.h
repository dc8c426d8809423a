#pragma once

#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// The order both result lists take at the end of every run and of every results file read: largest
// first, by size for the size list and by compressed size for the compressed-size list, rows of
// equal size keeping the order they had. Computed from numbers alone, so whoever needs it (the
// run's thread, the scanner, the results-file reader) computes it where waiting costs nothing.
class ResultOrder {
public:
    struct Lists {
        std::vector<RowId> sizeList;
        std::vector<RowId> secondList;
    };

    // Both lists of `store` in their end-of-run order. The store may still grow on another thread:
    // the lists hold the rows below the counts read at the call.
    static Lists endOfRun(const ResultStore& store);
    // `sizeList` and `secondList` (rows of `store`) in their end-of-run order.
    static Lists endOfRun(const ResultStore& store, std::vector<RowId> sizeList,
                          std::vector<RowId> secondList);

    // The rows of each list as a run leaves them: every row, and the compressed-size list's rows,
    // in the order the walk found them.
    static std::vector<RowId> sizeListRows(const ResultStore& store);
    static std::vector<RowId> secondListRows(const ResultStore& store);
    // The rows of both lists, each once, in the store's order.
    static std::vector<RowId> bothLists(std::vector<RowId> sizeList,
                                        const std::vector<RowId>& secondList);
};

}  // namespace lumbrix
