#include "desktop/DesktopEntryPoint.h"

#include "core/Platform.h"
#include "core/Startup.h"
#include "core/Unattended.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/ProgramStart.h"

#include <QApplication>

SCYTHORN_DESKTOP_EXPORT const char* scythornDesktopVersion() {
    return SCYTHORN_VERSION_TEXT;
}

SCYTHORN_DESKTOP_EXPORT int scythornDesktopMain(int* argc, char** argv) {
    QApplication app(*argc, argv);
    ProgramStart::prepare(app);

    QtPlatform services;
    setPlatform(&services);

    // Owns the windows start-up shows; they live until the program ends.
    ProgramStart::Windows windows;
    const QString platformName = QGuiApplication::platformName();
    const Startup::Outcome outcome =
        Startup::run(QCoreApplication::applicationDirPath(),
                     windows.forStartup(Unattended::noDisplay(platformName), Unattended::invisible(platformName)));
    if (!outcome.refusal.isEmpty()) {
        services.messageBox(MessageIcon::Critical, QStringLiteral("Scythorn"), outcome.refusal);
    }
    return outcome.goOn ? app.exec() : outcome.status;
}
