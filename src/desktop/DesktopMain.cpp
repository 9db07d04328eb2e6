#include "desktop/DesktopEntryPoint.h"

#include "core/CommandLine.h"
#include "core/Interruption.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Startup.h"
#include "core/Unattended.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/ProgramStart.h"

#include <QApplication>
#include <cstdio>

SCYTHORN_DESKTOP_EXPORT const char* scythornDesktopVersion() {
    return SCYTHORN_VERSION_TEXT;
}

SCYTHORN_DESKTOP_EXPORT int scythornDesktopMain(int* argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < *argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // Read here from the same arguments: on Windows this library has a core of its own.
    programState().manualStart = CommandLine::parse(arguments).action == CommandLine::Action::Manual;
    Unattended::holdPlatformNotes();
    QApplication app(*argc, argv);
    const QString platformName = QGuiApplication::platformName();
    Unattended::releasePlatformNotes(platformName);
    // Nobody could answer the prompt or use manual mode: end before the lock is taken.
    if (programState().manualStart && Unattended::invisible(platformName)) {
        std::fputs("Scythorn: --manual needs a window that somebody sees; nothing was done.\n", stderr);
        return CommandLine::kExitUsage;
    }
    // Nobody can see a window (no display, a display that cannot be reached, an offscreen
    // platform forced): the scheduled run happens as --run does it, without a countdown
    // nobody could stop and without windows that would wait for ever.
#ifdef Q_OS_WIN
    // Windows always has a desktop, also for the Task Scheduler; a forced platform there is
    // a tester's choice.
    const bool windowless = false;
#else
    const bool windowless = Unattended::invisible(platformName);
#endif
    if (windowless) {
        QCoreApplication::setApplicationName(QStringLiteral("Scythorn"));
    } else {
        ProgramStart::prepare(app);
    }

    QtPlatform services;
    setPlatform(&services);
    // A run that is going on finishes the file at hand and its record first; at any other
    // moment (the countdown, manual mode) the program ends as the signal would end it.
    Interruption::catchSignals();
    Interruption::watch(
        &app, [&services] { services.endProgram(Interruption::exitStatus(Interruption::signal())); });

    if (windowless) {
        const int status =
            Startup::runUnattended(QCoreApplication::applicationDirPath(), RunRecord::Source::Automatic);
        if (Interruption::isStopStatus(status)) {
            services.endProgram(status);
        }
        return status;
    }

    // Owns the windows start-up shows; they live until the program ends.
    ProgramStart::Windows windows;
    const Startup::Outcome outcome = Startup::run(
        QCoreApplication::applicationDirPath(),
        windows.forStartup(Unattended::noDisplay(platformName), Unattended::invisible(platformName)));
    if (!outcome.refusal.isEmpty()) {
        services.messageBox(MessageIcon::Critical, QStringLiteral("Scythorn"), outcome.refusal);
    }
    if (!outcome.goOn) {
        return outcome.status;
    }
    const int status = app.exec();
    // A run a signal stopped: its record is finished, and the program ends by that signal.
    if (Interruption::isStopStatus(status)) {
        services.endProgram(status);
    }
    return status;
}
