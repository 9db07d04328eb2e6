#pragma once
// One running copy per program folder: a lock file beside the data, so every copy started
// from the folder finds it whatever its environment (a desktop session and cron differ in
// XDG_RUNTIME_DIR and TMPDIR). A crashed copy's stale lock is taken over.

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

class ProgramLock {
  public:
    ProgramLock();
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Alone: this copy now holds the folder until release() or its end. AnotherCopy: a live
    // copy holds it. Unknown: a lock is there that can be neither taken nor checked (another
    // account's, unreadable), so another copy may run. NoLock: no lock can be made at all
    // (Ops cannot be written), so no other copy can hold one either.
    enum class Check { Alone, AnotherCopy, Unknown, NoLock };
    Check take(const QString& appPath);

    // Gives the folder free (before the program ends without running destructors).
    void release();

    static QString lockFilePath(const QString& appPath);

  private:
#ifdef Q_OS_WIN
    std::unique_ptr<QLockFile> lock_;
#else
    int fd_ = -1;
    QByteArray path_;
#endif
};
