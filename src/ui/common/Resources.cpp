#include "ui/common/Resources.h"

#include <QFile>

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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    file.close();
    if (done != bytes.size() || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}
