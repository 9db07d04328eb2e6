#pragma once
// Window layouts and text widths are given in twips (1/1440 inch): 15 twips a pixel at
// 96 dots per inch, following the screen's logical resolution.

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

namespace Twips {

inline double dotsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

inline int toPixels(int twips) {
    return qRound(twips * dotsPerInch() / 1440.0);
}
inline int fromPixels(int pixels) {
    return qRound(pixels * 1440.0 / dotsPerInch());
}

// A rectangle given as left, top, width, height in twips.
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// The width of text in font, in twips.
inline int textWidth(const QFont& font, const QString& text) {
    return fromPixels(QFontMetrics(font).horizontalAdvance(text));
}

} // namespace Twips
