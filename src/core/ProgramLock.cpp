#include "core/ProgramLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {
// A lock of this machine whose process is gone, yet QLockFile could not take it over (another
// account's file it may not open): no copy runs, so it is reported as a lock that cannot be
// taken, with its path, rather than as a running copy.
bool namesVanishedProcess(qint64 pid, const QString& host) {
#ifdef Q_OS_UNIX
    return pid > 0 && host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    Q_UNUSED(host);
    return false;
#endif
}
} // namespace

ProgramLock::ProgramLock() = default;
ProgramLock::~ProgramLock() = default;

QString ProgramLock::lockFilePath(const QString& appPath) {
    return QDir(appPath).filePath(QStringLiteral("Ops/.scythorn.lock"));
}

ProgramLock::Check ProgramLock::take(const QString& appPath) {
    const QString path = lockFilePath(appPath);
    QDir(appPath).mkpath(QStringLiteral("Ops"));
    lock_ = std::make_unique<QLockFile>(path);
    // Stale locks (the process is gone) are detected by QLockFile and taken over.
    if (lock_->tryLock(0)) {
        return Check::Alone;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    const bool heldByLiveCopy = lock_->error() == QLockFile::LockFailedError &&
                                lock_->getLockInfo(&pid, &host, &application) && !namesVanishedProcess(pid, host);
    lock_.reset();
    if (heldByLiveCopy) {
        return Check::AnotherCopy;
    }
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        return Check::Unknown;
    }
    return Check::NoLock;
}

void ProgramLock::release() {
    lock_.reset();
}
