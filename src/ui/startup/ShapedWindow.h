#pragma once
// Windows in the shape of a picture: every pixel that differs from the picture's
// top-left pixel belongs to the window, the rest is cut away.

#include <QImage>
#include <QRegion>
#include <QString>

class QLabel;
class QWidget;

// Reads a picture file whatever its name ends in ("pic_Splash.gif" holds a bitmap);
// a null image when it cannot be read.
QImage readPicture(const QString& path);

// Shapes window from the picture file at path: pictureBox (hidden) takes the picture, the
// window takes its size, its shape and the picture as background. False when the picture
// cannot be read; the window is then left as it was.
bool shapeWindowFromPicture(QWidget* window, QLabel* pictureBox, const QString& path);

// The pixels of picture that differ from its top-left pixel (red, green, blue), as
// row-by-row runs. Empty (no region) when there is no such pixel.
QRegion regionFromPicture(const QImage& picture);
// The same for the picture that pictureBox shows.
QRegion regionFromPicture(const QLabel* pictureBox);
