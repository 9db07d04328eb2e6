// Benchmark of the job list reload: listing, reading and composing the padded lines of N job
// files in the main window's list font, for N from 100 to 10,000.
//
//   bench_joblist [--rounds R] [--max N] [--once N]
//
// For each N: the median wall and CPU time of JobLines::reload, per job, and the growth
// against 100 jobs (a constant time per job is linear growth). The peer is the part of the
// reload that every list needs: listing the folder and reading each file's four lines
// (DataFiles::readJob), without composing a line. Goal: <= 50 us a job at 1,000 jobs.
// Then the lines put in a list of that font and laid out, as the main window shows them:
// with the window's delegate (sizes from the padding's widths) against the style's own
// delegate, which shapes every line again to size it.
// --once N reloads N jobs once and prints nothing more (for callgrind).

#include "common/BenchCommon.h"
#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/ProgramState.h"
#include "ui/common/FontMeasure.h"
#include "ui/main/JobLineDelegate.h"
#include "ui/main/JobLines.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using bench::median;

namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// n job files of everyday names and folders: accents, every fifth folder long enough to be
// cut, every seventh name in CJK (which the job files store as "?"), every third job guarded.
void storeJobs(const QString& appPath, int n) {
    QDir(appPath).mkpath(QStringLiteral("Jobs"));
    const QString jobs = appPath + QStringLiteral("/Jobs/");
    for (int i = 1; i <= n; ++i) {
        Job job;
        job.name =
            i % 7 == 0 ? QStringLiteral("整理 %1").arg(i) : QStringLiteral("Aufräumen Nummer %1").arg(i);
        job.folder = i % 5 == 0 ? QStringLiteral("/home/anna/Bilder/Kamera/Automatische Uploads/%1").arg(i)
                                : QStringLiteral("/home/anna/tmp/job%1").arg(i);
        job.hours = 1 + i % 48;
        if (i % 3 == 0) {
            job.password = QStringLiteral("pw");
        }
        DataFiles::writeJob(jobs + QStringLiteral("Job%1.svd").arg(i), job);
    }
}

struct Times {
    double wall;
    double cpu;
};

template <typename Work> Times timed(int rounds, Work work) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int r = 0; r < rounds; ++r) {
        const double c = cpuMs();
        const Clock::time_point start = Clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu.push_back(cpuMs() - c);
    }
    return {median(wall), median(cpu)};
}

// For each size up to most: a program folder of that many jobs, made current, for work(n).
template <typename Work> void forEachSize(int most, Work work) {
    for (const int n : {100, 1000, 10000}) {
        if (n > most) {
            break;
        }
        QTemporaryDir folder;
        storeJobs(folder.path(), n);
        programState().programFolder = folder.path();
        work(n);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    bench::gProgram = "bench_joblist";
    int rounds = 5;
    int most = 10000;
    int once = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--max") == 0) {
            most = std::max(100, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--once") == 0) {
            once = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const QListWidget list; // the font the main window's list measures in
    // A measure for each reload, as the main window makes one: the widths it keeps must not
    // carry over from one round to the next. This first one loads the font outside the rounds.
    (void)measureInFont(list.font())(QStringLiteral("Aufräumen"));

    if (once > 0) {
        QTemporaryDir folder;
        storeJobs(folder.path(), once);
        programState().programFolder = folder.path();
        const QList<JobLines::Line> r = JobLines::reload(Language::German, measureInFont(list.font()));
        return r.size() == once ? 0 : 1;
    }

    std::printf("job list reload, median of %d (offscreen; wall and CPU time):\n", rounds);
    std::printf("  %6s  %10s %10s %9s  %10s %9s  %8s\n", "jobs", "wall ms", "cpu ms", "us/job", "read ms",
                "ratio", "growth");
    double first = 0;
    double thousand = 0;
    forEachSize(most, [&](int n) {
        int lines = 0;
        const Times reload = timed(rounds, [&] {
            lines = static_cast<int>(JobLines::reload(Language::German, measureInFont(list.font())).size());
        });
        const Times read = timed(rounds, [&] {
            for (const QString& file : JobList::listFiles(jobsFolder())) {
                (void)JobList::readJob(file);
            }
        });
        if (lines != n) {
            bench::die(std::to_string(lines) + " lines for " + std::to_string(n) + " jobs");
        }
        const double perJob = reload.cpu * 1000.0 / n;
        if (n == 100) {
            first = perJob;
        }
        if (n == 1000) {
            thousand = perJob;
        }
        std::printf("  %6d  %10.1f %10.1f %9.1f  %10.1f %8.2fx  %7.2fx\n", n, reload.wall, reload.cpu, perJob,
                    read.cpu, reload.cpu / read.cpu, perJob / first);
    });
    std::printf(
        "  (ratio: reload against reading the files alone; growth: CPU time a job against 100 jobs)\n");

    std::printf("lines put in the list and laid out, median of %d (CPU time):\n", rounds);
    std::printf("  %6s  %12s %9s  %12s %9s  %8s\n", "jobs", "window's ms", "us/job", "style's ms", "us/job",
                "ratio");
    forEachSize(most, [&](int n) {
        const auto shown = [&](bool windows) {
            auto widths = std::make_shared<LineMeasure>(list.font());
            QStringList lines;
            for (const JobLines::Line& line : JobLines::reload(Language::German, measureWith(widths))) {
                lines << line.text;
            }
            return timed(rounds, [&] {
                QListWidget shownList;
                shownList.setFont(list.font());
                if (windows) {
                    shownList.setItemDelegate(new JobLineDelegate(widths, &shownList));
                }
                shownList.resize(625, 108);
                shownList.addItems(lines);
                shownList.doItemsLayout();
                if (shownList.visualItemRect(shownList.item(n - 1)).height() <= 0) {
                    bench::die("the list laid out no line");
                }
            });
        };
        const Times window = shown(true);
        const Times style = shown(false);
        std::printf("  %6d  %12.1f %9.1f  %12.1f %9.1f  %7.2fx\n", n, window.cpu, window.cpu * 1000.0 / n,
                    style.cpu, style.cpu * 1000.0 / n, window.cpu / style.cpu);
    });
    if (thousand > 0) {
        std::printf("  1,000 jobs: %.1f us a job (goal <= 50): %s\n", thousand,
                    thousand <= 50 ? "met" : "NOT met");
    }
    return 0;
}
