// The start-up routines: pictures to files, window shapes from pictures, drawing with a
// transparent colour.

#include "TestFiles.h"
#include "ui/common/Pictures.h"
#include "ui/common/Resources.h"
#include "ui/common/TransparentDraw.h"
#include "ui/startup/ShapedWindow.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <functional>

namespace {

// The shape as the plain algorithm builds it: one rectangle per run, united one by one.
QRegion runByRunRegion(const QImage& picture) {
    const QRgb transparent = picture.pixel(0, 0) & RGB_MASK;
    QRegion region;
    for (int y = 0; y < picture.height(); ++y) {
        int start = -1;
        for (int x = 0; x < picture.width(); ++x) {
            const bool opaque = (picture.pixel(x, y) & RGB_MASK) != transparent;
            if (opaque && start < 0) {
                start = x;
            } else if (!opaque && start >= 0) {
                region = region.united(QRect(QPoint(start, y), QPoint(x - 1, y)));
                start = -1;
            }
        }
        if (start >= 0)
            region = region.united(QRect(QPoint(start, y), QPoint(picture.width() - 1, y)));
    }
    return region;
}

QImage whitePicture(int w, int h, QImage::Format format = QImage::Format_RGB888) {
    QImage image(w, h, format);
    image.fill(Qt::white);
    return image;
}

using PictureMaker = std::function<QImage()>;

} // namespace

class tst_StartupRoutines : public QObject {
    Q_OBJECT
  private slots:
    void regionFromPicture_data();
    void regionFromPicture();
    void regionOfTheSplashPictureHoldsItsLabels();

    void writeResourceCopiesThePicture_data();
    void writeResourceCopiesThePicture();
    void pictureFromBytes_data();
    void pictureFromBytes();
    void writeResourceReplacesALongerFile();
    void writeResourceFails_data();
    void writeResourceFails();

    void transparentDraw_data();
    void transparentDraw();

    void shapeFromPictureShapesTheWindow();
    void shapeFromPictureWithoutOpaquePixelKeepsTheRectangle();
    void shapeFromPictureWithoutPictureLeavesTheWindow();
};

void tst_StartupRoutines::regionFromPicture_data() {
    QTest::addColumn<PictureMaker>("make");
    QTest::addColumn<QRegion>("expected"); // empty: only compared with the plain algorithm

    QTest::newRow("artwork away from the edges") << PictureMaker([] {
        QImage image = whitePicture(60, 40);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2f5982));
        p.setPen(QPen(QColor(0xe2632c), 2));
        p.drawEllipse(QRectF(8, 6, 30, 26));
        p.setBrush(Qt::white); // a hole in the middle
        p.drawEllipse(QRectF(17, 14, 12, 10));
        p.fillRect(QRect(44, 10, 9, 20), QColor(0x1b324b));
        return image;
    }) << QRegion();
    QTest::newRow("run reaching the right edge") << PictureMaker([] {
        QImage image = whitePicture(20, 10);
        for (int x = 12; x < 20; ++x)
            image.setPixelColor(x, 3, Qt::red);
        return image;
    }) << QRegion(12, 3, 8, 1);
    QTest::newRow("only the transparent colour")
        << PictureMaker([] { return whitePicture(30, 20); }) << QRegion();
    QTest::newRow("single opaque pixel at (5, 7)") << PictureMaker([] {
        QImage image = whitePicture(12, 12);
        image.setPixelColor(5, 7, Qt::black);
        return image;
    }) << QRegion(QRect(QPoint(5, 7), QPoint(5, 7)));
    QTest::newRow("near-white counts as opaque") << PictureMaker([] {
        QImage image = whitePicture(10, 4);
        image.setPixelColor(2, 1, QColor(254, 255, 255));
        image.setPixelColor(3, 1, QColor(255, 255, 254));
        return image;
    }) << QRegion(2, 1, 2, 1);
    QTest::newRow("transparent colour taken from the top-left pixel") << PictureMaker([] {
        QImage image(16, 8, QImage::Format_RGB888);
        image.fill(QColor(255, 0, 255));
        image.fill(Qt::white); // white is opaque here
        image.setPixelColor(0, 0, QColor(255, 0, 255));
        image.setPixelColor(15, 7, QColor(255, 0, 255));
        return image;
    }) << QRegion();
    QTest::newRow("equal rows and changing rows") << PictureMaker([] {
        QImage image = whitePicture(24, 12);
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(QRect(2, 1, 5, 4), Qt::black);  // four equal rows
        p.fillRect(QRect(10, 1, 3, 4), Qt::black); // two runs per row
        p.fillRect(QRect(2, 6, 20, 1), Qt::black); // then a different row
        p.fillRect(QRect(2, 8, 5, 3), Qt::black);  // a gap row, then equal rows again
        return image;
    }) << QRegion();
    QTest::newRow("alternating pixels") << PictureMaker([] {
        QImage image = whitePicture(37, 23);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x + y) % 2 == 1)
                    image.setPixelColor(x, y, QColor(0x1b324b));
        return image;
    }) << QRegion();
    QTest::newRow("alpha is ignored") << PictureMaker([] {
        QImage image = whitePicture(8, 8, QImage::Format_ARGB32);
        image.setPixel(3, 3, qRgba(255, 255, 255, 0)); // white, though transparent: not opaque
        image.setPixel(4, 4, qRgba(10, 20, 30, 0));
        return image;
    }) << QRegion(4, 4, 1, 1);
}

