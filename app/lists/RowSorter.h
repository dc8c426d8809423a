#pragma once

#include <QCollator>
#include <QLocale>
#include <Qt>
#include <cstdint>
#include <span>
#include <vector>

#include "CollationRanker.h"
#include "Growth.h"
#include "ResultColumns.h"
#include "ResultStore.h"

namespace lumbrix {

class ResultComparison;

// The comparison rules of the result lists, and a sort that follows them over millions of rows.
// Names and locations compare as texts, by the user's collation with letter case mattering; sizes
// by their 64-bit value, modification times by theirs (an unknown one the oldest); the ratio by
// the value its text shows, the "100" of an empty file being 100.0. The store must outlive the
// sorter (or be replaced first), and the rows given to it must be in the store.
class RowSorter {
public:
    explicit RowSorter(const ResultStore& store, const QLocale& collation = QLocale().collation());

    // The comparison whose growths the Growth field sorts by (a new file by its size, as grown
    // from nothing); none sorts every growth as 0. The sorter does not own it.
    void setComparison(const ResultComparison* comparison) { mComparison = comparison; }
    // Sorts rows of `store` from now on.
    void setStore(const ResultStore& store) { mStore = &store; }

    // -1, 0 or +1 as row `a` sorts before, together with or after row `b` by `field`, ascending.
    // This is the rule itself, one pair at a time; sortedOrder() gives the same order in bulk.
    int compare(ResultColumns::Field field, RowId a, RowId b) const;

    // The order that sorts `rows` by `field`: place i of the result holds the index in `rows` of
    // the row that goes to place i. Rows that compare equal keep their relative order, in either
    // direction. Each row's key is computed once (a text once per distinct name or folder) and
    // the keys are sorted as integers.
    std::vector<std::uint32_t> sortedOrder(std::span<const RowId> rows, ResultColumns::Field field,
                                           Qt::SortOrder order) const;

private:
    std::vector<std::uint32_t> nameRanks(std::span<const RowId> rows) const;
    std::vector<std::uint32_t> locationRanks(std::span<const RowId> rows) const;

    Growth growth(RowId row) const;

    const ResultStore* mStore;
    const ResultComparison* mComparison = nullptr;
    QCollator mCollator;
    CollationRanker mRanker;
};

}  // namespace lumbrix
