#include "ui/common/Resources.h"

#include "core/SystemTools.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

QString resourceFile(int number) {
    switch (number) {
    case kResSplash:
        return QStringLiteral(":/resources/splash.bmp");
    case kResLogo:
        return QStringLiteral(":/resources/logo.bmp");
    case kResGerman:
        return QStringLiteral(":/resources/german.bmp");
    case kResEnglish:
        return QStringLiteral(":/resources/english.bmp");
    default:
        return QString();
    }
}

bool writeResource(int number, const QString& path) {
    const QString source = resourceFile(number);
    if (source.isEmpty() || path.isEmpty())
        return false;
    QFile resource(source);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    // The picture lives only for a moment, so it is not synced to disk (that would cost
    // more than the rest of start-up); a write that falls short leaves no file behind.
    QFile file;
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
#else
    // A link planted in the picture's place is refused, never written through.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#endif
    const bool written = SystemTools::writeAll(file, bytes);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        return false;
    }
    return true;
}
