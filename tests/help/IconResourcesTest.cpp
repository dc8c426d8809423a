/*
 * Loads the program's icons from the Qt resources at the sizes listed and checks that each yields
 * a picture of exactly that size with enough solid pixels. The SVG needs an image plugin found at
 * run time, so its presence is checked before any icon is drawn.
 */
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

class IconResourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void iconDrawsAtEverySize_data();
    void iconDrawsAtEverySize();
};

void IconResourcesTest::initTestCase() {
    QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
             "Qt's SVG plugins are missing: SVG icons cannot load (Debian: install libqt6svg6)");
}

void IconResourcesTest::iconDrawsAtEverySize_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48})
        QTest::addRow("program %d", size) << QStringLiteral(":/icons/lumbrix.svg") << size;
    // The tool bar's pictures come drawn at the sizes it shows them.
    for (const int size : {16, 32}) {
        QTest::addRow("run %d", size) << QStringLiteral(":/icons/toolbar/run-%1.png").arg(size)
                                      << size;
        QTest::addRow("browse folder %d", size)
            << QStringLiteral(":/icons/toolbar/browse-folder-%1.png").arg(size) << size;
    }
}

// Each size must show a picture: a file that parses but draws nothing would pass a null check.
void IconResourcesTest::iconDrawsAtEverySize() {
    QFETCH(QString, path);
    QFETCH(int, size);
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(size).toImage();
    // QIcon does not enlarge a bitmap, so a PNG smaller than its name says fails here. The loops
    // below also rely on this size.
    QCOMPARE(image.size(), QSize(size, size));
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    // More than a quarter must be over half opaque: at 16, at least 65 of 256 pixels.
    QVERIFY2(opaque > size * size / 4, qPrintable(QString::number(size)));
}

QTEST_MAIN(IconResourcesTest)
#include "IconResourcesTest.moc"
