#include "app/startup/sml_RES_TO_DISK.h"

#include <QFile>
#include <QSaveFile>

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

bool RES_TO_DISK(int number, const QString& path) {
    const QString source = resourceFile(number);
    if (source.isEmpty() || path.isEmpty())
        return false;
    QFile resource(source);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    // Written beside the target and renamed over it: no half-written picture is left behind.
    // Unbuffered, so a short write (disk full) shows here and is not committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    return file.commit();
}
