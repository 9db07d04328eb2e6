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

Startup::Windows windows(bool noDisplay, bool invisible) {
    Startup::Windows windows;
    windows.noDisplay = noDisplay;
    windows.invisible = invisible;
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [] { MainWindow::instance().showMain(); };
    return windows;
}

} // namespace ProgramStart
