/*
 * Reads each candidate's size once into a table indexed by folder id, so comparisons never go back
 * to the store or the callback, then sorts only as many folders as the caller asked for.
 */
#include "LargestFolders.h"

#include <algorithm>

namespace lumbrix {

std::vector<FolderId> LargestFolders::of(const ResultStore& store, std::size_t count) {
    return of(
        store, count, [](FolderId) { return true; },
        [&store](FolderId folder) { return store.folderTotals(folder).size; });
}

std::vector<FolderId> LargestFolders::of(const ResultStore& store, std::size_t count,
                                         const std::function<bool(FolderId)>& listed,
                                         const std::function<std::uint64_t(FolderId)>& size) {
    std::vector<FolderId> folders;
    std::vector<std::uint64_t> sizes(store.folderCount(), 0);
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!store.folderHasTotals(f) || !listed(f)) continue;
        folders.push_back(f);
        sizes[f] = size(f);
    }
    // The lower id breaks ties because partial_sort is not stable: folders 7 and 3, both of 500
    // bytes, come out as 3, 7.
    const auto larger = [&sizes](FolderId a, FolderId b) {
        return sizes[a] != sizes[b] ? sizes[a] > sizes[b] : a < b;
    };
    // Without this cap, a count above the number of candidates would put the middle iterator past
    // the end.
    const std::size_t kept = std::min(count, folders.size());
    std::partial_sort(folders.begin(), folders.begin() + std::ptrdiff_t(kept), folders.end(),
                      larger);
    folders.resize(kept);
    return folders;
}

}  // namespace lumbrix
