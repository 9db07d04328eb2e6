#ifndef _WIN32

#include "TestFs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#endif
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace testfs {

std::string makeTempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/scythorn-engine.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

bool makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool writeFile(const std::string& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string data(size, 'x');
    const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    return ::close(fd) == 0 && ok;
}

bool setMtime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

void removeTree(const std::string& path) {
    ::chmod(path.c_str(), 0755);
    ::nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int type, struct FTW*) {
            if (type == FTW_D || type == FTW_DP)
                ::chmod(p, 0755);
            ::remove(p);
            return 0;
        },
        32, FTW_DEPTH | FTW_PHYS);
}

bool setReadOnly(const std::string& path) {
    return ::chmod(path.c_str(), 0444) == 0;
}
bool setHidden(const std::string&) {
    return false;
}
bool setSystem(const std::string&) {
    return false;
}

std::string makeSymlink(const std::string& target, const std::string& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0 ? std::string() : std::strerror(errno);
}
std::string makeFolderSymlink(const std::string& target, const std::string& link) {
    return makeSymlink(target, link);
}
std::string makeUnixSymlink(const std::string&, const std::string&) {
    return "a Unix link here is the link row's own case";
}

std::string makeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0644) == 0 ? std::string() : std::strerror(errno);
}

std::unique_ptr<HeldOpen> holdOpen(const std::string&, std::string& whyNot) {
    whyNot = "POSIX has no way to hold a file open against deletion";
    return nullptr;
}

namespace {
// Root may delete in any folder it cannot write; an immutable folder stops even root.
bool setImmutable(const std::string& path, bool on) {
#ifdef __linux__
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    (void)path;
    (void)on;
    return false;
#endif
}
} // namespace

std::string lockFolder(const std::string& path) {
    if (::geteuid() != 0)
        return ::chmod(path.c_str(), 0555) == 0 ? std::string() : std::strerror(errno);
    if (!setImmutable(path, true))
        return "running as root, and this file system cannot make a folder immutable";
    return {};
}
void unlockFolder(const std::string& path) {
    if (::geteuid() == 0)
        setImmutable(path, false);
    ::chmod(path.c_str(), 0755);
}

std::string inPrivateMounts(const std::function<bool()>& body, bool& ok) {
#ifdef __linux__
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::strerror(errno);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return "cannot mount a file system here (needs a private mount namespace)";
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {};
#else
    (void)body, (void)ok;
    return "no private mounts on this system";
#endif
}

bool bindMount(const std::string& source, const std::string& place) {
#ifdef __linux__
    return ::mount(source.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) == 0;
#else
    (void)source, (void)place;
    return false;
#endif
}

std::string onOtherFileSystem(const std::string& scratch, const std::string& folder, const std::string& name,
                              std::int64_t mtime, const std::function<bool()>& body, bool& ok) {
#ifdef __linux__
    bool mounted = true;
    const std::string why = inPrivateMounts(
        [&] {
            const std::string source = scratch + "/other-fs.log";
            const std::string place = folder + "/" + name;
            mounted = ::mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=1m") == 0 &&
                      writeFile(source, 17) && setMtime(source, mtime) && writeFile(place, 0) &&
                      bindMount(source, place);
            if (!mounted)
                ::_exit(77);
            return body();
        },
        ok);
    return why;
#else
    (void)scratch, (void)folder, (void)name, (void)mtime, (void)body, (void)ok;
    return "no private mounts on this system";
#endif
}

std::string setOwner(const std::string& path, unsigned account) {
    if (::geteuid() != 0)
        return "only root can give a file to another account (the tests run as an ordinary user)";
    return ::lchown(path.c_str(), static_cast<uid_t>(account), static_cast<gid_t>(-1)) == 0
               ? std::string()
               : std::strerror(errno);
}

std::string shortPath(const std::string&) {
    return {};
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string captureStderr(const std::function<void()>& f) {
    std::fflush(stderr);
    char name[] = "/tmp/scythorn-stderr.XXXXXX";
    const int file = ::mkstemp(name);
    if (file < 0) {
        f();
        return "<stderr not captured>";
    }
    ::unlink(name);
    const int saved = ::dup(2);
    ::dup2(file, 2);
    f();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    ::lseek(file, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(file);
    return text;
}

bool readFile(const std::string& path, std::string& content) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    content.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

bool facts(const std::string& path, EntryFacts& out) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    out.size = static_cast<std::int64_t>(st.st_size);
    out.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.mode = st.st_mode & 07777;
    out.folder = S_ISDIR(st.st_mode);
    out.link = S_ISLNK(st.st_mode);
    return true;
}

bool setMode(const std::string& path, unsigned mode) {
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool setEnvironment(const char* name, const std::string& value) {
    return ::setenv(name, value.c_str(), 1) == 0;
}

bool renameEntry(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string localDateTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    struct tm local;
    char text[32] = "";
    if (::localtime_r(&t, &local))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string onSmallFileSystem(const std::string& place, std::size_t size, const std::function<bool()>& body,
                              bool& ok) {
#ifdef __linux__
    return inPrivateMounts(
        [&] {
            const std::string options = "size=" + std::to_string(size) + ",mode=0755";
            if (::mount("tmpfs", place.c_str(), "tmpfs", 0, options.c_str()) != 0)
                ::_exit(77);
            return body();
        },
        ok);
#else
    (void)place, (void)size, (void)body, (void)ok;
    return "no private mounts on this system";
#endif
}

bool useTimeZone(const char* name) {
    if (::setenv("TZ", name, 1) != 0)
        return false;
    ::tzset();
    // Without the zone's data the C library silently uses UTC: Berlin is never UTC+0 in July.
    std::time_t july = 1720000000;
    struct tm local;
    return ::localtime_r(&july, &local) && local.tm_gmtoff != 0;
}

bool wallClockDifference(std::int64_t from, std::int64_t to, std::int64_t& difference) {
    std::time_t a = static_cast<std::time_t>(from), b = static_cast<std::time_t>(to);
    struct tm la, lb;
    if (!::localtime_r(&a, &la) || !::localtime_r(&b, &lb))
        return false;
    // The wall-clock readings, taken as if they were UTC, differ by the wall-clock time.
    difference = static_cast<std::int64_t>(::timegm(&lb) - ::timegm(&la));
    return true;
}

} // namespace testfs

#endif
