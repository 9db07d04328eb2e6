// Benchmark of the deletion engine against GNU find and a minimal loop of the same system
// calls, on a folder of N files, half of them past the threshold, in a tmpfs and on ext4.
//
//   bench_engine [--files N] [--rounds R] [--fs tmpfs|ext4|both] [--dir PARENT] [--memory N]
//
// Each contender runs as a child process of its own on a freshly built folder; the three run
// one after another within each round, starting with another one each round, so that they
// share the machine's mood. Per run: wall time, CPU time (user + system) and peak memory.
// Printed: min / median / max of each, and of the per-round ratios engine / peer. The verdict
// is taken on the median of the per-round CPU ratios, which a busy machine disturbs least.
//
// File systems: as root, the program makes a private mount namespace and mounts a fresh tmpfs
// and a loop-mounted ext4 image of its own under PARENT (default $TMPDIR or /tmp); both vanish
// with it. Elsewhere it uses PARENT as it is and says which file system that is.
// --memory N: the peak memory of the engine and of its peers on N files (default 1,000,000;
// 0 leaves it out).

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
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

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

std::vector<Contender> contendersFor(const std::string& dir) {
    return {
        {"engine", {gSelf, "--child-engine", dir}, {}},
        {"find", {"find", dir, "-maxdepth", "1", "-type", "f", "-mmin", kFindMinutes, "-delete"}, {}},
        {"minimal loop", {gSelf, "--child-loop", dir}, {}},
    };
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> v) {
    if (v.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, median(v), *hi};
}

std::string fileSystemOf(const std::string& path) {
    struct statfs fs;
    if (::statfs(path.c_str(), &fs) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x01021994UL:
        return "tmpfs";
    case 0xEF53UL:
        return "ext2/3/4";
    case 0x9123683EUL:
        return "btrfs";
    case 0x58465342UL:
        return "xfs";
    case 0x794c7630UL:
        return "overlayfs";
    default:
        return "other";
    }
}

// ---- File systems of our own ----------------------------------------------------------

bool gPrivateMounts = false;

// As root: a mount namespace of our own, so every mount vanishes with this process.
void enterPrivateMounts() {
#ifdef __linux__
    if (::geteuid() != 0)
        return;
    gPrivateMounts =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#endif
}

