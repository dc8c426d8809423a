#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ResultStore.h"

namespace lumbrix {
namespace {

// Names as the walk may meet them: control characters, bytes that are no UTF-8, the longest name
// a store keeps, an empty one (a starting folder's part), and plain text.
const std::vector<std::string>& awkwardNames() {
    static const std::vector<std::string> names = {"tab\there",
                                                   "new\nline",
                                                   std::string("\xff\xfe\x80", 3) + "bytes",
                                                   std::string(65000, 'n'),
                                                   "",
                                                   "日本語.txt",
                                                   std::string("nul\0inside", 10)};
    return names;
}

std::string nameOf(std::size_t i) {
    const std::vector<std::string>& names = awkwardNames();
    return names[i % names.size()] + std::to_string(i);
}

// Enough rows and folders to fill more than one chunk of each table and of the names (1 MiB),
// read back whole; then again after clear(), which keeps the first chunks and lets the rest go.
TEST(ResultStoreTest, RowsFoldersAndNamesReadBackAcrossChunksAndAfterClear) {
    ResultStore store;
    for (const std::size_t rows : {std::size_t{70'000}, std::size_t{9'000}}) {
        store.clear();
        const std::size_t folders = rows / 10;
        const FolderId root = store.addFolder(kNoFolder, "/start");
        for (std::size_t f = 1; f < folders; ++f) store.addFolder(FolderId(f / 2), nameOf(f));
        for (std::size_t r = 0; r < rows; ++r)
            store.addRow(FolderId(r % folders), nameOf(r), r * 3, r * 4096,
                         {0x801 + r % 3, r + 1, 1 + std::uint32_t(r % 2)}, FileTime(r) - 5);
        for (std::size_t r = 0; r < rows; ++r) store.addToSecondList(RowId(rows - 1 - r));

        ASSERT_EQ(store.rowCount(), rows);
        ASSERT_EQ(store.folderCount(), folders);
        EXPECT_EQ(store.folderName(root), "/start");
        for (std::size_t f = 1; f < folders; ++f) {
            ASSERT_EQ(store.folderName(FolderId(f)), nameOf(f)) << f;
            ASSERT_EQ(store.parentFolder(FolderId(f)), FolderId(f / 2));
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const RowId row = RowId(r);
            ASSERT_EQ(store.name(row), nameOf(r)) << r;
            ASSERT_EQ(store.size(row), r * 3);
            ASSERT_EQ(store.diskSize(row), r * 4096);
            ASSERT_EQ(store.folder(row), FolderId(r % folders));
            ASSERT_EQ(store.modified(row), FileTime(r) - 5);
            const FileIdentity identity = store.identity(row);
            ASSERT_EQ(identity.device, 0x801 + r % 3);
            ASSERT_EQ(identity.inode, r + 1);
            ASSERT_EQ(store.secondListRow(r), RowId(rows - 1 - r));
        }
        EXPECT_EQ(store.filePath(RowId(folders + 3)),
                  store.folderPath(FolderId(3)) + "/" + nameOf(folders + 3));
    }
}

// Resident memory of this process, from the kernel's count of its pages.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

// A store's tables of chunks are large enough for billions of rows; an empty one must not cost
// them in memory (each program window, results file and comparison has a store of its own). With
// every slot written at construction, 16 stores took 32 MiB.
TEST(ResultStoreTest, EmptyStoresDoNotHoldTheirWholeTablesInMemory) {
    const std::size_t before = residentBytes();
    std::vector<std::unique_ptr<ResultStore>> stores;
    for (int i = 0; i < 16; ++i) stores.push_back(std::make_unique<ResultStore>());
    const std::size_t after = residentBytes();
    EXPECT_LT(after > before ? after - before : 0, std::size_t{4} << 20);
    stores.front()->addRow(stores.front()->addFolder(kNoFolder, "/"), "a", 1, 1);
    EXPECT_EQ(stores.front()->name(0), "a");
}

}  // namespace
}  // namespace lumbrix
