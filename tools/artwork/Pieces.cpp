/*
 * Draws the reusable pieces of the program's artwork with QPainter: a blank transparent canvas, a
 * blurred shadow for any path, and vector drawings of a clock, a sheet of paper, a disk platter, a
 * hard disk and a two-coloured eraser. Each draw function saves the painter, turns on
 * antialiasing, paints in the coordinates it is given and restores the painter. Callers therefore
 * place a piece by setting the painter's transform beforehand. drawHardDisk calls drawPlatter for
 * its platter. softShadow paints the path into its own canvas and blurs it with repeated row and
 * column box-blur passes, and the caller composites the result.
 */
#include "Artwork.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <vector>

namespace artwork {

// Premultiplied ARGB is the form boxBlurPass averages channel by channel. The fill matters because
// a newly constructed QImage holds uninitialised pixels.
QImage newCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// One pass of a box blur over the four premultiplied channels, along rows or columns.
void boxBlurPass(QImage& image, int radius, bool alongRows) {
    const int w = image.width();
    const int h = image.height();
    // lines is how many rows (or columns) are processed; length is how many pixels each of them
    // holds.
    const int lines = alongRows ? h : w;
    const int length = alongRows ? w : h;
    // Each line is copied first because results are written back into the image while the window
    // slides; reading the image directly would feed already blurred pixels into later sums.
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        // pixel(i) addresses the i-th pixel of line l, either along scan line l or down column l,
        // so one loop serves both directions.
        auto pixel = [&](int i) -> QRgb& {
            return alongRows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                             : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[i] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        // add folds one copied pixel into the running sums; indices outside the line are skipped,
        // so pixels beyond the edges count as transparent black.
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[i];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Primes the window with pixels -radius..radius-1. The loop below adds the leading pixel
        // i+radius before writing, so the window for pixel i covers i-radius..i+radius, which is
        // 2*radius+1 pixels.
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        // The divisor stays n even at the edges, so edges fade: with radius 2, the first pixel
        // becomes the sum of pixels 0..2 divided by 5.
        const int n = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            // sum holds alpha first, while qRgba takes red, green, blue, then alpha. Averages of
            // premultiplied values stay premultiplied, because each colour sum is at most the
            // alpha sum.
            pixel(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            // Drops the trailing pixel so the window is ready for i+1.
            add(i - radius, -1);
        }
    }
}

// Interpolates every channel, alpha included, in floating point. t = 0 gives a, t = 1 gives b, and
// t = 0.25 moves a quarter of the way, as drawEraser does toward white.
QColor mix(QColor a, QColor b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

// Returns a canvas-sized image rather than just the path's bounds, so a caller can draw it at the
// origin. Three row/column pass pairs approximate a Gaussian blur.
QImage softShadow(const QPainterPath& path, QSize canvas, int radius, QColor colour) {
    QImage image = newCanvas(canvas.width(), canvas.height());
    {
        // The painter lives in its own scope so it has finished before the blur touches the pixels
        // directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, colour);
    }
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass uses radius/2+1, so radius 8 gives a 11-pixel window (5 on each side), and
        // radius 0 still blurs with a window of 3.
        boxBlurPass(image, radius / 2 + 1, true);
        boxBlurPass(image, radius / 2 + 1, false);
    }
    return image;
}

// Layers are drawn back to front, each covering the last: case, bezel and dial as shrinking
// concentric discs, then ticks, hands, centre cap and a glass highlight.
void drawClock(QPainter& p, QPointF c, qreal r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Case: a steel ring lit from the top left, a darker bezel, a warm dial.
    QLinearGradient ring(c + QPointF(-r, -r), c + QPointF(r, r));
    ring.setColorAt(0, QColor(0xf4f7fa));
    ring.setColorAt(0.5, QColor(0xb8c3cf));
    ring.setColorAt(1, QColor(0x6d7d8e));
    p.setPen(QPen(QColor(0x4a5a6b), r * 0.025));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);

