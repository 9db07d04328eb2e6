#pragma once
// A window in the shape of a picture: every pixel that differs from the picture's top-left
// pixel belongs to the window, the rest is cut away.

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

class QLabel;

class ShapedWindow : public QWidget {
  public:
    explicit ShapedWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Shapes this window from the picture file at path (read by Pictures::read): pictureBox
    // (hidden) takes the picture, the window takes its size, its shape and the picture as
    // background. False when the picture cannot be read; the window is then left as it was.
    bool shapeFromPicture(QLabel* pictureBox, const QString& path);
    // The same from a picture already in memory (false when it is null).
    bool shapeFromPicture(QLabel* pictureBox, const QImage& picture);

    // The pixels of picture that differ from its top-left pixel (red, green, blue), as
    // row-by-row runs. Empty (no region) when there is no such pixel.
    static QRegion regionFromPicture(const QImage& picture);
    // The same for the picture that pictureBox shows.
    static QRegion regionFromPicture(const QLabel* pictureBox);
};
