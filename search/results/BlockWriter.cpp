#include "BlockWriter.h"

#include <QIODevice>
#include <charconv>

namespace lumbrix {

BlockWriter::BlockWriter(QIODevice& device) : mDevice(device) { mText.reserve(kBlock + 4096); }

void BlockWriter::lineDone() {
    mText += '\n';
    if (mText.size() >= kBlock) flush();
}

bool BlockWriter::flush() {
    if (mOk && !mText.empty())
        mOk = mDevice.write(mText.data(), qint64(mText.size())) == qint64(mText.size());
    mText.clear();
    return mOk;
}

void BlockWriter::appendNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace lumbrix
