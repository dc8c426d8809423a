/*
 * Matches current rows to earlier ones by full path through a hash table, classes each as new,
 * shrunk, grown or the same, and turns the outcome into report text. compare() enters the earlier
 * rows in the table under their path hashes, then probes it for each current row and marks the
 * earlier row it takes; what stays unmarked becomes the gone list. Both stores are hashed by
 * PathHashes in the same way, so equal paths give equal hashes whatever folder ids the two stores
 * use. reportLines() and sortGrowth() work from what the last compare() left behind.
 */
#include "ResultComparison.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// FNV-1a, fed piece by piece, so a file's path hash continues its folder's without building the
// path.
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;
// Feeding "ab" in one call or "a" and then "b" gives the same hash, which is what lets a child
// continue its parent's. The cast keeps a byte above 0x7F from being sign-extended into the upper
// bits where char is signed.
std::uint64_t feed(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
    return hash;
}

// The path hashes of every folder of a store, and of its files, as ResultStore joins paths.
class PathHashes {
public:
    // Hashes each folder once from its parent's finished hash. Under a root "/" the child "usr"
    // needs no separator and hashes as "/usr"; its own child "lib" gets one and hashes as
    // "/usr/lib".
    explicit PathHashes(const ResultStore& store) : mStore(store) {
        const std::size_t folders = store.folderCount();
        mHash.resize(folders);
        mEndsInSlash.resize(folders);
        // A folder's parent is always added before it.
        for (std::size_t f = 0; f < folders; ++f) {
            const FolderId folder = FolderId(f);
            const std::string_view name = store.folderName(folder);
            const FolderId parent = store.parentFolder(folder);
            std::uint64_t hash = kFnvStart;
            bool slash = false;
            if (parent != kNoFolder) {
                hash = mHash[parent];
                slash = mEndsInSlash[parent];
                if (!slash) hash = feed(hash, "/");
                slash = true;
            }
            mHash[f] = feed(hash, name);
            // An empty name adds nothing, so the path ends as it did before: in the slash just fed
            // for a child, in none for a folder without a parent.
            mEndsInSlash[f] = name.empty() ? slash : name.back() == '/';
        }
    }
    std::uint64_t file(RowId row) const {
        const FolderId folder = mStore.folder(row);
        const std::uint64_t hash = mEndsInSlash[folder] ? mHash[folder] : feed(mHash[folder], "/");
        return feed(hash, mStore.name(row));
    }

private:
    const ResultStore& mStore;
    std::vector<std::uint64_t> mHash;
    std::vector<bool> mEndsInSlash;
};

}  // namespace