    QLinearGradient bezel(c + QPointF(-r, -r), c + QPointF(r, r));
    bezel.setColorAt(0, QColor(0x6f7f90));
    bezel.setColorAt(1, QColor(0xe9eef3));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(c, r * 0.88, r * 0.88);

    QRadialGradient dial(c + QPointF(-r * 0.2, -r * 0.25), r * 0.95);
    dial.setColorAt(0, QColor(0xfffdf6));
    dial.setColorAt(1, QColor(0xe9e3d5));
    p.setBrush(dial);
    p.drawEllipse(c, r * 0.82, r * 0.82);

    // Ticks: a short one per minute, a strong one per hour.
    for (int i = 0; i < 60; ++i) {
        // Tick i sits i*6 degrees clockwise from 12. dir uses sin for x and -cos for y because
        // screen y grows downward, so i = 15 gives (1, 0), pointing at 3.
        const qreal a = qDegreesToRadians(i * 6.0);
        const QPointF dir(qSin(a), -qCos(a));
        const bool hour = i % 5 == 0;
        const qreal outer = r * 0.74;
        // Hour ticks run from 0.74r in to 0.62r. The four quarter ticks (i = 0, 15, 30, 45) reach
        // further, to 0.58r. Minute ticks span only 0.70r to 0.74r.
        const qreal inner = hour ? r * (i % 15 == 0 ? 0.58 : 0.62) : r * 0.70;
        p.setPen(QPen(hour ? QColor(colour::navy) : QColor(0x8d9aa8), hour ? r * 0.045 : r * 0.014,
                      Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * inner, c + dir * outer);
    }

    // Hands at ten past ten, the second hand on its way round.
    auto hand = [&](qreal degrees, qreal length, qreal tail, qreal width, QColor colourOfHand) {
        // Each hand is built pointing up (negative y) after rotating clockwise about c. It is a
        // tapering shape from a tail below the centre to a rounded tip at -length. It is drawn
        // twice: first as a faint shadow shifted down-right, then in its own colour.
        p.save();
        p.translate(c);
        p.rotate(degrees);
        QPainterPath shape;
        shape.moveTo(-width / 2, tail);
        shape.lineTo(-width * 0.22, -length);
        shape.quadTo(0, -length - width * 0.5, width * 0.22, -length);
        shape.lineTo(width / 2, tail);
        shape.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.translate(r * 0.012, r * 0.02);
        p.drawPath(shape);
        // Undoes the shadow offset exactly, so the coloured hand is not displaced.
        p.translate(-r * 0.012, -r * 0.02);
        p.setBrush(colourOfHand);
        p.drawPath(shape);
        p.restore();
    };
    // 305 degrees puts the hour hand just past 10 and 60 degrees puts the minute hand at 10
    // minutes. 212 degrees puts the second hand a little past 35 seconds (212 / 6 ≈ 35.3).
    hand(305, r * 0.42, r * 0.08, r * 0.085, QColor(colour::navy));
    hand(60, r * 0.64, r * 0.1, r * 0.06, QColor(colour::navy));
    hand(212, r * 0.7, r * 0.2, r * 0.022, QColor(colour::accent));

    p.setBrush(QColor(colour::navy));
    p.drawEllipse(c, r * 0.07, r * 0.07);
    p.setBrush(QColor(colour::accent));
    p.drawEllipse(c, r * 0.032, r * 0.032);

    // Glass: a soft reflection over the upper left of the dial.
    QPainterPath glass;
    // The highlight is the dial disc minus a larger disc shifted down-right, which leaves a
    // crescent at the upper left. The gradient fades from translucent white at the corner to
    // nothing at the centre.
    glass.addEllipse(c, r * 0.82, r * 0.82);
    QPainterPath cut;
    cut.addEllipse(c + QPointF(r * 0.28, r * 0.34), r * 0.92, r * 0.92);
    QLinearGradient shine(c + QPointF(-r, -r), c);
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(glass.subtracted(cut), shine);
    p.restore();
}

// Fills (0,0)-(w,h) in the current coordinates, with the top-right corner folded down by a fifth
// of the width.
void drawPaper(QPainter& p, QSizeF size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal fold = w * 0.2;

    // The outline skips the corner with a diagonal from (w - fold, 0) to (w, fold). The ear is the
    // triangle just inside that diagonal, drawn over the sheet with its own shading.
    QPainterPath sheet;
    sheet.moveTo(0, 0);
    sheet.lineTo(w - fold, 0);
    sheet.lineTo(w, fold);
    sheet.lineTo(w, h);
    sheet.lineTo(0, h);
    sheet.closeSubpath();
    QLinearGradient body(0, 0, w, h);
    body.setColorAt(0, QColor(0xfdfbf5));
    body.setColorAt(1, QColor(0xeee8da));
    p.setPen(QPen(QColor(0xb7ad98), 1.0));
    p.setBrush(body);
    p.drawPath(sheet);

    QPainterPath ear;
    ear.moveTo(w - fold, 0);
    ear.lineTo(w - fold, fold);
    ear.lineTo(w, fold);
    ear.closeSubpath();
    QLinearGradient earShade(w - fold, fold, w - fold / 2, fold / 2);
    earShade.setColorAt(0, QColor(0xd8cfbc));
    earShade.setColorAt(1, QColor(0xf3eee2));
    p.setBrush(earShade);
    p.drawPath(ear);

    // A heading and lines of text; the lower lines are being rubbed out.
    const qreal left = w * 0.13;
    p.setPen(QPen(QColor(colour::navyLight), h * 0.028, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left, h * 0.12), QPointF(w * 0.58, h * 0.12));
    // Line lengths are fractions of w. y steps by 0.083h from 0.24h, so the ninth line sits at
    // about 0.904h.
    const qreal lengths[] = {0.74, 0.68, 0.72, 0.52, 0.7, 0.64, 0.4, 0.58, 0.34};
    const int count = int(std::size(lengths));
    for (int i = 0; i < count; ++i) {
        const qreal y = h * (0.24 + i * 0.083);
        const qreal fade = i < 5 ? 1.0 : 1.0 - (i - 4) * 0.2;
        QColor ink(0x8797a9);
        ink.setAlphaF(fade);
        p.setPen(QPen(ink, h * 0.018, Qt::SolidLine, Qt::RoundCap));
        if (i < 5) {
            p.drawLine(QPointF(left, y), QPointF(left + w * lengths[i], y));
        } else {
            // Broken remains of a line.
            const qreal end = left + w * lengths[i];
            const qreal step = w * 0.11;
            for (qreal x = left; x < end; x += step)
                p.drawLine(QPointF(x, y), QPointF(qMin(x + step * (0.75 - 0.1 * (i - 5)), end), y));
        }
    }
    p.restore();
}

// The conical gradient repeats light, dark and mid stops three times around the disc, starting at
// 30 degrees. qMax gives every pen width a floor so small platters keep visible outlines.
void drawPlatter(QPainter& p, QPointF c, qreal r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Brushed aluminium: light streaks that turn around the spindle.
    QConicalGradient metal(c, 30);
    const QColor light(0xf3f5f8), mid(0xc4ccd5), dark(0x97a3b0);
    metal.setColorAt(0.0, light);
    metal.setColorAt(0.12, dark);
    metal.setColorAt(0.25, mid);
    metal.setColorAt(0.38, light);
    metal.setColorAt(0.5, dark);
    metal.setColorAt(0.62, mid);
    metal.setColorAt(0.75, light);
    metal.setColorAt(0.88, dark);
    metal.setColorAt(1.0, light);
    p.setPen(QPen(QColor(0x5f6e7f), qMax<qreal>(1.0, r * 0.03)));
    p.setBrush(metal);
    p.drawEllipse(c, r, r);

    p.setBrush(Qt::NoBrush);
    // Three faint concentric grooves sit at 0.82, 0.64 and 0.48 of r.
    for (qreal t : {0.82, 0.64, 0.48}) {
        p.setPen(QPen(QColor(60, 75, 95, 30), qMax<qreal>(0.6, r * 0.012)));
        p.drawEllipse(c, r * t, r * t);
    }

    QLinearGradient hub(c - QPointF(r * 0.25, r * 0.25), c + QPointF(r * 0.25, r * 0.25));
    hub.setColorAt(0, QColor(0xe6ebf0));
    hub.setColorAt(1, QColor(0x7e8b99));
    p.setPen(QPen(QColor(0x56667a), qMax<qreal>(0.8, r * 0.02)));
    p.setBrush(hub);
    p.drawEllipse(c, r * 0.24, r * 0.24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c5b6c));
    // Six bolt heads on the hub, 60 degrees apart at 0.15r from the centre, offset by 15 degrees.
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(i * 60.0 + 15);
        p.drawEllipse(c + QPointF(qCos(a), qSin(a)) * r * 0.15, r * 0.025, r * 0.025);
    }
    p.setBrush(QColor(0x9aa6b3));
    p.drawEllipse(c, r * 0.07, r * 0.07);
    p.restore();
}