// Mounts a fresh file system of kind ("tmpfs" or "ext4") on a new folder under parent, big
// enough for files; returns the folder, or an empty text and why not.
std::string mountFresh(const std::string& parent, const std::string& kind, long files, std::string& why) {
    if (!gPrivateMounts) {
        why = "needs root (a private mount namespace)";
        return {};
    }
#ifdef __linux__
    const std::string place = parent + "/scythorn-bench-" + kind + "-" + std::to_string(::getpid());
    if (::mkdir(place.c_str(), 0755) != 0 && errno != EEXIST) {
        why = std::string("mkdir: ") + std::strerror(errno);
        return {};
    }
    if (kind == "tmpfs") {
        const std::string options = "size=2g,nr_inodes=" + std::to_string(files * 2 + 1000);
        if (::mount("tmpfs", place.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("mount tmpfs: ") + std::strerror(errno);
            return {};
        }
        return place;
    }
    // ext4 in a sparse image file, mounted through a loop device that frees itself.
    const std::string image = place + ".img";
    const std::string megabytes = std::to_string(256 + files / 1000);
    const std::string inodes = std::to_string(files * 2 + 1000);
    const std::vector<std::vector<std::string>> steps = {
        {"truncate", "-s", megabytes + "M", image},
        {"mkfs.ext4", "-q", "-F", "-N", inodes, image},
        {"mount", "-o", "loop", image, place},
    };
    for (const auto& step : steps) {
        if (runChild(step).status != 0) {
            why = step[0] + " failed";
            ::unlink(image.c_str());
            return {};
        }
    }
    ::unlink(image.c_str()); // the mount keeps it while it lasts
    return place;
#else
    (void)parent, (void)kind, (void)files;
    why = "no private mounts on this system";
    return {};
#endif
}

void unmount(const std::string& place) {
#ifdef __linux__
    if (gPrivateMounts)
        ::umount2(place.c_str(), MNT_DETACH);
#endif
    ::rmdir(place.c_str());
}

// ---- One comparison -------------------------------------------------------------------

// Runs the three contenders for rounds rounds on files files in a folder under parent.
// Returns true when all of them left exactly the new half each time; met: the targets.
bool compare(const std::string& label, const std::string& parent, long files, int rounds, bool& met) {
    const std::string dir = parent + "/files";
    std::vector<Contender> contenders = contendersFor(dir);
    std::printf("\n== %s (%s): %ld files, half past the threshold, %d rounds\n", label.c_str(),
                fileSystemOf(parent).c_str(), files, rounds);
    std::fflush(stdout);
    bool allRight = true;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
            buildFolder(dir, files, nowSeconds());
            ::sync();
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

    std::printf("%-13s %-26s %-26s %s\n", "", "wall s (min / median / max)", "cpu s (min / median / max)",
                "peak MB");
    for (const Contender& c : contenders) {
        std::vector<double> wall, cpu;
        long rss = 0;
        for (const Sample& s : c.samples) {
            wall.push_back(s.seconds);
            cpu.push_back(s.cpuSeconds);
            rss = std::max(rss, s.maxRssKb);
        }
        const Spread w = spreadOf(wall), u = spreadOf(cpu);
        std::printf("%-13s %.4f / %.4f / %.4f   %.4f / %.4f / %.4f   %.1f\n", c.name, w.min, w.median, w.max,
                    u.min, u.median, u.max, rss / 1024.0);
    }
    // Ratios of runs of the same round: they shared the machine's load.
    std::printf(
        "per-round ratios    wall (min / median / max)   cpu (min / median / max)   target (cpu median)\n");
    met = true;
    const double targets[] = {0, 1.00, 1.05};
    for (std::size_t peer = 1; peer < contenders.size(); ++peer) {
        std::vector<double> wall, cpu;
        for (int round = 0; round < rounds; ++round) {
            const Sample& e = contenders[0].samples[static_cast<std::size_t>(round)];
            const Sample& p = contenders[peer].samples[static_cast<std::size_t>(round)];
            wall.push_back(e.seconds / p.seconds);
            if (p.cpuSeconds > 0)
                cpu.push_back(e.cpuSeconds / p.cpuSeconds);
        }
        const Spread w = spreadOf(wall), u = spreadOf(cpu);
        const bool ok = u.median <= targets[peer];
        met = met && ok;
        std::printf("engine / %-12s %.3f / %.3f / %.3f       %.3f / %.3f / %.3f        <= %.2f %s\n",
                    contenders[peer].name, w.min, w.median, w.max, u.min, u.median, u.max, targets[peer],
                    ok ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return allRight;
}

// The peak memory of each contender on files files, one run each.
bool measureMemory(const std::string& parent, long files) {
    const std::string dir = parent + "/files";
    std::printf("\n== peak memory (%s): %ld files\n", fileSystemOf(parent).c_str(), files);
    std::fflush(stdout);
    const Sample idle = runChild({gSelf, "--child-idle", dir});
    bool ok = true;
    long engineKb = 0;
    for (Contender& c : contendersFor(dir)) {
        buildFolder(dir, files, nowSeconds());
        const Sample s = runChild(c.args);
        const long left = countEntries(dir);
        ok = ok && s.status == 0 && left == files - files / 2;
        if (c.name == std::string("engine"))
            engineKb = s.maxRssKb;
        std::printf("%-13s %.3f s wall, %.3f s cpu, peak memory %.1f MB, %ld files left\n", c.name, s.seconds,
                    s.cpuSeconds, s.maxRssKb / 1024.0, left);
    }
    removeFolder(dir);
    std::printf("(an idle child: %.1f MB)\n", idle.maxRssKb / 1024.0);
    std::printf("target: engine peak memory <= 100 MB: %s\n",
                engineKb <= 100 * 1024 && ok ? "met" : "MISSED");
    return ok;
}

std::string defaultParent() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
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
    long memoryFiles = 1000000;
    std::string kinds = "both";
    std::string parent = defaultParent();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files" && i + 1 < argc)
            files = std::atol(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else if (a == "--memory" && i + 1 < argc)
            memoryFiles = std::atol(argv[++i]);
        else if (a == "--fs" && i + 1 < argc)
            kinds = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: %s [--files N] [--rounds R] [--fs tmpfs|ext4|both] [--dir PARENT] [--memory N]\n",
                argv[0]);
            return 2;
        }
    }
    enterPrivateMounts();
    std::vector<std::string> wanted;
    if (kinds == "both" || kinds == "tmpfs")
        wanted.push_back("tmpfs");
    if (kinds == "both" || kinds == "ext4")
        wanted.push_back("ext4");

    bool allRight = true, allMet = true;
    std::string memoryPlace;
    for (const std::string& kind : wanted) {
        std::string why;
        const std::string place =
            mountFresh(parent, kind, kind == "tmpfs" ? std::max(files, memoryFiles) : files, why);
        bool met = false;
        if (place.empty()) {
            // No mount of our own: the folder given, whatever it is, said aloud.
            std::printf("\n(%s: %s; measuring in %s instead)\n", kind.c_str(), why.c_str(), parent.c_str());
            const std::string scratch = parent + "/scythorn-bench-" + std::to_string(::getpid());
            ::mkdir(scratch.c_str(), 0755);
            allRight = compare(kind + " wanted, folder on disk", scratch, files, rounds, met) && allRight;
            allMet = allMet && met;
            if (memoryFiles > 0)
                allRight = measureMemory(scratch, memoryFiles) && allRight;
            ::rmdir(scratch.c_str());
            break; // one folder is measured once
        }
        allRight = compare(kind, place, files, rounds, met) && allRight;
        allMet = allMet && met;
        if (kind == "tmpfs" && memoryFiles > 0)
            allRight = measureMemory(place, memoryFiles) && allRight;
        unmount(place);
    }
    std::printf("\n%s\n", allMet ? "all ratio targets met" : "some ratio target MISSED");
    return allRight ? 0 : 1;
}
