#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ResultStore.h"

namespace lumbrix::test {

// A row store filled by hand: each folder is given by its whole path, and rows are added as the
// walk adds them, the compressed-size list taking every row.
struct StoreFixture {
    ResultStore store;
    std::map<std::string, FolderId> folders;
    std::vector<RowId> rows;

    RowId add(const std::string& folder, std::string_view name, std::uint64_t size,
              std::uint64_t diskSize, FileTime modified = kUnknownTime) {
        auto [it, added] = folders.try_emplace(folder, 0);
        if (added) it->second = store.addFolder(kNoFolder, folder);
        const RowId row = store.addRow(it->second, name, size, diskSize, {}, modified);
        store.addToSecondList(row);
        rows.push_back(row);
        return row;
    }
    RowId add(std::string_view name, std::uint64_t size, std::uint64_t diskSize = 0) {
        return add("/data", name, size, diskSize);
    }
};

}  // namespace lumbrix::test
