/*
 * Turns a number of days and a given time into one fixed limit, so that judging a file takes a
 * single comparison.
 */
#include "AgeFilter.h"

#include <algorithm>
#include <chrono>

namespace lumbrix {

AgeFilter::AgeFilter(int days, FileTime now)
    : mActive(true), mDays(std::clamp(days, kLeastDays, kMostDays)) {
    constexpr FileTime kPerDay = FileTime{86'400} * 1'000'000'000;
    // Uses the clamped mDays: even kMostDays comes to about 3.15e18 nanoseconds, below 2^63. The
    // comparison that follows adds the span to kUnknownTime, so that now - span is computed only
    // when it stays above that value.
    const FileTime span = FileTime{mDays} * kPerDay;
    // A `now` so far in the past that nothing can be older lets nothing through.
    mBefore = now < kUnknownTime + 1 + span ? kUnknownTime + 1 : now - span;
}

std::vector<RowId> AgeFilter::filtered(const ResultStore& store,
                                       std::span<const RowId> rows) const {
    if (!mActive) return {rows.begin(), rows.end()};
    std::vector<RowId> kept;
    kept.reserve(rows.size());
    for (const RowId row : rows)
        if (lets(store.modified(row))) kept.push_back(row);
    return kept;
}

FileTime AgeFilter::currentTime() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace lumbrix
