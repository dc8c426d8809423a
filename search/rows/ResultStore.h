#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ByteArena.h"
#include "ChunkedArray.h"
#include "CleanupRules.h"

namespace lumbrix {

using RowId = std::uint32_t;
using FolderId = std::uint32_t;
inline constexpr FolderId kNoFolder = 0xffffffffu;

// Which file a row names: rows with the same device and inode are names of one file. `links` is
// the file's number of names on disk, listed or not (at most 65535 is told apart); 0 means the
// identity is not known (rows read from a file of the first format).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t links = 0;

    bool known() const { return links != 0; }
    bool sameFile(const FileIdentity& other) const {
        return known() && other.known() && device == other.device && inode == other.inode;
    }
};

// A file as a key of a hash table, for counting each file once among its names.
struct FileKey {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FileKey&) const = default;

    struct Hash {
        std::size_t operator()(const FileKey& key) const {
            return std::hash<std::uint64_t>()(key.inode * 0x9e3779b97f4a7c15ull ^ key.device);
        }
    };
};

// What lies below a folder the walk entered, all files counted whatever the limit: their bytes
// (size and size on disk) with the entries of the folder itself and of the folders below it, as
// `du -b` and `du -B1` count them, and how many files and folders. A file with several links counts
// once, for the first name met. `incomplete` says some folder below could not be read, so the
// totals are a lower bound. Results files of the second format written before folders counted
// their own entries hold totals without them. A folder the walk met but did not enter (a mount
// point, or one it could not read) has totals too, `skipped` saying why, so that every folder its
// parent counts has a place of its own, with zero totals (an unreadable one's, incomplete; its own
// entry counts in its parent's, as `du` counts it).
struct FolderTotals {
    enum class Skipped : std::uint8_t { No, OtherMount, Unreadable };
    std::uint64_t size = 0;
    std::uint64_t diskSize = 0;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    bool incomplete = false;
    Skipped skipped = Skipped::No;
};

// A reclaimable folder and the rule it matched.
struct CleanupCandidate {
    FolderId folder = kNoFolder;
    CleanupRule rule = CleanupRule::None;
    bool operator==(const CleanupCandidate&) const = default;
};

// The rows a search found, in the order the walk listed them. Every listed file is one row of the
// size list; the compressed-size list shows a subset of the same rows, so it is kept as a list of
// row ids. A row holds its name bytes, a folder id shared with the other rows of its folder, and
// both 64-bit sizes and its file's identity: 40 bytes plus the name (32 before the identity; the
// device is an index into a small table of the devices met, the link count a 16-bit number).
// Folders are stored as parent id plus name, so a deep tree costs each folder its own name once,
// and a location is rebuilt on demand; with its totals a folder takes 40 bytes plus its name.
//
// One thread appends: the run's, into a store of the run's own (see SearchWorker). Other threads
// may read every row, second-list entry and folder below the counts they read (a row's name and
// folder included), while it appends. clear() needs every reader gone and no writer.
class ResultStore {
public:
    // The most files a folder's totals can hold: the bits above them are flags.
    static constexpr std::uint64_t kMaxFiles = (std::uint64_t{1} << 60) - 1;

    // Adds a folder below `parent`; a starting folder has parent kNoFolder and its whole path as
    // name.
    FolderId addFolder(FolderId parent, std::string_view name);
    // Adds a row of the size list.
    RowId addRow(FolderId folder, std::string_view name, std::uint64_t size, std::uint64_t diskSize,
                 const FileIdentity& identity = {});
    // Gives `folder` its totals, once the walk has left it. Totals are read only after the run
    // has ended (they are not published to readers while it appends).
    void setFolderTotals(FolderId folder, const FolderTotals& totals);
    // Gives `row` another folder (the same path's, found later by a reader). Only before readers
    // are given the store.
    void moveRow(RowId row, FolderId folder) { mRows.at(row).folder = folder; }
    // Puts an existing row into the compressed-size list too.
    void addToSecondList(RowId row);
    // Marks `folder` as reclaimable by `rule` (the walk as it enters the folder, a results
    // file's reader as it reads its section): folders are marked in the order of their ids, each
    // once, none inside another. Read only after the run has ended, as the totals are.
    void setCleanupRule(FolderId folder, CleanupRule rule);
    // Takes every folder's totals away (the folders stay), and with them the reclaimable
    // folders, whose sizes they are: for a walk cut short, whose totals would pass for whole
    // ones. Only by the writer, before readers are given the totals.
    void clearFolderTotals();
    void clear();
    // A store of its own holding the folders, rows and compressed-size list stored so far, in the
    // same ids, without any totals or reclaimable folders. Safe while the writer appends (it reads
    // below the counts, as any reader does); nothing appended later reaches the copy.
    std::shared_ptr<ResultStore> copyWithoutTotals() const;

