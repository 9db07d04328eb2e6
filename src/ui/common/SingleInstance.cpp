#include "ui/common/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {
QString folderKey(const QString& appPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(appPath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("scythorn-") + QString::fromLatin1(hash.left(16));
}
constexpr int kWaitMs = 300;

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

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString& appPath) {
    // Beside the data: every copy started from this folder finds it, whatever its
    // environment (a desktop session and cron differ in XDG_RUNTIME_DIR and TMPDIR).
    return QDir(appPath).filePath(QStringLiteral("Ops/.scythorn.lock"));
}

QString SingleInstance::serverName(const QString& appPath) {
#ifdef Q_OS_WIN
    return folderKey(appPath);
#else
    // A full path, so that TMPDIR (which Qt would use for a bare name) plays no part.
    return QStringLiteral("/tmp/") + folderKey(appPath);
#endif
}

bool SingleInstance::anotherCopyRunning(const QString& appPath) {
    const Check result = check(appPath);
    return result == Check::AnotherCopy || result == Check::Unknown;
}

SingleInstance::Check SingleInstance::check(const QString& appPath) {
    const QString path = lockFilePath(appPath);
    QDir(appPath).mkpath(QStringLiteral("Ops"));
    lock_ = std::make_unique<QLockFile>(path);
    // Stale locks (the process is gone) are detected by QLockFile and taken over.
    if (!lock_->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString application;
        // Held, and by a copy the lock names: ask it to come forward.
        if (lock_->error() == QLockFile::LockFailedError && lock_->getLockInfo(&pid, &host, &application) &&
            !namesVanishedProcess(pid, host)) {
            QLocalSocket socket;
            socket.connectToServer(serverName(appPath));
            if (socket.waitForConnected(kWaitMs)) {
                socket.write("front\n");
                socket.waitForBytesWritten(kWaitMs);
                socket.disconnectFromServer();
            }
            lock_.reset();
            return Check::AnotherCopy;
        }
        lock_.reset();
        // A lock that is there but can be neither taken nor checked (another account's,
        // unreadable): another copy may be running, so nothing may run.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            return Check::Unknown;
        }
        // The folder takes no lock at all (read-only): no copy can hold one there either.
        return Check::NoLock;
    }
    server_ = new QLocalServer(this);
    // Only now, holding the lock: a socket left by a crashed copy.
    QLocalServer::removeServer(serverName(appPath));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(serverName(appPath))) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                bringWindowToFront();
            }
        });
    }
    return Check::Alone;
}

void SingleInstance::release() {
    if (server_ != nullptr) {
        server_->close();
    }
    lock_.reset();
}

void SingleInstance::bringWindowToFront() {
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isWindow()) {
                target = w;
                if (w->objectName() == QLatin1String("frm_MAIN")) {
                    break;
                }
            }
        }
    }
    if (target != nullptr) {
        if (target->isMinimized()) {
            target->showNormal();
        }
        target->raise();
        target->activateWindow();
    }
}
