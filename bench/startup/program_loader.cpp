// The benchmark's program file: built as the program's own (Qt Core, the core linked in whole
// and exported, the loader), it loads the real windows' library (scythorn-desktop) from its
// folder and calls its entry point, as the program does without arguments. A watcher, set up
// when the library makes its application object, says "shown" once the main window is on
// the screen and painted. The splash's two-second pause is part of the run (the driver
// subtracts it).
#include "ShownSignal.h"
#include "app/DesktopLoader.h"
#include "core/Unattended.h"

#include <QTimer>

namespace {

// Called by the application object's constructor: polls for the main window until it is
// shown, then reports and ends.
void watchForMainWindow() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("frm_MAIN") && window->isVisible()) {
                reportShownAndExit(window);
            }
        }
    });
    timer->start(1);
}

} // namespace

int main(int argc, char* argv[]) {
    qAddPreRoutine(watchForMainWindow);
    Unattended::preparePlatform();
    return DesktopLoader::start(&argc, argv);
}
