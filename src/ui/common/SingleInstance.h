#pragma once
// One running copy per program folder with windows: the folder's lock (core/ProgramLock.h) and
// a local socket over which a second copy asks the first to come to the front.

#include "core/ProgramLock.h"

#include <QObject>
#include <QString>

class FrontRequestServer;

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy holds the folder; it has then been asked to come forward.
    // Otherwise this copy now holds the folder until it ends.
    bool anotherCopyRunning(const QString& appPath);

    // The same, telling apart a lock that can be neither taken nor checked, and a folder where
    // no lock can be made at all (Ops cannot be written): no other copy holds one, so this
    // copy runs, though without the one-copy rule.
    using Check = ProgramLock::Check;
    Check check(const QString& appPath);

    // Gives the folder free (before the program ends without running destructors).
    void release();

    // The socket's name for a folder (tests look at it); the lock's is ProgramLock's.
    static QString serverName(const QString& appPath);

  private:
    void bringWindowToFront();

    ProgramLock lock_;
    FrontRequestServer* server_ = nullptr;
};
