#pragma once

#include <QPointF>
#include <QRectF>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "FolderTree.h"
#include "ResultStore.h"

namespace lumbrix {

// One rectangle of the map. Tiles stand in pre-order: a tile's descendants follow it, up to
// `end`, so that a subtree is a range and the picture is drawn parents first.
struct TreemapTile {
    enum class Kind : std::uint8_t {
        Top,     // the whole picture: every shown folder side by side
        Folder,  // a folder: its frame, with its contents inside
        File,    // a listed file (a row of the store)
        Rest,    // what a folder holds beside its listed files and subfolders, and what was too
                 // small to draw on its own
    };
    QRectF rect;
    std::uint64_t size = 0;
    std::uint32_t id = 0;   // the row of a File; the folder of a Folder or Rest; kNoFolder for Top
    std::uint32_t end = 0;  // one past the tile's last descendant
    std::uint16_t depth = 0;
    Kind kind = Kind::Top;
};

// The squarified treemap of a store's folders. A folder's weight is its total where the store has
// totals (its listed files and subfolders get their own rectangles, the rest of its bytes share
// one), and otherwise the sum of the listed files below it. A file listed under several names (hard
// links) weighs once, as in the totals: its first listed name gets the rectangle, the others none.
// Each folder's contents are laid out inside its rectangle less a frame, so nesting shows; what
// would take less than a pixel is merged into its folder's rest, which keeps the tile count bounded
// by the picture's pixels however many files the store holds.
//
// The weights are computed once (linear in folders and rows); each layout then costs the shown
// tiles plus one look at every entry of each folder it opens. Both the store and the tree must
// outlive the object. It only reads, so layouts may run on any thread.
class TreemapLayout {
public:
    // Room a folder's frame takes on each side, in pixels.
    static constexpr double kFrame = 2.0;
    // Entries whose rectangle would be smaller than this many square pixels go into the rest.
    static constexpr double kLeastArea = 1.0;

    // `gone`, when given, marks rows (by id) whose files were removed since the search: they are
    // not drawn, and their bytes leave their folders' totals too. `total`, when given, is each
    // folder's total as it is now (what was removed already taken off), in place of the store's.
    TreemapLayout(const ResultStore& store, const FolderTree& tree,
                  const std::vector<bool>* gone = nullptr,
                  std::function<std::uint64_t(FolderId)> total = {});

    // The tiles of `top` laid out in `bounds` (kNoFolder: every root of the tree, side by side;
    // a root that only leads to one folder, as the parents of the target in a results file do,
    // stands for the first folder below it that holds more).
    // The first tile is the Top one, covering `bounds`. Returns what was laid out so far when
    // `stop` becomes true.
    std::vector<TreemapTile> layout(FolderId top, const QRectF& bounds,
                                    const std::atomic<bool>* stop = nullptr) const;

    // Whether the row is drawn: it has bytes, is not gone and is not a later name of a file drawn
    // at another row.
    bool drawn(RowId row) const;
    // Whether `folder` draws the same as its only subfolder with bytes: it has no bytes of its own.
    bool passesThrough(FolderId folder) const;
    // The bytes a folder stands for on the map.
    std::uint64_t weight(FolderId folder) const { return mWeight[folder]; }
    // The bytes of the folder's own files that are not listed (0 without totals).
    std::uint64_t rest(FolderId folder) const { return mRest[folder]; }

    // The deepest tile under `point`, or -1 where there is none.
    static int hit(std::span<const TreemapTile> tiles, QPointF point);

    // A side of a tile, as the arrow keys name them.
    enum class Direction : std::uint8_t { Left, Right, Up, Down };
    // The tile nearest to tile `from` on its side `direction`, among the tiles that hold no others
    // (files, rests, and folders too small to show what they hold): of those lying wholly beyond
    // that edge (within half a pixel), the one whose distance from the edge plus twice the
    // distance of `from`'s centre line from its sides is least, so that a tile straight ahead wins
    // over a nearer one off to the side; on a tie the earlier tile. -1 when none lies that way.
    static int neighbour(std::span<const TreemapTile> tiles, std::size_t from, Direction direction);
    // The mean ratio of the longer side to the shorter over the tiles that hold no others and
    // cover at least `leastArea` square pixels.
    static double meanAspect(std::span<const TreemapTile> tiles, double leastArea = 0);

private:
    struct Item {
        std::uint64_t weight;
        std::uint32_t id;
        TreemapTile::Kind kind;
    };
    void markOtherNames();
    bool isGone(RowId row) const;
    // Whether the row is a name of a file that another row stands for.
    bool otherName(RowId row) const;
    void layoutFolder(FolderId folder, const QRectF& rect, std::uint16_t depth,
                      std::vector<TreemapTile>& tiles, const std::atomic<bool>* stop) const;
    // Lays `items` (all of weight > 0, summing to `total`) out in `rect` as tiles one level below
    // `depth`, opening the folders among them; the rest tile belongs to `owner`.
    void layoutItems(std::vector<Item>& items, std::uint64_t total, const QRectF& rect,
                     FolderId owner, std::uint16_t depth, std::vector<TreemapTile>& tiles,
                     const std::atomic<bool>* stop) const;
    void placeTile(const Item& item, const QRectF& rect, std::uint16_t depth,
                   std::vector<TreemapTile>& tiles, const std::atomic<bool>* stop) const;

    const ResultStore& mStore;
    const FolderTree& mTree;
    const std::vector<bool>* mGone;
    std::vector<std::uint64_t> mWeight;
    std::vector<std::uint64_t> mRest;
    // By row: a name of a file another row stands for; empty when no row is.
    std::vector<bool> mOtherName;
};

}  // namespace lumbrix
