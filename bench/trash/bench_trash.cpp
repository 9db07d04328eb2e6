// Benchmark of moving files to the trash: the engine's trash way against `gio trash` and
// `trash-put` on the same files, and the engine deleting them for comparison.
//
//   bench_trash [--files N] [--rounds R] [--dir PARENT]
//
// Each round builds a fresh folder of N old files and a fresh, empty home trash for every
// contender, then runs the contenders one after another as child processes, starting with
// another one each round. Measured per run: CPU time (user + system, the child and its
// children) and wall time. Printed: the median of each, and the median of the per-round CPU
// ratios engine / peer, against the goals (<= 0.2 x gio, <= 0.1 x trash-put).
//
// The folder and the trash lie on one file system, so every tool renames: as root, a fresh
// tmpfs of the program's own (a private mount namespace, gone with it) under PARENT (default
// $TMPDIR or /tmp); elsewhere PARENT as it is. A missing tool is said and left out.

#include "common/BenchCommon.h"
#include "engine/Engine.h"

#include <algorithm>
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
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

extern char** environ;

using bench::die;
using bench::median;

namespace {

constexpr std::int64_t kHour = 3600;

std::string gSelf;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Removes a folder and everything in it (the trash holds two levels).
void removeTree(const std::string& path) {
    const std::string command = "rm -rf -- '" + path + "'";
    if (std::system(command.c_str()) != 0)
        die("rm -rf " + path);
}

// A fresh folder of n small files, all 100 h old.
std::vector<std::string> buildFolder(const std::string& dir, long n) {
    removeTree(dir);
    if (::mkdir(dir.c_str(), 0755) != 0)
        die("mkdir " + dir);
    const std::int64_t old = nowSeconds() - 100 * kHour;
    std::vector<std::string> paths;
    char name[64];
    for (long i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "file-%08ld.log", i);
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, "some bytes\n", 11) != 11)
            die("create " + path);
        struct timespec times[2];
        times[0].tv_sec = static_cast<time_t>(old);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        ::futimens(fd, times);
        ::close(fd);
        paths.push_back(path);
    }
    return paths;
}

long countEntries(const std::string& dir) {
    long n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ++n;
        ::closedir(d);
    }
    return n;
}

struct Sample {
    double seconds = 0;
    double cpuSeconds = 0;
    int status = 0;
};

Sample runChild(const std::vector<std::string>& args, const std::string& dataHome) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child's trash: its own data folder, with HOME beside it.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*e, "HOME=", 5) != 0)
            env.push_back(*e);
    env.push_back("XDG_DATA_HOME=" + dataHome);
    env.push_back("HOME=" + dataHome.substr(0, dataHome.rfind('/')));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        die("spawn " + args[0]);
    int status = 0;
    struct rusage usage;
    if (::wait4(pid, &status, 0, &usage) != pid)
        die("wait4");
    Sample s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // wait4 counts the child and the children it waited for (python's, gio's helpers).
    s.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return s;
}

bool have(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

struct Contender {
    const char* name;
    bool trashes;                  // false: the engine deleting, for comparison
    std::vector<std::string> tool; // the command before the file names; empty: the engine
    std::vector<Sample> samples;
};

#ifdef __linux__
bool privateTmpfs(const std::string& place) {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", place.c_str(), "tmpfs", 0, "size=2g,mode=0755") == 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    bench::gProgram = "bench_trash";
    gSelf = argv[0];
    if (argc == 4 &&
        (std::strcmp(argv[1], "--child-trash") == 0 || std::strcmp(argv[1], "--child-delete") == 0)) {
        engine::RunOptions options;
        options.toTrash = std::strcmp(argv[1], "--child-trash") == 0;
        const engine::JobReport r = engine::runJob(argv[2], engine::thresholdFromText(argv[3]),
                                                   engine::guardContextFor("/nonexistent"), options);
        return r.skipped || r.failed ? 1 : 0;
    }
    long files = 10000;
    int rounds = 5;
    const char* tmp = std::getenv("TMPDIR");
    std::string parent = tmp && *tmp ? tmp : "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files" && i + 1 < argc)
            files = std::atol(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_trash [--files N] [--rounds R] [--dir PARENT]\n");
            return 2;
        }
    }
    std::string base = parent + "/bench-trash.XXXXXX";
    if (!::mkdtemp(base.data()))
        die("mkdtemp");
    std::string where = "the folder as it is";
