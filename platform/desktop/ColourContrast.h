#pragma once

#include <QColor>

namespace lumbrix {

// How well text stands out against its background, measured as the Web Content Accessibility
// Guidelines measure it: the ratio of the relative luminances of two sRGB colours, from 1 (none)
// to 21 (black on white), readable from 4.5 on. The colours the program draws text with or under
// are checked with it against the palette's, so that they stay readable whatever palette the
// desktop gives, a dark one included.
class ColourContrast {
public:
    static constexpr double kReadable = 4.5;

    // From 0 (black) to 1 (white), as the eye weighs the three channels.
    static double luminance(const QColor& colour);
    // The same whichever colour is the text.
    static double ratio(const QColor& a, const QColor& b);
    // Whether text on `background` is drawn light rather than dark: white stands out more on it
    // than black does.
    static bool isDark(const QColor& background);
    // The colour `share` of the way from `from` to `to`, channel by channel, opaque.
    static QColor mix(const QColor& from, const QColor& to, double share);
    // `wanted` where its contrast against `other` is `least` or more; otherwise the first colour
    // on the way from it to `fallback` (a sixteenth of the way at a time) whose contrast is, so
    // that as much of `wanted` stays as can. Where not even `fallback` will do, black or white,
    // whichever stands out more.
    static QColor readable(const QColor& wanted, const QColor& other, const QColor& fallback,
                           double least = kReadable);
};

}  // namespace lumbrix
