#pragma once
// The platform services of the runs without a window (--run, --list, --dry-run): Qt Core and
// the operating system only. Nobody can answer a question, so every question is answered No,
// and a message goes to the standard error stream. The windows' services (QtPlatform) build on it.
// Ending the program at once is left to the program that uses it: the windowless runs end by
// returning from main.

#include "core/Platform.h"
#include "core/ProgramLock.h"

class ConsolePlatform : public Platform {
  public:
    void messageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& message, const QString& title) override;
    QString browseForFolder(const QString& title) override;
    QString systemDirectory() override;
    void openUrl(const QString& url) override;
    std::int64_t nowSeconds() override;
    void sleepMilliseconds(int ms) override;
    // Takes the folder's lock. A lock that can be neither taken nor checked is said
    // (LockUnusable); a folder that takes no lock is said, and the program goes on.
    CopyCheck anotherCopyRunning(const QString& appPath) override;

  protected:
    virtual ProgramLock::Check takeFolder(const QString& appPath);
    // Gives the folder free (before the program ends without running destructors).
    virtual void releaseFolder();
    // Where somebody can see it, the user also learns of a lock that cannot be used.
    virtual void tellLockUnusable(const QString& appPath, const QString& lockPath);

  private:
    ProgramLock lock_;
};
