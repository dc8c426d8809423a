#pragma once

#include <cstddef>
#include <string>

namespace lumbrix {

// The one way the program writes a file the user named (a results file, a CSV file, the scanner's
// --save), so that no save replaces what is not ours to replace:
// - a regular file, or a name where nothing is, gets a temporary file beside it that is renamed
//   over the name only when complete (commit()), so a failure, a crash or Ctrl+C never leaves
//   half a file under that name; an existing file's permission bits are kept;
// - a FIFO or a character device is opened in place and written as a stream, as the shell's
//   `> PATH` would (a save to /dev/null is thrown away, it does not replace /dev/null);
// - anything else (a folder, a block device, a socket) is refused.
// Symbolic links on the way are followed only as the kernel follows them with
// fs.protected_symlinks = 1, whatever this machine's setting: in a sticky world-writable folder
// only a link owned by the follower or by the folder's owner is followed, so a link planted in
// /tmp by another user cannot aim a save of root's at a file of root's.
class SafeSave {
public:
    // Why a save could not be begun, beside an errno value.
    enum class Refusal { None, Folder, BlockDevice, Socket, UnsafeLink, Other };

    SafeSave() = default;
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;
    // Removes the temporary file of a save that was not committed.
    ~SafeSave();

    // Opens the file to write for `path`. Returns false with refusal() or error() telling why.
    bool open(const std::string& path);
    // The descriptor to write to, -1 before open().
    int fd() const { return mFd; }
    // Writes all of `size` bytes, retrying short writes; false with error() on failure.
    bool write(const char* data, std::size_t size);
    // Flushes the file to its disk and renames the temporary file over the name (a stream is only
    // closed). False with error() when that fails; the temporary file is then removed.
    bool commit();
    // Gives up the save: a temporary file is removed, the name is left as it was.
    void cancel();

    Refusal refusal() const { return mRefusal; }
    int error() const { return mError; }
    // One Japanese phrase for why the save failed (the refusal, or the errno's meaning).
    std::string reason() const;

    // Removes the temporary file of every save still open in this process, for a process about to
    // end at once (the scanner on Ctrl+C). Safe to call from any thread.
    static void removeTemporaries();

    // The path `path` leads to when its symbolic links are followed by the rule above: every link
    // on it, in any component, is checked. False with `error` (an errno value, or -1 for a link the
    // rule does not follow) when it cannot be resolved; a last component that does not exist is
    // kept as it is.
    static bool resolve(const std::string& path, std::string& resolved, int& error);

private:
    bool fail(int error);
    void closeAndForget();

    int mFd = -1;
    int mFolderFd = -1;
    std::string mName;       // the file's name in its folder
    std::string mTemporary;  // the temporary file's name in that folder; empty for a stream
    std::string mTemporaryPath;
    Refusal mRefusal = Refusal::None;
    int mError = 0;
};

}  // namespace lumbrix
