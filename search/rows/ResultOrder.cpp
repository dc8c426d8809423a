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

std::vector<RowId> ResultOrder::bothLists(std::vector<RowId> sizeList,
                                          const std::vector<RowId>& secondList) {
    sizeList.insert(sizeList.end(), secondList.begin(), secondList.end());
    std::sort(sizeList.begin(), sizeList.end());
    sizeList.erase(std::unique(sizeList.begin(), sizeList.end()), sizeList.end());
    return sizeList;
}

namespace {

// Sorts `rows` by the key `keyOf` gives each, largest first, equal keys keeping their order. The
// keys are read once into one array, which sorts in place and in cache order; comparing through
// the store would fetch a row at random for every comparison. An entry is 12 bytes: the key in
// two halves (so that it packs at 4-byte alignment) and what breaks ties, the row itself when the
// rows come in the store's order, as runs and results files leave them, else its place.
template <typename KeyOf>
std::vector<RowId> largestFirst(std::vector<RowId> rows, const KeyOf& keyOf) {
    struct Keyed {
        std::uint32_t high;
        std::uint32_t low;
        std::uint32_t tie;
    };
    const bool storeOrder = std::is_sorted(rows.begin(), rows.end());
    std::vector<RowId> original;
    if (!storeOrder) original = rows;
    std::vector<Keyed> keyed(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint64_t key = keyOf(rows[i]);
        keyed[i] = {std::uint32_t(key >> 32), std::uint32_t(key),
                    storeOrder ? rows[i] : std::uint32_t(i)};
    }
    // The tie-break makes the order total, so the unstable sort keeps equal keys in order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.high != b.high) return a.high > b.high;
        if (a.low != b.low) return a.low > b.low;
        return a.tie < b.tie;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = storeOrder ? keyed[i].tie : original[keyed[i].tie];
    return rows;
}

}  // namespace

ResultOrder::Lists ResultOrder::endOfRun(const ResultStore& store) {
    return endOfRun(store, sizeListRows(store), secondListRows(store));
}

ResultOrder::Lists ResultOrder::endOfRun(const ResultStore& store, std::vector<RowId> sizeList,
                                         std::vector<RowId> secondList) {
    return {largestFirst(std::move(sizeList), [&](RowId row) { return store.size(row); }),
            largestFirst(std::move(secondList), [&](RowId row) { return store.diskSize(row); })};
}

}  // namespace lumbrix
