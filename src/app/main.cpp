#include "core/Startup.h"
#include "core/Unattended.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/MainWindow.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/SplashWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    Unattended::preparePlatform();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scythorn"));
    app.setWindowIcon(ProgramStyle::programIcon());

    QtPlatform services;
    setPlatform(&services);

    Startup::Windows windows;
    windows.noDisplay = Unattended::noDisplay();
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [] { MainWindow::instance().showMain(); };
    Startup::run(QCoreApplication::applicationDirPath(), windows);
    if (QApplication::topLevelWidgets().isEmpty()) {
        return 0;
    }
    return app.exec();
}
