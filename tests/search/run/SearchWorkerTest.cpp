#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "FakeVolumes.h"
#include "RecordingSink.h"
#include "SearchHarness.h"
#include "SearchWorker.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;

// A run that ends by itself hands over its own store, both lists in order and the folder tree
// built on its thread; a cancelled one hands over its store with the totals taken away, so that
// no page shows the totals of a walk cut short as whole ones.
TEST(SearchWorker, OnlyACompleteRunHandsOverTotals) {
    TestTree tree;
    tree.sparse("a/big", 3 * kMB);
    tree.file("a/small", 10);
    tree.sparse("b/bigger", 4 * kMB);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "complete");
        SearchWorker worker(std::make_shared<FakeVolumes>(), std::make_shared<RecordingSink>());
        if (cancelled) worker.cancel();
        ASSERT_TRUE(worker.start(SearchHarness::folderSettings(tree.path()), [] {}));
        ASSERT_TRUE(worker.waitEnded(std::chrono::seconds(20)));
        ASSERT_TRUE(worker.join());

        const RunOutcome outcome = worker.takeOutcome();
        EXPECT_EQ(outcome.store, worker.store());
        EXPECT_EQ(outcome.complete, !cancelled);
        EXPECT_EQ(outcome.hasTotals, !cancelled);
        EXPECT_EQ(outcome.store->hasFolderTotals(), !cancelled);
        ASSERT_TRUE(outcome.tree);
        if (cancelled) continue;
        const ResultStore& store = *outcome.store;
        ASSERT_EQ(outcome.order.sizeList.size(), 2u);
        EXPECT_EQ(store.name(outcome.order.sizeList[0]), "bigger");
        EXPECT_EQ(store.name(outcome.order.sizeList[1]), "big");
        ASSERT_EQ(outcome.tree->roots().size(), 1u);
        const FolderId root = outcome.tree->roots()[0];
        EXPECT_EQ(outcome.tree->subfolders(root).size(), 2u);
        EXPECT_GT(store.folderTotals(root).size, 7 * kMB + 10) << "the folders' own entries too";
    }
}

// Asked for it, the run's thread makes the value the pages show from what it hands over, kinds
// and the folders' newest files included where the run is complete; without the request it
// makes none (the scanner shows no pages).
TEST(SearchWorker, MakesTheShownValueOnlyWhenAsked) {
    TestTree tree;
    tree.sparse("a/big.iso", 3 * kMB);
    tree.sparse("b/bigger.iso", 4 * kMB);
    for (const bool asked : {true, false}) {
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(std::string(asked ? "asked" : "not asked") +
                         (cancelled ? ", cancelled" : ", complete"));
            SearchWorker worker(std::make_shared<FakeVolumes>(),
                                std::make_shared<RecordingSink>());
            if (asked) worker.makeShownResults();
            if (cancelled) worker.cancel();
            ASSERT_TRUE(worker.start(SearchHarness::folderSettings(tree.path()), [] {}));
            ASSERT_TRUE(worker.waitEnded(std::chrono::seconds(20)));
            ASSERT_TRUE(worker.join());

            const RunOutcome outcome = worker.takeOutcome();
            if (!asked) {
                EXPECT_FALSE(outcome.shown);
                continue;
            }
            ASSERT_TRUE(outcome.shown);
            const ShownResults& shown = *outcome.shown;
            EXPECT_EQ(shown.store(), outcome.store);
            EXPECT_EQ(shown.sizeList(), outcome.order.sizeList);
            EXPECT_EQ(shown.complete(), outcome.complete);
            EXPECT_EQ(shown.hasTotals(), outcome.hasTotals);
            EXPECT_EQ(shown.kinds().known(), !cancelled);
            if (cancelled) continue;
            const FolderId root = outcome.tree->roots()[0];
            EXPECT_NE(shown.newest(root), kUnknownTime);
        }
    }
}

}  // namespace
}  // namespace lumbrix::test
