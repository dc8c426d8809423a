#include "CollationRanker.h"

#include <unicode/ucol.h>

#include <QString>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>

namespace lumbrix {

namespace {

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// Below this many texts per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinTextsPerThread = 16384;
constexpr unsigned kMaxThreads = 8;

// Opens a collator set up exactly as QCollator sets up its own (normalization on, the default
// strength, which is case-sensitive, no numeric mode, punctuation not ignored), so that its sort
// keys order texts as QCollator::compare() does. Returns null on failure.
Collator openCollator(const QByteArray& locale) {
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale.constData(), &status), &ucol_close);
    if (U_FAILURE(status)) return Collator(nullptr, &ucol_close);
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) return Collator(nullptr, &ucol_close);
    return collator;
}

// A text's sort key, found in the key bytes of the thread that made it. The first eight key bytes
// are kept inline, so that most comparisons never touch the key bytes.
struct KeyedText {
    std::uint64_t prefix;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t index;
    std::uint32_t block;
};

std::uint64_t prefixOf(const std::uint8_t* key, std::size_t length) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) prefix = (prefix << 8) | (i < length ? key[i] : 0);
    return prefix;
}

// Runs work(0) .. work(count - 1) at once, work(0) on the calling thread, and passes on the first
// exception any of them threw once all have ended.
template <typename Work>
void runTogether(std::size_t count, const Work& work) {
    std::vector<std::exception_ptr> errors(count);
    auto guarded = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < count; ++i) threads.emplace_back(guarded, i);
    guarded(0);
    threads.clear();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

// Appends the sort key of `text` to `bytes`: nothing for an empty text, which QCollator puts
// before every other; the ICU key where there is a collator; else the UTF-16 code units, high byte
// first.
void appendKey(std::vector<std::uint8_t>& bytes, UCollator* collator, const QString& text) {
    if (text.isEmpty()) return;
    const std::size_t offset = bytes.size();
    if (!collator) {
        bytes.resize(offset + 2 * std::size_t(text.size()));
        std::uint8_t* out = bytes.data() + offset;
        for (const QChar c : text) {
            *out++ = static_cast<std::uint8_t>(c.unicode() >> 8);
            *out++ = static_cast<std::uint8_t>(c.unicode() & 0xff);
        }
        return;
    }
    const auto source = reinterpret_cast<const UChar*>(text.utf16());
    const auto sourceLength = static_cast<std::int32_t>(text.size());
    std::size_t room = 4 * std::size_t(text.size()) + 16;
    bytes.resize(offset + room);
    auto length = std::size_t(
        ucol_getSortKey(collator, source, sourceLength, bytes.data() + offset, std::int32_t(room)));
    if (length > room) {
        room = length;
        bytes.resize(offset + room);
        length = std::size_t(ucol_getSortKey(collator, source, sourceLength, bytes.data() + offset,
                                             std::int32_t(room)));
    }
    bytes.resize(offset + length);
}

}  // namespace

CollationRanker::CollationRanker(const QLocale& locale) {
    // QCollator compares by code units in the C locale and where ICU cannot open the locale.
    if (locale.language() != QLocale::C)
        mLocaleId = locale.bcp47Name().replace(u'-', u'_').toLatin1();
}

const QByteArray& CollationRanker::icuLocale() const {
    std::call_once(mLocaleChecked, [this] {
        if (!mLocaleId.isEmpty() && openCollator(mLocaleId)) mIcuLocale = mLocaleId;
    });
    return mIcuLocale;
}

std::vector<std::uint32_t> CollationRanker::ranks(std::span<const std::string_view> texts) const {
    const std::size_t count = texts.size();
    std::vector<std::uint32_t> result(count);
    if (count == 0) return result;

    // As many threads as the processors this process may use (its affinity), not the machine's.
    const std::size_t threads = std::clamp<std::size_t>(
        count / kMinTextsPerThread, 1,
        std::clamp<std::size_t>(std::size_t(std::max(1, QThread::idealThreadCount())), 1,
                                kMaxThreads));
    const std::size_t share = (count + threads - 1) / threads;

    // One collator per thread: ICU does not let two threads use one at the same time.
    const QByteArray& locale = icuLocale();
    std::vector<Collator> collators;
    for (std::size_t t = 0; t < threads; ++t) {
        collators.emplace_back(nullptr, &ucol_close);
        if (locale.isEmpty()) continue;
        // ICU opened this locale already, so only a lack of memory fails here.
        collators.back() = openCollator(locale);
        if (!collators.back()) throw std::bad_alloc();
    }

    std::vector<std::vector<std::uint8_t>> blocks(threads);
    std::vector<KeyedText> keyed(count);
    runTogether(threads, [&](std::size_t t) {
        const std::size_t begin = std::min(count, t * share);
        const std::size_t end = std::min(count, begin + share);
        std::vector<std::uint8_t>& bytes = blocks[t];
        std::size_t textBytes = 0;
        for (std::size_t i = begin; i < end; ++i) textBytes += texts[i].size();
        bytes.reserve(2 * textBytes + 8 * (end - begin));
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view utf8 = texts[i];
            const auto offset = static_cast<std::uint32_t>(bytes.size());
            appendKey(bytes, collators[t].get(),
                      QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
            const auto length = static_cast<std::uint32_t>(bytes.size() - offset);
            keyed[i] = {prefixOf(bytes.data() + offset, length), offset, length,
                        static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(t)};
        }
    });

    const auto compare = [&blocks](const KeyedText& a, const KeyedText& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        const std::uint32_t common = std::min(a.length, b.length);
        if (common > 8) {
            const int bytes = std::memcmp(blocks[a.block].data() + a.offset + 8,
                                          blocks[b.block].data() + b.offset + 8, common - 8);
            if (bytes != 0) return bytes;
        }
        return (a.length > b.length) - (a.length < b.length);
    };
    const auto less = [&compare](const KeyedText& a, const KeyedText& b) {
        return compare(a, b) < 0;
    };

    // Each thread sorts its share, then neighbouring shares are merged pairwise, in parallel too.
    auto shareBegin = [&](std::size_t t) {
        return keyed.begin() + std::ptrdiff_t(std::min(count, t * share));
    };
    runTogether(threads, [&](std::size_t t) { std::sort(shareBegin(t), shareBegin(t + 1), less); });
    for (std::size_t width = 1; width < threads; width *= 2) {
        const std::size_t merges = (threads + 2 * width - 1) / (2 * width);
        runTogether(merges, [&](std::size_t m) {
            const std::size_t first = 2 * width * m;
            std::inplace_merge(shareBegin(first), shareBegin(first + width),
                               shareBegin(first + 2 * width), less);
        });
    }

    std::uint32_t rank = 0;
    result[keyed[0].index] = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (compare(keyed[i - 1], keyed[i]) != 0) ++rank;
        result[keyed[i].index] = rank;
    }
    return result;
}

}  // namespace lumbrix
