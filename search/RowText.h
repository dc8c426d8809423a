#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace lumbrix {

// The cell texts of a result row that are computed from its numbers.
class RowText {
public:
    // A size as plain decimal bytes: no separators, no unit.
    static QString size(std::uint64_t bytes);
    // The compression ratio, compressed size x 100 / size, to the nearest tenth with exactly one
    // decimal in the locale's separator, no grouping and no upper limit; "100" for an empty file.
    static QString ratio(std::uint64_t compressed, std::uint64_t size,
                         const QLocale& locale = QLocale());
};

}  // namespace lumbrix
