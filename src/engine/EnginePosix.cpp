// The POSIX back end. The job's folder is resolved once, by hand, one component at a time
// (links on the way followed only where no other account could have placed them); from then
// on everything is relative to that one handle, so a folder swapped for a link during the run
// changes nothing, and no link inside the folder is ever followed.

#ifndef _WIN32

#include "engine/Backend.h"
#include "engine/PosixFd.h"
#include "engine/Trash.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

using posix::errorText;
using posix::Fd;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Lists the folder behind fd: keep(name, length, d_type) for every entry but . and .., and
// flush() after every batch entries and after the last; a flush that returns false ends the
// listing there (returning 0). A failed listing returns its errno at once, without the flush of
// the entries read since the last one.
template <typename Keep, typename Flush>
int listFolder(int fd, std::size_t batch, Keep&& keep, Flush&& flush) {
    std::size_t inBatch = 0;
    bool more = true;
    const auto take = [&](const char* name, unsigned char type) {
        if (isDotOrDotDot(name))
            return;
        keep(name, std::strlen(name), type);
        if (++inBatch == batch) {
            more = flush();
            inBatch = 0;
        }
    };
#ifdef __linux__
    // Straight from the kernel: no second descriptor and no DIR to set up, which cost more
    // than listing a small folder.
    alignas(alignof(struct dirent64)) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        for (ssize_t at = 0; at < got && more;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            take(entry->d_name, entry->d_type);
        }
        if (!more)
            return 0;
    }
    flush();
    return 0;
#else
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
    while (more) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        take(entry->d_name, entry->d_type);
    }
    if (error == 0 && more)
        flush();
    ::closedir(dir);
    return error;
#endif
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

// ---- Resolving a job's folder ---------------------------------------------------------

// One step of the walk opens an entry as itself, never what it links to; on Linux O_PATH
// needs no more than search permission on the folder above.
#ifdef O_PATH
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kStepFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr int kMaxLinks = 32;
// Names judged and deleted together: small enough that their entries stay in the caches.
constexpr std::size_t kBatch = 1024;
constexpr int kUnsafeStep = -1;

bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Another account could redirect the walk here: from a folder (or link) of an ordinary
// account other than the one running, into an entry of yet another account. What root or
// the running account owns, only they could have changed.
bool unsafeStep(const struct stat& from, const struct stat& to) {
    return from.st_uid != 0 && from.st_uid != ::geteuid() && from.st_uid != to.st_uid;
}

std::string pathOf(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts)
        path += "/" + part;
    return path.empty() ? "/" : path;
}

// Where a walk stopped for an unsafe step, for the report.
std::string unsafeDetail(const std::string& at, const struct stat& from, const struct stat& to) {
    return "\"" + at + "\" (account " + std::to_string(to.st_uid) +
           ") is reached through a folder or link of account " + std::to_string(from.st_uid);
}

// "/" opened for walks. A run keeps one for all its jobs: nothing can put another "/" in
// its place for a running process.
struct RootFolder {
    Fd fd;
    struct stat st {};
};

