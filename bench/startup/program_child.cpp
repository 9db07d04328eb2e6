// The program's start-up as main() runs it, in the program folder given as argument, with
// the real platform services except the splash pause, which is skipped.
#include "ShownSignal.h"
#include "app/ProgramStyle.h"

#include "app/QtPlatform.h"
#include "app/pim_MAIN.h"
#include "app/startup/frm_STARTUP.h"
#include "app/startup/frm_Splash.h"
#include "main/frm_MAIN.h"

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

    StartupWindows windows;
    windows.firstRun = showFirstRunWindow;
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [] { frm_MAIN::instance().showMain(); };
    pim_MAIN::Main(QString::fromLocal8Bit(argv[argc - 1]), windows);
    reportShownAndExit(&frm_MAIN::instance());
}
