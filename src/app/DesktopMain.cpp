#include "app/DesktopEntryPoint.h"

#include "core/Platform.h"
#include "core/Startup.h"
#include "core/Unattended.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/ProgramStart.h"

#include <QApplication>

SCYTHORN_DESKTOP_EXPORT const char* scythornDesktopVersion() {
    return SCYTHORN_VERSION_TEXT;
}

SCYTHORN_DESKTOP_EXPORT int scythornDesktopMain(int* argc, char** argv, int verbose) {
    Unattended::setVerbose(verbose != 0);
    Unattended::preparePlatform();
    QApplication app(*argc, argv);
    ProgramStart::prepare(app);

    QtPlatform services;
    setPlatform(&services);

    ProgramStart::Windows windows;
    const bool noDisplay = Unattended::noDisplay(QGuiApplication::platformName());
    const Startup::Outcome outcome =
        Startup::run(QCoreApplication::applicationDirPath(),
                     windows.forStartup(noDisplay, Unattended::invisible(QGuiApplication::platformName())));
    if (!outcome.refusal.isEmpty()) {
        services.messageBox(MessageIcon::Critical, QStringLiteral("Scythorn"), outcome.refusal);
    }
    if (!outcome.goOn) {
        return outcome.status;
    }
    return app.exec();
}