#ifdef __linux__
    if (::geteuid() == 0 && privateTmpfs(base))
        where = "a tmpfs of its own";
#endif
    std::printf("bench_trash: %ld files, %d rounds, in %s (%s)\n", files, rounds, base.c_str(),
                where.c_str());

    std::vector<Contender> contenders = {{"engine, to the trash", true, {}, {}},
                                         {"engine, deleting", false, {}, {}}};
    if (have("gio"))
        contenders.push_back({"gio trash", true, {"gio", "trash", "--"}, {}});
    else
        std::printf("gio: not installed (libglib2.0-bin), left out\n");
    if (have("trash-put"))
        contenders.push_back({"trash-put", true, {"trash-put", "--"}, {}});
    else
        std::printf("trash-put: not installed (trash-cli), left out\n");

    const std::string folder = base + "/job";
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(k + std::size_t(round)) % contenders.size()];
            const std::string home = base + "/home";
            removeTree(home);
            const std::string data = home + "/.local/share";
            // The data folder exists, as in any home; the trash in it does not yet.
            if (std::system(("mkdir -p '" + data + "'").c_str()) != 0)
                die("mkdir " + data);
            const std::vector<std::string> paths = buildFolder(folder, files);
            std::vector<std::string> args = c.tool;
            if (args.empty())
                args = {gSelf, c.trashes ? "--child-trash" : "--child-delete", folder, "24"};
            else
                args.insert(args.end(), paths.begin(), paths.end());
            const Sample s = runChild(args, data);
            const long left = countEntries(folder);
            const long inTrash = countEntries(data + "/Trash/files");
            if (s.status != 0 || left != 0 || inTrash != (c.trashes ? files : 0)) {
                std::fprintf(stderr, "bench_trash: %s: status %d, %ld files left, %ld in the trash\n", c.name,
                             s.status, left, inTrash);
                return 2;
            }
            c.samples.push_back(s);
        }
    }

    const Contender& engine = contenders[0];
    std::printf("\n%-22s %12s %12s\n", "", "CPU s (med)", "wall s (med)");
    for (const Contender& c : contenders) {
        std::vector<double> cpu, wall;
        for (const Sample& s : c.samples) {
            cpu.push_back(s.cpuSeconds);
            wall.push_back(s.seconds);
        }
        std::printf("%-22s %12.4f %12.4f\n", c.name, median(cpu), median(wall));
    }
    bool met = true;
    std::printf("\n");
    for (const Contender& c : contenders) {
        const double goal = c.tool.empty() ? 0 : c.tool[0] == "gio" ? 0.2 : 0.1;
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(engine.samples[std::size_t(r)].cpuSeconds /
                             std::max(1e-6, c.samples[std::size_t(r)].cpuSeconds));
        if (&c == &engine)
            continue;
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const double m = median(ratios);
        if (goal > 0) {
            std::printf("engine / %-12s CPU ratio %.4f (rounds %.4f to %.4f), goal <= %.1f: %s\n", c.name, m,
                        *lo, *hi, goal, m <= goal ? "met" : "NOT met");
            met = met && m <= goal;
        } else {
            std::printf("engine to the trash / engine deleting: CPU ratio %.2f (rounds %.2f to %.2f)\n", m,
                        *lo, *hi);
        }
    }
    removeTree(folder);
    removeTree(base + "/home");
#ifdef __linux__
    ::umount2(base.c_str(), MNT_DETACH);
#endif
    ::rmdir(base.c_str());
    return met ? 0 : 1;
}
