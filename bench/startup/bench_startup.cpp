// Start-up and job-list benchmark of the main window.
//
//   bench_startup [--rounds R] [--jobs N]
//
// 1. Start-up: the program's own start-up (bench_startup_program: single-instance check,
//    folders, options file, splash written, shown and removed without its two-second pause,
//    main window loaded with N jobs and shown) against a bare Qt program that shows one window
//    (bench_startup_bare), once empty and once with a line of text (which loads the fonts).
//    They are separate processes built the same way, started in turn R times each on the
//    offscreen platform; the time runs from the spawn to the child's
//    "shown" line. Medians and their ratio are printed (goal: at most 2).
// 2. Job list: the main window's job list reload over 100, 200, 500 and 1,000 job files; the
//    median time and the time per job (constant per job = linear growth).

#include "common/BenchCommon.h"
#include "core/DataFiles.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using bench::die;
using bench::median;
using bench::removeFolder;

namespace {

using Clock = std::chrono::steady_clock;

// Writes n job files (names and folders of everyday lengths, every fifth folder long enough
// to be cut in the list) and the options file into the program folder at appPath.
void storeJobs(const QString& appPath, int n) {
    QDir(appPath).mkpath(QStringLiteral("Ops"));
    QDir(appPath).mkpath(QStringLiteral("Jobs"));
    const QString jobs = appPath + QStringLiteral("/Jobs/");
    Options options;
    options.language = Language::German;
    options.jobCounter = n + 1;
    DataFiles::writeOptions(appPath + QStringLiteral("/Ops/Option.fda"), options);
    for (int i = 1; i <= n; ++i) {
        Job job;
        job.name = QStringLiteral("Aufräumen Nummer %1").arg(i);
        job.folder = i % 5 == 0 ? QStringLiteral("/home/anna/Bilder/Kamera/Automatische Uploads/%1").arg(i)
                                : QStringLiteral("/home/anna/tmp/job%1").arg(i);
        job.hours = 1 + i % 48;
        if (i % 3 == 0) {
            job.password = QStringLiteral("pw");
        }
        DataFiles::writeJob(jobs + QStringLiteral("Job%1.svd").arg(i), job);
    }
}

// Spawns program (with argument), waits for its "shown" line; milliseconds, or -1.
double timeToShown(const char* program, const std::string& argument) {
    int out[2];
    if (::pipe(out) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return -1;
    }
    std::string got;
    char buffer[64];
    while (got.find("shown\n") == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got.find("shown\n") == std::string::npos ? -1 : ms;
}

int startup(int rounds, int jobs) {
    std::vector<double> bare;
    std::vector<double> text;
    std::vector<double> program;
    for (int r = 0; r < rounds; ++r) {
        // A fresh program folder each time, so every run is a normal, not a first, start
        // and finds no lock of an earlier run.
        QTemporaryDir folder;
        storeJobs(folder.path(), jobs);
        const double b = timeToShown(BENCH_BARE, "-");
        const double t = timeToShown(BENCH_BARE, "text");
        const double p = timeToShown(BENCH_PROGRAM, folder.path().toStdString());
        if (b < 0 || t < 0 || p < 0) {
            std::fprintf(stderr, "bench_startup: a child did not show its window\n");
            return 1;
        }
        bare.push_back(b);
        text.push_back(t);
        program.push_back(p);
        if (QDir(folder.path()).exists(QStringLiteral("Ops/pic_Splash.gif"))) {
            std::fprintf(stderr, "bench_startup: the splash picture was left behind\n");
            return 1;
        }
    }
    const auto minOf = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double mb = median(bare);
    const double mt = median(text);
    const double mp = median(program);
    std::printf("start-up, process start to window shown, median of %d (offscreen, %d jobs):\n", rounds,
                jobs);
    std::printf("  bare Qt program, one empty window:   %7.1f ms (min %.1f)\n", mb, minOf(bare));
    std::printf("  bare Qt program, one line of text:   %7.1f ms (min %.1f)\n", mt, minOf(text));
    std::printf("  Scythorn, splash pause skipped:      %7.1f ms (min %.1f)\n", mp, minOf(program));
    std::printf("  ratio to the empty window: %.2f x; to the window with text: %.2f x (goal <= 2)\n", mp / mb,
                mp / mt);
    return 0;
}

void jobList(int rounds) {
    std::printf("job list reload (list files, read, decode, compose, fill the list), median of %d:\n",
                rounds);
    double first = 0;
    for (const int n : {100, 200, 500, 1000}) {
        QTemporaryDir folder;
        storeJobs(folder.path(), n);
        resetProgramState();
        programState().programFolder = folder.path();
        programState().options.language = Language::German;
        MainWindow& window = MainWindow::instance();
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const Clock::time_point start = Clock::now();
            window.reloadJobList();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (window.jobList->count() != n) {
            std::fprintf(stderr, "bench_startup: %d lines for %d jobs\n", window.jobList->count(), n);
        }
        const double ms = median(times);
        if (n == 100) {
            first = ms;
        }
        std::printf("  %5d jobs: %8.1f ms  %6.1f us/job  (x%.1f of 100 jobs)\n", n, ms, ms * 1000.0 / n,
                    ms / first);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    bench::gProgram = "bench_startup";
    int rounds = 15;
    int jobs = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--jobs") == 0) {
            jobs = std::max(0, std::atoi(argv[i + 1]));
        }
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QtPlatform services;
    setPlatform(&services);
    const int status = startup(rounds, jobs);
    jobList(std::max(3, rounds / 3));
    std::fflush(stdout);
    ::_exit(status);
}
