/*
 * Writes byte counts and growths in plain bytes or in units. RowText formats the numbers; the
 * methods here choose the form and, in units, add the sign and the mark of a new entry.
 */
#include "SizeFormat.h"

#include "RowText.h"

namespace lumbrix {

QString SizeFormat::text(std::uint64_t bytes) const {
    return mInUnits ? RowText::sizeInUnits(bytes) : RowText::size(bytes);
}

// An invalid QVariant tells Qt there is no tooltip.
QVariant SizeFormat::toolTip(std::uint64_t bytes) const {
    return mInUnits ? QVariant(RowText::byteCount(bytes)) : QVariant();
}

QString SizeFormat::growth(const Growth& growth) const {
    // New and zero growths keep RowText's wording even in units, so zero gets no sign here.
    if (!mInUnits || growth.isNew || growth.bytes == 0) return RowText::growth(growth);
    return (growth.shrank ? u'-' : u'+') + RowText::sizeInUnits(growth.bytes);
}

QString SizeFormat::totalGrowth(const Growth& growth, std::uint64_t total) const {
    if (!mInUnits) return RowText::totalGrowth(growth, total);
    if (growth.isNew) return QStringLiteral("新規 +") + RowText::sizeInUnits(total);
    // The parameter hides the method of the same name, hence `this->`.
    return this->growth(growth);
}

QVariant SizeFormat::growthToolTip(const Growth& growth, std::uint64_t newTotal) const {
    if (!mInUnits) return {};
    const std::uint64_t bytes = growth.isNew ? newTotal : growth.bytes;
    if (bytes == 0) return {};
    const QString sign = growth.shrank ? QStringLiteral("-") : QStringLiteral("+");
    return (growth.isNew ? QStringLiteral("新規 ") : QString()) + sign + RowText::byteCount(bytes);
}

}  // namespace lumbrix
