#include "ui/startup/ShapedWindow.h"

#include "ui/common/Pictures.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <vector>

ShapedWindow::ShapedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

QRegion ShapedWindow::regionFromPicture(const QImage& picture) {
    if (picture.isNull())
        return QRegion();
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const QRgb transparent = image.pixel(0, 0) & RGB_MASK;

    // The region is handed over in one step, in the form QRegion keeps itself: bands of
    // rows with the same runs are joined into one taller band, sorted by y then x, no two
    // rectangles touching side by side.
    std::vector<QRect> rects;
    // A row's runs as their edges: start, end, start, end... (ends exclusive).
    std::vector<int> row(size_t(w) + 1);
    std::vector<int> band; // the edges of the rows joined so far
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (size_t i = 0; i + 1 < band.size(); i += 2)
            rects.emplace_back(band[i], bandTop, band[i + 1] - band[i], bottom - bandTop);
    };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Without branches: each pixel's position is written, and kept where the pixel
        // differs from the one before, so edges of alternating pixels cost no mispredictions.
        size_t n = 0;
        bool previous = false;
        for (int x = 0; x < w; ++x) {
            const bool opaque = (line[x] & RGB_MASK) != transparent;
            row[n] = x;
            n += opaque != previous;
            previous = opaque;
        }
        if (previous)
            row[n++] = w; // a run that reaches the right edge
        if (n != band.size() || !std::equal(band.begin(), band.end(), row.begin())) {
            closeBand(y);
            band.assign(row.begin(), row.begin() + std::ptrdiff_t(n));
            bandTop = y;
        }
    }
    closeBand(h);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion ShapedWindow::regionFromPicture(const QLabel* pictureBox) {
    if (pictureBox == nullptr)
        return QRegion();
    return regionFromPicture(pictureBox->pixmap().toImage());
}

bool ShapedWindow::shapeFromPicture(QLabel* pictureBox, const QString& path) {
    if (pictureBox == nullptr)
        return false;
    return shapeFromPicture(pictureBox, Pictures::read(path));
}

bool ShapedWindow::shapeFromPicture(QLabel* pictureBox, const QImage& picture) {
    if (pictureBox == nullptr || picture.isNull())
        return false;
    // The shape from the image itself: the pixmap would only be turned back into one.
    const QRegion region = regionFromPicture(picture);
    const QPixmap pixmap = QPixmap::fromImage(picture);

    pictureBox->hide();
    pictureBox->setFrameShape(QFrame::NoFrame);
    pictureBox->setPixmap(pixmap);
    pictureBox->resize(pixmap.size());

    setFixedSize(pictureBox->size());
    if (region.isEmpty())
        clearMask(); // no opaque pixel: the window keeps its full rectangle
    else
        setMask(region);

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    setPalette(palette);
    setAutoFillBackground(true);
    update();
    return true;
}
