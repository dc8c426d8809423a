#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace lumbrix {

// Reads the entries of an open folder in large batches straight from the kernel (getdents64), so a
// folder of any size costs a handful of system calls. One stream is reused for folder after folder:
// its buffer is allocated once.
class DirectoryStream {
public:
    // What a directory read says about an entry; `name` is NUL-terminated in the stream's buffer
    // and stays valid until the next call of next() or reset().
    struct Entry {
        std::string_view name;
        // DT_DIR, DT_REG, DT_LNK, ..., DT_UNKNOWN when the file system won't say.
        unsigned char type;
    };

    // One directory read: fills `buffer` with up to `size` bytes of getdents64 records. Returns
    // the bytes filled, 0 at the end of the folder, or -1 with errno set.
    using ReadBatch = long (*)(int fd, char* buffer, std::size_t size);
    // The kernel's getdents64.
    static long readKernel(int fd, char* buffer, std::size_t size);

    explicit DirectoryStream(ReadBatch readBatch = readKernel, std::size_t bufferSize = 256 * 1024);

    // Starts reading the folder open as `fd`, from its beginning. The stream does not own `fd`.
    void reset(int fd);
    // Fills `entry` with the next entry, "." and ".." included. false at the end of the folder and
    // on a read error, which can come after some entries; error() then tells which (0 for the
    // end).
    bool next(Entry& entry);
    int error() const { return mError; }

private:
    ReadBatch mReadBatch;
    std::unique_ptr<char[]> mBuffer;
    std::size_t mCapacity;
    std::size_t mPosition = 0;
    std::size_t mEnd = 0;
    int mFd = -1;
    int mError = 0;
};

}  // namespace lumbrix
