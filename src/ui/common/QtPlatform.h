#pragma once
// The real platform services: thin Qt and operating-system code.

#include "core/Platform.h"
#include "ui/common/SingleInstance.h"

class QtPlatform : public Platform {
  public:
    void messageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& message, const QString& title) override;
    QString browseForFolder(const QString& title) override;
    QString systemDirectory() override;
    void openUrl(const QString& url) override;
    std::int64_t nowSeconds() override;
    void sleepMilliseconds(int ms) override;
    [[noreturn]] void endProgram(int status) override;
    bool anotherCopyRunning(const QString& appPath) override;

    // Where the folder dialog opens: the desktop folder, or the home folder without one.
    static QString folderDialogStart();

  private:
    SingleInstance instance_;
};
