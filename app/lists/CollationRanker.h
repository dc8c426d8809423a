#pragma once

#include <QByteArray>
#include <QLocale>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace lumbrix {

// Puts many texts into the order in which a case-sensitive QCollator for the same locale compares
// them (the user's collation, letter case mattering), at a fraction of the cost of comparing
// pairs: every text becomes an ICU sort key once, on several threads, and the keys are sorted as
// bytes. Where QCollator falls back to comparing UTF-16 code units (the C locale), the keys are
// the code units, so the order is still the same.
class CollationRanker {
public:
    explicit CollationRanker(const QLocale& locale = QLocale().collation());

    // One rank per text, the texts given as UTF-8 bytes and decoded as the lists show them (an
    // invalid sequence reads as U+FFFD). Rank i < rank j exactly when text i sorts before text j;
    // texts that collate equal share a rank. Ranks are dense and start at 0. Throws
    // std::bad_alloc when memory or an ICU collator cannot be had.
    std::vector<std::uint32_t> ranks(std::span<const std::string_view> texts) const;

private:
    // The ICU locale id; empty where code units decide the order. Whether ICU opens the locale is
    // asked on the first ranking rather than when the ranker is made: the first collator opened
    // reads ICU's collation data, which the program's window need not wait for to show.
    const QByteArray& icuLocale() const;

    QByteArray mLocaleId;  // the locale's ICU id; empty for the C locale
    mutable std::once_flag mLocaleChecked;
    mutable QByteArray mIcuLocale;
};

}  // namespace lumbrix