// Corner radii, insets and screw positions scale with w only. The platter is centred at (0.5w,
// 0.42h) with radius 0.39w.
void drawHardDisk(QPainter& p, QSizeF size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF body(0, 0, w, h);

    QLinearGradient casing(0, 0, w, h);
    casing.setColorAt(0, QColor(0xe6ebf0));
    casing.setColorAt(1, QColor(0x9eaab7));
    p.setPen(QPen(QColor(0x4f5f70), 1.4));
    p.setBrush(casing);
    p.drawRoundedRect(body, w * 0.07, w * 0.07);

    // The recess of the lid.
    p.setPen(QPen(QColor(40, 55, 70, 60), 1.0));
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRoundedRect(body.adjusted(w * 0.06, w * 0.06, -w * 0.06, -w * 0.06), w * 0.05, w * 0.05);

    // Screws in the corners.
    const qreal s = w * 0.035;
    for (QPointF at : {QPointF(w * 0.1, w * 0.1), QPointF(w * 0.9, w * 0.1), QPointF(w * 0.1, h - w * 0.1),
                       QPointF(w * 0.9, h - w * 0.1)}) {
        QRadialGradient screw(at - QPointF(s * 0.4, s * 0.4), s * 1.4);
        screw.setColorAt(0, QColor(0xf6f8fa));
        screw.setColorAt(1, QColor(0x7c8a98));
        p.setPen(QPen(QColor(0x56667a), 0.8));
        p.setBrush(screw);
        p.drawEllipse(at, s, s);
        p.setPen(QPen(QColor(0x56667a), 0.9));
        // The slot runs from the lower left to the upper right of each screw head, since y grows
        // downward.
        p.drawLine(at - QPointF(s * 0.6, -s * 0.6), at + QPointF(s * 0.6, -s * 0.6));
    }

    const QPointF centre(w * 0.5, h * 0.42);
    const qreal r = w * 0.39;
    drawPlatter(p, centre, r);

    // The head arm: from its pivot at the lower right over the platter.
    const QPointF pivot(w * 0.82, h * 0.84);
    // The head lands at (0.35r, 0.52r) from the platter centre, about 0.63r out, so it stays on
    // the platter.
    const QPointF head = centre + QPointF(r * 0.35, r * 0.52);
    QPainterPath arm;
    // along is the unit vector from pivot to head and across is its perpendicular. The arm tapers
    // from a half-width of 0.06w at the pivot to 0.02w at the head.
    const QPointF along = (head - pivot) / std::hypot(head.x() - pivot.x(), head.y() - pivot.y());
    const QPointF across(-along.y(), along.x());
    arm.moveTo(pivot + across * w * 0.06);
    arm.lineTo(head + across * w * 0.02);
    arm.lineTo(head - across * w * 0.02);
    arm.lineTo(pivot - across * w * 0.06);
    arm.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // A dark copy shifted by (1.5, 2) is drawn first as the arm's shadow.
    p.drawPath(arm.translated(1.5, 2));
    QLinearGradient armShade(pivot + across * w * 0.06, pivot - across * w * 0.06);
    armShade.setColorAt(0, QColor(0x8693a1));
    armShade.setColorAt(1, QColor(0x4d5b6a));
    p.setPen(QPen(QColor(0x3e4b59), 0.8));
    p.setBrush(armShade);
    p.drawPath(arm);
    p.drawEllipse(head, w * 0.025, w * 0.025);
    QRadialGradient pivotShade(pivot - QPointF(w * 0.03, w * 0.03), w * 0.12);
    pivotShade.setColorAt(0, QColor(0xdde3e9));
    pivotShade.setColorAt(1, QColor(0x5e6c7b));
    p.setBrush(pivotShade);
    // The pivot is drawn last so it covers the wide end of the arm.
    p.drawEllipse(pivot, w * 0.085, w * 0.085);
    p.restore();
}

