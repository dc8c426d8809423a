/*
 * Collects the folders that have totals and sorts only as many of them to the front as are asked
 * for.
 */
#include "LargestFolders.h"

#include <algorithm>

namespace lumbrix {

std::vector<FolderId> LargestFolders::of(const ResultStore& store, std::size_t count) {
    std::vector<FolderId> folders;
    for (FolderId f = 0; f < store.folderCount(); ++f)
        if (store.folderHasTotals(f)) folders.push_back(f);
    const auto larger = [&store](FolderId a, FolderId b) {
        const std::uint64_t sizeA = store.folderTotals(a).size;
        const std::uint64_t sizeB = store.folderTotals(b).size;
        // The id decides between equal sizes because partial_sort does not keep their order.
        return sizeA != sizeB ? sizeA > sizeB : a < b;
    };
    // A larger count would put the sort's middle past the end.
    const std::size_t kept = std::min(count, folders.size());
    std::partial_sort(folders.begin(), folders.begin() + std::ptrdiff_t(kept), folders.end(),
                      larger);
    folders.resize(kept);
    return folders;
}

}  // namespace lumbrix
