/*
 * A row must be in the store before add(), which reads its key there.
 */
#include "ResultsRowTable.h"

namespace lumbrix {

bool ResultsRowTable::add(RowId row) {
    std::size_t slot = 0;
    if (mRows.find(mStore.folder(row), mStore.name(row), slot) != mRows.empty()) return false;
    mRows.insert(slot, row);
    return true;
}

}  // namespace lumbrix
