// Benchmark of the preview window against the engine's dry run alone, on a folder of N
// files in a tmpfs, every one of them past the threshold (the longest list).
//
//   bench_preview [--files N] [--rounds R] [--dir PARENT] [--half]
//
// Per round: the dry run alone (engine::runJob with dryRun), then the whole preview (the
// load step: dry run, model, sorting by name, texts; then the window shown and painted,
// offscreen). Medians and their ratio are printed, and the time to sort the open list by
// another column. --half makes every second file new, so half of the folder is listed.

#include "common/BenchCommon.h"
#include "core/JobRunner.h"
#include "core/ProgramState.h"
#include "ui/common/QtPlatform.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/PreviewModel.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QDateTime>
#include <QTableView>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using bench::die;
using bench::median;
using bench::removeFolder;

namespace {

constexpr std::int64_t kHour = 3600;

// n files of a few bytes, 100 hours old (with half: every second one an hour old).
void buildFolder(const std::string& dir, long n, std::int64_t now, bool half) {
    removeFolder(dir);
    if (::mkdir(dir.c_str(), 0755) != 0)
        die("mkdir " + dir);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        die("open " + dir);
    char name[64];
    for (long i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "report-%08ld.log", (i * 7919) % n); // not in name order
        const int fd = ::openat(dfd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            die(std::string("create ") + name);
        if (::ftruncate(fd, (i % 5000) * 10) != 0)
            die("ftruncate");
        struct timespec times[2];
        times[0].tv_sec = static_cast<time_t>(half && i % 2 ? now - kHour : now - 100 * kHour - i);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        if (::futimens(fd, times) != 0)
            die("futimens");
        ::close(fd);
    }
    ::close(dfd);
}

// Wall time and the process's CPU time (the machine may be shared: CPU time is steadier).
struct Stamp {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
};
struct Span {
    double wall, cpu;
};
Span since(const Stamp& from) {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - from.wall).count(),
            double(std::clock() - from.cpu) / CLOCKS_PER_SEC};
}

struct Series {
    std::vector<double> wall, cpu;
    void add(Span s) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    double w() const { return median(wall); }
    double c() const { return median(cpu); }
};

} // namespace

int main(int argc, char** argv) {
    bench::gProgram = "bench_preview";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    long files = 100000;
    int rounds = 5;
    // Not below /dev: the folder guard refuses system folders, and the preview would show its
    // message instead of the list.
    std::string parent = "/tmp";
    bool half = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files" && i + 1 < argc)
            files = std::atol(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else if (a == "--half")
            half = true;
        else {
            std::fprintf(stderr, "usage: %s [--files N] [--rounds R] [--dir PARENT] [--half]\n", argv[0]);
            return 2;
        }
    }
    QApplication app(argc, argv);
    QtPlatform real;
    setPlatform(&real);
    programState().options.language = Language::German;

    const std::string dir = parent + "/scythorn-preview-bench-" + std::to_string(::getpid());
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    std::printf("building %ld files in %s (%s past the threshold) ...\n", files, dir.c_str(),
                half ? "half" : "all");
    buildFolder(dir, files, now, half);

    PreviewDialog window;
    Job job;
    job.folder = QString::fromStdString(dir);
    job.hours = 24;
    const engine::GuardContext guard = JobRunner::guardContext();

    Series dry, whole, resort;
    std::size_t listed = 0;
    for (int r = 0; r < rounds; ++r) {
        // The dry run alone, as the preview runs it.
        Stamp t;
        engine::RunOptions options;
        options.dryRun = true;
        options.now = [now] { return now; };
        const engine::JobReport report = engine::runJob(dir, 24, guard, options);
        dry.add(since(t));
        listed = report.wouldDelete.size();

        // The whole preview as the user opens it: the load step (dry run, model, texts), then
        // shown and painted; the first turn of its event loop closes it again.
        t = Stamp();
        bool shown = false;
        QTimer::singleShot(0, &window, [&] {
            shown = true;
            window.repaint();
            whole.add(since(t));
            if (window.model()->rowCount() != static_cast<int>(listed))
                die("the preview lists another number of files than the dry run");
            // A click on the size column's title.
            auto* table = window.findChild<QTableView*>(QStringLiteral("list_Dateien"));
            const Stamp sortStart;
            table->sortByColumn(PreviewModel::kSize, Qt::DescendingOrder);
            table->repaint();
            resort.add(since(sortStart));
            window.done(0);
        });
        window.showFor(job);
        if (!shown)
            die("the preview showed a message instead of a list");
    }
    removeFolder(dir);

    std::printf("%ld files, %zu listed, %d rounds (medians)        wall      cpu\n", files, listed, rounds);
    std::printf("engine dry run alone                         %.4f s  %.4f s\n", dry.w(), dry.c());
    std::printf("preview shown and painted                    %.4f s  %.4f s\n", whole.w(), whole.c());
    std::printf("sort the open list by size                   %.4f s  %.4f s\n", resort.w(), resort.c());
    // Judged on CPU time: on a shared machine the wall time mostly measures the neighbours.
    const double ratio = whole.c() / dry.c();
    std::printf("ratio preview / dry run                      %.2f      %.2f   (target: cpu <= 1.25)\n",
                whole.w() / dry.w(), ratio);
    std::printf("target: %s\n", ratio <= 1.25 ? "met" : "MISSED");
    return 0;
}
