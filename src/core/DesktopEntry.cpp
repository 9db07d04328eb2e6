#include "core/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace DesktopEntry {
namespace {

const char* const kIconSizes[] = {"16", "32", "48", "64", "128", "256"};

QString desktopFilePath() {
    return QStringLiteral("applications/scythorn.desktop");
}

QString iconPath(const char* size) {
    return QStringLiteral("icons/hicolor/%1x%1/apps/scythorn.png").arg(QLatin1String(size));
}

// Written whole or not at all, so a full disk never leaves half an entry file behind.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString dataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return QDir::cleanPath(xdg);
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString execValue(const QString& programPath) {
    // Inside double quotes these four take a backslash; % is the field code sign.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    quoted = u'"' + quoted + u'"';
    // Then the value is a desktop file string with its own escapes.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\') {
            value += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            value += QStringLiteral("\\n");
        } else if (c == u'\t') {
            value += QStringLiteral("\\t");
        } else if (c == u'\r') {
            value += QStringLiteral("\\r");
        } else {
            value += c;
        }
    }
    return value;
}

QStringList relativePaths() {
    QStringList paths{desktopFilePath()};
    for (const char* size : kIconSizes) {
        paths.append(iconPath(size));
    }
    return paths;
}

Outcome install(const QString& programPath, const QString& home) {
    // A desktop file is UTF-8: a path that is not cannot be named in it.
    if (QFile::decodeName(QFile::encodeName(programPath)) != programPath ||
        QString::fromUtf8(QFile::encodeName(programPath)) != programPath) {
        return {
            false,
            QStringLiteral("the program's path cannot be written in a desktop file: %1").arg(programPath)};
    }
    QByteArray entry = resource(QStringLiteral("scythorn.desktop"));
    const qsizetype exec = entry.indexOf("\nExec=");
    const qsizetype end = exec < 0 ? -1 : entry.indexOf('\n', exec + 1);
    if (end < 0) {
        return {false, QStringLiteral("the desktop entry is missing from this program")};
    }
    // The menu opens the window in manual mode: a click there must never start a run.
    entry.replace(exec + 1, end - exec - 1, "Exec=" + execValue(programPath).toUtf8() + " --manual");
    QString error;
    for (const char* size : kIconSizes) {
        const QByteArray icon = resource(iconPath(size));
        if (icon.isEmpty()) {
            return {false,
                    QStringLiteral("the %1 px icon is missing from this program").arg(QLatin1String(size))};
        }
        if (!writeFile(home + u'/' + iconPath(size), icon, &error)) {
            return {false, error};
        }
    }
    // The menu entry last: it only appears once its icons are there.
    const QString desktopFile = home + u'/' + desktopFilePath();
    if (!writeFile(desktopFile, entry, &error)) {
        return {false, error};
    }
    return {true, QStringLiteral("Menu entry written: %1 (starts %2)").arg(desktopFile, programPath)};
}

Outcome remove(const QString& home) {
    int removed = 0;
    for (const QString& relative : relativePaths()) {
        const QString path = home + u'/' + relative;
        QFile file(path);
        if (!file.exists() && !QFileInfo(path).isSymLink()) {
            continue;
        }
        if (!file.remove()) {
            return {false, QStringLiteral("cannot remove %1: %2").arg(path, file.errorString())};
        }
        ++removed;
    }
    const QString desktopFile = home + u'/' + desktopFilePath();
    if (removed == 0) {
        return {true, QStringLiteral("No menu entry to remove: %1 is not there").arg(desktopFile)};
    }
    return {true, QStringLiteral("Menu entry removed: %1 and its icons").arg(desktopFile)};
}

} // namespace DesktopEntry
