// Measures how well text stands out in regions of a picture: the region's background is its most
// frequent colour, its text the pixel that stands out most against it (the core of a glyph's
// stroke, where anti-aliasing has not blended it), and the contrast is their ratio as
// ColourContrast measures it (readable from 4.5).
// Usage: lumbrix-contrast IMAGE X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]   (image pixels)

#include <QColor>
#include <QHash>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "ColourContrast.h"

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fputs("usage: lumbrix-contrast IMAGE X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]\n",
                   stderr);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "lumbrix-contrast: cannot read %s\n", argv[1]);
        return 2;
    }
    int status = 0;
    for (int arg = 2; arg + 3 < argc; arg += 4) {
        const QRect region = QRect(std::atoi(argv[arg]), std::atoi(argv[arg + 1]),
                                   std::atoi(argv[arg + 2]), std::atoi(argv[arg + 3]))
                                 .intersected(image.rect());
        if (region.isEmpty()) {
            std::fprintf(stderr, "lumbrix-contrast: region %d outside the picture\n", (arg - 2) / 4 + 1);
            status = 2;
            continue;
        }
        QHash<QRgb, int> counts;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        QRgb text = background;
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const double ratio = lumbrix::ColourContrast::ratio(QColor(it.key()), QColor(background));
            if (ratio > best) {
                best = ratio;
                text = it.key();
            }
        }
        std::printf("%d,%d %dx%d  background %s  text %s  contrast %.2f\n", region.x(), region.y(),
                    region.width(), region.height(),
                    qPrintable(QColor(background).name()), qPrintable(QColor(text).name()), best);
    }
    return status;
}
