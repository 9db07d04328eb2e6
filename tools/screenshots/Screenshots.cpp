/*
 * Keeps the list of screenshot functions and turns a live widget into a picture. framed draws a
 * plain caption with icon, title and close cross above the grabbed client area, inside a one-pixel
 * border. shaped keeps only the pixels inside the window's mask.
 */
#include "Screenshots.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace Screenshots {

std::vector<Entry>& registry() {
    // A function-local static is built on first use, so Registration objects in other files can
    // add entries during static initialisation whatever their order.
    static std::vector<Entry> entries;
    return entries;
}

QImage framed(QWidget* window) {
    const QImage client = window->grab().toImage();
    const int border = 1;
    const int caption = 30;
    // The border colour fills everything first and shows on the left, right and bottom edges and
    // as a line under the caption.
    QImage out(client.width() + 2 * border, client.height() + caption + border, QImage::Format_ARGB32);
    out.fill(QColor(0x8c95a0));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(border, border, client.width(), caption - border), QColor(0xe9ecf0));
    p.drawImage(border, caption, client);
    const QIcon icon = window->windowIcon();
    if (!icon.isNull())
        p.drawPixmap(QRect(border + 8, border + 6, 18, 18), icon.pixmap(18, 18));
    QFont font = window->font();
    font.setPointSizeF(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x22303e));
    const QRect titleArea(border + 34, border, client.width() - 80, caption - border);
    p.drawText(titleArea, Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    // The close button; the windows made here have no others.
    const QPoint centre(out.width() - border - 18, border + caption / 2);
    p.setPen(QPen(QColor(0x22303e), 1.6));
    p.drawLine(centre + QPoint(-5, -5), centre + QPoint(5, 5));
    p.drawLine(centre + QPoint(-5, 5), centre + QPoint(5, -5));
    return out;
}

QImage shaped(QWidget* window) {
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion shape = window->mask();
    // An empty mask means the window has no shape, so the plain grab is returned as it is.
    if (shape.isEmpty())
        return picture;
    QImage out(picture.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setClipRegion(shape);
    p.drawImage(0, 0, picture);
    return out;
}

} // namespace Screenshots
