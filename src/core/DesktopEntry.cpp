#include "core/DesktopEntry.h"

#include "core/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace DesktopEntry {
namespace {

const char* const kIconSizes[] = {"16", "32", "48", "64", "128", "256"};

QString desktopFilePath() {
    return QStringLiteral("applications/scythorn.desktop");
}

QString manualPath() {
    return QStringLiteral("man/man1/scythorn.1");
}

QString iconPath(const char* size) {
    return QStringLiteral("icons/hicolor/%1x%1/apps/scythorn.png").arg(QLatin1String(size));
}

#ifdef Q_OS_WIN
// Linux desktops only; here for a build that never offers the option.
bool writeFile(const QString& home, const QString& relative, const QByteArray& bytes, QString* error) {
    const QString path = home + u'/' + relative;
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
#else
// Written as the data files are: whole or not at all (a full disk never leaves half an entry
// file behind), and never through a link. The folders below the data folder are walked one at
// a time without following a link (a link among them is refused, so a planted one cannot send
// the files into another account's folders); the file is created exclusively beside its place
// and renamed over it, which replaces a link there instead of writing through it.
bool writeFile(const QString& home, const QString& relative, const QByteArray& bytes, QString* error) {
    const QString path = home + u'/' + relative;
    const auto failed = [error](const QString& what, int code) {
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
        return false;
    };
    int folder = ::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (!QDir().mkpath(home)) {
            *error = QStringLiteral("cannot create the folder %1").arg(home);
            return false;
        }
        folder = ::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return failed(QStringLiteral("cannot open the folder %1").arg(home), errno);
        }
    }
    const QStringList parts = relative.split(u'/');
    QString reached = home;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        reached += u'/' + parts[i];
        if (::mkdirat(folder, name.constData(), 0755) != 0 && errno != EEXIST) {
            const int code = errno;
            ::close(folder);
            return failed(QStringLiteral("cannot create the folder %1").arg(reached), code);
        }
        const int next = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int code = errno;
        struct stat st {};
        if (next < 0) {
            if (code == ELOOP ||
                (code == ENOTDIR && ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISLNK(st.st_mode))) {
                ::close(folder);
                *error = QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(reached);
                return false;
            }
            ::close(folder);
            return failed(QStringLiteral("cannot open the folder %1").arg(reached), code);
        }
        ::close(folder);
        folder = next;
    }
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray target = QFile::encodeName(parts.constLast());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.';
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        const int code = errno;
        ::close(folder);
        return failed(QStringLiteral("cannot write %1").arg(path), code);
    }
    int code = SystemTools::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (code == 0 && ::fsync(fd) != 0) {
        code = errno;
    }
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0 && ::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlinkat(folder, temporary.constData(), 0);
    }
    ::close(folder);
    return code == 0 || failed(QStringLiteral("cannot write %1").arg(path), code);
}
#endif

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
    // Not QDir::homePath(): without HOME it gives "/", and the entry would land in /.local.
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        return {};
    }
    return QDir::cleanPath(home) + QStringLiteral("/.local/share");
}

namespace {
// Without a data folder there is no place for the entry.
const QString& noDataHome() {
    static const QString text = QStringLiteral("neither XDG_DATA_HOME nor HOME is set to a full path, so "
                                               "there is no data folder for the menu entry; "
                                               "nothing was written");
    return text;
}
} // namespace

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
    paths.append(manualPath());
    return paths;
}

Outcome install(const QString& programPath, const QString& home, const QByteArray& manualPage) {
    if (home.isEmpty()) {
        return {false, noDataHome()};
    }
    if (programPath.isEmpty()) {
        return {false, QStringLiteral("the program's own path is not known; nothing was written")};
    }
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
        if (!writeFile(home, iconPath(size), icon, &error)) {
            return {false, error};
        }
    }
    if (!writeFile(home, manualPath(), manualPage, &error)) {
        return {false, error};
    }
    // The menu entry last: it only appears once its icons are there.
    const QString desktopFile = home + u'/' + desktopFilePath();
    if (!writeFile(home, desktopFilePath(), entry, &error)) {
        return {false, error};
    }
    return {true, QStringLiteral("Menu entry written: %1 (starts %2); manual page: %3")
                      .arg(desktopFile, programPath, home + u'/' + manualPath())};
}

Outcome remove(const QString& home) {
    if (home.isEmpty()) {
        return {false, noDataHome()};
    }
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
    return {true, QStringLiteral("Menu entry removed: %1, its icons and the manual page").arg(desktopFile)};
}

} // namespace DesktopEntry
