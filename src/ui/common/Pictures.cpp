#include "ui/common/Pictures.h"

#include <QFile>
#include <QtEndian>
#include <climits>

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

namespace Pictures {

QImage fromBytes(const QByteArray& bytes) {
    QImage image = plainBitmap(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes);
    return image;
}

QImage read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return fromBytes(file.readAll());
}

} // namespace Pictures
