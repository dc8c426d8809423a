/*
 * Builds small result stores by hand, lays them out as treemaps and compares the tiles with sizes
 * and rectangles worked out beforehand. The usual path is store, then FolderTree, then
 * TreemapLayout, whose layout() returns one flat list of tiles in which a parent stands before its
 * descendants. A tile's end is the index just past its last descendant, and the checks find
 * children through it. The table test and several later ones pass their tiles through
 * expectSoundLayout, so the general rules are tested beside the expected values. Arrow moves are
 * tested on hand-made tiles, and the kinds drawn from file names need no store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FileKind.h"
#include "TreemapLayout.h"

namespace lumbrix {
namespace {

using Kind = TreemapTile::Kind;

// The rectangle a tile's children share: the whole picture for the top, the inside of a frame for
// a folder.
QRectF inside(const TreemapTile& tile) {
    // The top tile has no frame, so its child may cover it fully. A folder loses the frame on all
    // four sides: one of 104 x 104 pixels keeps 100 x 100 for its children, starting 2 pixels in.
    return tile.kind == Kind::Top
               ? tile.rect
               : tile.rect.adjusted(TreemapLayout::kFrame, TreemapLayout::kFrame,
                                    -TreemapLayout::kFrame, -TreemapLayout::kFrame);
}

double area(const QRectF& rect) { return rect.width() * rect.height(); }

// What every layout must hold: each tile inside its parent, siblings apart, each child's area its
// share of what its parent's inside holds (within a pixel), and the children's sizes adding up to
// the parent's.
void expectSoundLayout(const std::vector<TreemapTile>& tiles) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run.
    ASSERT_FALSE(tiles.empty());
    // The top tile stands first and encloses the rest, so its end must be the length of the list.
    EXPECT_EQ(tiles[0].end, tiles.size());
    // Slack for rounding in floating point. It serves as a length where bounds are compared and as
    // an area where overlaps are.
    constexpr double kEdge = 1e-6;
    for (std::uint32_t p = 0; p < tiles.size(); ++p) {
        const TreemapTile& parent = tiles[p];
        // An end right after the tile itself means no children: a file, a rest, or a folder too
        // small to show what it holds. The sum below would be 0 for it and fail. This also passes
        // over a lone top tile of size 0, which could not be divided by.
        if (parent.end == p + 1) continue;
        const QRectF room = inside(parent);
        std::vector<std::uint32_t> children;
        // Going on at a child's end jumps over its whole subtree, so only direct children are
        // collected. In the hand-made tiles further down, the top gives 1, 2, 3, 4, 5 and then
        // stops at 8, without visiting 6 and 7 inside the folder 5.
        for (std::uint32_t c = p + 1; c < parent.end; c = tiles[c].end) children.push_back(c);
        std::uint64_t sum = 0;
        for (std::uint32_t c : children) sum += tiles[c].size;
        // Sizes are integers and must match exactly. Bytes that get no tile of their own have to
        // turn up in a rest tile, or the sum falls short.
        EXPECT_EQ(sum, parent.size) << "tile " << p;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const TreemapTile& child = tiles[children[i]];
            EXPECT_EQ(child.depth, parent.depth + 1);
            // The room is widened by the slack, because a child flush with its parent's edge may
            // land a rounding error outside it.
            EXPECT_TRUE(room.adjusted(-kEdge, -kEdge, kEdge, kEdge).contains(child.rect))
                << "tile " << children[i] << " leaves tile " << p;
            // Both sizes become doubles before the division, which would otherwise cut the
            // fraction to 0. A file with 300 of 400 bytes in a room of 100 x 100 is due 7,500
            // square pixels.
            const double share = area(room) * double(child.size) / double(parent.size);
            EXPECT_NEAR(area(child.rect), share, 1.0) << "tile " << children[i];
            // Starting at i + 1 compares a pair once and no tile with itself. Siblings that merely
            // touch have an empty intersection of area 0.
            for (std::size_t j = i + 1; j < children.size(); ++j)
                EXPECT_LE(area(child.rect.intersected(tiles[children[j]].rect)), kEdge)
                    << "tiles " << children[i] << " and " << children[j] << " overlap";
        }
    }
}

std::size_t count(const std::vector<TreemapTile>& tiles, Kind kind) {
    // The cast makes the signed count comparable with the unsigned literals in the checks.
    return std::size_t(std::ranges::count(tiles, kind, &TreemapTile::kind));
}

// One row of the table test: fill builds the store and picks the folder to start from, check then
// looks at what is particular to that store.
struct Case {
    // Shown with a failure through SCOPED_TRACE, so it should tell what the case is about.
    std::string name;
    // Fills the store; returns the folder to lay out (kNoFolder for all roots).
    std::function<FolderId(ResultStore&)> fill;
    // Gets the store as well, since a tile carries only an id: a row for a file, a folder for a
    // folder tile.
    std::function<void(const std::vector<TreemapTile>&, const ResultStore&)> check;
};

TEST(TreemapLayoutTest, LayoutsKeepAreasBoundsAndSeparation) {
    // Some checks below depend on these numbers: the deep chain on the height of 400, and the
    // cases whose first folder must fill the picture on both sides.
    const QRectF bounds(0, 0, 640, 400);
    const std::vector<Case> cases = {
        {"listed rows only: a folder weighs its rows below it, no rest",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             const FolderId a = store.addFolder(root, "a");
             store.addRow(root, "x.iso", 6'000'000, 0);
             store.addRow(a, "y.mkv", 3'000'000, 0);
             store.addRow(a, "z.zip", 1'000'000, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             // Without totals a folder weighs what its rows add up to: 3,000,000 + 1,000,000 for
             // "a", and 6,000,000 more for the root.
             EXPECT_EQ(tiles[0].size, 10'000'000u);
             EXPECT_EQ(count(tiles, Kind::Folder), 2u);
             EXPECT_EQ(count(tiles, Kind::File), 3u);
             EXPECT_EQ(count(tiles, Kind::Rest), 0u);
         }},
        {"folder totals: the unlisted bytes of a folder share one rest tile",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             const FolderId a = store.addFolder(root, "a");
             const FolderId empty = store.addFolder(root, "empty");
             store.addRow(a, "big.bin", 5'000'000, 0);
             // A total covers the whole subtree, so the root's 20,000,000 include the 8,000,000 of
             // "a".
             store.setFolderTotals(root, {20'000'000, 0, 100, 2, false});
             store.setFolderTotals(a, {8'000'000, 0, 50, 0, false});
             store.setFolderTotals(empty, {});
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             EXPECT_EQ(tiles[0].size, 20'000'000u);
             std::vector<std::uint64_t> rests;
             for (const TreemapTile& tile : tiles)
                 if (tile.kind == Kind::Rest) rests.push_back(tile.size);
             std::ranges::sort(rests);
             // For "a", 8,000,000 less the listed 5,000,000 leaves 3,000,000. For the root,
             // 20,000,000 less the 8,000,000 of "a" leaves 12,000,000. They are sorted first so
             // that the order of the tiles does not matter.
             EXPECT_EQ(rests, (std::vector<std::uint64_t>{3'000'000, 12'000'000}));
             EXPECT_EQ(count(tiles, Kind::Folder), 2u) << "the empty folder has no tile";
         }},
        {"a total below its listed files gives way to them",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             store.addRow(root, "a", 700, 0);
             store.addRow(root, "b", 700, 0);
             store.setFolderTotals(root, {700, 0, 1, 0, false});
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             // The two rows add up to 1,400 against a total of 700. The larger figure wins, and no
             // rest is worked out from the negative difference, which would wrap in unsigned
             // numbers.
             EXPECT_EQ(tiles[0].size, 1400u);
             EXPECT_EQ(count(tiles, Kind::Rest), 0u);
         }},
        {"a file with two names in one folder weighs once, at its first name",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             // Two rows with this same identity are one file to the layout, whatever their names.
             const FileIdentity linked{1, 42, 2};
             store.addRow(root, "video.mkv", 20'000'000, 0, linked);
             store.addRow(root, "video-link.mkv", 20'000'000, 0, linked);
             store.addRow(root, "other.iso", 10'000'000, 0, {1, 43, 1});
             store.setFolderTotals(root, {30'000'000, 0, 2, 0, false});
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore& store) {
             // 20,000,000 counted once plus 10,000,000 meets the total exactly, so nothing is left
             // for a rest. Counting both names would give 50,000,000.
             EXPECT_EQ(tiles[0].size, 30'000'000u);
             EXPECT_EQ(count(tiles, Kind::Rest), 0u);
             std::vector<std::string> drawn;
             for (const TreemapTile& tile : tiles)
                 if (tile.kind == Kind::File) drawn.emplace_back(store.name(tile.id));
             EXPECT_EQ(drawn, (std::vector<std::string>{"video.mkv", "other.iso"}));
         }},
        {"without totals, names in two folders weigh once, in the folder listed first",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             const FolderId a = store.addFolder(root, "a");
             const FolderId b = store.addFolder(root, "b");
             const FileIdentity linked{1, 42, 3};
             store.addRow(a, "disk.img", 8'000, 0, linked);
             // The second name adds nothing to "b", which is left with the 2,000 bytes of its
             // other file.
             store.addRow(b, "disk.img", 8'000, 0, linked);
             store.addRow(b, "notes.txt", 2'000, 0, {1, 7, 1});
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore& store) {
             EXPECT_EQ(tiles[0].size, 10'000u);
             std::map<std::string, std::uint64_t> folders;
             for (const TreemapTile& tile : tiles)
                 if (tile.kind == Kind::Folder)
                     folders[std::string(store.folderName(tile.id))] = tile.size;
             EXPECT_EQ(folders, (std::map<std::string, std::uint64_t>{
                                    {"/data", 10'000}, {"a", 8'000}, {"b", 2'000}}));
         }},
        {"zero sizes: empty files and folders take no room",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             const FolderId none = store.addFolder(root, "none");
             store.addRow(none, "empty", 0, 0);
             store.addRow(root, "empty2", 0, 0);
             store.addRow(root, "one", 1, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             EXPECT_EQ(count(tiles, Kind::File), 1u);
             // Only "/data" is drawn: "none" holds a single empty file and so weighs 0 itself.
             EXPECT_EQ(count(tiles, Kind::Folder), 1u);
         }},
        {"nothing but zeros: only the top tile",
         [](ResultStore& store) {
             store.addRow(store.addFolder(kNoFolder, "/data"), "empty", 0, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             // The top tile is there even when nothing has a size, so callers can read the first
             // tile without asking whether there is one.
             ASSERT_EQ(tiles.size(), 1u);
             EXPECT_EQ(tiles[0].size, 0u);
         }},
        {"one huge file beside many tiny ones: the tiny ones become one rest",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             store.addRow(root, "huge.img", std::uint64_t(1) << 50, 0);
             // Beside 2^50 bytes, all 10,000 of these together are due about two millionths of a
             // square pixel, far too little to draw one by one.
             for (int i = 0; i < 10'000; ++i) store.addRow(root, "t" + std::to_string(i), 1, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             EXPECT_EQ(count(tiles, Kind::File), 1u);
             ASSERT_EQ(count(tiles, Kind::Rest), 1u);
             // The iterator can be dereferenced because the ASSERT above has made sure that a rest
             // exists.
             const auto rest = std::ranges::find(tiles, Kind::Rest, &TreemapTile::kind);
             EXPECT_EQ(rest->size, 10'000u);
         }},
        {"sizes summing to 2^64 - 1 add up without wrapping",
         [](ResultStore& store) {
             const FolderId root = store.addFolder(kNoFolder, "/data");
             store.addRow(root, "a", std::uint64_t(1) << 62, 0);
             store.addRow(root, "b", std::uint64_t(1) << 62, 0);
             // 2^62 + 2^62 + 2^63 - 1 is 2^64 - 1, the largest value 64 bits hold. The sum check
             // in expectSoundLayout is what would catch a wrapped total.
             store.addRow(root, "c", (std::uint64_t(1) << 63) - 1, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             EXPECT_EQ(count(tiles, Kind::File), 3u);
         }},
        {"a deep chain of single folders stops where the frames leave no room",
         [](ResultStore& store) {
             FolderId folder = store.addFolder(kNoFolder, "/deep");
             // This file keeps "/deep" from being a root that only leads to one folder, which
             // would be skipped.
             store.addRow(folder, "tiny", 1, 0);
             // Each new folder becomes the parent of the next, so the chain ends 20,000 levels
             // below "/deep".
             for (int i = 0; i < 20'000; ++i) folder = store.addFolder(folder, "d");
             store.addRow(folder, "bottom", 1'000, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             // 400 pixels of height give room for about 400 / (2 * 2) nested frames; the tiny
             // file at the top becomes a rest.
             EXPECT_LE(tiles.size(), 102u);
             // The upper limit of 102 is the top tile, 100 framed folders and the rest for "tiny".
             // This lower one catches a layout that gives up while there is still room.
             EXPECT_GE(tiles.size(), 90u);
             // The empty braces keep the default comparison, applied to the depth. The folders
             // below "/deep" weigh 1,000 and "/deep" itself 1,001, so the deepest tile must belong
             // to the chain and not to the rest of 1 byte.
             EXPECT_EQ(std::ranges::max_element(tiles, {}, &TreemapTile::depth)->size, 1'000u);
         }},
        {"a root that only leads to one folder starts at that folder",
         [](ResultStore& store) {
             const FolderId tmp = store.addFolder(store.addFolder(kNoFolder, "/"), "tmp");
             const FolderId data = store.addFolder(tmp, "data");
             // An empty sibling weighs nothing, so "tmp" still counts as leading only to "data".
             store.addFolder(tmp, "empty");
             store.addRow(data, "a", 10, 0);
             store.addRow(store.addFolder(data, "sub"), "b", 20, 0);
             return kNoFolder;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore& store) {
             ASSERT_GE(tiles.size(), 2u);
             EXPECT_EQ(store.folderName(tiles[1].id), "data");
             // The skipped folders leave no frames either: with two of them drawn, "data" would
             // start 4 pixels in.
             EXPECT_EQ(tiles[1].rect, QRectF(0, 0, 640, 400));
         }},
        {"two volumes side by side, and a zoom into one folder",
         [](ResultStore& store) {
             const FolderId home = store.addFolder(kNoFolder, "/home");
             store.addRow(home, "a", 300, 0);
             const FolderId data = store.addFolder(kNoFolder, "/data");
             const FolderId sub = store.addFolder(data, "sub");
             store.addRow(sub, "b", 100, 0);
             store.addRow(sub, "c", 50, 0);
             // Starting from "sub" leaves out "/home" and its 300 bytes; the top then weighs 100 +
             // 50.
             return sub;
         },
         [](const std::vector<TreemapTile>& tiles, const ResultStore&) {
             EXPECT_EQ(tiles[0].size, 150u);
             ASSERT_GE(tiles.size(), 2u);
             EXPECT_EQ(tiles[1].kind, Kind::Folder);
             EXPECT_EQ(tiles[1].rect, QRectF(0, 0, 640, 400));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new store for each case, so that no rows or identities carry over from the one before.
        ResultStore store;
        const FolderId top = test.fill(store);
        // The store is filled first, and the tree and the layout are then made from it; the other
        // tests keep this order too.
        const FolderTree tree(store);
        const TreemapLayout layout(store, tree);
        const std::vector<TreemapTile> tiles = layout.layout(top, bounds);
        expectSoundLayout(tiles);
        test.check(tiles, store);
    }
}

// Many files of mixed sizes: the squarified layout keeps rectangles near square.
TEST(TreemapLayoutTest, RectanglesStayNearSquare) {
    ResultStore store;
    const FolderId root = store.addFolder(kNoFolder, "/data");
    std::uint64_t size = 1'000'000;
    for (int i = 0; i < 500; ++i) {
        store.addRow(root, "f" + std::to_string(i), size, 0);
        // Sizes fall from 1,000,000 to 876,000, 767,500 and so on, and settle at 8,000, where 7/8
        // of the size plus 1,000 gives the size again. The smallest files still get over 400
        // square pixels each, so the mix holds both large and small tiles.
        size = size * 7 / 8 + 1'000;
    }
    const FolderTree tree(store);
    const std::vector<TreemapTile> tiles =
        TreemapLayout(store, tree).layout(kNoFolder, QRectF(0, 0, 1000, 700));
    expectSoundLayout(tiles);
    // This is a mean, so single tiles may be longer than that as long as the others make up for
    // it.
    EXPECT_LT(TreemapLayout::meanAspect(tiles), 2.0);
}

// Files removed since the search leave the map, and their bytes leave their folders' totals.
TEST(TreemapLayoutTest, GoneRowsLeaveTheMapAndTheTotals) {
    ResultStore store;
    const FolderId root = store.addFolder(kNoFolder, "/data");
    const FolderId sub = store.addFolder(root, "sub");
    const RowId kept = store.addRow(sub, "kept", 400, 0);
    const RowId gone = store.addRow(sub, "gone", 500, 0);
    // The root's 1,000 bytes are the 900 of "sub" and 100 that no row accounts for.
    store.setFolderTotals(root, {1'000, 0, 3, 1, false});
    store.setFolderTotals(sub, {900, 0, 2, 0, false});
    const FolderTree tree(store);
    // Indexed by row id, with one flag for every row of the store.
    std::vector<bool> removed(store.rowCount(), false);
    removed[gone] = true;
    const TreemapLayout layout(store, tree, &removed);
    EXPECT_EQ(layout.weight(sub), 400u);
    // The 500 bytes of the removed row leave the folder above as well: 1,000 - 500. The 100
    // unlisted bytes stay, as the next check shows.
    EXPECT_EQ(layout.weight(root), 500u);
    EXPECT_EQ(layout.rest(root), 100u);
    const std::vector<TreemapTile> tiles = layout.layout(kNoFolder, QRectF(0, 0, 300, 200));
    expectSoundLayout(tiles);
    std::vector<std::uint32_t> files;
    for (const TreemapTile& tile : tiles)
        if (tile.kind == Kind::File) files.push_back(tile.id);
    EXPECT_EQ(files, std::vector<std::uint32_t>{kept});
}

// A removed name of a file with another listed name frees nothing: the other name takes its place
// and the totals keep the bytes; the file's bytes leave them with its last listed name.
TEST(TreemapLayoutTest, AGoneNameOfALinkedFileHandsItsPlaceToTheNextName) {
    ResultStore store;
    const FolderId root = store.addFolder(kNoFolder, "/data");
    const FileIdentity linked{1, 42, 2};
    const RowId first = store.addRow(root, "a", 600, 0, linked);
    const RowId second = store.addRow(root, "b", 600, 0, linked);
    // The linked file counts once in this total: 600 bytes, and 400 of files not listed.
    store.setFolderTotals(root, {1'000, 0, 2, 0, false});
    const FolderTree tree(store);
    std::vector<bool> removed(store.rowCount(), false);
    removed[first] = true;
    const TreemapLayout oneGone(store, tree, &removed);
    EXPECT_FALSE(oneGone.drawn(first));
    EXPECT_TRUE(oneGone.drawn(second));
    EXPECT_EQ(oneGone.weight(root), 1'000u);
    // The first layout was handed a pointer to these flags, so its checks are finished before they
    // change, and a second layout is made for the new state.
    removed[second] = true;
    const TreemapLayout bothGone(store, tree, &removed);
    EXPECT_FALSE(bothGone.drawn(second));
    // 1,000 - 600: the file is taken off once, although two rows of it are gone.
    EXPECT_EQ(bothGone.weight(root), 400u);
}

TEST(TreemapLayoutTest, ALayoutAskedToStopEndsEarly) {
    ResultStore store;
    const FolderId root = store.addFolder(kNoFolder, "/data");
    for (int i = 0; i < 100; ++i) store.addRow(store.addFolder(root, "d"), "f", 10, 0);
    const FolderTree tree(store);
    // Set before the layout starts, so the outcome does not depend on timing or on a second
    // thread.
    const std::atomic<bool> stop = true;
    const std::vector<TreemapTile> tiles =
        TreemapLayout(store, tree).layout(kNoFolder, QRectF(0, 0, 500, 500), &stop);
    // Room for the top and one more tile, where a full layout would hold far more. A layout cut
    // short need not hold its parents' sums, so it is not given to expectSoundLayout.
    EXPECT_LE(tiles.size(), 2u);
}

// A folder with a file of 3/4 of its bytes and a rest of 1/4, in 104 x 104 pixels: the frame is
// the folder's, inside it the file on the left and the rest on the right.
TEST(TreemapLayoutTest, HitTestingFindsTheDeepestTileUnderAPoint) {
    ResultStore store;
    const FolderId root = store.addFolder(kNoFolder, "/data");
    const RowId file = store.addRow(root, "movie.mkv", 300, 0);
    store.setFolderTotals(root, {400, 0, 2, 0, false});
    const FolderTree tree(store);
    const std::vector<TreemapTile> tiles =
        TreemapLayout(store, tree).layout(kNoFolder, QRectF(0, 0, 104, 104));
    // The points below name tiles by index, which relies on this order: top, folder, file, rest.
    ASSERT_EQ(tiles.size(), 4u);

    // For a point outside the picture only the index counts; its kind and id are fillers that are
    // not compared.
    struct Point {
        QPointF at;
        int tile;  // -1: none
        Kind kind;
        std::uint32_t id;
    };
    const Point points[] = {
        {{1, 1}, 1, Kind::Folder, root},     // the frame
        {{103, 50}, 1, Kind::Folder, root},  // the frame's far side
        {{10, 10}, 2, Kind::File, file},     // inside the file
        {{77, 50}, 2, Kind::File, file},     // the file's right edge: 2 + 100 * 3/4
        {{90, 90}, 3, Kind::Rest, root},     // the rest
        {{104.5, 50}, -1, Kind::Top, 0},     // beside the picture
        {{-1, -1}, -1, Kind::Top, 0},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.at.x() << "," << point.at.y());
        const int hit = TreemapLayout::hit(tiles, point.at);
        EXPECT_EQ(hit, point.tile);
        // Without this, -1 would be cast to a huge index and read past the tiles.
        if (hit < 0) continue;
        // The kind is checked beside the id because a row and a folder may bear the same number.
        EXPECT_EQ(tiles[std::size_t(hit)].kind, point.kind);
        EXPECT_EQ(tiles[std::size_t(hit)].id, point.id);
    }
}

// Hand-made tiles, in widget pixels:
//
//   +------+------+ +------+       A 0,0 50x64     B 50,0 50x20    C 50,20 50x44
//   |  A   |  B   | |  G   |       D 0,64 100x36   G a folder 110,0 40x100 holding H, whose
//   |      +------+ | +--+ |       inside starts 2 px in, and I below it
//   |      |  C   | | |H | |
//   +------+------+ | +--+ |
//   |      D      | |  I   |
//   +-------------+ +------+
TEST(TreemapLayoutTest, ArrowsGoToTheNearestTileOnThatSide) {
    using Direction = TreemapLayout::Direction;
    // Ids repeat the index. The ends do the nesting: 5 ends at 8 and so holds 6 and 7, while a
    // tile without children ends at the next index.
    const std::vector<TreemapTile> tiles = {
        {QRectF(0, 0, 150, 100), 0, kNoFolder, 8, 0, Kind::Top},
        {QRectF(0, 0, 50, 64), 0, 1, 2, 1, Kind::File},       // 1 A
        {QRectF(50, 0, 50, 20), 0, 2, 3, 1, Kind::File},      // 2 B
        {QRectF(50, 20, 50, 44), 0, 3, 4, 1, Kind::File},     // 3 C
        {QRectF(0, 64, 100, 36), 0, 4, 5, 1, Kind::Rest},     // 4 D
        {QRectF(110, 0, 40, 100), 0, 5, 8, 1, Kind::Folder},  // 5 G
        {QRectF(112, 2, 36, 60), 0, 6, 7, 2, Kind::File},     // 6 H
        {QRectF(112, 62, 36, 36), 0, 7, 8, 2, Kind::Rest},    // 7 I
    };
    // One key press: the index it starts from, the direction, and the index expected, or -1 for no
    // move.
    struct Move {
        std::size_t from;
        Direction direction;
        int to;
    };
    // The centre of the starting tile decides most of these. That of C lies at y = 42, within H (2
    // to 62); that of D at y = 82, within I (62 to 98). D's centre at x = 50 falls on the border
    // of A and C, hence the tie. The index 99 is past the list and must give -1.
    const Move moves[] = {
        {1, Direction::Right, 3},  // C lies straight ahead of A's centre, B beside it
        {3, Direction::Left, 1},   {2, Direction::Left, 1},
        {2, Direction::Down, 3},   {3, Direction::Down, 4},
        {4, Direction::Up, 1},     // A and C touch D alike: the earlier tile
        {3, Direction::Up, 2},
        {3, Direction::Right, 6},  // across the gap and the frame, past the folder G itself
        {2, Direction::Right, 6},  {4, Direction::Right, 7},
        {6, Direction::Left, 3},   {7, Direction::Left, 4},
        {6, Direction::Down, 7},   {7, Direction::Up, 6},
        {1, Direction::Left, -1},  {2, Direction::Up, -1},  // nothing beyond the picture's edge
        {4, Direction::Down, -1},  {6, Direction::Right, -1},
        {5, Direction::Left, 3},   // from a folder's own edge too
        {99, Direction::Left, -1},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message()
                     << "from " << move.from << " towards " << int(move.direction));
        EXPECT_EQ(TreemapLayout::neighbour(tiles, move.from, move.direction), move.to);
    }
}

TEST(FileKindTest, ExtensionsNameTheKind) {
    // Upper case makes no difference, a name that starts with its only dot or ends in one has no
    // extension, and an unknown extension gives Other just as a missing one does. Bytes that are
    // not valid UTF-8 before the dot do not disturb the result.
    const std::pair<std::string_view, FileKind> names[] = {
        {"film.MKV", FileKind::Video},
        {"photo.jpeg", FileKind::Image},
        {"backup.tar.gz", FileKind::Archive},
        {"debian.iso", FileKind::DiskImage},
        {"vm.qcow2", FileKind::DiskImage},
        {"paper.pdf", FileKind::Document},
        {"main.cpp", FileKind::Code},
        {".zip", FileKind::Other},
        {"core", FileKind::Other},
        {"name.", FileKind::Other},
        {"x.unknown", FileKind::Other},
        {"\xff\xfe.mp4", FileKind::Video},
    };
    for (const auto& [name, kind] : names) EXPECT_EQ(fileKindOf(name), kind) << name;
}

}  // namespace
}  // namespace lumbrix
