#include "RowText.h"

#include <cmath>

namespace lumbrix {

QString RowText::size(std::uint64_t bytes) { return QString::number(bytes); }

QString RowText::ratio(std::uint64_t compressed, std::uint64_t size, const QLocale& locale) {
    if (size == 0) return QStringLiteral("100");
    // Round half away from zero on the tenth, as a picture format does, not printf's half-to-even.
    const double tenths = std::round(double(compressed) * 1000.0 / double(size));
    QString text = QString::number(tenths / 10.0, 'f', 1);
    text.replace(u'.', locale.decimalPoint());
    return text;
}

}  // namespace lumbrix
