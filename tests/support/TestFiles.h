#pragma once
// Files the tests set up and look at: raw bytes, job files as the editor stores them, and
// files of a given age.

#include "core/DataFiles.h"
#include "core/Model.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTest>
#include <cstdint>
#include <optional>

#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/time.h>
#endif

// A file's bytes; "<missing>" when it cannot be read, so a comparison names the fault.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A job as the editor stores it; no password unless one is given.
inline Job jobOf(const QString& name, const QString& folder, int hours,
                 const std::optional<QString>& password = std::nullopt) {
    return Job{name, folder, hours, password};
}

// The job file at path written by the program's own writer (name, folder and password
// scrambled), its folder made first.
inline void writeJob(const QString& path, const Job& job) {
    QDir().mkpath(QFileInfo(path).path());
    QString error;
    QVERIFY2(DataFiles::writeJob(path, job, &error), qPrintable(path + QStringLiteral(": ") + error));
}

// Sets a file's (or folder's) last change to when (seconds since 1970, UTC).
inline bool setLastChange(const QString& path, std::int64_t when) {
#ifdef Q_OS_WIN
    // Folders too: they open only with backup semantics.
    const HANDLE h =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    // 100-ns steps since 1601-01-01.
    const auto ticks = static_cast<std::uint64_t>(when + 11644473600LL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    const bool ok = SetFileTime(h, nullptr, &ft, &ft) != 0;
    CloseHandle(h);
    return ok;
#else
    const timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
#endif
}

// Sets a file's last change to ageSeconds before now (the real clock when now is 0).
inline bool setFileAge(const QString& path, std::int64_t ageSeconds, std::int64_t now = 0) {
    return setLastChange(path, (now != 0 ? now : QDateTime::currentSecsSinceEpoch()) - ageSeconds);
}

// Creates a small file last changed ageSeconds before now (the real clock when now is 0).
inline bool makeAgedFile(const QString& path, std::int64_t ageSeconds, std::int64_t now = 0) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("data\n") != 5) {
        return false;
    }
    f.close();
    return setFileAge(path, ageSeconds, now);
}

// Makes an existing file hidden: the hidden attribute on Windows; elsewhere its name must
// start with a dot already (false otherwise).
inline bool makeHidden(const QString& path) {
#ifdef Q_OS_WIN
    const auto native = reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16());
    const DWORD attributes = GetFileAttributesW(native);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(native, attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
#else
    return QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
#endif
}
