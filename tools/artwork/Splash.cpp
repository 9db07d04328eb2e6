#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace artwork {

namespace {

constexpr int kWidth = 536;
constexpr int kHeight = 353;
// The card that carries the texts; the clock stands out over its top edge.
const QRectF kCard(7, 40, 522, 306);
const QPointF kClockCentre(122, 100);
constexpr qreal kClockRadius = 80;

QPainterPath cardPath() {
    QPainterPath card;
    card.addRoundedRect(kCard, 22, 22);
    return card;
}

// The dark panel on the left of the card, with a gently curved right edge.
QPainterPath panelPath() {
    QPainterPath panel;
    panel.moveTo(0, 0);
    panel.lineTo(232, 0);
    panel.cubicTo(250, 130, 196, 240, 226, kHeight);
    panel.lineTo(0, kHeight);
    panel.closeSubpath();
    return panel.intersected(cardPath());
}

void drawShadow(QPainter& p, const QPainterPath& path, QPointF offset, int blur, int alpha) {
    p.drawImage(0, 0,
                softShadow(path.translated(offset), QSize(kWidth, kHeight), blur, QColor(8, 16, 28, alpha)));
}

} // namespace

QImage paintSplash() {
    QImage image = newCanvas(kWidth, kHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QPainterPath card = cardPath();
    QLinearGradient cardFill(0, kCard.top(), 0, kCard.bottom());
    cardFill.setColorAt(0, QColor(0xf6f8fb));
    cardFill.setColorAt(1, QColor(0xdfe6ee));
    p.fillPath(card, cardFill);

    // Left panel, with faint rings around the clock as a backdrop.
    const QPainterPath panel = panelPath();
    QLinearGradient panelFill(0, kCard.top(), 160, kCard.bottom());
    panelFill.setColorAt(0, QColor(0x2f5780));
    panelFill.setColorAt(1, QColor(0x162b42));
    p.fillPath(panel, panelFill);
    p.save();
    p.setClipPath(panel);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 5; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 16), 1.2));
        p.drawEllipse(kClockCentre, kClockRadius + 16.0 * i, kClockRadius + 16.0 * i);
    }
    p.restore();

    // Paper and disk cast their shadows on the panel only.
    QTransform paperAt;
    paperAt.translate(22, 190);
    paperAt.rotate(-9);
    const QSizeF paperSize(98, 128);
    QTransform diskAt;
    diskAt.translate(126, 196);
    diskAt.rotate(7);
    const QSizeF diskSize(104, 132);

    QPainterPath paperShape;
    paperShape.addRect(QRectF(QPointF(0, 0), paperSize));
    QPainterPath diskShape;
    diskShape.addRoundedRect(QRectF(QPointF(0, 0), diskSize), 8, 8);

    p.save();
    p.setClipPath(card);
    drawShadow(p, paperAt.map(paperShape), QPointF(4, 6), 8, 120);
    p.restore();
    p.save();
    p.setTransform(paperAt);
    drawPaper(p, paperSize);
    p.restore();

    p.save();
    p.setClipPath(card);
    drawShadow(p, diskAt.map(diskShape), QPointF(5, 7), 9, 140);
    p.restore();
    p.save();
    p.setTransform(diskAt);
    drawHardDisk(p, diskSize);
    p.restore();

    // The eraser rubs over the platter and leaves crumbs behind.
    const QPointF platterCentre = diskAt.map(QPointF(diskSize.width() * 0.5, diskSize.height() * 0.42));
    QTransform eraserAt;
    eraserAt.translate(platterCentre.x() + 14, platterCentre.y() - 2);
    eraserAt.rotate(-32);
    QPainterPath eraserShape;
    eraserShape.addRoundedRect(QRectF(-36, -14, 72, 28 + 9), 5, 5);
    drawShadow(p, eraserAt.map(eraserShape), QPointF(4, 6), 6, 130);
    // Bright, freshly rubbed tracks on the platter.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal rr = 22 + i * 7.0;
        p.setPen(QPen(QColor(255, 255, 255, 200 - i * 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(platterCentre - QPointF(rr, rr), QSizeF(2 * rr, 2 * rr)), (150 + i * 10) * 16,
                  70 * 16);
    }
    p.save();
    p.setTransform(eraserAt);
    drawEraser(p, 72, 28);
    p.restore();
    // Crumbs, scattered behind the rubbing end.
    struct Crumb {
        QPointF at;
        qreal size;
        bool grey;
    };
    const Crumb crumbs[] = {{{-47, 9}, 1.8, false},  {{-53, 17}, 1.3, true},  {{-42, 21}, 1.5, false},
                            {{-58, 6}, 1.1, false},  {{-50, 27}, 1.7, false}, {{-38, 30}, 1.2, true},
                            {{-62, 20}, 1.4, false}, {{-45, 36}, 1.0, false}};
    p.setPen(Qt::NoPen);
    for (const Crumb& c : crumbs) {
        p.setBrush(c.grey ? QColor(0x8a96a4) : QColor(0xd65866));
        p.drawEllipse(eraserAt.map(c.at), c.size, c.size * 0.85);
    }

    // Right part: a faint platter as a watermark and an accent rule between the product
    // name and the maker's line.
    p.save();
    p.setClipPath(card.subtracted(panel));
    p.setPen(QPen(QColor(47, 89, 130, 22), 1.4));
    p.setBrush(Qt::NoBrush);
    const QPointF mark(520, 340);
    for (int i = 0; i < 7; ++i)
        p.drawEllipse(mark, 40.0 + i * 22, 40.0 + i * 22);
    p.restore();
    QLinearGradient rule(258, 0, 512, 0);
    rule.setColorAt(0, QColor(colour::accent));
    QColor fadeOut(colour::accent);
    fadeOut.setAlpha(0);
    rule.setColorAt(1, fadeOut);
    p.setPen(QPen(QBrush(rule), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(258, 192), QPointF(512, 192));

    // The clock last: it stands out over the top edge of the card, which is outlined
    // around it.
    QPainterPath clockShape;
    clockShape.addEllipse(kClockCentre, kClockRadius, kClockRadius);
    p.save();
    p.setClipPath(card);
    drawShadow(p, clockShape, QPointF(4, 7), 10, 150);
    p.restore();
    QPainterPath everything;
    everything.addRect(0, 0, kWidth, kHeight);
    p.save();
    p.setClipPath(everything.subtracted(clockShape));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30475f), 2));
    p.drawPath(card);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawRoundedRect(kCard.adjusted(2, 2, -2, -2), 20, 20);
    p.restore();
    drawClock(p, kClockCentre, kClockRadius);
    return image;
}

} // namespace artwork