void tst_StartupRoutines::regionFromPicture() {
    QFETCH(PictureMaker, make);
    QFETCH(QRegion, expected);
    const QImage picture = make();

    const QRegion region = ShapedWindow::regionFromPicture(picture);
    const QRegion reference = runByRunRegion(picture);
    // The same pixels (QRegion's == compares how the rectangles are cut, which differs:
    // rows with equal runs are joined into one band).
    QCOMPARE(region.xored(reference), QRegion());
    QCOMPARE(region.boundingRect(), reference.boundingRect());
    if (!expected.isEmpty())
        QCOMPARE(region.xored(expected), QRegion());
    QVERIFY(region.rectCount() <= reference.rectCount());

    // Pixel by pixel: inside exactly where the colour differs from the top-left pixel.
    const QRgb transparent = picture.pixel(0, 0) & RGB_MASK;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY2(region.contains(QPoint(x, y)) == ((picture.pixel(x, y) & RGB_MASK) != transparent),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));

    // The same through a picture box (a pixmap keeps no colour under full transparency).
    if (picture.hasAlphaChannel())
        return;
    QLabel box;
    box.setPixmap(QPixmap::fromImage(picture));
    QCOMPARE(ShapedWindow::regionFromPicture(&box), region);
}

void tst_StartupRoutines::regionOfTheSplashPictureHoldsItsLabels() {
    const QImage picture(resourceFile(kResSplash));
    QCOMPARE(picture.size(), QSize(536, 353));
    QCOMPARE(picture.pixel(0, 0) & RGB_MASK, 0xffffffu & RGB_MASK);
    const QRegion region = ShapedWindow::regionFromPicture(picture);
    QCOMPARE(region.xored(runByRunRegion(picture)), QRegion());
    // The texts are drawn on the picture without a background: where they stand the
    // window must not be cut away (name, year, version, the maker's line).
    for (const QRect& textArea :
         {QRect(256, 56, 200, 101), QRect(354, 159, 90, 14), QRect(258, 210, 140, 56)})
        QCOMPARE(region.intersected(textArea), QRegion(textArea));
    // And the shape is not the whole rectangle: the corners are cut.
    QVERIFY(!region.contains(QPoint(0, 0)));
    QVERIFY(!region.contains(QPoint(535, 352)));
}

void tst_StartupRoutines::writeResourceCopiesThePicture_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000 splash") << 1000 << QSize(536, 353);
    QTest::newRow("1001 logo") << 1001 << QSize(64, 64);
    QTest::newRow("1002 German flag") << 1002 << QSize(88, 53);
    QTest::newRow("1003 English flag") << 1003 << QSize(90, 54);
}

void tst_StartupRoutines::writeResourceCopiesThePicture() {
    QFETCH(int, number);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.gif"));

    QVERIFY(writeResource(number, path));
    const QByteArray written = readBytes(path);
    QCOMPARE(written, readBytes(resourceFile(number)));
    // A 24-bit Windows bitmap of the given size.
    QVERIFY(written.startsWith("BM"));
    QCOMPARE(quint8(written.at(28)), quint8(24));
    QCOMPARE(Pictures::read(path).size(), size);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.gif")});
}