    std::size_t rowCount() const { return mRows.size(); }
    std::size_t secondListCount() const { return mSecondList.size(); }
    std::size_t folderCount() const { return mFolders.size(); }

    std::string_view name(RowId row) const { return mNames.get(mRows[row].name); }
    std::uint64_t size(RowId row) const { return mRows[row].size; }
    // The compressed size: the space the file takes on disk, or its size where that is not known.
    std::uint64_t diskSize(RowId row) const { return mRows[row].diskSize; }
    FolderId folder(RowId row) const { return mRows[row].folder; }
    FileIdentity identity(RowId row) const;
    // How many of the first `rows` rows name a file that has other names too.
    std::size_t linkedRows(std::size_t rows) const;
    RowId secondListRow(std::size_t index) const { return mSecondList[index]; }

    FolderId parentFolder(FolderId folder) const { return mFolders[folder].parent; }
    std::string_view folderName(FolderId folder) const { return mNames.get(mFolders[folder].name); }
    // Whether the store's folders carry totals: a run's do, a file of the first format's do not.
    bool hasFolderTotals() const { return mHasTotals; }
    FolderTotals folderTotals(FolderId folder) const;
    // Whether `folder` was given totals: every folder a run entered is, once left; of a results
    // file's folders, those of its folder section are, those made for its rows' locations not.
    bool folderHasTotals(FolderId folder) const {
        return (mFolders[folder].files & kHasTotals) != 0;
    }
    // The reclaimable folders, in the order of their ids: a few, so a side table.
    const std::vector<CleanupCandidate>& cleanupCandidates() const { return mCleanup; }
    // The rule `folder` was marked with, or None.
    CleanupRule cleanupRule(FolderId folder) const;
    // The folder's path: its ancestors' names joined by "/", never doubling a "/" after the root.
    std::string folderPath(FolderId folder) const;
    // The file's full path: its folder's path, "/" and its name.
    std::string filePath(RowId row) const;

    // Bytes held by the store, for measuring.
    std::size_t memoryBytes() const;

private:
    struct Row {
        std::uint64_t size;
        std::uint64_t diskSize;
        ByteArena::Ref name;
        std::uint64_t inode;
        FolderId folder;
        std::uint16_t device;  // index into mDevices, or kNoDevice
        std::uint16_t links;   // saturated at 65535; 0: identity unknown
    };
    static_assert(sizeof(Row) == 40);
    static constexpr std::uint16_t kNoDevice = 0xffff;
    // 40 bytes and the name. The incomplete, has-totals and two skipped flags are the top bits of
    // the file count (no run sees 2^60 files), and the folder count is held at 2^32 - 1, the most
    // folders a store's 32-bit ids can name.
    struct Folder {
        ByteArena::Ref name;
        std::uint64_t size;
        std::uint64_t diskSize;
        std::uint64_t files;
        std::uint32_t folders;
        FolderId parent;
    };
    static constexpr std::uint64_t kIncomplete = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kHasTotals = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kOtherMount = std::uint64_t{1} << 61;
    static constexpr std::uint64_t kUnreadable = std::uint64_t{1} << 60;
    static constexpr std::uint64_t kFlags = kIncomplete | kHasTotals | kOtherMount | kUnreadable;

    void appendFolderPath(FolderId folder, std::string& path) const;

    ChunkedArray<Row> mRows;
    ChunkedArray<RowId> mSecondList;
    ChunkedArray<Folder, 12> mFolders;
    ByteArena mNames;
    // The devices rows are on, in the order met: a run meets a few, so a linear search is cheap.
    ChunkedArray<std::uint64_t, 8, 256> mDevices;
    std::vector<CleanupCandidate> mCleanup;
    bool mHasTotals = false;
};

}  // namespace lumbrix
