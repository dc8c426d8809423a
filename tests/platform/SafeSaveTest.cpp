/*
 * Drives SafeSave against real file system objects, mostly through save(), which opens, writes and
 * commits in one go. Each test gets its own fresh folder and compares what the SafeSave object
 * reports with what is then on disk. The number of entries in that folder reveals temporary files,
 * so a test must account for everything it puts there. Steps that need a device node or another
 * owner run only as root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "SafeSave.h"
#include "SystemErrorText.h"

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// The user id the root-only cases give links and folders to: "nobody".
constexpr uid_t kOtherUser = 65534;

// A file that cannot be opened reads as an empty string. On a FIFO the open blocks until a writer
// comes, and the read ends when the last writer closes.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed before the function returns.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Stops at the first step that fails. The caller passes the object in so that it can ask for the
// reason, error or refusal afterwards.
bool save(const std::string& path, const std::string& text, SafeSave& file) {
    return file.open(path) && file.write(text.data(), text.size()) && file.commit();
}

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array, not a pointer to a
        // literal.
        char pattern[] = "/tmp/lumbrix-safe-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    // remove_all deletes a link itself and not its target, so a link to /dev/null leaves the
    // device alone.
    void TearDown() override { fs::remove_all(mDir); }
    std::string path(const std::string& name) const { return mDir + "/" + name; }
    // The names in the test folder, to see that no temporary file is left.
    std::size_t entries() const {
        return std::size_t(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()));
    }

    std::string mDir;
};

TEST_F(SafeSaveTest, RegularFilesAreReplacedWholeAndKeepTheirPermissions) {
    SafeSave file;
    ASSERT_TRUE(save(path("new"), "first", file)) << file.reason();
    EXPECT_EQ(readFile(path("new")), "first");
    // 0640 differs from mkstemp's 0600 and from the 0644 usual under umask 022, so a replacement
    // with such default permissions would fail the check.
    ASSERT_EQ(::chmod(path("new").c_str(), 0640), 0);
    ASSERT_TRUE(save(path("new"), "second", file)) << file.reason();
    EXPECT_EQ(readFile(path("new")), "second");
    EXPECT_EQ(fs::status(path("new")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left";

    // Given up half way (a failure, a Ctrl+C), the name keeps what it held.
    ASSERT_TRUE(file.open(path("new")));
    ASSERT_TRUE(file.write("half", 4));
    // The name itself plus the temporary file of the unfinished save.
    EXPECT_EQ(entries(), 2u);
    // Static, so it finds the open save's temporary without being given the object; cancel then
    // runs with that file already gone.
    SafeSave::removeTemporaries();
    EXPECT_EQ(entries(), 1u);
    file.cancel();
    EXPECT_EQ(readFile(path("new")), "second");
}

TEST_F(SafeSaveTest, FifosAndCharacterDevicesAreWrittenInPlaceAsStreams) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::string received;
    // A blocking open of a FIFO for writing waits for a reader, so reading must happen on another
    // thread.
    std::thread reader([&] { received = readFile(path("fifo")); });
    SafeSave file;
    EXPECT_TRUE(save(path("fifo"), "streamed", file)) << file.reason();
    // Joining first makes it valid to read the string the other thread filled.
    reader.join();
    EXPECT_EQ(received, "streamed");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path("fifo"))));

    // /dev/null stays the system's /dev/null, also through a link to it.
    EXPECT_TRUE(save("/dev/null", "nothing", file)) << file.reason();
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    fs::create_symlink("/dev/null", path("null-link"));
    EXPECT_TRUE(save(path("null-link"), "nothing", file)) << file.reason();
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));

    // A full disk says so.
    EXPECT_FALSE(save("/dev/full", "lost", file));
    // /dev/full can be opened but fails writes, so the error arises after a successful open.
    EXPECT_EQ(file.error(), ENOSPC);
    EXPECT_EQ(file.reason(), SystemErrorText::text(ENOSPC));
}

TEST_F(SafeSaveTest, FoldersSocketsAndBlockDevicesAreRefusedUntouched) {
    fs::create_directory(path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("socket");
    // Strictly less, so a zero byte of the cleared address remains after the copied path as its
    // end.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        SafeSave::Refusal refusal;
    };
    std::vector<Case> cases = {{path("folder"), SafeSave::Refusal::Folder},
                               {path("folder") + "/", SafeSave::Refusal::Folder},
                               {"/", SafeSave::Refusal::Folder},
                               {socketPath, SafeSave::Refusal::Socket}};
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(path("block").c_str(), S_IFBLK | 0600, makedev(7, 200)), 0);
        cases.push_back({path("block"), SafeSave::Refusal::BlockDevice});
    }
    for (const Case& k : cases) {
        // A new object for each case, so no refusal can carry over from the one before.
        SafeSave file;
        EXPECT_FALSE(file.open(k.path)) << k.path;
        EXPECT_EQ(file.refusal(), k.refusal) << k.path;
        EXPECT_FALSE(file.reason().empty());
    }
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(socketPath)));
    // The folder and the socket, plus the block device when root.
    EXPECT_EQ(entries(), ::geteuid() == 0 ? 3u : 2u) << "nothing was made beside them";
    ::close(sock);
    // Skipping comes last so that the other kinds are checked for every user.
    if (::geteuid() != 0) GTEST_SKIP() << "block devices can only be made as root";
}

// Links are followed as the kernel follows them with fs.protected_symlinks = 1, whatever this
// machine's setting: in a sticky world-writable folder, only a link owned by the follower or by
// the folder's owner, at any place of the path.
TEST_F(SafeSaveTest, LinksInStickyFoldersAreFollowedOnlyAsProtectedSymlinksAllows) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving links to another user needs root";
    const std::string shared = path("shared");
    fs::create_directory(shared);
    // Set explicitly because the umask limits the mode create_directory gives.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeFile(path("victim"), "root's own");
    fs::create_directory(path("inner"));

    const auto plant = [&](const std::string& name, const std::string& target, uid_t owner) {
        fs::create_symlink(target, shared + "/" + name);
        // lchown changes the link's owner; chown would follow it, and fail where the target does
        // not exist yet.
        EXPECT_EQ(::lchown((shared + "/" + name).c_str(), owner, owner), 0);
        return shared + "/" + name;
    };
    const std::string planted = plant("planted", path("victim"), kOtherUser);
    const std::string plantedFolder = plant("planted-folder", path("inner"), kOtherUser);
    // The target does not exist yet, so saving through this link must create it.
    const std::string own = plant("own", path("mine"), ::geteuid());

    SafeSave file;
    // The second path has the link in the middle: its last name, x, is not a link at all.
    for (const std::string& refused : {planted, plantedFolder + "/x"}) {
        EXPECT_FALSE(save(refused, "replaced", file)) << refused;
        EXPECT_EQ(file.refusal(), SafeSave::Refusal::UnsafeLink) << refused;
    }
    EXPECT_EQ(readFile(path("victim")), "root's own");
    EXPECT_FALSE(fs::exists(path("inner/x")));

    EXPECT_TRUE(save(own, "through my link", file)) << file.reason();
    EXPECT_EQ(readFile(path("mine")), "through my link");
    EXPECT_TRUE(fs::is_symlink(own)) << "the link stays; its target is written";

    // Outside a sticky folder, or in one owned by the link's owner, another user's link is
    // followed, as the kernel follows it.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // The folder is still world-writable; losing the sticky bit alone lifts the restriction.
    EXPECT_TRUE(save(planted, "followed", file)) << file.reason();
    EXPECT_EQ(readFile(path("victim")), "followed");
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    // Root still follows a link of kOtherUser, as when it was refused, but now the folder's owner
    // matches the link's.
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_TRUE(save(planted, "folder owner's link", file)) << file.reason();
    EXPECT_EQ(readFile(path("victim")), "folder owner's link");
}

}  // namespace
}  // namespace lumbrix::test
