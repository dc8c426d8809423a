#pragma once

#include <string_view>
#include <utility>

#include "ResultStore.h"
#include "StoreIdTable.h"

namespace lumbrix {

// The rows read so far by their folder and name, each once: a path that comes again is refused,
// since it would be counted twice (unchanged and gone) by a comparison. The check costs 4 to 11
// bytes a row (16 while the table grows) and keeps reading linear.
class ResultsRowTable {
public:
    explicit ResultsRowTable(const ResultStore& store)
        : mStore(store), mRows(~RowId(0), {&store}) {}

    // Adds `row`; false when a row of the same folder and name is there already.
    bool add(RowId row);

private:
    // A row's key in a StoreIdTable: its folder and its name.
    struct Key {
        const ResultStore* store;
        std::pair<FolderId, std::string_view> operator()(RowId row) const {
            return {store->folder(row), store->name(row)};
        }
    };

    const ResultStore& mStore;
    StoreIdTable<RowId, Key> mRows;
};

}  // namespace lumbrix
