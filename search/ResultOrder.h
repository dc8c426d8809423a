#pragma once

#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// The order both result lists take at the end of every run: largest first, by size for the size
// list and by compressed size for the compressed-size list, rows of equal size in the order the walk
// found them. Computed from numbers alone, so it can be done off the GUI thread.
class ResultOrder {
public:
    static std::vector<RowId> sizeListLargestFirst(const ResultStore& store);
    static std::vector<RowId> secondListLargestFirst(const ResultStore& store);
};

}  // namespace lumbrix
