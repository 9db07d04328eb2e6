// The program's start-up as the windows' library runs it, in the program folder given as
// argument, with the real platform services except the splash pause, which is skipped. Built
// as a library of its own and loaded by program_loader.cpp, as the program loads its windows.
#include "ShownSignal.h"

#include "app/DesktopEntryPoint.h"

#include "core/Startup.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"

#include <QApplication>

namespace {
class NoPausePlatform : public QtPlatform {
  public:
    void sleepMilliseconds(int) override {}
};
} // namespace

SCYTHORN_DESKTOP_EXPORT const char* scythornDesktopVersion() {
    return SCYTHORN_VERSION_TEXT;
}

SCYTHORN_DESKTOP_EXPORT int scythornDesktopMain(int* argc, char** argv, int) {
    QApplication app(*argc, argv);
    ProgramStart::prepare(app);
    NoPausePlatform services;
    setPlatform(&services);

    ProgramStart::Windows windows;
    Startup::run(QString::fromLocal8Bit(argv[*argc - 1]), windows.forStartup(false));
    reportShownAndExit(windows.mainWindow());
}
