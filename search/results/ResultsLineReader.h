#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class QIODevice;

namespace lumbrix {

// Hands out a results file's lines one at a time from a block buffer, without their newline, so
// that a file of any size is read in a buffer of a few blocks.
class ResultsLineReader {
public:
    // No line a results file writes comes near this (a name is at most 64 KiB); a longer one is
    // not ours, and is refused before it takes the memory.
    static constexpr std::size_t kMaxLine = 4 * 1024 * 1024;

    explicit ResultsLineReader(QIODevice& device) : mDevice(device) {}
    std::int64_t lineNumber() const { return mLine; }
    // The next line; false at the end of the file. A last line without its newline is not
    // complete (`incomplete()` turns true), nor is one longer than kMaxLine (`tooLong()`).
    bool next(std::string_view& line);
    bool tooLong() const { return mTooLong; }
    bool incomplete() const { return mIncomplete; }
    bool readFailed() const { return mReadFailed; }
    // The errno value of the read that failed.
    int readError() const { return mReadError; }

private:
    QIODevice& mDevice;
    std::string mBuffer;
    std::size_t mPos = 0;
    std::int64_t mLine = 0;
    bool mTooLong = false;
    bool mIncomplete = false;
    bool mReadFailed = false;
    int mReadError = 0;
};

}  // namespace lumbrix
