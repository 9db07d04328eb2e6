#include "ui/common/TransparentDraw.h"

#include <QPainter>

QImage withTransparentColour(const QImage& bitmap, const QColor& transparent) {
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & RGB_MASK) == key ? 0u : (line[x] | ~RGB_MASK);
    }
    return out;
}

void drawTransparent(QPainter& surface, const QImage& bitmap, const QColor& transparent, int x, int y) {
    if (bitmap.isNull())
        return;
    surface.save();
    surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
    surface.drawImage(x, y, withTransparentColour(bitmap, transparent));
    surface.restore();
}

void drawTransparent(QPaintDevice* surface, const QImage& bitmap, const QColor& transparent, int x, int y) {
    if (surface == nullptr || bitmap.isNull())
        return;
    QPainter painter(surface);
    drawTransparent(painter, bitmap, transparent, x, y);
}
