#pragma once
// Drawing a bitmap with one transparent colour.

#include <QColor>
#include <QImage>

class QPaintDevice;
class QPainter;

// Draws bitmap with its top-left corner at (x, y) of the surface, leaving out every pixel
// whose colour (red, green, blue) equals transparent. A widget is drawn on from its
// paintEvent with the painter form.
void drawTransparent(QPainter& surface, const QImage& bitmap, const QColor& transparent, int x, int y);
void drawTransparent(QPaintDevice* surface, const QImage& bitmap, const QColor& transparent, int x, int y);

// bitmap with the pixels of colour transparent made fully transparent, the others opaque.
QImage withTransparentColour(const QImage& bitmap, const QColor& transparent);
