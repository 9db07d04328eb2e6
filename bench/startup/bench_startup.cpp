// Start-up and job-list benchmark of the main window.
//
//   bench_startup [--rounds R] [--jobs N]
//   bench_startup --prepare FOLDER [--jobs N]   (a program folder to profile a child in)
//   bench_startup --prepare-run FOLDER [--jobs N]   (the same with the jobs' folders, as the
//                                                    windowless rounds have them, and the program)
//
// 1. Start-up: the program's own start-up (the real windows' library, scythorn-desktop, run by
//    bench_startup_program beside it in the program folder: single-instance check, folders,
//    options file, splash written, shown for its two seconds and removed, main window loaded
//    with N jobs and shown; the two seconds are subtracted) against a bare Qt program that shows one window
//    (bench_startup_bare), once empty and once with a line of text (which loads the fonts).
//    They are separate processes built the same way, started in turn R times each on the
//    offscreen platform; the time runs from the spawn to the child's
//    "shown" line. Medians, their spread (lowest to highest), the children's CPU time and
//    the ratios are printed (goal: at most 1.5 x the window with text).
// 2. Windowless paths: "scythorn --run" and "scythorn --dry-run" in a program folder with N
//    jobs whose folders hold only new files (nothing to delete, so every round is alike),
//    against a bare QCoreApplication that reads the same options and job files
//    (bench_startup_core), in turn, from spawn to exit (goal: at most 1.2).
// 3. Job list: the main window's job list reload over 100, 200, 500 and 1,000 job files; the
//    median time and the time per job (constant per job = linear growth).

#include "common/BenchCommon.h"
#include "core/DataFiles.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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
// to be cut in the list) and the options file into the program folder at appPath. With
// targets, the job folders are made there instead, each with one new file.
void storeJobs(const QString& appPath, int n, const QString& targets = QString()) {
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
        if (!targets.isEmpty()) {
            job.folder = targets + QStringLiteral("/job%1").arg(i);
            QDir().mkpath(job.folder);
            QFile fresh(job.folder + QStringLiteral("/new.txt"));
            if (!fresh.open(QIODevice::WriteOnly) || fresh.write("new\n") != 4) {
                die("cannot write " + fresh.fileName().toStdString());
            }
        }
        job.hours = 1 + i % 48;
        if (i % 3 == 0) {
            job.password = QStringLiteral("pw");
        }
        DataFiles::writeJob(jobs + QStringLiteral("Job%1.svd").arg(i), job);
    }
}

// The splash's pause, which the program's start-up waits through (SplashWindow).
constexpr double kSplashPauseMs = 2000;

// Copies the benchmark's program file and the windows' library into the program folder at
// appPath, where the program works and looks for its library; the program's path.
std::string copyProgram(const QString& appPath) {
    const QString program = appPath + QStringLiteral("/bench_startup_program");
    const QString library = QString::fromLocal8Bit(BENCH_DESKTOP);
    const QString libraryCopy = appPath + QLatin1Char('/') + QFileInfo(library).fileName();
    QFile::remove(program);
    QFile::remove(libraryCopy);
    if (!QFile::copy(QString::fromLocal8Bit(BENCH_PROGRAM), program) || !QFile::copy(library, libraryCopy)) {
        die("cannot copy the program into " + appPath.toStdString());
    }
    return program.toStdString();
}

// One child's run: wall time from the spawn to the "shown" line (or to its end), and the
// CPU time it used in all (user and system); wall -1 when it failed.
struct Timing {
    double wall = -1;
    double cpu = 0;
};

// Spawns program with arguments; with untilShown, the time runs to its "shown" line, else
// to its end, which must be status 0. Its output goes nowhere else.
Timing timeChild(const char* program, const std::vector<std::string>& arguments, bool untilShown) {
    Timing timing;
    int out[2];
    if (::pipe(out) != 0) {
        return timing;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return timing;
    }
    std::string got;
    char buffer[256];
    while (!untilShown || got.find("shown\n") == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!untilShown) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const auto msOf = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    timing.cpu = msOf(usage.ru_utime) + msOf(usage.ru_stime);
    const bool ok =
        untilShown ? got.find("shown\n") != std::string::npos : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    timing.wall = ok ? ms : -1;
    return timing;
}

// The wall and CPU times of one child over the rounds.
struct Series {
    explicit Series(const char* name) : label(name) {}
    const char* label;
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Timing& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    double medianWall() const { return median(wall); }
    double medianCpu() const { return median(cpu); }
    void print() const {
        std::printf("  %-38s %7.1f ms (%.1f to %.1f), CPU %6.1f ms\n", label, medianWall(),
                    *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
                    medianCpu());
    }
};

// The ratio of the medians, and the median of the rounds' own ratios with their spread: a
// round runs the two back to back, so a machine that gets busier or quieter between rounds
// moves both alike.
void printRatio(const char* what, const Series& series, const Series& peer) {
    std::vector<double> rounds;
    for (std::size_t i = 0; i < series.wall.size() && i < peer.wall.size(); ++i) {
        rounds.push_back(series.wall[i] / peer.wall[i]);
    }
    std::printf("  %s: %.2f x wall, %.2f x CPU; per round %.2f x wall (%.2f to %.2f)\n", what,
                series.medianWall() / peer.medianWall(), series.medianCpu() / peer.medianCpu(),
                median(rounds), *std::min_element(rounds.begin(), rounds.end()),
                *std::max_element(rounds.begin(), rounds.end()));
}

