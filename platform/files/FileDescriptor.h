#pragma once

namespace lumbrix {

// Owns one open file descriptor and closes it when destroyed, so that no folder the walk opened
// stays open past the walk, whether it ends, fails or is cancelled.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : mFd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : mFd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { reset(); }

    int get() const { return mFd; }
    bool isOpen() const { return mFd >= 0; }
    // Gives up ownership without closing.
    int release();
    // Closes the descriptor held now, if any, and takes `fd`.
    void reset(int fd = -1);

private:
    int mFd = -1;
};

}  // namespace lumbrix
