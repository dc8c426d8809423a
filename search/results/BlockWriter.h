#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QIODevice;

namespace lumbrix {

// Formats lines into a buffer and hands it to a sink in large blocks, so that a million rows never
// sit in memory as text and the sink sees few writes; remembers the first failed write and writes
// nothing after it. The one writer of the results file and of the scanner's text output.
class BlockWriter {
public:
    // Where the blocks go: writes all of `text`, returns 0 or the errno value of the failure.
    using Sink = std::function<int(std::string_view text)>;

    explicit BlockWriter(Sink sink);
    // Into `device`; a failed write counts as EIO.
    explicit BlockWriter(QIODevice& device);

    // The line being formatted; lineDone() ends it.
    std::string& text() { return mText; }
    void lineDone();
    // Hands over what is buffered. Returns 0, or the errno value of the first failed write.
    int flush();

    // Appends `value` in decimal digits.
    static void appendNumber(std::string& out, std::uint64_t value);

private:
    static constexpr std::size_t kBlock = 256 * 1024;

    Sink mSink;
    std::string mText;
    int mError = 0;
};

}  // namespace lumbrix
