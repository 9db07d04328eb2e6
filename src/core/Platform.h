#pragma once
// Everything that waits for a person or touches the world outside the program's own
// files goes through this one replaceable service, so tests drive the real windows.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

enum class MessageIcon { None, Information, Exclamation, Critical };

// What the single-instance check found in a program folder.
enum class CopyCheck {
    Alone,        // this copy holds the folder now
    AnotherCopy,  // another copy holds it and has been asked to bring its window to the front
    LockUnusable, // the lock can be neither taken nor checked (said already): another copy may run
};

class Platform {
  public:
    virtual ~Platform() = default;

    // A message box with an OK button; waits.
    virtual void messageBox(MessageIcon icon, const QString& title, const QString& text) = 0;
    // Yes and No, no icon, Yes preselected; true for Yes.
    virtual bool askYesNo(const QString& message, const QString& title) = 0;
    // The same with No preselected, for a question whose Yes may cost files. A service that
    // cannot show a window answers as askYesNo does.
    virtual bool askYesNoNoPreselected(const QString& message, const QString& title) {
        return askYesNo(message, title);
    }
    // A new password asked for once more (it is typed masked): what was typed, or nothing on
    // cancel. A service that cannot show a window has nobody to ask and hands password back.
    virtual std::optional<QString> repeatPassword(const QString& password) { return password; }
    // The folder dialog: the chosen folder's path, or an empty text on cancel.
    virtual QString browseForFolder(const QString& title) = 0;
    // The system folder (on Linux empty: there is none of that kind).
    virtual QString systemDirectory() = 0;
    // Opens a web address with its associated program, no waiting.
    virtual void openUrl(const QString& url) = 0;
    // The clock: the current absolute time, in whole seconds since 1970-01-01 UTC.
    virtual std::int64_t nowSeconds() = 0;
    // Blocks the thread.
    virtual void sleepMilliseconds(int ms) = 0;
    // Ends the program at once, without running close handlers: only where a window's step
    // demands it (the automatic run is over; the first-run window closed without a choice).
    // Everything else ends by returning from main.
    [[noreturn]] virtual void endProgram(int status) = 0;
    // Single instance per program folder.
    virtual CopyCheck anotherCopyRunning(const QString& appPath) = 0;
};

// The service in use. Never null: the real one unless a test set another.
Platform& platform();
// Installs a service (tests); the caller keeps ownership.
void setPlatform(Platform* service);
// The service installed, or null.
Platform* installedPlatform();

// Thrown by a test double's endProgram, so the code after "end now" never runs in a test.
struct ProgramEnded {
    int status;
};
