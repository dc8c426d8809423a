/*
 * Appends names, folders and rows to growing arrays and hands back their positions as ids, so a
 * folder has to be added before the rows and subfolders that refer to it. Rows and folders hold
 * references into one shared name arena, and rows an index into a device table; the readers
 * resolve these on demand. A folder starts with zero totals, which are filled in later, with flags
 * packed into the top bits of its file count.
 */
#include "ResultStore.h"

#include <algorithm>
#include <vector>

namespace lumbrix {

FolderId ResultStore::addFolder(FolderId parent, std::string_view name) {
    return static_cast<FolderId>(
        mFolders.append({mNames.add(name), 0, 0, 0, kUnknownTime, 0, parent}));
}

void ResultStore::setFolderTotals(FolderId folder, const FolderTotals& totals) {
    Folder& stored = mFolders.at(folder);
    stored.size = totals.size;
    stored.diskSize = totals.diskSize;
    // Masking keeps the count out of the flag bits. An incomplete folder of 5 files is stored as 5
    // | kHasTotals | kIncomplete, and folderTotals() masks the 5 out again.
    stored.files = (totals.files & ~kFlags) | kHasTotals | (totals.incomplete ? kIncomplete : 0) |
                   (totals.skipped == FolderTotals::Skipped::OtherMount   ? kOtherMount
                    : totals.skipped == FolderTotals::Skipped::Unreadable ? kUnreadable
                                                                          : 0);
    stored.folders = std::uint32_t(std::min<std::uint64_t>(totals.folders, 0xffffffffu));
    mHasTotals = true;
}

FolderTotals ResultStore::folderTotals(FolderId folder) const {
    const Folder& stored = mFolders[folder];
    return {stored.size,
            stored.diskSize,
            stored.files & ~kFlags,
            stored.folders,
            (stored.files & kIncomplete) != 0,
            (stored.files & kOtherMount)   ? FolderTotals::Skipped::OtherMount
            : (stored.files & kUnreadable) ? FolderTotals::Skipped::Unreadable
                                           : FolderTotals::Skipped::No};
}

RowId ResultStore::addRow(FolderId folder, std::string_view name, std::uint64_t size,
                          std::uint64_t diskSize, const FileIdentity& identity, FileTime modified) {
    std::uint16_t device = kNoDevice;
    if (identity.known()) {
        const std::size_t count = mDevices.size();
        std::size_t index = 0;
        while (index < count && mDevices[index] != identity.device) ++index;
        // A new device lands at the index the search stopped on. Once 65535 devices fill indexes 0
        // to 65534, a further one leaves the index at 65535, which is kNoDevice, and is not added.
        if (index == count && count < kNoDevice) mDevices.append(identity.device);
        if (index < kNoDevice) device = static_cast<std::uint16_t>(index);
    }
    // A file on more devices than the table holds keeps no identity: never taken for another.
    const auto links =
        device == kNoDevice
            ? std::uint16_t{0}
            : static_cast<std::uint16_t>(std::min<std::uint32_t>(identity.links, 0xffff));
    // The device and the name are stored before the row is appended, so a reader that sees the row
    // counted finds both.
    return static_cast<RowId>(
        mRows.append({size, diskSize, mNames.add(name), device == kNoDevice ? 0 : identity.inode,
                      modified, folder, device, links}));
}

std::size_t ResultStore::linkedRows(std::size_t rows) const {
    std::size_t count = 0;
    // Rows with an unknown identity have 0 links and add nothing, as do files with a single name.
    for (std::size_t row = 0; row < rows; ++row) count += mRows[row].links > 1;
    return count;
}

FileIdentity ResultStore::identity(RowId row) const {
    const Row& r = mRows[row];
    // This test has to precede the device lookup: a row without identity holds kNoDevice, which is
    // no place in the table.
    if (r.links == 0) return {};
    return {mDevices[r.device], r.inode, r.links};
}

void ResultStore::addToSecondList(RowId row) { mSecondList.append(row); }

void ResultStore::setCleanupRule(FolderId folder, CleanupRule rule) {
    if (rule != CleanupRule::None) mCleanup.push_back({folder, rule});
}

CleanupRule ResultStore::cleanupRule(FolderId folder) const {
    // The binary search relies on folders having been marked in id order. With 4 and 9 marked,
    // asking for 6 stops at 9, which the equality test turns into None.
    const auto found = std::lower_bound(
        mCleanup.begin(), mCleanup.end(), folder,
        [](const CleanupCandidate& candidate, FolderId id) { return candidate.folder < id; });
    return found != mCleanup.end() && found->folder == folder ? found->rule : CleanupRule::None;
}

void ResultStore::clearFolderTotals() {
    mCleanup.clear();
    for (std::size_t f = 0; f < mFolders.size(); ++f) {
        Folder& folder = mFolders.at(f);
        // Zeroing the file count drops the flags with it, so folderHasTotals() turns false for the
        // folder.
        folder.size = folder.diskSize = folder.files = 0;
        folder.folders = 0;
        folder.unlistedNewest = kUnknownTime;
    }
    mKinds.clear();
    mHasTotals = false;
}

std::shared_ptr<ResultStore> ResultStore::copyWithoutTotals() const {
    // Each count is read before the one its entries point into: a second-list entry names a row
    // stored before it, and a row a folder stored before it.
    const std::size_t secondRows = secondListCount();
    const std::size_t rows = rowCount();
    const std::size_t folders = folderCount();
    auto copy = std::make_shared<ResultStore>();
    // Adding in id order to an empty store gives every folder its old id, so parent ids carry over
    // unchanged.
    for (FolderId f = 0; f < folders; ++f) copy->addFolder(parentFolder(f), folderName(f));
    // Each row passes its whole identity, not its device index, because the copy builds a device
    // table of its own.
    for (RowId r = 0; r < rows; ++r)
        copy->addRow(folder(r), name(r), size(r), diskSize(r), identity(r), modified(r));
    for (std::size_t entry = 0; entry < secondRows; ++entry)
        copy->addToSecondList(secondListRow(entry));
    return copy;
}

void ResultStore::clear() {
    mRows.clear();
    mSecondList.clear();
    mFolders.clear();
    mNames.clear();
    mDevices.clear();
    mCleanup.clear();
    mKinds.clear();
    mHasTotals = false;
}

void ResultStore::appendFolderPath(FolderId folder, std::string& path) const {
    std::vector<FolderId> chain;
    // Parents are reachable only upwards, so the chain is gathered from the folder to its start
    // and then walked backwards. The names "/", "usr" and "lib" give "/usr/lib": no slash is added
    // after "/", and one before "lib".
    for (FolderId f = folder; f != kNoFolder; f = mFolders[f].parent) chain.push_back(f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin() && (path.empty() || path.back() != '/')) path += '/';
        path += mNames.get(mFolders[*it].name);
    }
}

std::string ResultStore::folderPath(FolderId folder) const {
    std::string path;
    appendFolderPath(folder, path);
    return path;
}

std::string ResultStore::filePath(RowId row) const {
    std::string path;
    appendFolderPath(mRows[row].folder, path);
    // A file directly in the starting folder "/" becomes "/name", not "//name".
    if (path.empty() || path.back() != '/') path += '/';
    path += name(row);
    return path;
}

std::size_t ResultStore::memoryBytes() const {
    return mRows.memoryBytes() + mSecondList.memoryBytes() + mFolders.memoryBytes() +
           mNames.memoryBytes() + mDevices.memoryBytes() + mKinds.memoryBytes() +
           mCleanup.capacity() * sizeof(CleanupCandidate);
}

}  // namespace lumbrix
