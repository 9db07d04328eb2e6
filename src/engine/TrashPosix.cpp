// The freedesktop.org trash (version 1.0) for the POSIX back end.

#ifndef _WIN32

#include "engine/PosixFd.h"
#include "engine/Trash.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine::detail {

namespace {

using posix::errorText;
using posix::Fd;

#ifdef O_PATH
constexpr int kDirFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The user's data folder: $XDG_DATA_HOME when it is a full path, else ~/.local/share.
std::string dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else {
        std::vector<char> buffer(16384);
        struct passwd pw, *found = nullptr;
        if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty())
        return {};
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return (home == "/" ? "" : home) + "/.local/share";
}

// The device of path, or of the nearest folder above it that exists (where it would be made).
bool deviceOfPlace(std::string path, dev_t& device) {
    for (;;) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if (errno != ENOENT)
            return false;
        const std::size_t cut = path.find_last_of('/');
        if (cut == std::string::npos || path == "/")
            return false;
        path = cut == 0 ? "/" : path.substr(0, cut);
    }
}

// Opens (and, where missing, makes) the data folder one component at a time; the user chose
// that path, so links on it are followed as the system would.
Fd openDataHome(const std::string& path, std::string& reason) {
    Fd fd(::open("/", kDirFlags));
    std::size_t pos = 0;
    while (fd.get() >= 0 && pos < path.size()) {
        while (pos < path.size() && path[pos] == '/')
            ++pos;
        if (pos >= path.size())
            break;
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string name = path.substr(pos, end - pos);
        pos = end;
        Fd next(::openat(fd.get(), name.c_str(), kDirFlags));
        if (next.get() < 0 && errno == ENOENT) {
            if (::mkdirat(fd.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
                reason = "cannot make \"" + path + "\": " + errorText(errno);
                return Fd();
            }
            next = Fd(::openat(fd.get(), name.c_str(), kDirFlags));
        }
        if (next.get() < 0) {
            reason = "cannot open \"" + path + "\": " + errorText(errno);
            return Fd();
        }
        fd = std::move(next);
    }
    if (fd.get() < 0)
        reason = "cannot open \"/\": " + errorText(errno);
    return fd;
}

enum class Opened { Ok, Missing, Refused };

// Opens the trash folder name in parent as itself (never through a link); makes it with mode
// 0700 when it is missing and make is set. Refused: a link, not a folder, another account's,
// or writable by others; reason says which.
Opened openTrashFolderAs(int parent, const std::string& name, const std::string& path, bool make, Fd& out,
                         std::string& reason) {
    constexpr int flags = kDirFlags | O_NOFOLLOW;
    out = Fd(::openat(parent, name.c_str(), flags));
    if (out.get() < 0 && errno == ENOENT && make) {
        if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = "cannot make \"" + path + "\": " + errorText(errno);
            return Opened::Refused;
        }
        out = Fd(::openat(parent, name.c_str(), flags));
    }
    if (out.get() < 0) {
        const int error = errno;
        struct stat st;
        if (error == ENOENT)
            reason = "\"" + path + "\" does not exist";
        else if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            reason = "the trash folder \"" + path + "\" is a link";
        else if (error == ENOTDIR)
            reason = "the trash folder \"" + path + "\" is not a folder";
        else
            reason = "cannot open \"" + path + "\": " + errorText(error);
        return error == ENOENT ? Opened::Missing : Opened::Refused;
    }
    struct stat st;
    if (::fstat(out.get(), &st) != 0) {
        reason = "cannot look at \"" + path + "\": " + errorText(errno);
        return Opened::Refused;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = S_ISLNK(st.st_mode) ? "the trash folder \"" + path + "\" is a link"
                                     : "the trash folder \"" + path + "\" is not a folder";
        return Opened::Refused;
    }
    if (st.st_uid != ::geteuid()) {
        reason = "the trash folder \"" + path + "\" belongs to another account (" +
                 std::to_string(st.st_uid) + ")";
        return Opened::Refused;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "the trash folder \"" + path + "\" can be written by other accounts";
        return Opened::Refused;
    }
    return Opened::Ok;
}

// The same; a refused folder is closed again, so it is never used.
Opened openTrashFolder(int parent, const std::string& name, const std::string& path, bool make, Fd& out,
                       std::string& reason) {
    const Opened opened = openTrashFolderAs(parent, name, path, make, out, reason);
    if (opened != Opened::Ok)
        out = Fd();
    return opened;
}

