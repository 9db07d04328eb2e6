// Paints the program's pictures and writes them where the build embeds them.
//   scythorn_artwork [output folder] [--preview folder]
// With --preview it also writes PNG copies (small pictures enlarged) for looking at them.

#include "Artwork.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>

namespace {

// The picture made opaque on pure white. The splash window takes its shape from the
// white: a pixel that is mostly transparent becomes pure white (outside), every other
// pixel keeps its own colour and is kept off pure white, so nothing inside the artwork
// turns into a hole.
QImage opaqueOnWhite(const QImage& argb, bool hardEdge) {
    // Converting to plain ARGB32 yields unpremultiplied colours, so the blend below can weight
    // each channel by alpha itself.
    const QImage source = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = in[x];
            const int a = qAlpha(c);
            int rgb[3] = {qRed(c), qGreen(c), qBlue(c)};
            // With hardEdge, alpha below 128 counts as outside, so the edge is a clean cutoff
            // rather than a blended rim.
            if (a == 0 || (hardEdge && a < 128)) {
                rgb[0] = rgb[1] = rgb[2] = 255;
            } else {
                // Soft mode composites over white with rounding: v = 0 and a = 128 give (0 + 32385
                // + 127) / 255 = 127.
                if (!hardEdge) {
                    for (int& v : rgb)
                        v = (v * a + 255 * (255 - a) + 127) / 255;
                }
                // A pixel landing on exact white, whether from its own colour or from the blend,
                // is nudged to 254.
                if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255)
                    rgb[0] = rgb[1] = rgb[2] = 254;
            }
            // RGB888 holds three bytes per pixel in red, green, blue order.
            line[3 * x] = uchar(rgb[0]);
            line[3 * x + 1] = uchar(rgb[1]);
            line[3 * x + 2] = uchar(rgb[2]);
        }
    }
    return out;
}

// Reports the failing path on stderr and returns false; the caller combines the results.
bool saveBmp(const QImage& image, const QString& path) {
    if (image.save(path, "BMP"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// An icon file with PNG-compressed entries (accepted by Windows since Vista).
bool saveIco(const QList<QImage>& images, const QString& path) {
    // Every entry is PNG-encoded in memory first, because the directory needs each entry's byte
    // size and offset before any image data follows.
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs << png;
    }
    QByteArray data;
    auto put16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&le), 2);
    };
    auto put32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&le), 4);
    };
    // The header holds reserved 0, type 1 and the entry count, all little-endian. Data starts
    // after the 6-byte header and one 16-byte entry per image, so six images put the first PNG at
    // offset 102.
    put16(0);
    put16(1); // icon
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        // A width or height byte of 0 stands for 256. The width is written for both, so each image
        // is treated as square.
        data.append(char(size >= 256 ? 0 : size));
        data.append(char(size >= 256 ? 0 : size));
        data.append(char(0)); // no palette
        data.append(char(0));
        put16(1);  // planes
        put16(32); // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        data.append(png);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Pictures narrower than 200 pixels are enlarged fourfold with nearest-neighbour scaling so single
// pixels stay visible. The save result is not checked.
void savePreview(const QImage& image, const QString& folder, const QString& name) {
    QImage shown = image;
    if (image.width() < 200)
        shown = image.scaled(image.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
    shown.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString preview;
    // The flag and its folder may stand anywhere in the arguments. Both are removed, so the first
    // remaining argument names the output folder.
    if (const qsizetype at = args.indexOf(QStringLiteral("--preview")); at >= 0 && at + 1 < args.size()) {
        preview = args.at(at + 1);
        args.remove(at, 2);
    }
    const QString outDir = args.isEmpty() ? QStringLiteral(SCYTHORN_RESOURCE_DIR) : args.first();
    QDir().mkpath(outDir);
    const QDir out(outDir);

    // Only the splash uses hard edges, since its white becomes the window shape; the other
    // pictures are blended onto white.
    const QImage splash = opaqueOnWhite(artwork::paintSplash(), true);
    const QImage logo = opaqueOnWhite(artwork::paintEmblem(64), false);
    const QImage german = opaqueOnWhite(artwork::paintGermanFlag(), false);
    const QImage english = opaqueOnWhite(artwork::paintEnglishFlag(), false);
    // icon and iconSizes keep their alpha, because they are written as PNG and ICO, not BMP.
    const QImage icon = artwork::paintEmblem(256);
    QList<QImage> iconSizes;
    for (int size : {16, 24, 32, 48, 64, 256})
        iconSizes << artwork::paintEmblem(size).convertToFormat(QImage::Format_ARGB32);

    // ok sits on the right of each &&, so every save still runs after an earlier failure. Any
    // failure makes the exit status 1.
    bool ok = saveBmp(splash, out.filePath(QStringLiteral("splash.bmp")));
    ok = saveBmp(logo, out.filePath(QStringLiteral("logo.bmp"))) && ok;
    ok = saveBmp(german, out.filePath(QStringLiteral("german.bmp"))) && ok;
    ok = saveBmp(english, out.filePath(QStringLiteral("english.bmp"))) && ok;
    ok = icon.convertToFormat(QImage::Format_ARGB32)
             .save(out.filePath(QStringLiteral("scythorn.png")), "PNG") &&
         ok;
    ok = saveIco(iconSizes, out.filePath(QStringLiteral("scythorn.ico"))) && ok;
    // Small window icons: decoding these at start-up costs next to nothing.
    for (const QImage& small : iconSizes) {
        // Only the 32- and 64-pixel sizes also get their own PNG files.
        if (small.width() == 32 || small.width() == 64)
            ok = small.save(out.filePath(QStringLiteral("scythorn-%1.png").arg(small.width())), "PNG") && ok;
    }

    if (!preview.isEmpty()) {
        QDir().mkpath(preview);
        savePreview(splash, preview, QStringLiteral("splash"));
        savePreview(logo, preview, QStringLiteral("logo"));
        savePreview(german, preview, QStringLiteral("german"));
        savePreview(english, preview, QStringLiteral("english"));
        savePreview(icon, preview, QStringLiteral("icon"));
        for (const QImage& small : iconSizes)
            savePreview(small, preview, QStringLiteral("icon-%1").arg(small.width()));
    }
    return ok ? 0 : 1;
}