int startup(int rounds, int jobs) {
    Series bare{"bare Qt program, one empty window:"};
    Series text{"bare Qt program, one line of text:"};
    Series program{"Scythorn, splash pause subtracted:"};
    for (int r = 0; r < rounds; ++r) {
        // A fresh program folder each time, so every run is a normal, not a first, start
        // and finds no lock of an earlier run.
        QTemporaryDir folder;
        storeJobs(folder.path(), jobs);
        const std::string child = copyProgram(folder.path());
        const Timing b = timeChild(BENCH_BARE, {"-"}, true);
        const Timing t = timeChild(BENCH_BARE, {"text"}, true);
        Timing p = timeChild(child.c_str(), {}, true);
        p.wall -= kSplashPauseMs;
        if (b.wall < 0 || t.wall < 0 || p.wall < 0) {
            std::fprintf(stderr, "bench_startup: a child did not show its window\n");
            return 1;
        }
        bare.add(b);
        text.add(t);
        program.add(p);
        if (QDir(folder.path()).exists(QStringLiteral("Ops/pic_Splash.gif"))) {
            std::fprintf(stderr, "bench_startup: the splash picture was left behind\n");
            return 1;
        }
    }
    std::printf("start-up, process start to window shown, median of %d (spread), offscreen, %d jobs:\n",
                rounds, jobs);
    bare.print();
    text.print();
    program.print();
    printRatio("to the empty window", program, bare);
    printRatio("to the window with text (goal <= 1.5)", program, text);
    return 0;
}

// --run and --dry-run against the bare QCoreApplication, in one program folder that holds a
// copy of the program (it works in the folder it lies in).
int windowless(int rounds, int jobs) {
    QTemporaryDir folder;
    storeJobs(folder.path(), jobs, folder.filePath(QStringLiteral("targets")));
    const QString copy = folder.filePath(QStringLiteral("scythorn"));
    if (!QFile::copy(QString::fromLocal8Bit(BENCH_SCYTHORN), copy)) {
        die("cannot copy the program into " + folder.path().toStdString());
    }
    const std::string program = copy.toStdString();
    const std::string path = folder.path().toStdString();
    Series peer{"bare QCoreApplication reading the files:"};
    Series run{"scythorn --run:"};
    Series dryRun{"scythorn --dry-run:"};
    for (int r = 0; r < rounds; ++r) {
        const Timing b = timeChild(BENCH_CORE_PEER, {path}, false);
        const Timing p = timeChild(program.c_str(), {"--run"}, false);
        const Timing d = timeChild(program.c_str(), {"--dry-run"}, false);
        if (b.wall < 0 || p.wall < 0 || d.wall < 0) {
            std::fprintf(stderr, "bench_startup: a windowless child failed\n");
            return 1;
        }
        peer.add(b);
        run.add(p);
        dryRun.add(d);
    }
    std::printf("windowless, process start to end, median of %d (spread), %d jobs, nothing to delete:\n",
                rounds, jobs);
    peer.print();
    run.print();
    dryRun.print();
    printRatio("--run to the bare program (goal <= 1.2)", run, peer);
    printRatio("--dry-run to the bare program (goal <= 1.2)", dryRun, peer);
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
        MainWindow window;
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const Clock::time_point start = Clock::now();
            window.reloadJobList();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        const int lines = window.findChild<QListWidget*>(QStringLiteral("list_JOBS"))->count();
        if (lines != n) {
            std::fprintf(stderr, "bench_startup: %d lines for %d jobs\n", lines, n);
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
    const char* prepare = nullptr;
    bool withTargets = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--jobs") == 0) {
            jobs = std::max(0, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--prepare") == 0 || std::strcmp(argv[i], "--prepare-run") == 0) {
            withTargets = std::strcmp(argv[i], "--prepare-run") == 0;
            prepare = argv[i + 1];
        }
    }
    if (prepare != nullptr) {
        // A program folder to profile a child in by hand (callgrind).
        QCoreApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(prepare);
        if (!withTargets) {
            storeJobs(folder, jobs);
            copyProgram(folder);
            return 0;
        }
        storeJobs(folder, jobs, folder + QStringLiteral("/targets"));
        const QString copy = folder + QStringLiteral("/scythorn");
        QFile::remove(copy);
        if (!QFile::copy(QString::fromLocal8Bit(BENCH_SCYTHORN), copy)) {
            die("cannot copy the program into " + folder.toStdString());
        }
        return 0;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QtPlatform services;
    setPlatform(&services);
    int status = startup(rounds, jobs);
    status = std::max(status, windowless(rounds, jobs));
    jobList(std::max(3, rounds / 3));
    std::fflush(stdout);
    ::_exit(status);
}
