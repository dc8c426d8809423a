/*
 * Orders rows by a column, either one pair at a time in compare() or in bulk in sortedOrder(). The
 * bulk path gives each row an integer key: numbers serve directly or are remapped to keep their
 * order, and texts are replaced by ranks from nameRanks() and locationRanks(). placesInOrder()
 * then sorts the keys and returns indexes into the caller's span, so neither the rows nor the
 * store are changed.
 */
#include "RowSorter.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <string_view>

#include "ResultComparison.h"
#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// The key travels with the row's index in the caller's span, so sorting never goes back to the
// store. The index has 32 bits, which limits a span to 2^32 rows.
template <typename Key>
struct KeyedRow {
    Key key;
    std::uint32_t place;
};

// The places of `keyed` in key order; the place breaks ties, so equal keys keep their order
// whichever the direction.
template <typename Key>
std::vector<std::uint32_t> placesInOrder(std::vector<KeyedRow<Key>>& keyed, Qt::SortOrder order) {
    // Complementing reverses the order of the keys but leaves the places alone: of 5 and 7, ~7 is
    // the smaller and comes first. Reversing the finished result instead would also turn round
    // rows with equal keys.
    if (order == Qt::DescendingOrder)
        for (KeyedRow<Key>& row : keyed) row.key = ~row.key;
    // std::sort promises nothing about equal elements, but as the places differ no two entries
    // tie, and the outcome is that of a stable sort.
    std::sort(keyed.begin(), keyed.end(), [](const KeyedRow<Key>& a, const KeyedRow<Key>& b) {
        return a.key != b.key ? a.key < b.key : a.place < b.place;
    });
    std::vector<std::uint32_t> places(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) places[i] = keyed[i].place;
    return places;
}

// Comparing twice avoids a subtraction, which would wrap for unsigned sizes: 3 and 5 give 0 - 1 =
// -1. Called with 0 as second value, it cuts a collator's result down to its sign.
template <typename T>
int threeWay(const T& a, const T& b) {
    return (a > b) - (a < b);
}

}  // namespace

RowSorter::RowSorter(const ResultStore& store, const QLocale& collation)
    : mStore(&store), mCollator(collation), mRanker(collation) {}

int RowSorter::compare(ResultColumns::Field field, RowId a, RowId b) const {
    switch (field) {
        case ResultColumns::Field::Name:
            return threeWay(mCollator.compare(SearchReport::displayText(mStore->name(a)),
                                              SearchReport::displayText(mStore->name(b))),
                            0);
        case ResultColumns::Field::Size:
            return threeWay(mStore->size(a), mStore->size(b));
        case ResultColumns::Field::DiskSize:
            return threeWay(mStore->diskSize(a), mStore->diskSize(b));
        // Compared in tenths, the same value sortedOrder() uses as its key, so ratios less than a
        // tenth apart can tie.
        case ResultColumns::Field::Ratio:
            return threeWay(RowText::ratioTenths(mStore->diskSize(a), mStore->size(a)),
                            RowText::ratioTenths(mStore->diskSize(b), mStore->size(b)));
        case ResultColumns::Field::Growth:
            return threeWay(growth(a).sortKey(), growth(b).sortKey());
        case ResultColumns::Field::Modified:
            return threeWay(mStore->modified(a), mStore->modified(b));
        case ResultColumns::Field::Group:
        case ResultColumns::Field::Kind:
            // The duplicates page keeps its groups' order; its list is not sorted.
            return 0;
        case ResultColumns::Field::Location:
            // Rows of one folder tie at once, without building and collating the same path twice.
            if (mStore->folder(a) == mStore->folder(b)) return 0;
            return threeWay(
                mCollator.compare(SearchReport::displayText(mStore->folderPath(mStore->folder(a))),
                                  SearchReport::displayText(mStore->folderPath(mStore->folder(b)))),
                0);
    }
    return 0;
}

// With no comparison set, each row gets the same default Growth, so all tie and a sort by growth
// keeps the order given.
Growth RowSorter::growth(RowId row) const {
    return mComparison ? mComparison->sortGrowth(*mStore, row) : Growth{};
}

