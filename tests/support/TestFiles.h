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
#include <sys/time.h>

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

// A job file written by the program's own writer (names, folder and password scrambled).
inline void writeJob(const QString& path, const QString& name, const QString& folder, int hours,
                     const std::optional<QString>& password = std::nullopt) {
    Job job;
    job.name = name;
    job.folder = folder;
    job.hours = hours;
    job.password = password;
    QVERIFY(DataFiles::writeJob(path, job));
}

// Sets a file's last change to ageSeconds before now (the real clock when now is 0).
inline bool setFileAge(const QString& path, std::int64_t ageSeconds, std::int64_t now = 0) {
    const std::int64_t when = (now != 0 ? now : QDateTime::currentSecsSinceEpoch()) - ageSeconds;
    const timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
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
