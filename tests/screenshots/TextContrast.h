#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include "ColourContrast.h"

namespace lumbrix::test {

// How well the text in a region of a picture stands out: the region's background is its most
// frequent colour, its text the pixel that stands out most against it (the core of a glyph's
// stroke, where anti-aliasing has not blended it into the background).
struct TextContrast {
    QColor text;
    QColor background;
    double ratio = 1.0;

    static TextContrast of(const QImage& picture, const QRect& region) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const QRect inside = region.intersected(image.rect());
        QHash<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
        TextContrast measured;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                measured.background = QColor(it.key());
            }
        }
        measured.text = measured.background;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const double ratio = ColourContrast::ratio(QColor(it.key()), measured.background);
            if (ratio > measured.ratio) {
                measured.ratio = ratio;
                measured.text = QColor(it.key());
            }
        }
        return measured;
    }
};

}  // namespace lumbrix::test
