/*
 * Reads a device that holds gzip, zstd or plain bytes and hands out the content block by block.
 * The constructor picks the kind from the first bytes and sets up the matching decoder; each
 * next() then refills mInput through readMore() when it is used up and decodes into mOutput. Plain
 * bytes skip the decoder and are handed out straight from mInput. A false from next() means either
 * the end or a failure, and mFailure tells which; once it is set, next() does no more work.
 */
#include "CompressedInput.h"

#include <zlib.h>
#include <zstd.h>

#include <QIODevice>
#include <algorithm>
#include <cerrno>

namespace lumbrix {

namespace {

constexpr std::size_t kBlock = 256 * 1024;

}  // namespace

// The decompressor's state: a zlib stream for gzip, a zstd stream for zstd, none for plain bytes.
struct CompressedInput::Decoder {
    // Zeroed because inflateInit2 reads the allocator fields: null there selects zlib's own
    // allocation functions.
    z_stream zlib{};
    bool zlibOpen = false;
    ZSTD_DStream* zstd = nullptr;
    // Whether the last frame or member decoded is complete: data that stops otherwise is cut.
    bool frameEnded = true;

    // inflateEnd may only follow a successful inflateInit2, and a z_stream can't show that by
    // itself, hence the flag; for zstd the pointer is enough.
    ~Decoder() {
        if (zlibOpen) inflateEnd(&zlib);
        if (zstd) ZSTD_freeDStream(zstd);
    }
};

CompressedInput::CompressedInput(QIODevice& device)
    : mDevice(device), mKind(kindOf(device)), mDecoder(std::make_unique<Decoder>()) {
    if (mKind == Kind::Gzip) {
        // 16 + MAX_WBITS: a gzip header and trailer, not a bare zlib stream.
        mDecoder->zlibOpen = inflateInit2(&mDecoder->zlib, 16 + MAX_WBITS) == Z_OK;
        if (!mDecoder->zlibOpen) mFailure = Failure::Corrupt;
    } else if (mKind == Kind::Zstd) {
        mDecoder->zstd = ZSTD_createDStream();
        if (!mDecoder->zstd || ZSTD_isError(ZSTD_initDStream(mDecoder->zstd)))
            mFailure = Failure::Corrupt;
    }
}

// Defaulted here, where Decoder is a complete type, as deleting it requires.
CompressedInput::~CompressedInput() = default;

CompressedInput::Kind CompressedInput::kindOf(QIODevice& device) {
    // Peeking leaves the bytes in the device, so the decoder still sees the header it needs. Input
    // too short to match either signature, empty input included, counts as Plain.
    const QByteArray head = device.peek(4);
    if (head.startsWith("\x1f\x8b")) return Kind::Gzip;
    if (head.startsWith("\x28\xb5\x2f\xfd")) return Kind::Zstd;
    return Kind::Plain;
}

bool CompressedInput::readMore() {
    if (mInputEnded) return false;
    mInput.resize(kBlock);
    mInputPos = 0;
    const qint64 got = mDevice.read(mInput.data(), qint64(kBlock));
    // Trimmed to what arrived, so that mInput.size() is the end of the valid bytes; a result of -1
    // must become 0 before the cast to an unsigned size.
    mInput.resize(std::size_t(std::max<qint64>(got, 0)));
    if (got < 0) {
        mReadError = errno;
        mFailure = Failure::Read;
    }
    if (got <= 0) mInputEnded = true;
    return got > 0;
}

bool CompressedInput::next(std::string_view& block) {
    if (mFailure != Failure::None) return false;
    if (mKind == Kind::Plain) {
        if (!readMore()) return false;
        // The view points into a member buffer that the next call overwrites, so the caller must
        // finish with a block before asking for another. The same holds for decoded blocks.
        block = mInput;
        return true;
    }
    Decoder& decoder = *mDecoder;
    mOutput.resize(kBlock);
    std::size_t produced = 0;
    // A round can consume input and yield nothing, for instance when it holds only part of a
    // header. Looping until there is output means a true result never comes with an empty block.
    while (produced == 0) {
        if (mInputPos == mInput.size() && !readMore()) {
            // Input that runs out between frames is the normal end; inside one it is a cut. A read
            // failure already recorded by readMore() is kept.
            if (mFailure == Failure::None && !decoder.frameEnded) mFailure = Failure::Truncated;
            return false;
        }
        const auto* in = reinterpret_cast<const unsigned char*>(mInput.data()) + mInputPos;
        const std::size_t available = mInput.size() - mInputPos;
        if (mKind == Kind::Gzip) {
            z_stream& z = decoder.zlib;
            // A gzip file may hold several members in a row. inflate() stops at the end of each,
            // so the stream is reset before the next; on the first round this resets a fresh
            // stream and changes nothing.
            if (decoder.frameEnded && inflateReset(&z) != Z_OK) {
                mFailure = Failure::Corrupt;
                return false;
            }
            z.next_in = const_cast<unsigned char*>(in);
            z.avail_in = uInt(available);
            z.next_out = reinterpret_cast<unsigned char*>(mOutput.data());
            z.avail_out = uInt(mOutput.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible this time, so it isn't treated
            // as damage.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                mFailure = Failure::Corrupt;
                return false;
            }
            decoder.frameEnded = result == Z_STREAM_END;
            // avail_in is what inflate() left over: with 1000 bytes available and 200 left, the
            // position moves on by 800, and the next round starts at the remaining 200.
            mInputPos += available - z.avail_in;
            produced = mOutput.size() - z.avail_out;
        } else {
            ZSTD_inBuffer input{in, available, 0};
            ZSTD_outBuffer output{mOutput.data(), mOutput.size(), 0};
            const std::size_t result = ZSTD_decompressStream(decoder.zstd, &output, &input);
            if (ZSTD_isError(result)) {
                mFailure = Failure::Corrupt;
                return false;
            }
            // Zero means a frame is fully decoded and flushed; other values that aren't errors
            // mean more is expected. The next call starts a following frame without a reset.
            decoder.frameEnded = result == 0;
            mInputPos += input.pos;
            produced = output.pos;
        }
    }
    block = std::string_view(mOutput.data(), produced);
    return true;
}

}  // namespace lumbrix
