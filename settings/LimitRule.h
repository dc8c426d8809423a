#pragma once

#include <QString>
#include <QStringView>

namespace lumbrix {

// Turns whatever was typed as the size limit into a limit in MB. The text is read as a whole
// number: leading blanks skipped, then an optional sign and decimal digits, or hexadecimal digits
// after "$", "x", "X", "0x" or "0X" (no sign). Text that is not such a number, a trailing blank
// included, or that does not fit in 32 bits, gives 2; a number below 1 gives 1. There is no upper
// clamp.
class LimitRule {
public:
    static int value(QStringView text);
    // The value as the limit box shows it afterwards: plain decimal.
    static QString normalized(QStringView text) { return QString::number(value(text)); }

    static constexpr int kFallback = 2;
};

}  // namespace lumbrix
