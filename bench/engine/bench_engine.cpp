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

#include "common/BenchProcess.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int kThreshold = 24;
// Old files are 100 h old, new ones 1 h; find's -mmin +1470 (24.5 h) splits them the same way.
constexpr const char* kFindMinutes = "+1470";

std::string gSelf;

// ---- The contenders, each run in a child process ---------------------------------------

int runEngine(const std::string& dir) {
    engine::RunOptions options;
    const engine::JobReport r =
        engine::runJob(dir, kThreshold, engine::GuardContext{"/nonexistent-app", ""}, options);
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
    gSelf = selfPath();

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
