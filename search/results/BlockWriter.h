#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class QIODevice;

namespace lumbrix {

// Formats lines into a buffer and hands it to a device in large blocks, so that a million rows
// never sit in memory as text and the device sees few writes; remembers the first failed write.
// The one writer of the results file and of the scanner's text output.
class BlockWriter {
public:
    explicit BlockWriter(QIODevice& device);

    // The line being formatted; lineDone() ends it.
    std::string& text() { return mText; }
    void lineDone();
    // Hands over what is buffered; false once any write has failed.
    bool flush();

    // Appends `value` in decimal digits.
    static void appendNumber(std::string& out, std::uint64_t value);

private:
    static constexpr std::size_t kBlock = 256 * 1024;

    QIODevice& mDevice;
    std::string mText;
    bool mOk = true;
};

}  // namespace lumbrix
