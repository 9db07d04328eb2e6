#include "ui/startup/FitText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>

namespace FitText {

bool fits(const QFont& font, const QSize& box, const QString& text, bool wrap) {
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), 1 << 20), flags, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

QFont fittingFont(const QFont& font, const QSize& box, const QString& text, bool wrap,
                  qreal minimumPointSize) {
    QFont candidate = font;
    qreal size = font.pointSizeF();
    if (size <= 0) // a font given in pixels: start from its size in points
        size = QFontInfo(font).pointSizeF();
    while (!fits(candidate, box, text, wrap) && size - 0.5 >= minimumPointSize) {
        size -= 0.5;
        candidate.setPointSizeF(size);
    }
    return candidate;
}

} // namespace FitText
