/*
 * Matches a file to the kind by its name's extension alone.
 */
#include "KindFilter.h"

namespace lumbrix {

bool KindFilter::admits(const ResultStore& store, RowId row) const {
    return FileExtension::of(store.name(row)) == mExtension;
}

}  // namespace lumbrix
