#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

#include "Growth.h"

namespace lumbrix {

// How a page writes the byte counts of its cells: as plain decimal bytes, as the lists do, or in
// units (RowText::sizeInUnits), with the exact count then as the cell's tooltip. Only the text
// changes: every page sorts by the numbers themselves.
class SizeFormat {
public:
    explicit SizeFormat(bool inUnits = false) : mInUnits(inUnits) {}

    bool inUnits() const { return mInUnits; }
    // The cell text of `bytes`.
    QString text(std::uint64_t bytes) const;
    // The tooltip of a cell showing `bytes`: the exact count ("1,234,567 ﾊﾞｲﾄ") while in units,
    // none otherwise (the cell shows every digit).
    QVariant toolTip(std::uint64_t bytes) const;
    // A growth, signed as RowText::growth() writes it ("新規" for a new one), in units while in
    // units.
    QString growth(const Growth& growth) const;
    // The growth of a total that is now `total` bytes: as growth(), a new one's "新規 +N"
    // (RowText::totalGrowth).
    QString totalGrowth(const Growth& growth, std::uint64_t total) const;
    // The tooltip of a growth cell: its exact bytes while in units (for a new one, `newTotal`
    // grown, where the cell shows it), none otherwise.
    QVariant growthToolTip(const Growth& growth, std::uint64_t newTotal = 0) const;

    bool operator==(const SizeFormat&) const = default;

private:
    bool mInUnits;
};

}  // namespace lumbrix
