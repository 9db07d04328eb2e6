// bench_import [--jobs N] [--rounds R] [scratch folder]: the wall and CPU time of
// "scythorn --import FILE --quiet" with N jobs (1,000 unless told), median over R rounds
// (5): into a folder with no job, again with the file unchanged (nothing written), and with
// every job's hours changed. The peer: cp -r copying the Jobs folder the import left.
// Goal: the import into an empty folder in <= 1 s at 1,000 jobs.
#include "common/BenchCommon.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // the child's user + system seconds
};

Timing runChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        bench::die("posix_spawn " + argv[0]);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) < 0) {
        bench::die("wait4");
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = 0;
        bench::die(argv[0] + " " + argv[1] + " ended with status " + std::to_string(WEXITSTATUS(status)));
    }
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

QByteArray jobsFile(int jobs, int hoursOffset) {
    QByteArray text = "[options]\nlanguage = en\ncountdown = 10\n";
    for (int i = 1; i <= jobs; ++i) {
        text += "\n[job]\nname = Job number " + QByteArray::number(i) + "\nfolder = /srv/bench/folder-" +
                QByteArray::number(i) + "\nhours = " + QByteArray::number(1 + (i + hoursOffset) % 48) + "\n";
    }
    return text;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        bench::die("write " + path.toStdString());
    }
}

void report(const char* what, const std::vector<Timing>& t, const std::vector<Timing>& peer) {
    std::vector<double> wall, cpu, peerWall;
    for (const Timing& x : t) {
        wall.push_back(x.wall);
        cpu.push_back(x.cpu);
    }
    for (const Timing& x : peer) {
        peerWall.push_back(x.wall);
    }
    const auto [lo, hi] = std::minmax_element(wall.begin(), wall.end());
    std::printf("%-28s wall %8.1f ms (%.1f to %.1f)  cpu %8.1f ms", what, bench::median(wall) * 1e3,
                *lo * 1e3, *hi * 1e3, bench::median(cpu) * 1e3);
    if (!peerWall.empty()) {
        std::printf("  x%.1f cp -r (%.1f ms)", bench::median(wall) / bench::median(peerWall),
                    bench::median(peerWall) * 1e3);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    bench::gProgram = "bench_import";
    int jobs = 1000;
    int rounds = 5;
    std::string scratch = "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            scratch = a;
        }
    }
    const QString root = QString::fromStdString(scratch) + QStringLiteral("/bench-import-%1").arg(::getpid());
    const QString program = root + QStringLiteral("/scythorn");
    QDir().mkpath(root);
    if (!QFile::copy(QStringLiteral(BENCH_SCYTHORN), program)) {
        bench::die("copy the program into " + root.toStdString());
    }
    const QString first = root + QStringLiteral("/jobs.ini");
    const QString changed = root + QStringLiteral("/jobs-changed.ini");
    write(first, jobsFile(jobs, 0));
    write(changed, jobsFile(jobs, 1));

    std::vector<Timing> empty, same, all, peer;
    for (int r = 0; r < rounds; ++r) {
        QDir(root + QStringLiteral("/Jobs")).removeRecursively();
        QDir(root + QStringLiteral("/Ops")).removeRecursively();
        QDir(root + QStringLiteral("/copy")).removeRecursively();
        ::sync();
        empty.push_back(runChild({program.toStdString(), "--import", first.toStdString(), "--quiet"}));
        same.push_back(runChild({program.toStdString(), "--import", first.toStdString(), "--quiet"}));
        all.push_back(runChild({program.toStdString(), "--import", changed.toStdString(), "--quiet"}));
        peer.push_back(runChild({"/bin/cp", "-r", (root + QStringLiteral("/Jobs")).toStdString(),
                                 (root + QStringLiteral("/copy")).toStdString()}));
    }
    std::printf("%d jobs, %d rounds, scratch %s\n", jobs, rounds, scratch.c_str());
    report("import into no jobs", empty, peer);
    report("import, nothing to change", same, {});
    report("import, every job changed", all, peer);
    report("peer: cp -r of Jobs", peer, {});
    const double goal = bench::median([&] {
        std::vector<double> v;
        for (const Timing& t : empty) {
            v.push_back(t.wall);
        }
        return v;
    }());
    std::printf("goal <= 1 s for 1,000 jobs into no jobs: %s (%.3f s)\n", goal <= 1.0 ? "met" : "NOT met",
                goal);
    QDir(root).removeRecursively();
    return 0;
}
