// The program's start-up as main() runs it, in the program folder given as argument, with
// the real platform services except the splash pause, which is skipped.
#include "ShownSignal.h"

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

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    NoPausePlatform services;
    setPlatform(&services);

    Startup::run(QString::fromLocal8Bit(argv[argc - 1]), ProgramStart::windows(false));
    reportShownAndExit(&MainWindow::instance());
}
