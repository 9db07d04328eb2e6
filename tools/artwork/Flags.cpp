#include "Artwork.h"

#include <QPainter>
#include <QtMath>

namespace artwork {

namespace {

// A thin dark edge, so the flag's light parts stand apart from a light window.
void drawEdge(QImage& image) {
    QPainter p(&image);
    p.setPen(QColor(40, 40, 40, 110));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
}

} // namespace

QImage paintGermanFlag() {
    QImage image = newCanvas(88, 53);
    {
        // Three bands on whole pixels (18, 17, 18), so their borders stay sharp.
        QPainter p(&image);
        p.fillRect(0, 0, 88, 18, QColor(Qt::black));
        p.fillRect(0, 18, 88, 17, QColor(0xdd0000));
        p.fillRect(0, 35, 88, 18, QColor(0xffce00));
    }
    drawEdge(image);
    return image;
}

QImage paintEnglishFlag() {
    QImage image = newCanvas(90, 54);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn on the flag's own 60 x 30 grid, stretched to the picture.
        p.scale(90.0 / 60.0, 54.0 / 30.0);
        const QColor blue(0x012169), red(0xc8102e), white(0xffffff);
        p.fillRect(QRectF(0, 0, 60, 30), blue);
        const QPointF centre(30, 15);

        // White saltire, six units wide.
        p.setPen(QPen(white, 6, Qt::SolidLine, Qt::FlatCap));
        p.setClipRect(QRectF(0, 0, 60, 30));
        // Drawn past the corners so the flat ends leave no gap there.
        p.drawLine(QPointF(-10, -5), QPointF(70, 35));
        p.drawLine(QPointF(70, -5), QPointF(-10, 35));

        // Red saltire, two units wide, counterchanged: in each quadrant it lies on the
        // anticlockwise side of the diagonal, leaving the broad white on the other.
        const QPointF corners[] = {{0, 0}, {60, 0}, {60, 30}, {0, 30}};
        for (const QPointF& corner : corners) {
            const QRectF quadrant = QRectF(corner, centre).normalized();
            QPointF along = centre - corner;
            along /= std::hypot(along.x(), along.y());
            const QPointF side(-along.y(), along.x());
            const QPointF far = centre + along * 4; // past the centre, cut by the clip
            const QPointF near = corner - along * 4;
            QPolygonF stripe;
            stripe << near << far << far + side * 2 << near + side * 2;
            p.save();
            p.setClipRect(quadrant);
            p.setPen(Qt::NoPen);
            p.setBrush(red);
            p.drawPolygon(stripe);
            p.restore();
        }

        // St George's cross: white ten units wide, red six.
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(25, 0, 10, 30), white);
        p.fillRect(QRectF(0, 10, 60, 10), white);
        p.fillRect(QRectF(27, 0, 6, 30), red);
        p.fillRect(QRectF(0, 12, 60, 6), red);
    }
    drawEdge(image);
    return image;
}

} // namespace artwork