namespace {
// The bitmap of bytes stored top-down: a negative height and the rows in reading order.
QByteArray topDown(const QByteArray& bytes, int width, int height) {
    QByteArray flipped = bytes;
    const qint32 negative = -height;
    std::memcpy(flipped.data() + 22, &negative, 4);
    const int stride = (width * 3 + 3) & ~3;
    const int at = quint8(bytes.at(10)) | quint8(bytes.at(11)) << 8;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + at + y * stride, bytes.constData() + at + (height - 1 - y) * stride,
                    size_t(stride));
    return flipped;
}
} // namespace

void tst_StartupRoutines::pictureFromBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("whole"); // false: rows are missing, their pixels undefined
    for (int number : {kResSplash, kResLogo, kResGerman, kResEnglish})
        QTest::addRow("resource %d", number) << readBytes(resourceFile(number)) << true << true;
    // 90 pixels a row: two bytes of padding after each.
    QTest::newRow("top-down, padded rows")
        << topDown(readBytes(resourceFile(kResEnglish)), 90, 54) << true << true;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        whitePicture(7, 5).save(&buffer, "PNG");
    }
    QTest::newRow("PNG") << png << true << true;
    QByteArray bmp32;
    {
        QBuffer buffer(&bmp32);
        buffer.open(QIODevice::WriteOnly);
        whitePicture(5, 3, QImage::Format_ARGB32).save(&buffer, "BMP");
    }
    QTest::newRow("bitmap, not 24-bit") << bmp32 << true << true;
    // Qt's reader gives the picture with the rows that are there; so must this.
    QTest::newRow("bitmap cut short") << readBytes(resourceFile(kResGerman)).left(2000) << true << false;
    QTest::newRow("header only") << readBytes(resourceFile(kResLogo)).left(54) << false << true;
    QTest::newRow("no picture") << QByteArray("BM not really a picture") << false << true;
    QTest::newRow("empty") << QByteArray() << false << true;
}

void tst_StartupRoutines::pictureFromBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(bool, whole);
    // Pixel for pixel and in the same format as Qt's own reader.
    const QImage expected = QImage::fromData(bytes);
    const QImage got = Pictures::fromBytes(bytes);
    QCOMPARE(got.isNull(), !readable);
    QCOMPARE(got.format(), expected.format());
    QCOMPARE(got.size(), expected.size());
    if (whole)
        QCOMPARE(got, expected);
}

void tst_StartupRoutines::writeResourceReplacesALongerFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("German.bmp"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    QVERIFY(writeResource(kResGerman, path));
    QCOMPARE(readBytes(path), readBytes(resourceFile(kResGerman)));
}

void tst_StartupRoutines::writeResourceFails_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("where"); // below the temporary folder
    QTest::newRow("unknown number 999") << 999 << QStringLiteral("a.bmp");
    QTest::newRow("unknown number 1004") << 1004 << QStringLiteral("a.bmp");
    QTest::newRow("unknown number 0") << 0 << QStringLiteral("a.bmp");
    QTest::newRow("folder missing") << 1000 << QStringLiteral("missing/pic_Splash.gif");
    QTest::newRow("path is a folder") << 1001 << QStringLiteral("folder");
    QTest::newRow("empty path") << 1002 << QString();
    // A link planted in the picture's place: neither it nor what it leads to is written.
    QTest::newRow("link to a file") << 1000 << QStringLiteral("link");
    QTest::newRow("link to nowhere") << 1000 << QStringLiteral("dangling");
}

void tst_StartupRoutines::writeResourceFails() {
    QFETCH(int, number);
    QFETCH(QString, where);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    if (where == QLatin1String("link") || where == QLatin1String("dangling")) {
#ifdef Q_OS_WIN
        QSKIP("symbolic links are POSIX ones (QFile::link makes a shortcut here)");
#endif
        if (where == QLatin1String("link"))
            writeBytes(dir.filePath(QStringLiteral("precious")), "precious\n");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("precious")), dir.filePath(where)));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QVERIFY(!writeResource(number, where.isEmpty() ? QString() : dir.filePath(where)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    if (where == QLatin1String("link"))
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("precious"))), QByteArray("precious\n"));
}

