#include "ui/main/ProgramStart.h"

#include "ui/common/ProgramStyle.h"
#include "ui/main/MainWindow.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/SplashWindow.h"

#include <QApplication>

namespace ProgramStart {

void prepare(QApplication& app) {
    app.setApplicationName(QStringLiteral("Scythorn"));
    app.setWindowIcon(ProgramStyle::programIcon());
}

Windows::Windows() = default;
Windows::~Windows() = default;

Startup::Windows Windows::forStartup(bool noDisplay, bool invisible) {
    Startup::Windows windows;
    windows.noDisplay = noDisplay;
    windows.invisible = invisible;
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [this] {
        if (!mainWindow_) {
            mainWindow_ = std::make_unique<MainWindow>();
        }
        mainWindow_->showMain();
    };
    return windows;
}

} // namespace ProgramStart
