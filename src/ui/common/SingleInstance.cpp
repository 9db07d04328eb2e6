#include "ui/common/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace {
QString folderKey(const QString& appPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(appPath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("scythorn-") + QString::fromLatin1(hash.left(16));
}
constexpr int kWaitMs = 300;
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString& appPath) {
    // The user's runtime folder lives in memory, where taking the lock costs no disk sync.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QDir folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? QDir(runtime) : QDir::temp();
    return folder.filePath(folderKey(appPath) + QStringLiteral(".lock"));
}

QString SingleInstance::serverName(const QString& appPath) {
    return folderKey(appPath);
}

bool SingleInstance::anotherCopyRunning(const QString& appPath) {
    lock_ = std::make_unique<QLockFile>(lockFilePath(appPath));
    // Stale locks (the process is gone) are detected by QLockFile and removed.
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            QLocalSocket socket;
            socket.connectToServer(serverName(appPath));
            if (socket.waitForConnected(kWaitMs)) {
                socket.write("front\n");
                socket.waitForBytesWritten(kWaitMs);
                socket.disconnectFromServer();
            }
            lock_.reset();
            return true;
        }
        // The lock cannot be made at all (temporary folder unusable): run without the rule.
        lock_.reset();
        return false;
    }
    server_ = new QLocalServer(this);
    QLocalServer::removeServer(serverName(appPath)); // left by a crashed copy
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(serverName(appPath))) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                bringWindowToFront();
            }
        });
    }
    return false;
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
