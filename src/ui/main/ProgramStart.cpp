#include "ui/main/ProgramStart.h"

#include "core/Platform.h"
#include "ui/common/ProgramStyle.h"
#include "ui/main/MainWindow.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/SplashWindow.h"

#include <QApplication>
#include <QCoreApplication>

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
    windows.firstRun = [] {
        // Ended here, once the window has closed, not from inside its event handlers.
        if (const std::optional<int> status = runFirstRunWindow()) {
            platform().endProgram(*status);
        }
    };
    windows.splash = showSplashDuringStartup;
    windows.mainWindow = [this] {
        if (!mainWindow_) {
            mainWindow_ = std::make_unique<MainWindow>();
            QObject::connect(mainWindow_.get(), &MainWindow::finished,
                             [](int status) { QCoreApplication::exit(status); });
        }
        mainWindow_->showMain();
    };
    return windows;
}

} // namespace ProgramStart