// The loop first gives each row the index of its name among the distinct ones; the last step swaps
// that index for the name's rank. Names b, a, b get indexes 0, 1, 0, and if the ranker gives b 1
// and a 0, the result is 1, 0, 1.
std::vector<std::uint32_t> RowSorter::nameRanks(std::span<const RowId> rows) const {
    // Names repeat a lot (README, index.html, ...), so each distinct name is ranked once. An open
    // addressing table of distinct indexes + 1, at most half full, finds the repeats.
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> ranks(rows.size());
    // A power of two lets a mask replace the modulo. Since free slots remain even when every name
    // differs, each probe comes to an end. 1,000 rows give 2,048 slots, and no rows give 16.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * rows.size()));
    std::vector<std::uint32_t> table(slots, 0);
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Only a view is kept, so the name's characters must stay in place until the ranks are
        // worked out.
        const std::string_view name = mStore->name(rows[i]);
        std::size_t slot = hash(name) & (slots - 1);
        // 0 marks a free slot, hence the + 1 on stored indexes. Different names can land on one
        // slot, so the names themselves are compared and the search moves on, wrapping at the end.
        while (table[slot] != 0 && distinct[table[slot] - 1] != name)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == 0) {
            distinct.push_back(name);
            table[slot] = static_cast<std::uint32_t>(distinct.size());
        }
        ranks[i] = table[slot] - 1;
    }
    table = {};
    const std::vector<std::uint32_t> distinctRanks = mRanker.ranks(distinct);
    for (std::uint32_t& rank : ranks) rank = distinctRanks[rank];
    return ranks;
}

// A row's rank is found in steps: row to folder, folder to its slot in `paths`, slot to rank.
// Folder numbers index `slotOf` directly, so they must be below folderCount().
std::vector<std::uint32_t> RowSorter::locationRanks(std::span<const RowId> rows) const {
    // Rows share their folders, so each folder's path is built and ranked once.
    constexpr std::uint32_t kUnseen = 0xffffffffu;
    std::vector<std::uint32_t> slotOf(mStore->folderCount(), kUnseen);
    std::vector<std::string> paths;
    for (const RowId row : rows) {
        std::uint32_t& slot = slotOf[mStore->folder(row)];
        if (slot != kUnseen) continue;
        slot = static_cast<std::uint32_t>(paths.size());
        paths.push_back(mStore->folderPath(mStore->folder(row)));
    }
    // The views are taken only once `paths` has stopped growing; a reallocation would move the
    // strings and could leave earlier views dangling.
    const std::vector<std::string_view> texts(paths.begin(), paths.end());
    const std::vector<std::uint32_t> pathRanks = mRanker.ranks(texts);
    std::vector<std::uint32_t> ranks(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        ranks[i] = pathRanks[slotOf[mStore->folder(rows[i])]];
    return ranks;
}

// Sizes 10, 30, 10 in descending order give 1, 0, 2: the 30 leads and the two tens stay in their
// order.
std::vector<std::uint32_t> RowSorter::sortedOrder(std::span<const RowId> rows,
                                                  ResultColumns::Field field,
                                                  Qt::SortOrder order) const {
    if (field == ResultColumns::Field::Growth) {
        // A growth takes 65 bits (sign and a 64-bit magnitude): keyed wider than the rest.
        std::vector<KeyedRow<ByteTotal>> keyed(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            keyed[i] = {growth(rows[i]).sortKey(), static_cast<std::uint32_t>(i)};
        return placesInOrder(keyed, order);
    }
    std::vector<KeyedRow<std::uint64_t>> keyed(rows.size());
    // `keyOf` receives the index in `rows`, not the RowId, because the rank vectors are laid out
    // by that index.
    const auto fill = [&](const auto& keyOf) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            keyed[i] = {keyOf(i), static_cast<std::uint32_t>(i)};
    };
    switch (field) {
        case ResultColumns::Field::Name: {
            const std::vector<std::uint32_t> ranks = nameRanks(rows);
            fill([&](std::size_t i) { return std::uint64_t{ranks[i]}; });
            break;
        }
        case ResultColumns::Field::Location: {
            const std::vector<std::uint32_t> ranks = locationRanks(rows);
            fill([&](std::size_t i) { return std::uint64_t{ranks[i]}; });
            break;
        }
        case ResultColumns::Field::Size:
            fill([&](std::size_t i) { return mStore->size(rows[i]); });
            break;
        case ResultColumns::Field::DiskSize:
            fill([&](std::size_t i) { return mStore->diskSize(rows[i]); });
            break;
        // Taken as plain unsigned, -1 would be the largest key; with the top bit flipped it falls
        // just below the key of 0.
        case ResultColumns::Field::Modified:
            // Signed times keep their order as unsigned keys with the sign bit turned over; an
            // unknown time is the oldest.
            fill([&](std::size_t i) {
                return std::uint64_t(mStore->modified(rows[i])) ^ (std::uint64_t{1} << 63);
            });
            break;
        case ResultColumns::Field::Ratio:
            // A ratio is never negative, so its tenths keep their order as unsigned keys.
            fill([&](std::size_t i) {
                return static_cast<std::uint64_t>(
                    RowText::ratioTenths(mStore->diskSize(rows[i]), mStore->size(rows[i])));
            });
            break;
        case ResultColumns::Field::Growth:
        case ResultColumns::Field::Group:
        case ResultColumns::Field::Kind:
            break;
    }
    return placesInOrder(keyed, order);
}

}  // namespace lumbrix