void tst_StartupRoutines::transparentDraw_data() {
    QTest::addColumn<QColor>("transparent");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("white, inside") << QColor(Qt::white) << QPoint(3, 4);
    QTest::newRow("magenta, inside") << QColor(255, 0, 255) << QPoint(0, 0);
    QTest::newRow("white, partly outside") << QColor(Qt::white) << QPoint(-4, 9);
}

void tst_StartupRoutines::transparentDraw() {
    QFETCH(QColor, transparent);
    QFETCH(QPoint, at);

    // A bitmap of the transparent colour with a pattern of other colours, one of them
    // differing from the transparent colour in a single channel.
    QImage bitmap(9, 7, QImage::Format_RGB888);
    bitmap.fill(transparent);
    bitmap.setPixelColor(1, 1, Qt::red);
    bitmap.setPixelColor(2, 1, QColor(0, 128, 0));
    bitmap.setPixelColor(8, 6, Qt::black);
    bitmap.setPixelColor(4, 3, QColor(transparent.red(), transparent.green(), transparent.blue() ^ 1));
    for (int x = 0; x < 9; ++x)
        bitmap.setPixelColor(x, 5, Qt::blue);

    // A surface with a pattern, so that a pixel painted over by mistake shows.
    QImage surface(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            surface.setPixel(x, y, qRgb(x * 16, y * 16, 77));
    const QImage before = surface;

    drawTransparent(&surface, bitmap, transparent, at.x(), at.y());

    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QPoint inBitmap = QPoint(x, y) - at;
            QRgb expected = before.pixel(x, y);
            if (bitmap.rect().contains(inBitmap)) {
                const QRgb source = bitmap.pixel(inBitmap);
                if ((source & RGB_MASK) != (transparent.rgb() & RGB_MASK))
                    expected = source;
            }
            QVERIFY2((surface.pixel(x, y) & RGB_MASK) == (expected & RGB_MASK),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void tst_StartupRoutines::shapeFromPictureShapesTheWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pic_Splash.gif"));
    QVERIFY(writeResource(kResSplash, path));

    ShapedWindow window(nullptr, Qt::FramelessWindowHint);
    auto* box = new QLabel(&window);
    box->setGeometry(8, 8, 129, 65);
    QVERIFY(window.shapeFromPicture(box, path));
    QCOMPARE(window.size(), QSize(536, 353));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(box->isHidden());
    QCOMPARE(box->size(), QSize(536, 353));
    QCOMPARE(window.mask(),
             runByRunRegion(QImage(resourceFile(kResSplash)).convertToFormat(QImage::Format_RGB32)));

    // The picture is the window's background.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(resourceFile(kResSplash)).convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(120, 100), QPoint(60, 250), QPoint(300, 300), QPoint(500, 80)})
        QCOMPARE(shown.pixel(p), picture.pixel(p));
}

void tst_StartupRoutines::shapeFromPictureWithoutOpaquePixelKeepsTheRectangle() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blank.gif"));
    QVERIFY(whitePicture(40, 30).save(path, "BMP"));
    ShapedWindow window;
    window.setMask(QRegion(0, 0, 5, 5)); // shaped before: the full rectangle comes back
    QLabel box(&window);
    QVERIFY(window.shapeFromPicture(&box, path));
    QCOMPARE(window.size(), QSize(40, 30));
    QVERIFY(window.mask().isEmpty());
}

void tst_StartupRoutines::shapeFromPictureWithoutPictureLeavesTheWindow() {
    QTemporaryDir dir;
    ShapedWindow window;
    window.resize(123, 45);
    QLabel box(&window);
    QVERIFY(!window.shapeFromPicture(&box, dir.filePath(QStringLiteral("missing.gif"))));
    QFile broken(dir.filePath(QStringLiteral("broken.gif")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("BM not really a picture");
    broken.close();
    QVERIFY(!window.shapeFromPicture(&box, broken.fileName()));
    QCOMPARE(window.size(), QSize(123, 45));
    QVERIFY(window.mask().isEmpty());
}

QTEST_MAIN(tst_StartupRoutines)
#include "tst_startup_routines.moc"
