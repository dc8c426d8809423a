/*
 * Checks how a ShownResults value follows removals of rows and folders: totals, newest files, the
 * size list, link counts, copies and cleanup candidates. Fixture fills a small store by hand, and
 * its value() wraps that store, its order and its folder tree into a complete result with two
 * groups of copies. The tests call afterRemoval(), which returns a new value and leaves the old
 * one as it was, so one starting value can serve many cases and removals can be chained. Expected
 * figures are worked out from the fixture's sizes and times, so changing a row there changes the
 * tables below.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ShownResults.h"

namespace lumbrix {
namespace {

// A walk's store of /t, with totals as the walk counts them:
//   a/big (100)  a/link (50, first name of inode 7)  a/sub/copy (100)
//   b/link (50, second name of inode 7)  b/copy (100)  b/linkcopy (50)  and an unlisted 10 bytes
// big, sub/copy and b/copy hold the same bytes; inode 7 and b/linkcopy too.
struct Fixture {
    std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();
    FolderId t, a, sub, b;
    RowId big, link, copy, link2, copy2, linkCopy;

    // A folder is added before its rows and subfolders, which need its id. The row arguments are
    // folder, name, size, size on disk, identity and time; within the identity, the second number
    // is the inode and the third its number of names. Sharing inode 7 is what makes link and link2
    // one file.
    Fixture() {
        ResultStore& s = *store;
        t = s.addFolder(kNoFolder, "/t");
        a = s.addFolder(t, "a");
        big = s.addRow(a, "big", 100, 104, {1, 1, 1}, 500);
        link = s.addRow(a, "link", 50, 52, {1, 7, 2}, 300);
        sub = s.addFolder(a, "sub");
        copy = s.addRow(sub, "copy", 100, 104, {1, 2, 1}, 900);
        b = s.addFolder(t, "b");
        link2 = s.addRow(b, "link", 50, 52, {1, 7, 2}, 300);
        copy2 = s.addRow(b, "copy", 100, 104, {1, 3, 1}, 100);
        linkCopy = s.addRow(b, "linkcopy", 50, 52, {1, 4, 1}, 50);
        // The newest of each folder's files that are no rows; sub has none.
        s.setUnlistedNewest(t, 150);
        s.setUnlistedNewest(a, 200);
        s.setUnlistedNewest(b, 400);
        // Inode 7 counts at link, its first name, and not again at link2. So a holds 100 + 50 +
        // 100 = 250 bytes in 3 files, and b holds 100 + 50 + 10 = 160 in 3, the 10 being the
        // unlisted file, which takes 12 on disk. The top is their sum, 410 bytes in 6 files, with
        // a, sub and b as its 3 folders. These figures must agree with the rows above, since
        // removals are subtracted from them.
        s.setFolderTotals(sub, {100, 104, 1, 0, false});
        s.setFolderTotals(a, {250, 260, 3, 1, false});
        s.setFolderTotals(b, {160, 168, 3, 0, false});
        s.setFolderTotals(t, {410, 428, 6, 3, false});
    }

    // Builds a new value from the store as it is at the call, so a test that changes the store
    // does so first. The two flags at the end mark the result as complete and as having totals.
    ShownResults value() const {
        DuplicateGroups copies;
        copies.computed = true;
        copies.groups.push_back({100, 1, 1, {{big, 0, 0, 0}, {copy, 1, 1, 0}, {copy2, 2, 2, 0}}});
        // The two names of inode 7 carry the same numbers, 0 and 0, because they are one file; the
        // separate file linkCopy has its own. The group therefore wastes 50 bytes, not 100, and
        // comes after the first one, which wastes 200.
        copies.groups.push_back(
            {50, 2, 2, {{link, 0, 0, 0}, {link2, 0, 0, 0}, {linkCopy, 2, 2, 0}}});
        return ShownResults(store, ResultOrder::endOfRun(*store),
                            std::make_shared<const FolderTree>(*store), true, true)
            .withCopies(copies);
    }
};

using Totals = std::array<std::uint64_t, 4>;  // size, size on disk, files, folders

// Turns the totals into an array that compares and prints as a whole. The incomplete flag is left
// out, so these tests do not check it.
Totals totals(const ShownResults& shown, FolderId folder) {
    const FolderTotals t = shown.totals(folder);
    return {t.size, t.diskSize, t.files, t.folders};
}

struct Case {
    const char* what;
    // Pointers to members let a table name rows and folders without a fixture at hand; f.*row then
    // reads the id from the one in use.
    std::vector<RowId Fixture::*> rows;
    std::vector<FolderId Fixture::*> folders;
    Totals t, a, sub, b;
};

// Every total above what was removed loses its bytes and files; a file of two names counts at its
// first name left and leaves the totals with its last.
TEST(ShownResultsTest, RemovalTakesWhatLeftFromEveryTotalAbove) {
    // Removing link moves inode 7 to link2: a drops by 50 to 200, b rises from 160 to 210, and the
    // top stays at 410. Removing the whole of a does the same on a larger scale: the top loses 250
    // and gets 50 back at b, giving 210 bytes in 6 - 3 + 1 = 4 files. Removing link2 alone changes
    // no total, as it was not the counted name. A row named along with the folder holding it must
    // not be subtracted twice, so that case equals removing sub alone. A removed folder has zero
    // totals.
    const Case cases[] = {
        {"a file",
         {&Fixture::big},
         {},
         {310, 324, 5, 3},
         {150, 156, 2, 1},
         {100, 104, 1, 0},
         {160, 168, 3, 0}},
        {"the counted name of two",
         {&Fixture::link},
         {},
         {410, 428, 6, 3},
         {200, 208, 2, 1},
         {100, 104, 1, 0},
         {210, 220, 4, 0}},
        {"the other name of two",
         {&Fixture::link2},
         {},
         {410, 428, 6, 3},
         {250, 260, 3, 1},
         {100, 104, 1, 0},
         {160, 168, 3, 0}},
        {"both names",
         {&Fixture::link, &Fixture::link2},
         {},
         {360, 376, 5, 3},
         {200, 208, 2, 1},
         {100, 104, 1, 0},
         {160, 168, 3, 0}},
        {"a folder",
         {},
         {&Fixture::sub},
         {310, 324, 5, 2},
         {150, 156, 2, 0},
         {0, 0, 0, 0},
         {160, 168, 3, 0}},
        {"a folder holding the counted name",
         {},
         {&Fixture::a},
         {210, 220, 4, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {210, 220, 4, 0}},
        {"a folder holding the other name",
         {},
         {&Fixture::b},
         {250, 260, 3, 2},
         {250, 260, 3, 1},
         {100, 104, 1, 0},
         {0, 0, 0, 0}},
        {"a folder and a row inside it",
         {&Fixture::copy},
         {&Fixture::sub},
         {310, 324, 5, 2},
         {150, 156, 2, 0},
         {0, 0, 0, 0},
         {160, 168, 3, 0}},
        {"nothing", {}, {}, {410, 428, 6, 3}, {250, 260, 3, 1}, {100, 104, 1, 0}, {160, 168, 3, 0}},
    };
    const Fixture f;
    const ShownResults before = f.value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownResults::Removed removed;
        for (const auto row : c.rows) removed.rows.push_back(f.*row);
        for (const auto folder : c.folders) removed.folders.push_back(f.*folder);
        const ShownResults after = before.afterRemoval(removed);
        EXPECT_EQ(totals(after, f.t), c.t);
        EXPECT_EQ(totals(after, f.a), c.a);
        EXPECT_EQ(totals(after, f.sub), c.sub);
        EXPECT_EQ(totals(after, f.b), c.b);
        // The value removed from stays as it was.
        EXPECT_EQ(totals(before, f.t), (Totals{410, 428, 6, 3}));
        // Checked in each round, because a removal that changed shared data would spoil the cases
        // after it.
        EXPECT_EQ(before.sizeList().size(), 6u);
    }
}

// One removal after another: the second takes what the first left, and a file counted again at
// its other name leaves with that name's folder.
TEST(ShownResultsTest, RemovalsAddUp) {
    const Fixture f;
    const ShownResults first = f.value().afterRemoval({{f.link}, {}});
    // After the first removal inode 7 counts in b, which then holds 210 bytes in 4 files. Taking b
    // away must subtract that figure and not the walk's 160: 410 - 210 = 200 bytes and 6 - 4 = 2
    // files.
    const ShownResults second = first.afterRemoval({{}, {f.b}});
    EXPECT_EQ(totals(second, f.t), (Totals{200, 208, 2, 2}));
    EXPECT_EQ(totals(second, f.a), (Totals{200, 208, 2, 1}));
    EXPECT_TRUE(second.folderRemoved(f.b));
    // Removing what is gone already changes nothing.
    const ShownResults third = second.afterRemoval({{f.link, f.link2}, {f.b}});
    EXPECT_EQ(totals(third, f.t), (Totals{200, 208, 2, 2}));
}

// A folder's newest file is the newest of its files that are no rows, its rows and its subfolders
// left, whatever was removed, and whether it went at once or one thing after another.
TEST(ShownResultsTest, NewestFileBelowAFolderFollowsRemovals) {
    using Newest = std::array<FileTime, 4>;  // t, a, sub, b
    const FileTime none = kUnknownTime;
    // With copy (900) and big (500) gone, the newest left in a is link at 300, so the top takes
    // 400 from the unlisted file in b. Removing all rows of b leaves b at 400 for the same reason:
    // unlisted files are no rows and go only with their folder. With a and b both gone, the top
    // falls back to its own unlisted 150. A folder that was removed and one left without files, as
    // sub is without copy, both give the unknown time.
    const struct {
        const char* what;
        std::vector<RowId Fixture::*> rows;
        std::vector<FolderId Fixture::*> folders;
        Newest newest;
    } cases[] = {
        {"nothing", {}, {}, {900, 900, 900, 400}},
        {"the newest file", {&Fixture::copy}, {}, {500, 500, none, 400}},
        {"the newest two", {&Fixture::copy, &Fixture::big}, {}, {400, 300, none, 400}},
        {"the folder of the newest", {}, {&Fixture::sub}, {500, 500, none, 400}},
        {"a folder above the newest", {}, {&Fixture::a}, {400, none, none, 400}},
        {"every row of a folder",
         {&Fixture::link2, &Fixture::copy2, &Fixture::linkCopy},
         {},
         {900, 900, 900, 400}},
        {"everything", {}, {&Fixture::a, &Fixture::b}, {150, none, none, none}},
    };
    const Fixture f;
    const ShownResults before = f.value();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownResults::Removed removed;
        for (const auto row : c.rows) removed.rows.push_back(f.*row);
        for (const auto folder : c.folders) removed.folders.push_back(f.*folder);
        // Takes the same things away one by one, rows first and then folders; the result must
        // match the single removal, so each step has to build on the newest times left by the step
        // before.
        ShownResults stepwise = before;
        for (const RowId row : removed.rows) stepwise = stepwise.afterRemoval({{row}, {}});
        for (const FolderId folder : removed.folders)
            stepwise = stepwise.afterRemoval({{}, {folder}});
        for (const ShownResults& after : {before.afterRemoval(removed), stepwise})
            EXPECT_EQ((Newest{after.newest(f.t), after.newest(f.a), after.newest(f.sub),
                              after.newest(f.b)}),
                      c.newest);
    }
    EXPECT_EQ(before.newest(f.t), 900);
    // A default value has no store behind it, and asking it about a folder must still give the
    // unknown time.
    EXPECT_EQ(ShownResults().newest(0), kUnknownTime);
}

TEST(ShownResultsTest, RowsLeaveTheListsAndNamesLeaveTheLinkCount) {
    const Fixture f;
    const ShownResults shown = f.value();
    EXPECT_EQ(shown.links(f.link2), 2u);
    const ShownResults after = shown.afterRemoval({{f.link}, {f.sub}});
    // The largest come first, and the order of those left does not change. The row copy was not
    // named in the removal; it leaves the list because its folder sub did.
    EXPECT_EQ(after.sizeList(), (std::vector<RowId>{f.big, f.copy2, f.link2, f.linkCopy}));
    EXPECT_TRUE(after.rowRemoved(f.link));
    EXPECT_TRUE(after.rowRemoved(f.copy));
    EXPECT_FALSE(after.rowRemoved(f.big));
    EXPECT_TRUE(after.folderRemoved(f.sub));
    EXPECT_FALSE(after.folderRemoved(f.a));
    // The store still records two names for inode 7; the value takes off the one removed, so the
    // remaining name shows as a single link.
    EXPECT_EQ(after.links(f.link2), 1u);
    EXPECT_EQ(after.links(f.big), 1u);
}

// A group keeps its members left while it holds two files or more; the names of one file are
// no copies of each other. Waste and order follow.
TEST(ShownResultsTest, CopiesFollowTheRemovedRows) {
    struct CopiesCase {
        const char* what;
        std::vector<RowId Fixture::*> rows;
        std::vector<std::vector<RowId Fixture::*>> groups;
        std::vector<std::uint64_t> waste;
    };
    // Waste is the size times the files left less one: three copies of 100 bytes waste 200, two
    // waste 100. Without linkCopy the second group would hold only link and link2, two names of
    // one file, so it goes. Without link it still holds two files, link2 and linkCopy, and its
    // waste stays at 50. When only one copy of the first group is left, that group goes and the
    // 50-byte one moves up to first place.
    const CopiesCase cases[] = {
        {"nothing",
         {},
         {{&Fixture::big, &Fixture::copy, &Fixture::copy2},
          {&Fixture::link, &Fixture::link2, &Fixture::linkCopy}},
         {200, 50}},
        {"one copy of three",
         {&Fixture::copy},
         {{&Fixture::big, &Fixture::copy2}, {&Fixture::link, &Fixture::link2, &Fixture::linkCopy}},
         {100, 50}},
        {"two copies of three",
         {&Fixture::big, &Fixture::copy},
         {{&Fixture::link, &Fixture::link2, &Fixture::linkCopy}},
         {50}},
        {"the copy beside two names",
         {&Fixture::linkCopy},
         {{&Fixture::big, &Fixture::copy, &Fixture::copy2}},
         {200}},
        {"the first name",
         {&Fixture::link},
         {{&Fixture::big, &Fixture::copy, &Fixture::copy2}, {&Fixture::link2, &Fixture::linkCopy}},
         {200, 50}},
    };
    const Fixture f;
    for (const CopiesCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShownResults::Removed removed;
        for (const auto row : c.rows) removed.rows.push_back(f.*row);
        const ShownResults after = f.value().afterRemoval(removed);
        const DuplicateGroups& copies = after.copies();
        EXPECT_TRUE(copies.computed);
        // Stops the test here on a mismatch, as the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(copies.groups.size(), c.groups.size());
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            std::vector<RowId> expected, actual;
            for (const auto row : c.groups[g]) expected.push_back(f.*row);
            for (const auto& member : copies.groups[g].members) actual.push_back(member.row);
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(copies.groups[g].waste(), c.waste[g]);
            EXPECT_EQ(copies.groups[g].kind(0), DuplicateGroups::Group::Kind::Copy);
        }
    }
}

TEST(ShownResultsTest, ResultsWithoutTotalsKeepNone) {
    const Fixture f;
    const ShownResults shown(f.store, ResultOrder::endOfRun(*f.store),
                             std::make_shared<const FolderTree>(*f.store), false, false);
    const ShownResults after = shown.afterRemoval({{f.big}, {}});
    EXPECT_FALSE(after.hasTotals());
    EXPECT_FALSE(after.complete());
    // Without totals there is nothing to adjust: the store's figures come back unchanged although
    // big is gone, while the size list does shrink to 5. A caller has to ask hasTotals() before
    // relying on them.
    EXPECT_EQ(totals(after, f.t), (Totals{410, 428, 6, 3}));
    EXPECT_EQ(after.sizeList().size(), 5u);
}

// The reclaimable folders shown are those still there, with their totals as they are now.
TEST(ShownResultsTest, CleanupCandidatesFollowTheRemovals) {
    Fixture f;
    // The rules go into the store before value() is called, so that the value is made from a store
    // that already holds them.
    f.store->setCleanupRule(f.sub, CleanupRule::CargoTarget);
    f.store->setCleanupRule(f.b, CleanupRule::CacheTag);
    const ShownResults shown = f.value();
    const std::vector<CleanupCandidate> both = {{f.sub, CleanupRule::CargoTarget},
                                                {f.b, CleanupRule::CacheTag}};
    EXPECT_EQ(shown.cleanupCandidates(), both);
    const ShownResults lighter = shown.afterRemoval({{f.copy2}, {}});
    EXPECT_EQ(lighter.cleanupCandidates(), both);
    // Only copy2 left b, so b is still a candidate, now with 160 - 100 = 60 bytes in 2 files:
    // linkcopy and the unlisted one.
    EXPECT_EQ(totals(lighter, f.b), (Totals{60, 64, 2, 0}));
    // The folder sub was not named here, but it lies in a and goes with it, which leaves only b.
    EXPECT_EQ(shown.afterRemoval({{}, {f.a}}).cleanupCandidates(),
              (std::vector<CleanupCandidate>{{f.b, CleanupRule::CacheTag}}));
    // The rules are still in the store, yet a result that is neither complete nor has totals
    // offers no folder for cleanup.
    EXPECT_TRUE(ShownResults(f.store, ResultOrder::endOfRun(*f.store),
                             std::make_shared<const FolderTree>(*f.store), false, false)
                    .cleanupCandidates()
                    .empty());
}

}  // namespace
}  // namespace lumbrix
