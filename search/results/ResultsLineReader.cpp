/*
 * Searches the buffer for a newline and, only when there is none, drops the lines already handed
 * out and reads another block behind the rest. A line points into that buffer, so it is valid only
 * until the next call.
 */
#include "ResultsLineReader.h"

#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lumbrix {

namespace {

constexpr std::size_t kBlock = 256 * 1024;

}  // namespace

bool ResultsLineReader::next(std::string_view& line) {
    for (;;) {
        const char* start = mBuffer.data() + mPos;
        const char* newline =
            static_cast<const char*>(std::memchr(start, '\n', mBuffer.size() - mPos));
        if (newline) {
            line = std::string_view(start, std::size_t(newline - start));
            mPos += line.size() + 1;
            ++mLine;
            return true;
        }
        // Reached only without a newline in the unread part, which keeps the buffer within
        // kMaxLine plus one block.
        if (mBuffer.size() - mPos > kMaxLine) {
            ++mLine;
            mTooLong = true;
            return false;
        }
        mBuffer.erase(0, mPos);
        mPos = 0;
        const std::size_t kept = mBuffer.size();
        mBuffer.resize(kept + kBlock);
        const qint64 got = mDevice.read(mBuffer.data() + kept, qint64(kBlock));
        // A failed read returns -1, which counts as 0 bytes here.
        mBuffer.resize(kept + std::size_t(std::max<qint64>(got, 0)));
        if (got < 0) {
            mReadFailed = true;
            mReadError = errno;
        }
        if (got <= 0) {
            if (!mBuffer.empty()) {
                ++mLine;
                mIncomplete = true;
            }
            return false;
        }
    }
}

}  // namespace lumbrix
