/*
 * Loads each SVG icon from the compiled-in resources and checks that it really paints something at
 * 16, 32 and 48 pixels. The data function supplies one path per row, and the drawing test runs
 * once for each row.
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
    // Qt Test runs no test function once initTestCase fails, so a missing plugin is reported once
    // instead of as a broken icon per row.
    QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
             "Qt's SVG plugins are missing: SVG icons cannot load (Debian: install libqt6svg6)");
}

void IconResourcesTest::iconDrawsAtEverySize_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << QStringLiteral(":/icons/lumbrix.svg");
    QTest::newRow("run") << QStringLiteral(":/icons/run.svg");
    QTest::newRow("browse folder") << QStringLiteral(":/icons/browse-folder.svg");
}

// Each size must show a picture: a file that parses but draws nothing would pass a null check.
void IconResourcesTest::iconDrawsAtEverySize() {
    QFETCH(QString, path);
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    for (const int size : {16, 32, 48}) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        int opaque = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
        // More than a quarter of the pixels must be over half opaque: at size 16 that means at
        // least 65 of 256.
        QVERIFY2(opaque > size * size / 4, qPrintable(QString::number(size)));
    }
}

QTEST_MAIN(IconResourcesTest)
#include "IconResourcesTest.moc"
