// Benchmark of regionFromPicture (rows read from the picture's memory, the region handed
// over in one step) against the plain build: every pixel queried on its own and every run
// united into the region, once as a new region per union and once in place.
//
//   bench_region [--rounds R]
//
// Pictures: the splash artwork, and the worst case of the same size (alternating pixels,
// so every opaque pixel is a run of its own). Each contender runs R rounds per picture, the
// median time is printed with its ratio to regionFromPicture. Every result is checked
// against the others: a faster build that gives another region does not count.

#include "ui/common/Resources.h"
#include "ui/startup/ShapedWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Build = std::function<QRegion(const QImage&)>;

// The plain algorithm: one pixel query per pixel, one union per run.
template <bool InPlace> QRegion plainRegion(const QImage& picture) {
    const QRgb transparent = picture.pixel(0, 0) & RGB_MASK;
    QRegion region;
    auto add = [&](int start, int end, int y) {
        const QRect run(start, y, end - start, 1);
        if constexpr (InPlace)
            region += run;
        else
            region = region.united(run);
    };
    for (int y = 0; y < picture.height(); ++y) {
        int start = -1;
        for (int x = 0; x < picture.width(); ++x) {
            const bool opaque = (picture.pixel(x, y) & RGB_MASK) != transparent;
            if (opaque && start < 0) {
                start = x;
            } else if (!opaque && start >= 0) {
                add(start, x, y);
                start = -1;
            }
        }
        if (start >= 0)
            add(start, picture.width(), y);
    }
    return region;
}

long countRuns(const QImage& picture) {
    const QRgb transparent = picture.pixel(0, 0) & RGB_MASK;
    long runs = 0;
    for (int y = 0; y < picture.height(); ++y) {
        bool open = false;
        for (int x = 0; x < picture.width(); ++x) {
            const bool opaque = (picture.pixel(x, y) & RGB_MASK) != transparent;
            runs += opaque && !open;
            open = opaque;
        }
    }
    return runs;
}

double medianMs(const Build& build, const QImage& picture, int rounds, QRegion& result) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        result = build(picture);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    QGuiApplication app(argc, argv); // pictures and regions only; any platform will do

    const QImage splash = QImage(resourceFile(kResSplash));
    if (splash.isNull()) {
        std::fprintf(stderr, "bench_region: the splash picture is not embedded\n");
        return 2;
    }
    QImage alternating(splash.size(), QImage::Format_RGB888);
    alternating.fill(Qt::white);
    for (int y = 0; y < alternating.height(); ++y)
        for (int x = (y + 1) % 2; x < alternating.width(); x += 2)
            alternating.setPixelColor(x, y, QColor(0x1b324b));

    struct Contender {
        const char* name;
        Build build;
    };
    const Contender contenders[] = {
        {"REGION_FROM_PICTURE (rows, one step)",
         [](const QImage& p) { return ShapedWindow::regionFromPicture(p); }},
        {"pixel queries, union in place", plainRegion<true>},
        {"pixel queries, new region per union", plainRegion<false>},
    };
    const struct {
        const char* name;
        const QImage* picture;
    } pictures[] = {{"splash 536x353", &splash}, {"alternating 536x353", &alternating}};

    std::printf("%d rounds each, median per build\n", rounds);
    bool same = true;
    for (const auto& picture : pictures) {
        std::printf("\n%s: %ld runs\n", picture.name, countRuns(*picture.picture));
        double base = 0;
        QRegion first;
        for (const Contender& c : contenders) {
            QRegion result;
            const double ms = medianMs(c.build, *picture.picture, rounds, result);
            if (base == 0) {
                base = ms;
                first = result;
            }
            const bool equal = result.xored(first).isEmpty();
            same = same && equal;
            std::printf("  %-40s %10.3f ms  x%7.1f  %6d rectangles%s\n", c.name, ms, ms / base,
                        result.rectCount(), equal ? "" : "  DIFFERENT REGION");
        }
    }
    return same ? 0 : 1;
}
