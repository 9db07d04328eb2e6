// The program's start-up as main() runs it, in the program folder given as argument, with
// the real platform services except the splash pause, which is skipped.
#include "ShownSignal.h"
#include "ui/common/ProgramStyle.h"

#include "core/Startup.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/MainWindow.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/SplashWindow.h"

#include <QIcon>

namespace {
class NoPausePlatform : public QtPlatform {
  public:
    void sleepMilliseconds(int) override {}
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scythorn"));
    app.setWindowIcon(ProgramStyle::programIcon());
    NoPausePlatform services;
    setPlatform(&services);

    Startup::Windows windows;
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [] { MainWindow::instance().showMain(); };
    Startup::run(QString::fromLocal8Bit(argv[argc - 1]), windows);
    reportShownAndExit(&MainWindow::instance());
}