// Draws a block centred at the origin, with length along x and thickness along y, seen slightly
// from above. The side face is shifted down by depth and painted first, then the top face goes
// over it.
void drawEraser(QPainter& p, qreal length, qreal thickness) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal depth = thickness * 0.32; // the visible side face
    const QRectF top(-length / 2, -thickness / 2, length, thickness);
    const qreal round = thickness * 0.18;
    // For length 72, split is -36 + 40.32 = 4.32.
    const qreal split = -length / 2 + length * 0.56; // red rubbing end | blue sleeve

    // Side face first, then the top face over it.
    const QRectF side = top.translated(0, depth);
    QPainterPath sidePath;
    sidePath.addRoundedRect(side, round, round);
    p.setPen(Qt::NoPen);
    p.save();
    // Each face is filled twice with the same rounded path under complementary clips, red left of
    // split and blue right. The outer clip edges are widened by a pixel so antialiased rims are
    // not cut, while both clips meet exactly at split.
    p.setClipRect(QRectF(side.left() - 1, side.top() - 1, split - side.left() + 1, side.height() + 2));
    p.fillPath(sidePath, QColor(0xc24555));
    p.restore();
    p.save();
    p.setClipRect(QRectF(split, side.top() - 1, side.right() - split + 1, side.height() + 2));
    p.fillPath(sidePath, QColor(0x2f6fa6));
    p.restore();

    QPainterPath topPath;
    topPath.addRoundedRect(top, round, round);
    QLinearGradient red(0, top.top(), 0, top.bottom());
    // The top face is shaded from a quarter-way-to-white tint at its top edge to the plain colour
    // at its bottom.
    red.setColorAt(0, mix(QColor(colour::eraserRed), Qt::white, 0.25));
    red.setColorAt(1, QColor(colour::eraserRed));
    QLinearGradient blue(0, top.top(), 0, top.bottom());
    blue.setColorAt(0, mix(QColor(colour::eraserBlue), Qt::white, 0.25));
    blue.setColorAt(1, QColor(colour::eraserBlue));
    p.save();
    p.setClipRect(QRectF(top.left() - 1, top.top() - 1, split - top.left() + 1, top.height() + 2));
    p.fillPath(topPath, red);
    p.restore();
    p.save();
    p.setClipRect(QRectF(split, top.top() - 1, top.right() - split + 1, top.height() + 2));
    p.fillPath(topPath, blue);
    p.restore();

    // Outline of the whole block and the seam between the two rubbers.
    QPainterPath block = topPath.united(sidePath);
    p.setPen(QPen(QColor(0x6a2a36), qMax<qreal>(0.8, thickness * 0.03)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(block);
    p.setPen(QPen(QColor(0x5a3a52), qMax<qreal>(0.8, thickness * 0.035)));
    p.drawLine(QPointF(split, top.top() + 0.5), QPointF(split, side.bottom() - 0.5));
    p.setPen(
        QPen(QColor(255, 255, 255, 110), qMax<qreal>(0.8, thickness * 0.05), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(top.left() + round * 1.5, top.top() + thickness * 0.16),
               QPointF(top.right() - round * 1.5, top.top() + thickness * 0.16));
    p.restore();
}

} // namespace artwork
