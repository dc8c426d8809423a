/*
 * Reads typed text as a signed 32-bit number and bounds it from below. The prefix picks
 * hexadecimal or decimal, one shared digit loop enforces the range, and a failed parse travels up
 * as nullopt until value() swaps in the fallback.
 */
#include "LimitRule.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace lumbrix {

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (base == 16 && u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (base == 16 && u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    return digit < base ? digit : -1;
}

// Reads the whole of `digits` in `base`; nullopt on an empty text, any other character, or a value
// beyond `max`.
std::optional<std::uint64_t> parseDigits(QStringView digits, int base, std::uint64_t max) {
    if (digits.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0) return std::nullopt;
        // The value is at most `max`, itself within 32 bits, before this step, so the 64-bit
        // product cannot wrap before the check below.
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        if (value > max) return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> toInt32(QStringView text) {
    while (!text.isEmpty() && text.front() == u' ') text = text.mid(1);
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X') ||
        text.startsWith(u"0x") || text.startsWith(u"0X")) {
        const QStringView digits = text.mid(text.front() == u'0' ? 2 : 1);
        // Hexadecimal covers all 32 bits, so $FFFFFFFF reads as -1.
        const auto value = parseDigits(digits, 16, std::numeric_limits<std::uint32_t>::max());
        if (!value) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // A minus sign allows one more: "-2147483648" is read, "2147483648" is refused.
    const std::uint64_t max = std::uint64_t(std::numeric_limits<std::int32_t>::max()) + negative;
    const auto value = parseDigits(text, 10, max);
    if (!value) return std::nullopt;
    // Negated in 64 bits, because 2147483648 has no positive int32 form.
    return static_cast<std::int32_t>(negative ? -std::int64_t(*value) : std::int64_t(*value));
}

}  // namespace

int LimitRule::value(QStringView text) {
    const std::optional<std::int32_t> number = toInt32(text);
    if (!number) return kFallback;
    // Parsed but low numbers end here, not at the fallback: "0" and "$FFFFFFFF" (-1) give 1, while
    // "abc" gives 2.
    return *number < 1 ? 1 : *number;
}

}  // namespace lumbrix
