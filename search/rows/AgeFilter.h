#pragma once

#include <span>
#include <vector>

#include "FileTime.h"
#include "ResultStore.h"

namespace lumbrix {

// The "older than N days" filter of the size list and the map: a view setting, not part of the
// results. Off, it lets every file through; on, only a file known to have been modified more than
// `days` days before `now`, so that what it shows is safe to call old: a file whose time is not
// known (a results file of an earlier format, a file system that keeps none) is held back. `now`
// is given when the filter is set or the results change and kept in the value, never read from
// the clock on the way, so that the list and the map judge every file alike.
class AgeFilter {
public:
    static constexpr int kLeastDays = 1;
    static constexpr int kMostDays = 36500;

    // Off.
    AgeFilter() = default;
    // On, `days` held to kLeastDays..kMostDays.
    AgeFilter(int days, FileTime now);

    bool active() const { return mActive; }
    int days() const { return mDays; }
    // Whether a file last modified at `modified` is shown.
    bool lets(FileTime modified) const {
        return !mActive || (modified != kUnknownTime && modified < mBefore);
    }
    // The rows of `rows` it lets through, in their order.
    std::vector<RowId> filtered(const ResultStore& store, std::span<const RowId> rows) const;

    // The clock's time now, as a FileTime: what the window gives the filter.
    static FileTime currentTime();

    bool operator==(const AgeFilter&) const = default;

private:
    bool mActive = false;
    int mDays = 0;
    // A file modified before this is old enough.
    FileTime mBefore = 0;
};

}  // namespace lumbrix
