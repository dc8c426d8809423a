#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// The folders with the largest totals, for a listing that names only the top of them.
class LargestFolders {
public:
    // Up to `count` folders of `store` that have totals, largest total size first; folders of
    // equal size stand in the store's order (the walk's: a parent before its subfolders). Takes
    // time linear in the folders plus count log count.
    static std::vector<FolderId> of(const ResultStore& store, std::size_t count);
    // The same among the folders that have totals and that `listed` keeps, by the sizes `size`
    // gives them (the totals a value of results shows after removals).
    static std::vector<FolderId> of(const ResultStore& store, std::size_t count,
                                    const std::function<bool(FolderId)>& listed,
                                    const std::function<std::uint64_t(FolderId)>& size);
};

}  // namespace lumbrix