// The trash folder's files and info folders.
bool openInside(int trash, const std::string& path, Fd& files, Fd& info, std::string& reason) {
    return openTrashFolder(trash, "files", path + "/files", true, files, reason) == Opened::Ok &&
           openTrashFolder(trash, "info", path + "/info", true, info, reason) == Opened::Ok;
}

// path without its last count components ("/a/b/c", 2: "/a").
std::string withoutLast(const std::string& path, int count) {
    std::string out = path;
    for (int i = 0; i < count; ++i) {
        const std::size_t cut = out.find_last_of('/');
        out = cut == std::string::npos || cut == 0 ? "/" : out.substr(0, cut);
    }
    return out;
}

// The last count components of path, "/" between them ("/a/b/c", 2: "b/c").
std::string lastComponents(const std::string& path, int count) {
    if (count == 0)
        return {};
    const std::string top = withoutLast(path, count);
    return path.substr(top == "/" ? 1 : top.size() + 1);
}

std::string localTime(std::int64_t now) {
    const std::time_t t = static_cast<std::time_t>(now);
    struct tm local;
    char text[32] = "1970-01-01T00:00:00";
    if (::localtime_r(&t, &local))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The n-th name tried for name in the trash: the name itself, then with ".n" before its
// extension ("report.log", "report.2.log", "report.3.log"); later with the time, so a trash
// holding many earlier copies is not searched one by one.
std::string candidate(const std::string& name, int n, std::int64_t now) {
    if (n == 1)
        return name;
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const std::string number = n <= 9 ? std::to_string(n) : std::to_string(now) + "-" + std::to_string(n);
    return stem + "." + number + extension;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

constexpr const char kInfoSuffix[] = ".trashinfo";

} // namespace

std::string trashInfoPath(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

struct PosixTrash::State {
    int folderFd;
    struct stat folderStat;
    std::string resolved;
    bool tried = false;
    std::string error; // why there is no trash for this folder
    Fd files, info;
    std::string location;
    std::string pathPrefix; // the folder as info files name it: absolute, or relative to the top
    bool absolute = false;  // the home trash names full paths
    std::size_t nameMax = NAME_MAX;

    void open();
    bool openHome();
    void openTop();
};

bool PosixTrash::State::openHome() {
    const std::string home = dataHome();
    dev_t device = 0;
    if (home.empty() || !deviceOfPlace(home, device) || device != folderStat.st_dev)
        return false;
    const Fd data = openDataHome(home, error);
    if (data.get() < 0)
        return true;
    Fd trash;
    const std::string path = home + "/Trash";
    if (openTrashFolder(data.get(), "Trash", path, true, trash, error) != Opened::Ok ||
        !openInside(trash.get(), path, files, info, error))
        return true;
    location = path;
    pathPrefix = resolved == "/" ? "" : resolved;
    absolute = true;
    return true;
}

void PosixTrash::State::openTop() {
    // The top of the folder's file system: up from the folder itself until the device changes.
    Fd top(::openat(folderFd, ".", kDirFlags));
    struct stat topStat = folderStat;
    int steps = 0;
    while (top.get() >= 0) {
        Fd parent(::openat(top.get(), "..", kDirFlags));
        struct stat st;
        if (parent.get() < 0 || ::fstat(parent.get(), &st) != 0) {
            error = "cannot find the top of the folder's file system: " + errorText(errno);
            return;
        }
        if (st.st_dev != topStat.st_dev || st.st_ino == topStat.st_ino)
            break;
        top = std::move(parent);
        topStat = st;
        ++steps;
    }
    if (top.get() < 0) {
        error = "cannot open the folder again: " + errorText(errno);
        return;
    }
    const std::string topPath = withoutLast(resolved, steps);
    const std::string base = topPath == "/" ? "" : topPath;
    const std::string relative = lastComponents(resolved, steps);
    pathPrefix = relative;
    const std::string uid = std::to_string(::geteuid());

    // $topdir/.Trash/$uid, where an administrator made $topdir/.Trash a folder (not a link)
    // with the sticky bit; otherwise, or when that fails its checks, $topdir/.Trash-$uid.
    Fd shared(::openat(top.get(), ".Trash", kDirFlags | O_NOFOLLOW));
    struct stat st;
    if (shared.get() >= 0 && ::fstat(shared.get(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        Fd own;
        const std::string path = base + "/.Trash/" + uid;
        std::string ownWhy;
        if (openTrashFolder(shared.get(), uid, path, true, own, ownWhy) == Opened::Ok &&
            openInside(own.get(), path, files, info, ownWhy)) {
            location = path;
            return;
        }
        files = Fd();
        info = Fd();
    }
    Fd own;
    const std::string path = base + "/.Trash-" + uid;
    if (openTrashFolder(top.get(), ".Trash-" + uid, path, true, own, error) != Opened::Ok ||
        !openInside(own.get(), path, files, info, error)) {
        files = Fd();
        info = Fd();
        error = "no trash on the folder's file system: " + error;
        return;
    }
    location = path;
}

void PosixTrash::State::open() {
    tried = true;
    if (!openHome())
        openTop();
    if (files.get() < 0 || info.get() < 0) {
        files = Fd();
        info = Fd();
        location.clear();
        if (error.empty())
            error = "no trash for this folder";
        return;
    }
    const long max = ::fpathconf(info.get(), _PC_NAME_MAX);
    if (max > 0)
        nameMax = static_cast<std::size_t>(max);
}

PosixTrash::PosixTrash(int folderFd, const struct stat& folderStat, std::string resolved)
    : state_(std::make_unique<State>()) {
    state_->folderFd = folderFd;
    state_->folderStat = folderStat;
    state_->resolved = std::move(resolved);
}

PosixTrash::~PosixTrash() = default;

const std::string& PosixTrash::location() const {
    return state_->location;
}

TrashResult PosixTrash::put(const char* name, std::size_t length, std::int64_t now, std::string& trashName,
                            std::string& reason) {
    State& s = *state_;
    if (!s.tried)
        s.open();
    if (s.files.get() < 0) {
        reason = s.error;
        return TrashResult::Failed;
    }
    const std::string original(name, length);
    const std::string path = s.absolute || !s.pathPrefix.empty() ? s.pathPrefix + "/" + original : original;
    const std::string text =
        "[Trash Info]\nPath=" + trashInfoPath(path) + "\nDeletionDate=" + localTime(now) + "\n";
    for (int n = 1; n < 1000; ++n) {
        std::string tried = candidate(original, n, now);
        const std::string infoName = tried + kInfoSuffix;
        if (infoName.size() > s.nameMax) {
            reason = "the name is too long for the trash (its info file would be " +
                     std::to_string(infoName.size()) + " bytes long, the trash holds " +
                     std::to_string(s.nameMax) + ")";
            return TrashResult::Failed;
        }
        // The info file first, exclusively: it claims the name in the trash.
        const Fd infoFd(::openat(s.info.get(), infoName.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (infoFd.get() < 0) {
            if (errno == EEXIST)
                continue;
            reason = "cannot write in the trash \"" + s.location + "\": " + errorText(errno);
            return TrashResult::Failed;
        }
        if (!writeAll(infoFd.get(), text)) {
            const int error = errno;
            ::unlinkat(s.info.get(), infoName.c_str(), 0);
            reason = "cannot write in the trash \"" + s.location + "\": " + errorText(error);
            return TrashResult::Failed;
        }
#ifdef RENAME_NOREPLACE
        // Never over a file already in the trash under that name (one without info).
        int moved = ::renameat2(s.folderFd, name, s.files.get(), tried.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) // a file system without it: the info file holds the name
            moved = ::renameat(s.folderFd, name, s.files.get(), tried.c_str());
#else
        const int moved = ::renameat(s.folderFd, name, s.files.get(), tried.c_str());
#endif
        if (moved == 0) {
            trashName = std::move(tried);
            return TrashResult::Trashed;
        }
        const int error = errno;
        ::unlinkat(s.info.get(), infoName.c_str(), 0);
        if (error == EEXIST || error == ENOTEMPTY)
            continue;
        if (error == ENOENT)
            return TrashResult::Vanished;
        reason = error == EXDEV
                     ? "the trash \"" + s.location + "\" is on another file system (nothing is copied)"
                     : "cannot move it into the trash \"" + s.location + "\": " + errorText(error);
        return TrashResult::Failed;
    }
    reason = "no free name for it in the trash \"" + s.location + "\"";
    return TrashResult::Failed;
}

} // namespace engine::detail

#endif
