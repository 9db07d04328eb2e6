// Benchmark of the deletion engine against GNU find and a minimal loop of the same system
// calls, on a folder of N files in a tmpfs, half of them past the threshold.
//
//   bench_engine [--files N] [--rounds R] [--dir PARENT] [--memory N]
//
// Each contender runs as a child process of its own on a freshly built folder, in turn, for
// R rounds; the wall time and the child's peak memory (ru_maxrss) are taken per run, and the
// medians and ratios printed. --memory N measures only the engine's peak memory on N files.

#include "common/BenchCommon.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using bench::die;
using bench::median;
using bench::removeFolder;

namespace {

constexpr std::int64_t kHour = 3600;
constexpr int kThreshold = 24;
// Old files are 100 h old, new ones 1 h; find's -mmin +1470 (24.5 h) splits them the same way.
constexpr const char* kFindMinutes = "+1470";

std::string gSelf;

// A fresh folder of n empty files; every second one is old.
void buildFolder(const std::string& dir, long n, std::int64_t now) {
    removeFolder(dir);
    if (::mkdir(dir.c_str(), 0755) != 0)
        die("mkdir " + dir);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        die("open " + dir);
    char name[64];
    for (long i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "file-%08ld.log", i);
        const int fd = ::openat(dfd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            die(std::string("create ") + name);
        struct timespec times[2];
        times[0].tv_sec = static_cast<time_t>(i % 2 ? now - 100 * kHour : now - kHour);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        if (::futimens(fd, times) != 0)
            die("futimens");
        ::close(fd);
    }
    ::close(dfd);
}

long countEntries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return -1;
    long n = 0;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ++n;
    ::closedir(d);
    return n;
}

// ---- The contenders, each run in a child process ---------------------------------------

int runEngine(const std::string& dir) {
    engine::RunOptions options;
    const engine::JobReport r = engine::runJob(dir, std::to_string(kThreshold),
                                               engine::GuardContext{"/nonexistent-app", ""}, options);
    return r.skipped || r.failed ? 1 : 0;
}

// The least a program can do: readdir, one fstatat and, when old, one unlinkat per entry.
int runMinimalLoop(const std::string& dir, std::int64_t now) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0)
        return 1;
    DIR* d = ::fdopendir(::dup(dfd));
    if (!d)
        return 1;
    const std::int64_t cutoff = now - (kThreshold * kHour + kHour / 2);
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_mtim.tv_sec < cutoff)
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d);
    ::close(dfd);
    return 0;
}

struct Sample {
    double seconds = 0;
    double cpuSeconds = 0; // user + system: steadier than wall time on a busy machine
    long maxRssKb = 0;
    int status = 0;
};

Sample runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        die("spawn " + args[0]);
    int status = 0;
    struct rusage usage;
    if (::wait4(pid, &status, 0, &usage) != pid)
        die("wait4");
    Sample s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    s.maxRssKb = usage.ru_maxrss;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return s;
}

struct Contender {
    const char* name;
    std::vector<std::string> args;
    std::vector<Sample> samples;
};

std::string defaultParent() {
    struct stat st;
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int measureMemory(const std::string& dir, long files) {
    std::printf("building %ld files in %s ...\n", files, dir.c_str());
    std::fflush(stdout);
    buildFolder(dir, files, nowSeconds());
    const Sample idle = runChild({gSelf, "--child-idle", dir});
    const Sample s = runChild({gSelf, "--child-engine", dir});
    const long left = countEntries(dir);
    removeFolder(dir);
    std::printf("engine on %ld files: %.3f s, peak memory %.1f MB (an idle child: %.1f MB), %ld files left\n",
                files, s.seconds, s.maxRssKb / 1024.0, idle.maxRssKb / 1024.0, left);
    const bool ok = s.status == 0 && left == files / 2;
    std::printf("target: peak memory <= 100 MB: %s\n", s.maxRssKb <= 100 * 1024 && ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    bench::gProgram = "bench_engine";
    gSelf = "/proc/self/exe";
    char path[4096];
    const ssize_t len = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (len > 0)
        gSelf.assign(path, static_cast<std::size_t>(len));

    if (argc == 3 && std::strcmp(argv[1], "--child-engine") == 0)
        return runEngine(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--child-loop") == 0)
        return runMinimalLoop(argv[2], nowSeconds());
    if (argc == 3 && std::strcmp(argv[1], "--child-idle") == 0)
        return 0;
    if (argc == 4 && std::strcmp(argv[1], "--build-only") == 0) { // for profiling by hand
        buildFolder(argv[2], std::atol(argv[3]), nowSeconds());
        return 0;
    }

    long files = 200000;
    int rounds = 5;
    long memoryFiles = 0;
    std::string parent = defaultParent();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files" && i + 1 < argc)
            files = std::atol(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else if (a == "--memory" && i + 1 < argc)
            memoryFiles = std::atol(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--files N] [--rounds R] [--dir PARENT] [--memory N]\n", argv[0]);
            return 2;
        }
    }
    const std::string dir = parent + "/scythorn-bench-" + std::to_string(::getpid());
    if (memoryFiles > 0)
        return measureMemory(dir, memoryFiles);

    std::vector<Contender> contenders = {
        {"engine", {gSelf, "--child-engine", dir}, {}},
        {"find", {"find", dir, "-maxdepth", "1", "-type", "f", "-mmin", kFindMinutes, "-delete"}, {}},
        {"minimal loop", {gSelf, "--child-loop", dir}, {}},
    };
    std::printf("%ld files in %s, half past the threshold, %d rounds\n", files, parent.c_str(), rounds);
    bool allRight = true;
    for (int round = 0; round < rounds; ++round) {
        // In turn, starting with another contender each round.
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
            buildFolder(dir, files, nowSeconds());
            const Sample s = runChild(c.args);
            const long left = countEntries(dir);
            if (s.status != 0 || left != files - files / 2) {
                std::printf("%s: exit %d, %ld files left instead of %ld\n", c.name, s.status, left,
                            files - files / 2);
                allRight = false;
            }
            c.samples.push_back(s);
        }
    }
    removeFolder(dir);

    std::vector<double> wall, cpu;
    for (const Contender& c : contenders) {
        std::vector<double> t, u;
        long rss = 0;
        for (const Sample& s : c.samples) {
            t.push_back(s.seconds);
            u.push_back(s.cpuSeconds);
            rss = std::max(rss, s.maxRssKb);
        }
        wall.push_back(median(t));
        cpu.push_back(median(u));
        std::printf("%-13s median wall %.4f s (%.0f ns a file), cpu %.4f s, peak memory %.1f MB\n", c.name,
                    wall.back(), wall.back() * 1e9 / double(files), cpu.back(), rss / 1024.0);
    }
    std::printf("ratios of medians     wall    cpu\n");
    std::printf("engine / find         %.3f   %.3f   (target <= 1.00)\n", wall[0] / wall[1], cpu[0] / cpu[1]);
    std::printf("engine / minimal loop %.3f   %.3f   (target <= 1.10)\n", wall[0] / wall[2], cpu[0] / cpu[2]);
    return allRight ? 0 : 1;
}
