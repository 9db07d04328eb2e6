#pragma once
// Paints the program's pictures. Every function returns an ARGB picture with a
// transparent background; main.cpp decides how it is stored.

#include <QImage>
#include <QPainterPath>

namespace artwork {

// The palette shared by all pictures.
namespace colour {
inline constexpr QRgb navy = 0xff1b324b;
inline constexpr QRgb navyLight = 0xff2f5982;
inline constexpr QRgb steelDark = 0xff5b6b7c;
inline constexpr QRgb accent = 0xffe2632c; // orange: second hand, rule under the name
inline constexpr QRgb eraserRed = 0xffef6b78;
inline constexpr QRgb eraserBlue = 0xff5aa7e0;
} // namespace colour

// 536 x 353: clock, sheet of paper, hard disk with an eraser on a card; outside the
// card and the clock everything is transparent.
QImage paintSplash();
// The program's emblem (platter and eraser on a rounded square), size x size.
QImage paintEmblem(int size);
QImage paintGermanFlag();  // 88 x 53
QImage paintEnglishFlag(); // 90 x 54, the Union flag

// Shared drawing pieces (Pieces.cpp).
QImage newCanvas(int width, int height);
// A soft shadow of path: the path filled with colour and blurred by about radius pixels.
QImage softShadow(const QPainterPath& path, QSize canvas, int radius, QColor colour);
void drawClock(QPainter& p, QPointF centre, qreal radius);
void drawPaper(QPainter& p, QSizeF size); // origin: top-left corner of the sheet
void drawHardDisk(QPainter& p, QSizeF size);
void drawPlatter(QPainter& p, QPointF centre, qreal radius);
void drawEraser(QPainter& p, qreal length, qreal thickness); // origin: its centre

} // namespace artwork
