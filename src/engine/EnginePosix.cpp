// The POSIX back end: everything relative to one handle on the target folder, so a folder
// swapped for a link during the run changes nothing, and no link is ever followed.

#ifndef _WIN32

#include "engine/Backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

std::string errorText(int error) {
    return std::generic_category().message(error);
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// The names of one folder, packed one after the other, each ended by a NUL, in blocks of a
// megabyte: no allocation per name and no copying as the list grows (a million names of 20
// bytes take about 21 MB).
class NameList {
  public:
    void add(const char* name, std::size_t length) {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < length + 1) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max<std::size_t>(kBlock, length + 1));
        }
        blocks_.back().append(name, length + 1);
    }
    template <typename F> void forEach(F&& f) const {
        for (const std::string& block : blocks_) {
            const char* p = block.data();
            const char* end = p + block.size();
            while (p < end) {
                const std::size_t length = std::strlen(p);
                f(p, length);
                p += length + 1;
            }
        }
    }

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::string> blocks_;
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Lists the folder behind fd. Calls keep(name, length, d_type) for every entry but . and ..
// Returns 0 or the errno of a failed listing.
template <typename F> int listFolder(int fd, F&& keep) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return errno;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (isDotOrDotDot(entry->d_name))
            continue;
        keep(entry->d_name, std::strlen(entry->d_name), entry->d_type);
    }
    ::closedir(dir);
    return error;
}

EntryState stateOf(const char* name, const struct stat& st, dev_t folderDevice) {
    EntryState e;
    if (S_ISREG(st.st_mode))
        e.kind = EntryKind::Regular;
    else if (S_ISDIR(st.st_mode))
        e.kind = EntryKind::Folder;
    else if (S_ISLNK(st.st_mode))
        e.kind = EntryKind::Symlink;
    else
        e.kind = EntryKind::Other;
    e.hidden = name[0] == '.';
    e.readOnly = (st.st_mode & S_IWUSR) == 0;
    e.otherFileSystem = st.st_dev != folderDevice;
    e.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    e.size = static_cast<std::int64_t>(st.st_size);
    return e;
}

// Opens a folder as the target of a job: never through a link in its last component.
int openTarget(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // "link/" would follow the link even with O_NOFOLLOW
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

std::vector<std::string> listOrdinaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return names;
    struct stat folderStat;
    if (::fstat(fd.get(), &folderStat) != 0)
        return names;
    listFolder(fd.get(), [&](const char* name, std::size_t length, unsigned char type) {
        if (name[0] == '.' || (type != DT_REG && type != DT_UNKNOWN))
            return;
        struct stat st;
        if (::fstatat(fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        const EntryState e = stateOf(name, st, folderStat.st_dev);
        if (e.kind == EntryKind::Regular && !e.hidden && !e.readOnly && !e.system)
            names.emplace_back(name, length);
    });
    return names;
}

std::string systemDirectory() {
    return {};
}

namespace detail {

void runInFolder(const std::string& folder, int threshold, const GuardContext& context,
                 const RunOptions& options, JobReport& report) {
    const Fd fd(openTarget(folder));
    if (fd.get() < 0) {
        const int error = errno;
        report.skipReason = (error == ENOENT || error == ENOTDIR || error == ELOOP) ? SkipReason::Missing
                                                                                    : SkipReason::Unreadable;
        report.skipDetail = errorText(error);
        return;
    }
    struct stat folderStat;
    if (::fstat(fd.get(), &folderStat) != 0) {
        report.skipReason = SkipReason::Unreadable;
        report.skipDetail = errorText(errno);
        return;
    }
    // The same folder under another name ("/etc/.", "/home/me/../../etc", a link to it).
    for (const GuardedFolder& g : guardedFolders(context)) {
        struct stat st;
        if (::stat(g.path.c_str(), &st) == 0 && st.st_dev == folderStat.st_dev &&
            st.st_ino == folderStat.st_ino) {
            report.skipReason = SkipReason::Refused;
            report.guard = g.reason;
            return;
        }
    }

    // The names, as listed at the start of the job. What the listing alone decides (hidden
    // names, folders, links and other kinds by their type) is counted at once and not kept.
    NameList names;
    const int listError = listFolder(fd.get(), [&](const char* name, std::size_t length, unsigned char type) {
        ++report.examined;
        if (name[0] == '.') {
            ++report.kept.hidden;
            return;
        }
        switch (type) {
        case DT_REG:
        case DT_UNKNOWN:
            names.add(name, length);
            return;
        case DT_DIR:
            ++report.kept.subFolder;
            return;
        case DT_LNK:
            ++report.kept.symlink;
            return;
        default:
            ++report.kept.otherKind;
            return;
        }
    });
    if (listError != 0) {
        report.skipReason = SkipReason::Unreadable;
        report.skipDetail = errorText(listError);
        report.examined = 0;
        report.kept = {};
        return;
    }
    if (options.afterListing)
        options.afterListing();

    names.forEach([&](const char* name, std::size_t length) {
        // One look at the entry right before deleting it decides; links are never followed.
        struct stat st;
        if (::fstatat(fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                ++report.vanished;
            else
                addFailure(report, options, std::string(name, length), errorText(errno));
            return;
        }
        const EntryState e = stateOf(name, st, folderStat.st_dev);
        const std::int64_t now = options.now ? options.now() : systemNow();
        const Verdict verdict = judge(e, now, threshold);
        if (verdict != Verdict::Delete) {
            countKept(report.kept, verdict);
            return;
        }
        if (options.dryRun) {
            report.wouldDelete.push_back(PlannedFile{std::string(name, length), e.mtime, e.size});
            return;
        }
        if (::unlinkat(fd.get(), name, 0) != 0) {
            if (errno == ENOENT)
                ++report.vanished;
            else
                addFailure(report, options, std::string(name, length), errorText(errno));
            return;
        }
        ++report.deleted;
        if (options.collectNames)
            report.deletedNames.emplace_back(name, length);
    });
}

} // namespace detail

} // namespace engine

#endif