void ResultComparison::compare(const ResultStore& current, std::span<const RowId> rows,
                               const ResultStore& earlier, std::span<const RowId> earlierRows) {
    clear();
    mActive = true;
    // These are indexed by row id, not by position in `rows`, so they span the whole store; a row
    // left out of `rows` keeps zeros and reads as unchanged.
    mGrowth.assign(current.rowCount(), 0);
    mShrank.assign(current.rowCount(), false);
    mNewRow.assign(current.rowCount(), false);

    // An open-addressing table of the earlier files by path hash, at most half full. A slot
    // keeps the hash's upper half only, 8 bytes a slot: a match is confirmed on the path anyway.
    struct Slot {
        std::uint32_t tag;
        std::uint32_t entry;  // index in earlierRows + 1; 0 for an empty slot
    };
    const auto tagOf = [](std::uint64_t hash) { return std::uint32_t(hash >> 32); };
    const PathHashes earlierHashes(earlier);
    // A power of two lets `& (slots - 1)` stand for the remainder: 10 rows ask for 20 slots and
    // get 32. Probing stops only at an empty slot, so the table must never fill up.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * earlierRows.size()));
    std::vector<Slot> table(slots, Slot{0, 0});
    for (std::size_t i = 0; i < earlierRows.size(); ++i) {
        const std::uint64_t hash = earlierHashes.file(earlierRows[i]);
        // The low bits choose the slot while the tag keeps the high ones, so the tag can still
        // tell apart hashes that meet in one slot.
        std::size_t slot = hash & (slots - 1);
        while (table[slot].entry != 0) slot = (slot + 1) & (slots - 1);
        table[slot] = {tagOf(hash), std::uint32_t(i + 1)};
    }

    std::vector<bool> matched(earlierRows.size(), false);
    // The current folder each earlier folder was last found equal to: rows of one folder follow
    // each other, so its path is compared once, not once per row.
    std::vector<FolderId> sameFolder(earlier.folderCount(), kNoFolder);
    const PathHashes currentHashes(current);
    for (const RowId row : rows) {
        const std::uint64_t hash = currentHashes.file(row);
        const std::string_view name = current.name(row);
        const FolderId folder = current.folder(row);
        // New until an earlier row is found; a probe that reaches an empty slot leaves it so.
        Growth growth{true, false, 0};
        for (std::size_t slot = hash & (slots - 1); table[slot].entry != 0;
             slot = (slot + 1) & (slots - 1)) {
            const std::size_t entry = table[slot].entry - 1;
            const RowId before = earlierRows[entry];
            // The cheap tests come first. A matched entry is passed over, so no earlier row is
            // used for two current ones.
            if (table[slot].tag != tagOf(hash) || matched[entry] || earlier.name(before) != name)
                continue;
            const FolderId earlierFolder = earlier.folder(before);
            if (sameFolder[earlierFolder] != folder) {
                // With the names already equal, equal folder paths make the full paths equal; a
                // mere hash collision fails here and the probe goes on.
                if (earlier.folderPath(earlierFolder) != current.folderPath(folder)) continue;
                sameFolder[earlierFolder] = folder;
            }
            matched[entry] = true;
            growth = Growth::between(current.size(row), earlier.size(before));
            break;
        }
        mGrowth[row] = growth.bytes;
        mShrank[row] = growth.shrank;
        mNewRow[row] = growth.isNew;
        // isNew must be asked first: a new row carries 0 bytes and would otherwise be counted as
        // the same.
        if (growth.isNew)
            ++mNew;
        else if (growth.shrank)
            ++mShrunk;
        else if (growth.bytes > 0)
            ++mGrown;
        else
            ++mSame;
    }
    for (std::size_t i = 0; i < earlierRows.size(); ++i) {
        if (matched[i]) continue;
        mGone.push_back({earlier.filePath(earlierRows[i]), earlier.size(earlierRows[i])});
        mGoneBytes += earlier.size(earlierRows[i]);
    }
    // Stable, so gone files of equal size keep the order of `earlierRows`.
    std::stable_sort(mGone.begin(), mGone.end(),
                     [](const Gone& a, const Gone& b) { return a.size > b.size; });
}

void ResultComparison::clear() {
    mActive = false;
    // growth() knows an uncompared row by the vector's size, so emptying it makes every row read
    // as not compared.
    mGrowth = {};
    mShrank = {};
    mNewRow = {};
    mNew = mGrown = mShrunk = mSame = 0;
    mGone = {};
    mGoneBytes = 0;
}

// A new row is stored with 0 bytes, which would sort it among the unchanged; measured against 0, a
// new file of 500 bytes sorts as grown by 500.
Growth ResultComparison::sortGrowth(const ResultStore& store, RowId row) const {
    const Growth value = growth(row);
    if (!value.isNew) return value;
    return Growth::between(store.size(row), 0);
}

QString ResultComparison::thisRunName() { return QStringLiteral("今回の検索結果"); }

QStringList ResultComparison::reportLines(const QString& currentName, const QString& earlierName,
                                          std::size_t listedGone) const {
    QStringList lines;
    // Both names go in with one arg() call, so a "%2" inside the first name is not taken for a
    // placeholder.
    lines << QStringLiteral("------ 比較(%1 と %2) -----").arg(currentName, earlierName);
    lines << QStringLiteral("  新規:%1ﾌｧｲﾙ, 増加:%2ﾌｧｲﾙ, 減少:%3ﾌｧｲﾙ, 変化なし:%4ﾌｧｲﾙ")
                 .arg(mNew)
                 .arg(mGrown)
                 .arg(mShrunk)
                 .arg(mSame);
    lines << QStringLiteral("  消えたﾌｧｲﾙ:%1ﾌｧｲﾙ, 合計 %2 ﾊﾞｲﾄ")
                 .arg(mGone.size())
                 .arg(RowText::total(mGoneBytes));
    // The list is sorted by size, so the largest are named: with 5 gone and `listedGone` 2, two
    // lines follow and then one that counts the other 3.
    const std::size_t listed = std::min(listedGone, mGone.size());
    for (std::size_t i = 0; i < listed; ++i)
        lines << QStringLiteral("    %1\t%2")
                     .arg(mGone[i].size)
                     .arg(SearchReport::pathText(mGone[i].path));
    if (listed < mGone.size())
        lines << QStringLiteral("    ほか %1ﾌｧｲﾙ").arg(mGone.size() - listed);
    return lines;
}

QString ResultComparison::earlierName(const QString& fileName, const QDateTime& ended) {
    return QStringLiteral("%1 (%2)").arg(
        fileName, ended.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

}  // namespace lumbrix
