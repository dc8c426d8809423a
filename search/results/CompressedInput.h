#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QIODevice;

namespace lumbrix {

// The bytes of a file as written before it was compressed: gzip (zlib) and zstd (libzstd) are
// told from plain bytes by their magic numbers, so a reader takes whichever it is given. Decoded a
// block at a time, so that a file of any size costs a few blocks of memory. Concatenated gzip
// members and zstd frames decode one after the other, as their tools do.
class CompressedInput {
public:
    enum class Kind { Plain, Gzip, Zstd };
    enum class Failure { None, Read, Corrupt, Truncated };

    explicit CompressedInput(QIODevice& device);
    ~CompressedInput();
    CompressedInput(const CompressedInput&) = delete;
    CompressedInput& operator=(const CompressedInput&) = delete;

    // The compression of the first bytes of `device`, which are only peeked at.
    static Kind kindOf(QIODevice& device);

    Kind kind() const { return mKind; }
    // The next block of decoded bytes; false at the end of the data or on a failure.
    bool next(std::string_view& block);
    Failure failure() const { return mFailure; }
    // The errno value of the read that failed.
    int readError() const { return mReadError; }

private:
    struct Decoder;

    // Reads more of the file into mInput; false at its end or on a failure.
    bool readMore();

    QIODevice& mDevice;
    Kind mKind = Kind::Plain;
    std::unique_ptr<Decoder> mDecoder;
    std::string mInput;
    std::size_t mInputPos = 0;
    std::string mOutput;
    bool mInputEnded = false;
    Failure mFailure = Failure::None;
    int mReadError = 0;
};

}  // namespace lumbrix
