// Measures how well text stands out in regions of a picture, as TextContrast does, and prints the
// ratio (readable from 4.5) with the colours it found.
// Usage: lumbrix-contrast IMAGE X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]   (image pixels)

#include <cstdio>
#include <cstdlib>

#include "TextContrast.h"

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fputs("usage: lumbrix-contrast IMAGE X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]\n",
                   stderr);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "lumbrix-contrast: cannot read %s\n", argv[1]);
        return 2;
    }
    int status = 0;
    for (int arg = 2; arg + 3 < argc; arg += 4) {
        const QRect region(std::atoi(argv[arg]), std::atoi(argv[arg + 1]), std::atoi(argv[arg + 2]),
                           std::atoi(argv[arg + 3]));
        if (!region.intersects(image.rect())) {
            std::fprintf(stderr, "lumbrix-contrast: %d,%d %dx%d lies outside the picture\n",
                         region.x(), region.y(), region.width(), region.height());
            status = 2;
            continue;
        }
        const auto measured = lumbrix::test::TextContrast::of(image, region);
        std::printf("%d,%d %dx%d  contrast %5.2f  text %s on %s\n", region.x(), region.y(),
                    region.width(), region.height(), measured.ratio,
                    qPrintable(measured.text.name()), qPrintable(measured.background.name()));
    }
    return status;
}
