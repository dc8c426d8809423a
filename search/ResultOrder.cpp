/*
 * Works on row ids, not rows: one pair of functions lists the ids in store order, the other takes
 * such a vector by value and returns it sorted, leaving the store as it was.
 */
#include "ResultOrder.h"

#include <algorithm>
#include <numeric>

namespace lumbrix {

std::vector<RowId> ResultOrder::sizeListRows(const ResultStore& store) {
    std::vector<RowId> rows(store.rowCount());
    std::iota(rows.begin(), rows.end(), RowId{0});
    return rows;
}

std::vector<RowId> ResultOrder::secondListRows(const ResultStore& store) {
    std::vector<RowId> rows(store.secondListCount());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = store.secondListRow(i);
    return rows;
}

std::vector<RowId> ResultOrder::bySizeLargestFirst(const ResultStore& store,
                                                   std::vector<RowId> rows) {
    // The stable sort keeps ties in their incoming order: rows 0, 1, 2 of sizes 5, 9, 5 become 1,
    // 0, 2.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](RowId a, RowId b) { return store.size(a) > store.size(b); });
    return rows;
}

std::vector<RowId> ResultOrder::byDiskSizeLargestFirst(const ResultStore& store,
                                                       std::vector<RowId> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](RowId a, RowId b) { return store.diskSize(a) > store.diskSize(b); });
    return rows;
}

}  // namespace lumbrix
