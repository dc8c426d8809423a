/*
 * Walks a folder's entries by parsing raw getdents64 records out of a reusable buffer. next()
 * hands out one record per call and fetches another batch when the buffer is used up. reset() must
 * supply a descriptor first, and it also drops unread records and the old error.
 */
#include "DirectoryStream.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumbrix {

namespace {

// Field offsets of the kernel's getdents64 record (inode 8 bytes, offset 8, record length 2, type
// 1, then the NUL-terminated name); glibc declares no type for it.
constexpr std::size_t kRecordLengthAt = 16;
constexpr std::size_t kTypeAt = 18;
constexpr std::size_t kNameAt = 19;

}  // namespace

long DirectoryStream::readKernel(int fd, char* buffer, std::size_t size) {
    return ::syscall(SYS_getdents64, fd, buffer, size);
}

DirectoryStream::DirectoryStream(ReadBatch readBatch, std::size_t bufferSize)
    : mReadBatch(readBatch), mBuffer(new char[bufferSize]), mCapacity(bufferSize) {}

void DirectoryStream::reset(int fd) {
    mFd = fd;
    mPosition = mEnd = 0;
    mError = 0;
}

bool DirectoryStream::next(Entry& entry) {
    if (mPosition >= mEnd) {
        if (mFd < 0) return false;
        long got;
        do {
            // A read interrupted by a signal is repeated, so it does not end the listing.
            got = mReadBatch(mFd, mBuffer.get(), mCapacity);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            mError = got < 0 ? errno : 0;
            // Makes further calls return false without reading again, while mError keeps its value
            // until reset().
            mFd = -1;
            return false;
        }
        mPosition = 0;
        mEnd = static_cast<std::size_t>(got);
    }
    const char* record = mBuffer.get() + mPosition;
    unsigned short length;
    std::memcpy(&length, record + kRecordLengthAt, sizeof length);
    // The record's length leads to the next one: with records of 24 and 32 bytes, a batch of 56
    // moves the position to 24, then 56, and the following call reads anew.
    mPosition += length;
    // The name ends at its NUL, so padding after it in the record is not included.
    entry.name = std::string_view(record + kNameAt);
    entry.type = static_cast<unsigned char>(record[kTypeAt]);
    return true;
}

}  // namespace lumbrix
