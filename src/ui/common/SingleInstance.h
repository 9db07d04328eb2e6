#pragma once
// One running copy per program folder with windows: the folder's lock (core/ProgramLock.h) and
// a local socket over which a second copy asks the first to come to the front.

#include "core/ProgramLock.h"

#include <QObject>
#include <QString>
#include <memory>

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

    // The names used for a folder (tests use them to play a running copy).
    static QString lockFilePath(const QString& appPath);
    static QString serverName(const QString& appPath);

  private:
    void bringWindowToFront();

    ProgramLock lock_;
    FrontRequestServer* server_ = nullptr;
};
