/*
 * Collects lines in one buffer, which goes to the sink when a finished line brings it to kBlock
 * bytes. The caller must end with flush, which sends the remainder and reports the first error.
 */
#include "BlockWriter.h"

#include <QIODevice>
#include <cerrno>
#include <charconv>
#include <utility>

namespace lumbrix {

BlockWriter::BlockWriter(Sink sink) : mSink(std::move(sink)) { mText.reserve(kBlock + 4096); }

BlockWriter::BlockWriter(QIODevice& device)
    : BlockWriter([&device](std::string_view text) {
          return device.write(text.data(), qint64(text.size())) == qint64(text.size()) ? 0 : EIO;
      }) {}

void BlockWriter::lineDone() {
    mText += '\n';
    if (mText.size() >= kBlock) flush();
}

int BlockWriter::flush() {
    // After a failure the text is dropped unsent, so the buffer does not keep growing.
    if (mError == 0 && !mText.empty()) mError = mSink(mText);
    mText.clear();
    return mError;
}

void BlockWriter::appendNumber(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace lumbrix
