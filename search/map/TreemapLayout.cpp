/*
 * Turns a folder tree with sizes into nested rectangles whose areas follow the bytes. The
 * constructor works out the weight of each folder once, from the leaves up; layout() then walks
 * down, with layoutFolder(), layoutItems() and placeTile() calling each other in turn. Tiles are
 * stored in preorder: a tile's descendants run from the next index up to its `end`, and a leaf's
 * `end` is its own index plus one. hit(), neighbour() and meanAspect() work on that order alone,
 * without the tree.
 */
#include "TreemapLayout.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace lumbrix {

namespace {

// Sizes reach 2^64 - 1 each; a sum that would wrap stays at the largest value instead.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// The worse aspect ratio of a row of areas from `largest` down to `smallest`, summing to `sum`,
// laid along a side of length `side`: the squarified layout adds to a row while this improves.
double worstAspect(double largest, double smallest, double sum, double side) {
    // Two areas of 4 along a side of 4 show the gain: the first alone gives 16 * 4 / 16 = 4, a
    // strip of 4 by 1; with the second the sum is 8 and both terms are 1, two squares of 2 by 2.
    const double sum2 = sum * sum;
    const double side2 = side * side;
    return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

}  // namespace

TreemapLayout::TreemapLayout(const ResultStore& store, const FolderTree& tree,
                             const std::vector<bool>* gone,
                             std::function<std::uint64_t(FolderId)> total)
    : mStore(store), mTree(tree), mGone(gone) {
    // Must come first: the loop below asks otherName() for each row, and a file with several names
    // would otherwise be listed at each of them.
    markOtherNames();
    const std::size_t folders = store.folderCount();
    mWeight.assign(folders, 0);
    mRest.assign(folders, 0);
    const bool totals = store.hasFolderTotals();
    // The bytes of gone rows below each folder, taken off its total.
    std::vector<std::uint64_t> goneBelow(totals && gone && !total ? folders : 0, 0);
    // Children before parents, without recursion: a chain of folders may be deeper than a
    // thread's stack.
    std::vector<std::pair<FolderId, bool>> stack;
    for (FolderId root : tree.roots()) stack.emplace_back(root, false);
    while (!stack.empty()) {
        // Copied, not referenced, because the pushes below may move the stack's storage. A folder
        // is met twice: first to push its children, then, once their weights are set, to sum them.
        auto [folder, childrenDone] = stack.back();
        if (!childrenDone) {
            stack.back().second = true;
            for (FolderId child : tree.subfolders(folder)) stack.emplace_back(child, false);
            continue;
        }
        stack.pop_back();
        std::uint64_t listed = 0;
        std::uint64_t removed = 0;
        for (RowId row : tree.rows(folder)) {
            if (otherName(row)) continue;
            if (isGone(row))
                removed = saturatingAdd(removed, store.size(row));
            else
                listed = saturatingAdd(listed, store.size(row));
        }
        for (FolderId child : tree.subfolders(folder)) {
            listed = saturatingAdd(listed, mWeight[child]);
            if (!goneBelow.empty()) removed = saturatingAdd(removed, goneBelow[child]);
        }
        // Filled only when the store's own totals are used; a total from the `total` callback is
        // taken as it is, with nothing subtracted for gone rows.
        if (!goneBelow.empty()) goneBelow[folder] = removed;
        // A total below what is listed (files with several links count once in a total, and
        // every one of their names is listed) gives way to the listed bytes.
        const std::uint64_t left = !totals ? 0
                                   : total ? total(folder)
                                           : store.folderTotals(folder).size;
        // With a store total of 100, 60 bytes listed and 10 removed, the weight is 90 and the rest
        // 30. The inner min keeps the subtraction from wrapping when more was removed than the
        // total holds.
        const std::uint64_t weight =
            std::max(listed, total ? left : left - std::min(left, removed));
        mWeight[folder] = weight;
        // Cannot wrap, since the weight is at least `listed`.
        mRest[folder] = weight - listed;
    }
}

std::vector<TreemapTile> TreemapLayout::layout(FolderId top, const QRectF& bounds,
                                               const std::atomic<bool>* stop) const {
    std::vector<TreemapTile> tiles;
    // The size and `end` are placeholders until the items are known and laid out. This tile stays
    // at index 0, where hit() starts.
    tiles.push_back({bounds, 0, kNoFolder, 1, 0, TreemapTile::Kind::Top});
    std::vector<Item> items;
    if (top == kNoFolder) {
        for (FolderId root : mTree.roots()) {
            if (mWeight[root] == 0) continue;
            FolderId shown = root;
            // Skips folders that would only frame a single child of the same weight.
            // passesThrough() has made sure that just one child has weight, so the inner loop sets
            // `shown` once.
            while (passesThrough(shown)) {
                for (FolderId child : mTree.subfolders(shown))
                    if (mWeight[child] > 0) shown = child;
            }
            items.push_back({mWeight[shown], shown, TreemapTile::Kind::Folder});
        }
    } else if (mWeight[top] > 0) {
        items.push_back({mWeight[top], top, TreemapTile::Kind::Folder});
    }
    std::uint64_t total = 0;
    for (const Item& item : items) total = saturatingAdd(total, item.weight);
    tiles[0].size = total;
    if (total > 0 && bounds.width() > 0 && bounds.height() > 0)
        layoutItems(items, total, bounds, kNoFolder, 0, tiles, stop);
    tiles[0].end = std::uint32_t(tiles.size());
    return tiles;
}

void TreemapLayout::layoutFolder(FolderId folder, const QRectF& rect, std::uint16_t depth,
                                 std::vector<TreemapTile>& tiles,
                                 const std::atomic<bool>* stop) const {
    // An index, not a reference: the nested calls append to `tiles` and may move it. `end` can be
    // set only after they return.
    const std::size_t index = tiles.size();
    tiles.push_back({rect, mWeight[folder], folder, 0, depth, TreemapTile::Kind::Folder});
    const QRectF inner = rect.adjusted(kFrame, kFrame, -kFrame, -kFrame);
    // A folder too small inside its frame, or reached after a stop, stays a leaf that still
    // carries its full weight.
    if (inner.width() >= 1 && inner.height() >= 1 && !(stop && stop->load())) {
        std::vector<Item> items;
        for (FolderId child : mTree.subfolders(folder))
            if (mWeight[child] > 0)
                items.push_back({mWeight[child], child, TreemapTile::Kind::Folder});
        for (RowId row : mTree.rows(folder))
            if (drawn(row)) items.push_back({mStore.size(row), row, TreemapTile::Kind::File});
        if (mRest[folder] > 0) items.push_back({mRest[folder], folder, TreemapTile::Kind::Rest});
        layoutItems(items, mWeight[folder], inner, folder, depth, tiles, stop);
    }
    tiles[index].end = std::uint32_t(tiles.size());
}

void TreemapLayout::layoutItems(std::vector<Item>& items, std::uint64_t total, const QRectF& rect,
                                FolderId owner, std::uint16_t depth,
                                std::vector<TreemapTile>& tiles,
                                const std::atomic<bool>* stop) const {
    // Area per byte: 200 by 100 for 1000 bytes gives 20, so an item of 50 bytes gets an area of
    // 1000.
    const double scale = rect.width() * rect.height() / double(total);
    // What is too small to see, and the folder's own rest, become one rest tile.
    std::uint64_t merged = 0;
    // A Rest item is always taken out, even a large one, so that it joins the small items in a
    // single tile under the owner's id.
    std::erase_if(items, [&](const Item& item) {
        if (item.kind != TreemapTile::Kind::Rest && double(item.weight) * scale >= kLeastArea)
            return false;
        merged = saturatingAdd(merged, item.weight);
        return true;
    });
    if (merged > 0) items.push_back({merged, owner, TreemapTile::Kind::Rest});
    // The rows below rely on falling weights: the first item of a row is its largest and the last
    // its smallest. Kind and id settle ties, so equal input gives an equal picture.
    std::ranges::sort(items, [](const Item& a, const Item& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.id < b.id;
    });

    QRectF room = rect;
    std::size_t first = 0;
    while (first < items.size()) {
        // Returning early leaves a partial but well-formed list, as each caller still sets the
        // `end` of its own tile.
        if (stop && stop->load()) return;
        const bool wide = room.width() >= room.height();
        // A row is laid along the shorter side of the room that is left, and its thickness eats
        // into the longer one.
        const double side = wide ? room.height() : room.width();
        const double largest = double(items[first].weight) * scale;
        double sum = largest;
        double worst = worstAspect(largest, largest, sum, side);
        std::size_t last = first + 1;
        for (; last < items.size(); ++last) {
            const double area = double(items[last].weight) * scale;
            // The weights fall, so `area` is the smallest of the row so far and `largest` stays
            // the first. The row closes before the item that would make its worst ratio grow, and
            // that item opens the next row.
            const double next = worstAspect(largest, area, sum + area, side);
            if (next > worst) break;
            sum += area;
            worst = next;
        }
        // The last row takes all that is left, so that rounding leaves no gap at the far edge.
        const double length = wide ? room.width() : room.height();
        // The min keeps a rounded thickness from reaching past the room.
        const double thickness = last == items.size() ? length : std::min(length, sum / side);
        double along = wide ? room.top() : room.left();
        const double alongEnd = wide ? room.bottom() : room.right();
        for (std::size_t i = first; i < last; ++i) {
            // The last tile of a row ends exactly at the room's edge, so rounding errors from the
            // tiles before it do not add up to a gap.
            const double extent =
                i + 1 == last ? alongEnd - along : double(items[i].weight) * scale / thickness;
            const QRectF tile = wide ? QRectF(room.left(), along, thickness, extent)
                                     : QRectF(along, room.top(), extent, thickness);
            along += extent;
            placeTile(items[i], tile, depth, tiles, stop);
        }
        if (wide)
            room.setLeft(room.left() + thickness);
        else
            room.setTop(room.top() + thickness);
        first = last;
    }
}

void TreemapLayout::placeTile(const Item& item, const QRectF& rect, std::uint16_t depth,
                              std::vector<TreemapTile>& tiles,
                              const std::atomic<bool>* stop) const {
    // `depth` is that of the owner, so its items lie one deeper; the folders placed straight under
    // the top tile get 1.
    const auto below = std::uint16_t(depth + 1);
    if (item.kind == TreemapTile::Kind::Folder) {
        layoutFolder(item.id, rect, below, tiles, stop);
        return;
    }
    const auto index = std::uint32_t(tiles.size());
    tiles.push_back({rect, item.weight, item.id, index + 1, below, item.kind});
}

// True when the one child with weight holds all of the folder's: 500 over a child of 500 passes,
// 500 over 480 does not, as 20 bytes lie elsewhere. A folder without a weighty child gives false,
// which ends the descent in layout().
bool TreemapLayout::passesThrough(FolderId folder) const {
    std::size_t weighty = 0;
    for (FolderId child : mTree.subfolders(folder)) {
        if (mWeight[child] == 0) continue;
        if (++weighty > 1 || mWeight[child] != mWeight[folder]) return false;
    }
    return weighty == 1;
}

// Of a file's listed names, the first that is not gone stands for it, as the walk counted it at
// the first name it met; when every name is gone, the first gone one carries the bytes that left.
void TreemapLayout::markOtherNames() {
    const std::size_t rows = mStore.rowCount();
    std::unordered_set<FileKey, FileKey::Hash> kept;
    // Gone names wait for a second pass, because a name that is still there may come in a later
    // row. If row 1 is gone and rows 2 and 3 remain for the same file, row 2 stands for it, and
    // rows 3 and 1 are marked.
    std::vector<RowId> goneNames;
    for (RowId row = 0; row < rows; ++row) {
        const FileIdentity identity = mStore.identity(row);
        if (!identity.known() || identity.links < 2) continue;
        if (isGone(row)) {
            goneNames.push_back(row);
            continue;
        }
        if (kept.insert({identity.device, identity.inode}).second) continue;
        // Allocated at the first mark, so a store without such files pays nothing; otherName()
        // reads the empty vector as no marks.
        if (mOtherName.empty()) mOtherName.assign(rows, false);
        mOtherName[row] = true;
    }
    std::unordered_set<FileKey, FileKey::Hash> counted;
    for (RowId row : goneNames) {
        const FileIdentity identity = mStore.identity(row);
        const FileKey key{identity.device, identity.inode};
        // The order of the two tests matters: a file that still has a name must not enter
        // `counted`, and its gone names take no bytes off, since the file is still there.
        if (!kept.contains(key) && counted.insert(key).second) continue;
        if (mOtherName.empty()) mOtherName.assign(rows, false);
        mOtherName[row] = true;
    }
}

bool TreemapLayout::isGone(RowId row) const {
    // Rows past the end of the vector count as not gone.
    return mGone && row < mGone->size() && (*mGone)[row];
}

bool TreemapLayout::otherName(RowId row) const {
    return row < mOtherName.size() && mOtherName[row];
}

bool TreemapLayout::drawn(RowId row) const {
    // Must agree with what the constructor summed as listed, or the items of a folder would not
    // fill its weight. Empty files are left out, as they have no area.
    return mStore.size(row) > 0 && !isGone(row) && !otherName(row);
}

// Goes down to the deepest tile that holds the point, and gives -1 outside the top tile. A sibling
// that misses is skipped with its whole subtree: if tile 1 has `end` 4, the next one tried is 4. A
// point on a folder's frame hits no child and gives the folder itself.
int TreemapLayout::hit(std::span<const TreemapTile> tiles, QPointF point) {
    if (tiles.empty() || !tiles[0].rect.contains(point)) return -1;
    std::uint32_t at = 0;
    for (;;) {
        std::uint32_t child = at + 1;
        while (child < tiles[at].end && !tiles[child].rect.contains(point))
            child = tiles[child].end;
        if (child >= tiles[at].end) return int(at);
        at = child;
    }
}

int TreemapLayout::neighbour(std::span<const TreemapTile> tiles, std::size_t from,
                             Direction direction) {
    if (from >= tiles.size()) return -1;
    constexpr double kTouching = 0.5;
    const QRectF& at = tiles[from].rect;
    const QPointF centre = at.center();
    // How far `line` lies outside [low, high].
    const auto outside = [](double line, double low, double high) {
        return line < low ? low - line : line > high ? line - high : 0.0;
    };
    int best = -1;
    double bestScore = 0;
    for (std::size_t t = 1; t < tiles.size(); ++t) {
        const TreemapTile& tile = tiles[t];
        // Only leaves can be chosen; a tile with others inside it has an `end` further on.
        if (t == from || tile.end != t + 1) continue;
        const QRectF& r = tile.rect;
        const double gap = direction == Direction::Left    ? at.left() - r.right()
                           : direction == Direction::Right ? r.left() - at.right()
                           : direction == Direction::Up    ? at.top() - r.bottom()
                                                           : r.top() - at.bottom();
        const double across = direction == Direction::Left || direction == Direction::Right
                                  ? outside(centre.y(), r.top(), r.bottom())
                                  : outside(centre.x(), r.left(), r.right());
        // A gap below zero means an overlap in the direction of the move. Up to half a unit is let
        // through, since the edges of touching tiles can differ by rounding.
        if (gap < -kTouching) continue;
        // Distance sideways counts double: a touching tile 10 off the centre line scores 20 and
        // loses to one 15 away but in line, which scores 15. On equal scores the earlier tile
        // stays.
        const double score = std::max(gap, 0.0) + 2 * across;
        if (best < 0 || score < bestScore) {
            best = int(t);
            bestScore = score;
        }
    }
    return best;
}

double TreemapLayout::meanAspect(std::span<const TreemapTile> tiles, double leastArea) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const QRectF& rect = tiles[t].rect;
        // Averages over leaves only, without the top tile; the test for an empty rectangle also
        // keeps the division below from meeting a zero side.
        if (tiles[t].end != t + 1 || tiles[t].kind == TreemapTile::Kind::Top || rect.isEmpty() ||
            rect.width() * rect.height() < leastArea)
            continue;
        // Taking the larger of the two ratios makes shape count whichever way it lies: 40 by 10
        // and 10 by 40 both give 4, and a square gives 1.
        sum += std::max(rect.width() / rect.height(), rect.height() / rect.width());
        ++count;
    }
    return count == 0 ? 0.0 : sum / double(count);
}

}  // namespace lumbrix
