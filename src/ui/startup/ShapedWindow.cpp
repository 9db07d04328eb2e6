#include "ui/startup/ShapedWindow.h"

#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <vector>

ShapedWindow::ShapedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

namespace {

quint32 littleEndian32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 littleEndian16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}

// An uncompressed 24-bit Windows bitmap as Qt reads it (RGB32), or a null image when the
// bytes are anything else or fall short.
QImage plainBitmap(const QByteArray& bytes) {
    constexpr qsizetype kHeaders = 14 + 40;
    if (bytes.size() < kHeaders || !bytes.startsWith("BM"))
        return QImage();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 pixelsAt = littleEndian32(data + 10);
    const quint32 infoSize = littleEndian32(data + 14);
    const qint32 width = qint32(littleEndian32(data + 18));
    const qint32 height = qint32(littleEndian32(data + 22));
    if (infoSize < 40 || littleEndian16(data + 26) != 1 || littleEndian16(data + 28) != 24 ||
        littleEndian32(data + 30) != 0 || width <= 0 || height == 0 || height == INT_MIN || width > 32767 ||
        qAbs(height) > 32767)
        return QImage();
    const int rows = qAbs(height);
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (pixelsAt < 14 + infoSize || qint64(pixelsAt) + stride * rows > bytes.size())
        return QImage();
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const uchar* in = data + pixelsAt + stride * (height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        int x = 0;
        // Four pixels (blue, green, red each) from three words at a time: a byte at a time
        // cost three times more. (Qt's own converter would start a pool of threads.)
        for (; x + 4 <= width; x += 4, in += 12) {
            const quint32 a = qFromLittleEndian<quint32>(in);
            const quint32 b = qFromLittleEndian<quint32>(in + 4);
            const quint32 c = qFromLittleEndian<quint32>(in + 8);
            out[x] = 0xff000000u | (a & 0xffffffu);
            out[x + 1] = 0xff000000u | a >> 24 | (b & 0xffffu) << 8;
            out[x + 2] = 0xff000000u | b >> 16 | (c & 0xffu) << 16;
            out[x + 3] = 0xff000000u | c >> 8;
        }
        for (; x < width; ++x, in += 3)
            out[x] = 0xff000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
    }
    return image;
}

} // namespace

QImage ShapedWindow::pictureFromBytes(const QByteArray& bytes) {
    QImage image = plainBitmap(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes);
    return image;
}

QImage ShapedWindow::readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return pictureFromBytes(file.readAll());
}

QRegion ShapedWindow::regionFromPicture(const QImage& picture) {
    if (picture.isNull())
        return QRegion();
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const QRgb transparent = image.pixel(0, 0) & RGB_MASK;

    // The region is handed over in one step, in the form QRegion keeps itself: bands of
    // rows with the same runs are joined into one taller band, sorted by y then x, no two
    // rectangles touching side by side.
    std::vector<QRect> rects;
    // A row's runs as their edges: start, end, start, end... (ends exclusive).
    std::vector<int> row(size_t(w) + 1);
    std::vector<int> band; // the edges of the rows joined so far
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (size_t i = 0; i + 1 < band.size(); i += 2)
            rects.emplace_back(band[i], bandTop, band[i + 1] - band[i], bottom - bandTop);
    };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Without branches: each pixel's position is written, and kept where the pixel
        // differs from the one before, so edges of alternating pixels cost no mispredictions.
        size_t n = 0;
        bool previous = false;
        for (int x = 0; x < w; ++x) {
            const bool opaque = (line[x] & RGB_MASK) != transparent;
            row[n] = x;
            n += opaque != previous;
            previous = opaque;
        }
        if (previous)
            row[n++] = w; // a run that reaches the right edge
        if (n != band.size() || !std::equal(band.begin(), band.end(), row.begin())) {
            closeBand(y);
            band.assign(row.begin(), row.begin() + std::ptrdiff_t(n));
            bandTop = y;
        }
    }
    closeBand(h);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion ShapedWindow::regionFromPicture(const QLabel* pictureBox) {
    if (pictureBox == nullptr)
        return QRegion();
    return regionFromPicture(pictureBox->pixmap().toImage());
}

bool ShapedWindow::shapeFromPicture(QLabel* pictureBox, const QString& path) {
    if (pictureBox == nullptr)
        return false;
    return shapeFromPicture(pictureBox, readPicture(path));
}

bool ShapedWindow::shapeFromPicture(QLabel* pictureBox, const QImage& picture) {
    if (pictureBox == nullptr || picture.isNull())
        return false;
    // The shape from the image itself: the pixmap would only be turned back into one.
    const QRegion region = regionFromPicture(picture);
    const QPixmap pixmap = QPixmap::fromImage(picture);

    pictureBox->hide();
    pictureBox->setFrameShape(QFrame::NoFrame);
    pictureBox->setPixmap(pixmap);
    pictureBox->resize(pixmap.size());

    setFixedSize(pictureBox->size());
    if (region.isEmpty())
        clearMask(); // no opaque pixel: the window keeps its full rectangle
    else
        setMask(region);

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    setPalette(palette);
    setAutoFillBackground(true);
    update();
    return true;
}
