/*
 * Checks that sorting rows by a column gives the right order and leaves equal rows in the order
 * they came in. Each test fills a store by hand, builds a sorter on it once the rows are in, and
 * reads the sorted rows through one helper. Three tests state the expected order outright; the
 * last sorts thousands of pseudo-random rows and holds each neighbouring pair against the sorter's
 * own pairwise comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "RowSorter.h"
#include "StoreFixture.h"

namespace lumbrix {
namespace {

using Field = ResultColumns::Field;

// The rows of `rows` in the order sortedOrder() gives them.
std::vector<RowId> sorted(const RowSorter& sorter, const std::vector<RowId>& rows, Field field,
                          Qt::SortOrder order = Qt::AscendingOrder) {
    std::vector<RowId> result;
    // The sorter returns places in `rows`, not row ids: for rows {d, c, b, a} the places 1, 3, 0,
    // 2 mean c, a, d, b.
    for (const std::uint32_t place : sorter.sortedOrder(rows, field, order))
        result.push_back(rows[place]);
    return result;
}

// The sizes sit around 2^31 and 2^32, where a narrower comparison goes wrong: cut to 32 bits,
// 4294967296 would tie with 0 and 4294967297 would fall below 9.
TEST(RowSorterTest, SizesCompareByTheirWhole64BitValue) {
    test::StoreFixture f;
    const RowId ten = f.add("ten", 10);
    const RowId nine = f.add("nine", 9);
    const RowId fiveGiB = f.add("five", 5368709120);
    const RowId aboveInt = f.add("int", 2147483648);
    const RowId intMax = f.add("max", 2147483647);
    const RowId above4GiB = f.add("4g1", 4294967297);
    const RowId empty = f.add("zero", 0);
    const RowId fourGiB = f.add("4g", 4294967296);
    const RowSorter sorter(f.store);
    const std::vector<RowId> ascending = {empty,    nine,    ten,       intMax,
                                          aboveInt, fourGiB, above4GiB, fiveGiB};
    EXPECT_EQ(sorted(sorter, f.rows, Field::Size), ascending);
    // The exact reverse is right only because no two sizes are equal; ties would keep their order
    // instead.
    EXPECT_EQ(sorted(sorter, f.rows, Field::Size, Qt::DescendingOrder),
              std::vector<RowId>(ascending.rbegin(), ascending.rend()));
    EXPECT_LT(sorter.compare(Field::Size, nine, ten), 0);
    EXPECT_GT(sorter.compare(Field::Size, fiveGiB, above4GiB), 0);
}

TEST(RowSorterTest, RatiosCompareByTheValueTheirTextShows) {
    test::StoreFixture f;
    const RowId hundredEmpty = f.add("empty", 0, 0);        // "100"
    const RowId ninetyNine9 = f.add("a", 1000, 999);        // 99.9
    const RowId over = f.add("b", 1000, 1001);              // 100.1
    const RowId hundred = f.add("c", 3000000, 3000000);     // 100.0
    const RowId nine = f.add("d", 100, 9);                  // 9.0
    const RowId quarter = f.add("e", 4000000, 1000000);     // 25.0
    const RowId almostHundred = f.add("f", 100000, 99996);  // 100.0 after rounding
    const RowSorter sorter(f.store);
    // 99996 of 100000 is 99.996, shown as 100.0, so it ties with the empty file and the true
    // 100.0. The three then stand in the order they were added.
    EXPECT_EQ(sorted(sorter, f.rows, Field::Ratio),
              (std::vector<RowId>{nine, quarter, ninetyNine9, hundredEmpty, hundred, almostHundred,
                                  over}));
    EXPECT_EQ(sorter.compare(Field::Ratio, hundredEmpty, hundred), 0);
    EXPECT_GT(sorter.compare(Field::Ratio, hundredEmpty, ninetyNine9), 0);
}

TEST(RowSorterTest, EqualRowsKeepTheirOrderInBothDirections) {
    test::StoreFixture f;
    const RowId a = f.add("/x", "same", 5, 5);
    const RowId b = f.add("/y", "other", 7, 5);
    const RowId c = f.add("/x", "same", 5, 5);
    const RowId d = f.add("/y", "same", 7, 5);
    const RowSorter sorter(f.store);
    const std::vector<RowId> rows = {d, c, b, a};
    // Sizes in the given order are 7, 5, 7, 5: c stays before a and d before b, although their ids
    // run the other way.
    EXPECT_EQ(sorted(sorter, rows, Field::Size), (std::vector<RowId>{c, a, d, b}));
    EXPECT_EQ(sorted(sorter, rows, Field::Size, Qt::DescendingOrder),
              (std::vector<RowId>{d, b, c, a}));
    // Descending moves "same" ahead of "other", but d, c, a stay as given; reversing an ascending
    // result would turn them round.
    EXPECT_EQ(sorted(sorter, rows, Field::Name, Qt::DescendingOrder),
              (std::vector<RowId>{d, c, a, b}));
    EXPECT_EQ(sorted(sorter, rows, Field::Location), (std::vector<RowId>{c, a, d, b}));
    // All four disk sizes are 5, so the whole input order must come back.
    EXPECT_EQ(sorted(sorter, rows, Field::DiskSize, Qt::DescendingOrder), rows);
}

// The bulk sort must give the order the pairwise rule defines, for every field and direction,
// with ties in their previous order. The rows mix repeated names, names that differ in case only,
// non-ASCII and invalid bytes, nested folders, repeated sizes, and times before and after 1970
// or not known.
TEST(RowSorterTest, BulkOrderFollowsThePairwiseRule) {
    // The escape in "a\xff.bin" ends at the dot; a hex digit straight after it would be read as
    // part of it.
    const char* const names[] = {"Readme",     "readme",    "README",  "index.html",
                                 "Index.html", "été.mp4",   "Ete.mp4", "写真.jpg",
                                 "ｻｲｽﾞ.txt",   "a\xff.bin", "_a",      "a b",
                                 "a-b",        "ab",        "10.iso",  "9.iso"};
    const char* const folders[] = {"/",     "/data",     "/data/a b",  "/data/a-b", "/data/ab",
                                   "/Data", "/data/été", "/data/写真", "/data/ab/Z"};
    test::StoreFixture f;
    std::mt19937 random(3);
    // INT64_MAX and -1 lie too far apart for their difference to fit 64 bits, so comparing by
    // subtraction would fail here.
    const FileTime times[] = {kUnknownTime, kUnknownTime + 1, -1, 0, 1,
                              1'700'000'000'000'000'000, INT64_MAX};
    for (int i = 0; i < 3000; ++i) {
        // Only 40 values come before the shift, so 3000 rows hold many equal sizes.
        const std::uint64_t size = (random() % 40) << (random() % 2 ? 0 : 31);
        f.add(folders[random() % std::size(folders)], names[random() % std::size(names)], size,
              size / (1 + random() % 4) + random() % 3, times[random() % std::size(times)]);
    }
    std::vector<RowId> rows = f.rows;
    std::shuffle(rows.begin(), rows.end(), random);
    std::vector<std::size_t> placeOf(rows.size());
    // Indexing by row id relies on the ids of a fresh store running from 0 without gaps.
    for (std::size_t i = 0; i < rows.size(); ++i) placeOf[rows[i]] = i;

    const RowSorter sorter(f.store);
    for (const Field field :
         {Field::Name, Field::Size, Field::DiskSize, Field::Ratio, Field::Location,
          Field::Modified}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << "field " << int(field) << " order " << order);
            const std::vector<RowId> result = sorted(sorter, rows, field, order);
            // Sorted by id, the result must equal the added rows: none lost, none twice. Without
            // this, a result repeating or dropping rows could still pass the pair checks.
            std::vector<RowId> each = result;
            std::sort(each.begin(), each.end());
            ASSERT_EQ(each, f.rows);
            for (std::size_t i = 1; i < result.size(); ++i) {
                int comparison = sorter.compare(field, result[i - 1], result[i]);
                // Negating leaves 0 as 0, so ties meet the same rule in both directions.
                if (order == Qt::DescendingOrder) comparison = -comparison;
                ASSERT_LE(comparison, 0) << "at " << i;
                if (comparison == 0) {
                    // Places are distinct, so a strict comparison is enough to prove that tied
                    // rows kept their shuffled order.
                    ASSERT_LT(placeOf[result[i - 1]], placeOf[result[i]]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumbrix
