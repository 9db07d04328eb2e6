#include "ui/common/SingleInstance.h"

#include "ui/common/FrontRequest.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QWidget>

namespace {
QString folderKey(const QString& appPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(appPath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("scythorn-") + QString::fromLatin1(hash.left(16));
}
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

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
    const Check taken = lock_.take(appPath);
    if (taken == Check::AnotherCopy) {
        // Held by a live copy: ask it to come forward.
        FrontRequestServer::send(serverName(appPath));
    }
    if (taken != Check::Alone) {
        return taken;
    }
    // Only now, holding the lock, may a socket left by a crashed copy be replaced.
    server_ = new FrontRequestServer(this);
    connect(server_, &FrontRequestServer::requested, this, &SingleInstance::bringWindowToFront);
    server_->listen(serverName(appPath));
    return Check::Alone;
}

void SingleInstance::release() {
    if (server_ != nullptr) {
        server_->close();
    }
    lock_.release();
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
