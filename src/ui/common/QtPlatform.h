#pragma once
// The real platform services with windows: message boxes, the folder dialog, the web browser
// and a second copy's request to come to the front, on top of the windowless ones.

#include "core/ConsolePlatform.h"
#include "ui/common/SingleInstance.h"

class QtPlatform : public ConsolePlatform {
  public:
    void messageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& message, const QString& title) override;
    bool askYesNoNoPreselected(const QString& message, const QString& title) override;
    std::optional<QString> repeatPassword(const QString& password) override;
    QString browseForFolder(const QString& title) override;
    void openUrl(const QString& url) override;
    // At once: no close handler runs and nothing is saved; the folder is given free first.
    // With a signal's stop status the program ends by that signal.
    [[noreturn]] void endProgram(int status) override;

    // Where the folder dialog opens: the desktop folder, or the home folder without one.
    static QString folderDialogStart();

  protected:
    ProgramLock::Check takeFolder(const QString& appPath) override;
    void releaseFolder() override;
    void tellLockUnusable(const QString& appPath, const QString& lockPath) override;

  private:
    SingleInstance instance_;
};
