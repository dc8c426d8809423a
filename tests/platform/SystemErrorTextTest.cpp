#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "SystemErrorText.h"

namespace lumbrix::test {
namespace {

// The errors a save or a read meets most name their meaning in Japanese; any other value still
// names itself by number rather than reading as nothing or as the C library's English.
TEST(SystemErrorText, NamesTheMeaningOrTheNumber) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "ディスクに空きがありません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {EACCES, "アクセスが拒否されました"},
        {ENOENT, "ファイルまたはフォルダがありません"},
        {EISDIR, "フォルダです"},
        {EMFILE, "開いているファイルが多すぎます"},
        {ENFILE, "開いているファイルが多すぎます"},
        {0, "ｴﾗｰ番号 0"},
        {99999, "ｴﾗｰ番号 99999"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemErrorText::text(c.error), c.text) << c.error;
}

}  // namespace
}  // namespace lumbrix::test
