#include "app/startup/sml_GIF_TO_FRM.h"

#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <vector>

QImage readPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QRegion REGION_FROM_PICTURE(const QImage& picture) {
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
    // rectangles touching side by side. A region united run by run comes out the same.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band; // runs [start, end) of the open band
    std::vector<std::pair<int, int>> row;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [start, end] : band)
            rects.emplace_back(start, bandTop, end - start, bottom - bandTop);
        band.clear();
    };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        row.clear();
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool opaque = (line[x] & RGB_MASK) != transparent;
            if (opaque && start < 0) {
                start = x;
            } else if (!opaque && start >= 0) {
                row.emplace_back(start, x);
                start = -1;
            }
        }
        if (start >= 0)
            row.emplace_back(start, w);
        if (row != band) {
            closeBand(y);
            band.swap(row);
            bandTop = y;
        }
    }
    closeBand(h);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion REGION_FROM_PICTURE(const QLabel* pictureBox) {
    if (pictureBox == nullptr)
        return QRegion();
    return REGION_FROM_PICTURE(pictureBox->pixmap().toImage());
}

bool GIF_TO_FRM(QWidget* window, QLabel* pictureBox, const QString& path) {
    if (window == nullptr || pictureBox == nullptr)
        return false;
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return false;
    const QPixmap pixmap = QPixmap::fromImage(picture);

    pictureBox->hide();
    pictureBox->setFrameShape(QFrame::NoFrame);
    pictureBox->setPixmap(pixmap);
    pictureBox->resize(pixmap.size());

    window->setFixedSize(pictureBox->size());
    const QRegion region = REGION_FROM_PICTURE(pictureBox);
    if (region.isEmpty())
        window->clearMask(); // no opaque pixel: the window keeps its full rectangle
    else
        window->setMask(region);

    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->update();
    return true;
}
