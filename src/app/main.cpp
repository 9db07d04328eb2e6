#include "app/ProgramStyle.h"
#include "app/QtPlatform.h"
#include "app/Unattended.h"
#include "app/pim_MAIN.h"
#include "app/startup/frm_STARTUP.h"
#include "app/startup/frm_Splash.h"
#include "main/frm_MAIN.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    Unattended::preparePlatform();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scythorn"));
    app.setWindowIcon(ProgramStyle::programIcon());

    QtPlatform services;
    setPlatform(&services);

    StartupWindows windows;
    windows.noDisplay = Unattended::noDisplay();
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [] { frm_MAIN::instance().showMain(); };
    pim_MAIN::Main(QCoreApplication::applicationDirPath(), windows);
    if (QApplication::topLevelWidgets().isEmpty()) {
        return 0;
    }
    return app.exec();
}
