/*
 * Weighs colours by contrast: each is reduced to a luminance from linear-light channels, two
 * luminances give a ratio, and both the dark test and the search for a readable colour rest on
 * that ratio.
 */
#include "ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// An sRGB channel (0 to 1) as linear light.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double ColourContrast::luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double ColourContrast::ratio(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    // The 0.05 keeps the divisor above zero for black; white on black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool ColourContrast::isDark(const QColor& background) {
    // The two ratios are equal at a luminance of about 0.179, so a mid grey of 0.216 counts as
    // light.
    return ratio(background, Qt::white) > ratio(background, Qt::black);
}

QColor ColourContrast::mix(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](double x, double y) {
        return std::clamp(x + (y - x) * share, 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())),
                            float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())));
}

QColor ColourContrast::readable(const QColor& wanted, const QColor& other, const QColor& fallback,
                                double least) {
    constexpr int kSteps = 16;
    for (int step = 0; step <= kSteps; ++step) {
        // Step 0 tries `wanted` itself and step 16 exactly `fallback`.
        const QColor colour = mix(wanted, fallback, double(step) / kSteps);
        if (ratio(colour, other) >= least) return colour;
    }
    return isDark(other) ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace lumbrix
