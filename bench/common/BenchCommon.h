#pragma once
// What the benchmark programs share: stopping on a failed set-up step, removing a scratch
// folder, and the median of a series of timings. POSIX only.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

// The program's name in messages.
inline const char* gProgram = "bench";

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", gProgram, what.c_str(), std::strerror(errno));
    std::exit(2);
}

// A flat scratch folder and the files in it.
inline void removeFolder(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const int fd = ::dirfd(d);
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ::unlinkat(fd, e->d_name, 0);
    ::closedir(d);
    ::rmdir(dir.c_str());
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace bench
