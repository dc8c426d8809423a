#include "ResultOrder.h"

#include <algorithm>
#include <numeric>

namespace lumbrix {

std::vector<RowId> ResultOrder::sizeListLargestFirst(const ResultStore& store) {
    std::vector<RowId> order(store.rowCount());
    std::iota(order.begin(), order.end(), RowId{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](RowId a, RowId b) { return store.size(a) > store.size(b); });
    return order;
}

std::vector<RowId> ResultOrder::secondListLargestFirst(const ResultStore& store) {
    std::vector<RowId> order(store.secondListCount());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = store.secondListRow(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](RowId a, RowId b) { return store.diskSize(a) > store.diskSize(b); });
    return order;
}

}  // namespace lumbrix
