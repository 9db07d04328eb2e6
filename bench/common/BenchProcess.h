#pragma once
// What the benchmarks that time child processes on file systems of their own share: a child
// run with its wall and CPU time and peak memory, a folder of old and new files, and fresh
// tmpfs and ext4 mounts in a private mount namespace (as root). Linux and POSIX only.

#include "common/BenchCommon.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <vector>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

extern char** environ;

namespace bench {

constexpr std::int64_t kHour = 3600;

inline std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A fresh folder of n empty files named file-00000000.log on; every second one is 100 hours
// old and the others one hour (allOld: every one 100 hours).
inline void buildFolder(const std::string& dir, long n, std::int64_t now, bool allOld = false) {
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
        times[0].tv_sec = static_cast<time_t>(allOld || i % 2 ? now - 100 * kHour : now - kHour);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        if (::futimens(fd, times) != 0)
            die("futimens");
        ::close(fd);
    }
    ::close(dfd);
}

inline long countEntries(const std::string& dir) {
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

struct Sample {
    double seconds = 0;
    double cpuSeconds = 0; // user + system: steadier than wall time on a busy machine
    long maxRssKb = 0;
    int status = 0;
};

// Runs args as a child process (found on PATH) and waits for it.
inline Sample runChild(const std::vector<std::string>& args) {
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

struct Spread {
    double min = 0, median = 0, max = 0;
};
inline Spread spreadOf(std::vector<double> v) {
    if (v.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, median(v), *hi};
}

inline std::string fileSystemOf(const std::string& path) {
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

inline bool gPrivateMounts = false;

// As root: a mount namespace of our own, so every mount vanishes with this process.
inline void enterPrivateMounts() {
#ifdef __linux__
    if (::geteuid() != 0)
        return;
    gPrivateMounts =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#endif
}

// Mounts a fresh file system of kind ("tmpfs" or "ext4") on a new folder under parent, big
// enough for files; returns the folder, or an empty text and why not.
inline std::string mountFresh(const std::string& parent, const std::string& kind, long files, std::string& why) {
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

inline void unmount(const std::string& place) {
#ifdef __linux__
    if (gPrivateMounts)
        ::umount2(place.c_str(), MNT_DETACH);
#endif
    ::rmdir(place.c_str());
}

// This program's own file, to start itself as a child.
inline std::string selfPath() {
    char path[4096];
    const ssize_t len = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return len > 0 ? std::string(path, static_cast<std::size_t>(len)) : std::string("/proc/self/exe");
}

} // namespace bench
