#include "core/ProgramLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The pid and host a lock file names (the first lines QLockFile writes); false when it cannot
// be read or names no process.
bool readLockInfo(const QString& path, qint64* pid, QString* host) {
    QByteArray head;
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    head = file.read(4096);
#else
    // Without waiting: a pipe in the lock's place would hold a plain open until a writer came.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    head.resize(4096);
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, head.data(), 4096) : -1;
    ::close(fd);
    if (got < 0) {
        return false;
    }
    head.resize(got);
#endif
    const QList<QByteArray> lines = head.split('\n');
    bool ok = false;
    *pid = lines.value(0).toLongLong(&ok);
    *host = QString::fromUtf8(lines.value(2));
    return ok && *pid > 0;
}

// A lock of this machine whose process is gone, yet it could not be taken over (another
// account's file this one may not open): no copy runs, so it is reported as a lock that
// cannot be taken, with its path, rather than as a running copy.
bool namesVanishedProcess(qint64 pid, const QString& host) {
#ifdef Q_OS_UNIX
    return pid > 0 && host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    Q_UNUSED(host);
    return false;
#endif
}

#ifndef Q_OS_WIN
// What QLockFile writes, so that copies of earlier versions, which use it, read this lock as
// a live copy's: pid, program file name, host, machine and boot ids.
QByteArray lockContents() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

enum class Attempt { Taken, Held, Again, Failed };

// One try at the lock file: create it, or open the one there and take it over when no process
// holds its flock (QLockFile holds one for its whole life too; the kernel drops it when its
// process ends, however that ends).
Attempt tryTake(const QByteArray& path, int* taken) {
    const bool created = [&] {
        *taken = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return *taken >= 0;
    }();
    if (!created && errno == EEXIST) {
        *taken = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    const int fd = *taken;
    if (fd < 0) {
        return errno == ENOENT ? Attempt::Again : Attempt::Failed;
    }
    // Where the file system has no flock, the file made here exclusively is the lock, as
    // with QLockFile; one found there cannot be judged.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || !created)) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Attempt::Held : Attempt::Failed;
    }
    // Between the open and the flock the name may have gone (its holder ended, another copy
    // took the stale file over and removed it): a lock on a file without that name keeps
    // nobody out. Anything but a plain file in its place is left alone.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        ::close(fd);
        return Attempt::Failed;
    }
    if (::lstat(path.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return Attempt::Again;
    }
    // Not synced to disk: after a crash of the machine an empty or lost file is as good, the
    // flock is what counts. Cut only a longer file taken over: on ext4 a truncation costs a
    // quarter of a millisecond even of an empty file, as much as the rest of taking the lock.
    const QByteArray contents = lockContents();
    if (::pwrite(fd, contents.constData(), size_t(contents.size()), 0) != contents.size() ||
        (held.st_size > contents.size() && ::ftruncate(fd, contents.size()) != 0)) {
        ::unlink(path.constData());
        ::close(fd);
        return Attempt::Failed;
    }
    return Attempt::Taken;
}
#endif

} // namespace

ProgramLock::ProgramLock() = default;

ProgramLock::~ProgramLock() {
    release();
}

QString ProgramLock::lockFilePath(const QString& appPath) {
    return QDir(appPath).filePath(QStringLiteral("Ops/.scythorn.lock"));
}

ProgramLock::Check ProgramLock::take(const QString& appPath) {
    release();
    const QString path = lockFilePath(appPath);
    QDir(appPath).mkpath(QStringLiteral("Ops"));
#ifdef Q_OS_WIN
    lock_ = std::make_unique<QLockFile>(path);
    // Stale locks (the process is gone) are detected by QLockFile and taken over.
    if (lock_->tryLock(0)) {
        return Check::Alone;
    }
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    qint64 pid = 0;
    QString host;
    if (held && readLockInfo(path, &pid, &host) && !namesVanishedProcess(pid, host)) {
        return Check::AnotherCopy;
    }
#else
    const QByteArray file = QFile::encodeName(path);
    bool held = false;
    // A few tries: each failed one means another copy changed the file meanwhile.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = -1;
        const Attempt result = tryTake(file, &fd);
        if (result == Attempt::Taken) {
            fd_ = fd;
            path_ = file;
            return Check::Alone;
        }
        if (result != Attempt::Again) {
            held = result == Attempt::Held;
            break;
        }
    }
    qint64 pid = 0;
    QString host;
    // A lock that could not be opened (another account's) is a live copy's when the process
    // it names runs.
    if (held || (readLockInfo(path, &pid, &host) && !namesVanishedProcess(pid, host))) {
        return Check::AnotherCopy;
    }
#endif
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        return Check::Unknown;
    }
    return Check::NoLock;
}

void ProgramLock::release() {
#ifdef Q_OS_WIN
    lock_.reset();
#else
    if (fd_ >= 0) {
        // The name goes first, while the flock still keeps others from taking the file.
        ::unlink(path_.constData());
        ::close(fd_);
        fd_ = -1;
    }
#endif
}