// Opens folder one component at a time from "/", never letting the system follow a link:
// links are read and followed here, at most kMaxLinks of them, ".." is taken physically and
// never above "/". With checkOwners every step must be safe (unsafeStep). On success out is
// the folder, opened for listing, outStat what it is, and resolved its path without links.
// kept: "/" as opened by an earlier walk of the run (opened here and kept if not yet), or none.
// Returns 0, an errno, or kUnsafeStep with detail saying where.
int walkTo(const std::string& folder, bool checkOwners, RootFolder* kept, Fd& out, struct stat& outStat,
           std::string& resolved, std::string& detail) {
    RootFolder own;
    RootFolder& root = kept != nullptr ? *kept : own;
    if (root.fd.get() < 0) {
        root.fd = Fd(::open("/", kFolderFlags));
        if (root.fd.get() < 0 || ::fstat(root.fd.get(), &root.st) != 0) {
            const int error = errno;
            root.fd = Fd();
            return error;
        }
    }
    const struct stat& rootStat = root.st;
    Fd fd; // the folder reached, none while that is "/"
    const auto at = [&] { return fd.get() >= 0 ? fd.get() : root.fd.get(); };
    struct stat here = rootStat; // the folder fd stands for
    struct stat from = rootStat; // the last entry stepped into, folder or link: it vouches for the next
    std::vector<std::string> done;
    std::string todo = folder;
    std::size_t pos = 0;
    int links = 0;
    for (;;) {
        while (pos < todo.size() && todo[pos] == '/')
            ++pos;
        if (pos >= todo.size())
            break;
        const std::size_t end = std::min(todo.find('/', pos), todo.size());
        const std::string name = todo.substr(pos, end - pos);
        pos = end;
        if (name == ".")
            continue;
        if (name == "..") {
            if (sameEntry(here, rootStat))
                continue;
            Fd parent(::openat(at(), "..", kFolderFlags));
            struct stat st;
            if (parent.get() < 0 || ::fstat(parent.get(), &st) != 0)
                return errno;
            if (checkOwners && unsafeStep(from, st)) {
                detail = unsafeDetail(pathOf(done) + "/..", from, st);
                return kUnsafeStep;
            }
            fd = std::move(parent);
            here = from = st;
            if (!done.empty())
                done.pop_back();
            continue;
        }
        struct stat st;
        Fd child(::openat(at(), name.c_str(), kStepFlags));
        if (child.get() >= 0) {
            if (::fstat(child.get(), &st) != 0)
                return errno;
        } else if (errno == ELOOP || errno == EMLINK) { // a link, where O_PATH is missing
            if (::fstatat(at(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            if (!S_ISLNK(st.st_mode))
                return ELOOP;
        } else {
            return errno;
        }
        const std::string at = (done.empty() ? "" : pathOf(done)) + "/" + name;
        if (checkOwners && unsafeStep(from, st)) {
            detail = unsafeDetail(at, from, st);
            return kUnsafeStep;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks)
                return ELOOP;
            std::string target(PATH_MAX, '\0');
#ifdef O_PATH
            const ssize_t n = ::readlinkat(child.get(), "", target.data(), target.size());
#else
            const ssize_t n = ::readlinkat(at(), name.c_str(), target.data(), target.size());
#endif
            if (n < 0)
                return errno;
            if (n == 0)
                return ENOENT;
            if (static_cast<std::size_t>(n) >= target.size())
                return ENAMETOOLONG;
            target.resize(static_cast<std::size_t>(n));
            todo = target + todo.substr(pos);
            pos = 0;
            from = st;
            if (target[0] == '/') {
                if (checkOwners && unsafeStep(st, rootStat)) {
                    detail = "the link \"" + at + "\" of account " + std::to_string(st.st_uid) +
                             " leads to \"" + target + "\"";
                    return kUnsafeStep;
                }
                fd = Fd();
                here = from = rootStat;
                done.clear();
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        fd = std::move(child);
        here = from = st;
        done.push_back(name);
    }
    // The same folder as fd, whose identity is already known: it cannot be swapped.
    out = Fd(::openat(at(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    outStat = here;
    resolved = pathOf(done);
    return 0;
}

// ---- Judging the folder found ---------------------------------------------------------

#ifdef __linux__
struct Mount {
    std::string device; // major:minor
    std::string root;   // the folder of that file system mounted here
    std::string point;  // where
};

// Mount points and roots are written with octal escapes for blanks and the like.
std::string unescapeMount(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<Mount> readMounts() {
    std::vector<Mount> mounts;
    std::FILE* file = std::fopen("/proc/self/mountinfo", "re");
    if (!file)
        return mounts;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, file) > 0) {
        std::vector<std::string> fields;
        std::string field;
        for (const char* p = line; *p && *p != '\n'; ++p) {
            if (*p == ' ') {
                fields.push_back(field);
                field.clear();
            } else {
                field += *p;
            }
        }
        fields.push_back(field);
        if (fields.size() >= 5)
            mounts.push_back(Mount{fields[2], unescapeMount(fields[3]), unescapeMount(fields[4])});
    }
    std::free(line);
    std::fclose(file);
    return mounts;
}

// path with prefix (a folder) taken off the front, or false when path is not within it.
bool below(const std::string& path, const std::string& prefix, std::string& rest) {
    if (prefix == "/") {
        rest = path == "/" ? "" : path;
        return true;
    }
    if (path == prefix) {
        rest.clear();
        return true;
    }
    if (path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/') {
        rest = path.substr(prefix.size());
        return true;
    }
    return false;
}

// Every path under which the folder at path is mounted (bind mounts show one file system's
// folder in several places): path itself and the others.
std::vector<std::string> namesThroughMounts(const std::string& path, const std::vector<Mount>& mounts) {
    std::vector<std::string> names{path};
    // The mount holding path: the longest mount point above it, the latest among equals.
    const Mount* holder = nullptr;
    std::string inHolder;
    for (const Mount& m : mounts) {
        std::string rest;
        if (below(path, m.point, rest) && (!holder || m.point.size() >= holder->point.size())) {
            holder = &m;
            inHolder = rest;
        }
    }
    if (!holder)
        return names;
    const std::string inner =
        holder->root == "/" ? (inHolder.empty() ? "/" : inHolder) : holder->root + inHolder;
    for (const Mount& m : mounts) {
        std::string rest;
        if (m.device != holder->device || !below(inner, m.root, rest))
            continue;
        const std::string name = m.point == "/" ? (rest.empty() ? "/" : rest) : m.point + rest;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}
#else
struct Mount {};
std::vector<Mount> readMounts() {
    return {};
}
std::vector<std::string> namesThroughMounts(const std::string& path, const std::vector<Mount>&) {
    return {path};
}
#endif

} // namespace

struct GuardFacts {
    bool read = false;
    std::vector<Mount> mounts;
    struct Guarded {
        struct stat st;
        GuardReason reason;
    };
    std::vector<Guarded> guarded; // those that exist
    RootFolder root;              // for the run's walks
};

namespace {

void readFacts(GuardFacts& facts, const GuardContext& context) {
    facts.mounts = readMounts();
    for (const detail::GuardedFolder& g : detail::guardedFolders(context)) {
        struct stat st;
        if (::stat(g.path.c_str(), &st) == 0)
            facts.guarded.push_back({st, g.reason});
    }
    facts.read = true;
}

// The guard on the folder a walk found: by every name it has, then by identity.
GuardReason judgeFound(const struct stat& folderStat, const std::string& resolved,
                       const GuardContext& context) {
    GuardFacts fresh;
    GuardFacts& facts = context.facts ? *context.facts : fresh;
    if (!facts.read)
        readFacts(facts, context);
    for (const std::string& name : namesThroughMounts(resolved, facts.mounts))
        if (const GuardReason g = detail::guardByText(name, context, GuardStyle::Posix, true);
            g != GuardReason::None)
            return g;
    // The same folder under yet another name ("/etc/.", a link to it, a mount of it).
    for (const GuardFacts::Guarded& g : facts.guarded)
        if (sameEntry(g.st, folderStat))
            return g.reason;
    return GuardReason::None;
}

} // namespace

namespace {
// Every entry of folder: keep(name, length, ordinary file); nothing when it cannot be opened.
template <typename Keep> void forEachEntry(const std::string& folder, Keep&& keep) {
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat;
    if (fd.get() < 0 || ::fstat(fd.get(), &folderStat) != 0)
        return;
    listFolder(
        fd.get(), SIZE_MAX,
        [&](const char* name, std::size_t length, unsigned char type) {
            bool ordinary = false;
            struct stat st;
            // Hidden, or of another type by its entry: no need to look it up.
            if (name[0] != '.' && (type == DT_REG || type == DT_UNKNOWN) &&
                ::fstatat(fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                const EntryState e = stateOf(name, st, folderStat.st_dev);
                ordinary = e.kind == EntryKind::Regular && !e.hidden && !e.readOnly && !e.system;
            }
            keep(name, length, ordinary);
        },
        [] { return true; });
}
} // namespace

std::vector<std::string> listOrdinaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    forEachEntry(folder, [&](const char* name, std::size_t length, bool ordinary) {
        if (ordinary)
            names.emplace_back(name, length);
    });
    return names;
}

std::vector<FolderEntry> listEntries(const std::string& folder) {
    std::vector<FolderEntry> entries;
    forEachEntry(folder, [&](const char* name, std::size_t length, bool ordinary) {
        entries.push_back({std::string(name, length), ordinary});
    });
    return entries;
}

std::vector<std::string> listEntryNames(const std::string& folder) {
    std::vector<std::string> names;
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return names;
    listFolder(
        fd.get(), SIZE_MAX,
        [&](const char* name, std::size_t length, unsigned char) { names.emplace_back(name, length); },
        [] { return true; });
    return names;
}

std::string systemDirectory() {
    return {};
}

GuardContext keepingFacts(GuardContext context) {
    context.facts = std::make_shared<GuardFacts>();
    return context;
}

namespace detail {

GuardReason guardByIdentity(const std::string& folder, const GuardContext& context) {
    Fd fd;
    std::string resolved, detail;
    struct stat st;
    if (walkTo(folder, false, context.facts ? &context.facts->root : nullptr, fd, st, resolved, detail) != 0)
        return GuardReason::None;
    return judgeFound(st, resolved, context);
}

std::vector<std::string> nativeSystemFolders() {
    return {};
}

void runInFolder(const std::string& folder, int threshold, const GuardContext& context,
                 const RunOptions& options, JobReport& report) {
    Fd fd;
    struct stat folderStat;
    std::string detail;
    const int walkError = walkTo(folder, true, context.facts ? &context.facts->root : nullptr, fd, folderStat,
                                 report.resolvedFolder, detail);
    if (walkError == kUnsafeStep) {
        report.skipReason = SkipReason::UnsafePath;
        report.skipDetail = detail;
        return;
    }
    if (walkError != 0) {
        report.skipReason = (walkError == ENOENT || walkError == ENOTDIR || walkError == ELOOP)
                                ? SkipReason::Missing
                                : SkipReason::Unreadable;
        report.skipDetail = errorText(walkError);
        return;
    }
    if (const GuardReason g = judgeFound(folderStat, report.resolvedFolder, context);
        g != GuardReason::None) {
        report.skipReason = SkipReason::Refused;
        report.guard = g;
        return;
    }
    if (options.onOpened)
        options.onOpened(report.resolvedFolder);

    // The folder is read in batches, and each batch is judged and deleted while its entries
    // are still fresh in the system's caches (twice as fast as one pass to list everything and
    // another to delete on a large folder). Only entries already read are deleted, which
    // leaves the rest of the listing intact. What the listing alone decides (hidden names,
    // folders, links and other kinds by their type) is counted at once and not kept. Each
    // batch is judged whole, then handed over (a record names its files) and deleted.
    //
    // The job takes the folder as it was when the job began: an entry whose change time is
    // later was changed, moved or linked in since, and stays (a rename into the folder, or a
    // new link to an old file, changes it). The system's own clock, whatever the run's clock
    // says: it is what stamps the change times.
    struct timespec began {};
    ::clock_gettime(CLOCK_REALTIME, &began);
    const auto arrivedSince = [&began](const struct stat& st) {
        return st.st_ctim.tv_sec > began.tv_sec ||
               (st.st_ctim.tv_sec == began.tv_sec && st.st_ctim.tv_nsec > began.tv_nsec);
    };
    NameList<char> names;
    std::vector<FileToDelete> batch;
    bool flushed = false;
    PosixTrash trash(fd.get(), folderStat, report.resolvedFolder);
    const auto judgeAndDelete = [&] {
        if (!flushed && options.afterListing)
            options.afterListing();
        flushed = true;
        names.forEach([&](const char* name, std::size_t length) {
            if (report.interrupted || stopRequested(options)) {
                report.interrupted = true;
                ++report.untouched;
                return;
            }
            // One look at the entry decides; links are never followed.
            struct stat st;
            if (::fstatat(fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    ++report.vanished;
                else
                    addFailure(report, options, std::string(name, length), errorText(errno));
                return;
            }
            EntryState e = stateOf(name, st, folderStat.st_dev);
            e.arrivedDuringJob = arrivedSince(st);
            toDelete(report, options, e, threshold, std::string_view(name, length), batch,
                     [&] { return std::string(name, length); });
        });
        deleteBatch(
            report, options, batch,
            [&](FileToDelete& file, std::string& failure) {
                // The names in the batch end in a NUL: they point into the list of names.
                if (options.toTrash) {
                    const std::int64_t now = options.now ? options.now() : systemNow();
                    switch (trash.put(file.name.data(), file.name.size(), now, file.trashName, failure)) {
                    case TrashResult::Trashed:
                        report.trashFolder = trash.location();
                        return 0;
                    case TrashResult::Vanished:
                        return ENOENT;
                    case TrashResult::Failed:
                        break;
                    }
                    return EIO;
                }
                if (::unlinkat(fd.get(), file.name.data(), 0) == 0)
                    return 0;
                const int error = errno;
                failure = errorText(error);
                return error;
            },
            [](int error) { return error == ENOENT; });
        names.clear();
        return !report.interrupted;
    };
    const int listError = listFolder(
        fd.get(), kBatch,
        [&](const char* name, std::size_t length, unsigned char type) {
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
        },
        judgeAndDelete);
    if (report.interrupted) {
        return; // asked to stop: what the listing had not reached is not counted
    }
    if (listError != 0 && !flushed) {
        listingFailed(report, errorText(listError)); // nothing done yet: skipped as unreadable
    } else if (listError != 0) {
        // Part of the folder is done: finish what was read, and say the rest was not.
        judgeAndDelete();
        ++report.examined;
        addFailure(report, options, ".", "the folder could not be read to its end: " + errorText(listError));
    }
}

} // namespace detail

} // namespace engine

#endif
