// lumbrix-icon-render: draws the program's SVG icon as a PNG of one size, for the icon theme's
// fixed-size folders. It draws through Qt's own SVG plugin, so every size looks as the program's
// window icon does.
//   lumbrix-icon-render SVG SIZE PNG

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    // A core application only: drawing an SVG into an image needs no display, so the tool runs
    // wherever the build does.
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: lumbrix-icon-render SVG SIZE PNG\n", stderr);
        return 2;
    }
    bool number = false;
    const int size = QByteArray(argv[2]).toInt(&number);
    if (!number || size < 1) {
        std::fprintf(stderr, "lumbrix-icon-render: not a size: %s\n", argv[2]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "lumbrix-icon-render: %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.convertToFormat(QImage::Format_ARGB32)
             .save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "lumbrix-icon-render: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
