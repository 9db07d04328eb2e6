#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>

namespace artwork {

namespace {

// Shadows are made at the picture's own size, so they go on without the scale.
void drawUnscaled(QPainter& p, const QImage& layer) {
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

} // namespace

QImage paintEmblem(int size) {
    QImage image = newCanvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // A rounded tile in the panel's blue.
    const QRectF tile(10, 10, 236, 236);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(0x3a6a9c));
    fill.setColorAt(1, QColor(0x152a40));
    p.setPen(QPen(QColor(0x10202f), 3));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 52, 52);
    p.setPen(QPen(QColor(255, 255, 255, 45), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(5, 5, -5, -5), 47, 47);

    // A platter, and an eraser that sweeps it clean.
    const QPointF centre(116, 114);
    QPainterPath disc;
    disc.addEllipse(centre, 84, 84);
    QTransform shadowAt;
    shadowAt.translate(6, 9);
    drawUnscaled(p, softShadow(p.transform().map(shadowAt.map(disc)), image.size(), qMax(2, size / 40),
                               QColor(0, 0, 0, 110)));
    drawPlatter(p, centre, 84);

    p.setPen(QPen(QColor(255, 255, 255, 170), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre - QPointF(58, 58), QSizeF(116, 116)), 205 * 16, 55 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 110), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre - QPointF(44, 44), QSizeF(88, 88)), 212 * 16, 45 * 16);

    QTransform eraserAt;
    eraserAt.translate(164, 174);
    eraserAt.rotate(-38);
    QPainterPath eraserShape;
    eraserShape.addRoundedRect(QRectF(-62, -24, 124, 48 + 16), 9, 9);
    drawUnscaled(p, softShadow(p.transform().map(eraserAt.map(eraserShape).translated(6, 9)), image.size(),
                               qMax(2, size / 36), QColor(0, 0, 0, 120)));
    p.save();
    p.setTransform(eraserAt, true);
    drawEraser(p, 124, 48);
    p.restore();
    return image;
}

} // namespace artwork
