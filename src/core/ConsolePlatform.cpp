#include "core/ConsolePlatform.h"

#include "core/EngineStrings.h"
#include "engine/Engine.h"

#include <QDateTime>
#include <QDir>
#include <QThread>
#include <cstdio>

void ConsolePlatform::messageBox(MessageIcon, const QString&, const QString& text) {
    std::fprintf(stderr, "Scythorn: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

bool ConsolePlatform::askYesNo(const QString&, const QString&) {
    return false;
}

QString ConsolePlatform::browseForFolder(const QString&) {
    return QString();
}

QString ConsolePlatform::systemDirectory() {
    return EngineStrings::toQString(engine::systemDirectory());
}

void ConsolePlatform::openUrl(const QString&) {}

std::int64_t ConsolePlatform::nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

void ConsolePlatform::sleepMilliseconds(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

CopyCheck ConsolePlatform::anotherCopyRunning(const QString& appPath) {
    const ProgramLock::Check check = takeFolder(appPath);
    const QString lock = QDir::toNativeSeparators(ProgramLock::lockFilePath(appPath));
    if (check == ProgramLock::Check::Unknown) {
        std::fprintf(stderr,
                     "Scythorn: cannot take or check the lock %s; another copy may be running. Nothing done.\n",
                     qPrintable(lock));
        tellLockUnusable(appPath, lock);
        return CopyCheck::LockUnusable;
    }
    if (check == ProgramLock::Check::NoLock) {
        // Said, but not a reason to stop: no other copy can hold a lock there either, and a
        // scheduled run of a read-only installation still does its jobs (the record it cannot
        // write makes its status 1).
        std::fprintf(stderr,
                     "Scythorn: cannot create the lock %s (the folder cannot be written); this copy runs "
                     "without the check for another copy.\n",
                     qPrintable(lock));
    }
    return check == ProgramLock::Check::AnotherCopy ? CopyCheck::AnotherCopy : CopyCheck::Alone;
}

ProgramLock::Check ConsolePlatform::takeFolder(const QString& appPath) {
    return lock_.take(appPath);
}

void ConsolePlatform::releaseFolder() {
    lock_.release();
}

void ConsolePlatform::tellLockUnusable(const QString&, const QString&) {}
