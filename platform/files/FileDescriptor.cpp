/*
 * Hands a descriptor from one owner to the next and leaves -1 behind, so that only one object
 * closes it.
 */
#include "FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace lumbrix {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int FileDescriptor::release() { return std::exchange(mFd, -1); }

void FileDescriptor::reset(int fd) {
    if (mFd >= 0) ::close(mFd);
    mFd = fd;
}

}  // namespace lumbrix
