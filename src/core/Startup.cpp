#include "core/Startup.h"

#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"
#include "core/Unattended.h"

#include <QDir>
#include <cstdio>

namespace Startup {

QString programFolder(const QString& applicationDir) {
    QString path = QDir::toNativeSeparators(QDir::cleanPath(applicationDir));
    while (path.endsWith(QDir::separator())) {
        path.chop(1);
    }
    return path;
}

void reportNotSetUp(const QString& programDir) {
    std::fprintf(
        stderr,
        "Scythorn: not set up yet in %s. Start it once on a desktop to choose the language "
        "and create jobs; scheduled runs work from then on.\n",
        qPrintable(QDir::toNativeSeparators(programDir.isEmpty() ? QStringLiteral("/") : programDir)));
}

void run(const QString& programDir, const Windows& windows) {
    // Nobody can choose the language: end before anything is written, the lock included.
    const QChar separator = QDir::separator();
    const QString storedOptions = programFolder(programDir) + separator + QStringLiteral("Ops") + separator +
                                  QStringLiteral("Option.fda");
    if (!SystemTools::pathExists(storedOptions) && (windows.noDisplay || windows.invisible)) {
        reportNotSetUp(programDir);
        platform().endProgram(kExitNotSetUp);
    }
    // Another copy runs in this folder: it has been asked to come forward; end at once,
    // showing, writing and deleting nothing. A scheduler learns that nothing was done.
    if (platform().anotherCopyRunning(programDir)) {
        if (windows.noDisplay) {
            std::fprintf(stderr, "Scythorn: another copy is already running in %s; nothing done.\n",
                         qPrintable(QDir::toNativeSeparators(programDir)));
            platform().endProgram(kExitOtherCopy);
        }
        platform().endProgram(0);
    }
    ProgramState& state = programState();
    state.programFolder = programFolder(programDir);

    const QString options = optionsFilePath();
    const bool firstStart = !SystemTools::pathExists(options);
    if (firstStart) {
        SystemTools::makePath(dataPath(QStringLiteral("Ops")));
        if (windows.firstRun) {
            windows.firstRun();
        }
    } else if (const std::optional<Options> read = DataFiles::readOptions(options)) {
        state.options = *read;
    }

    const QString jobs = jobsFolder();
    if (!SystemTools::pathExists(jobs)) {
        SystemTools::makePath(jobs);
    }

    if (windows.noDisplay && JobList::listFiles(jobs).isEmpty()) {
        if (Unattended::verbose()) {
            std::fprintf(stdout, "Scythorn: no job stored in %s; nothing to do.\n", qPrintable(jobs));
        }
        platform().endProgram(0);
    }
    // Nobody sees the splash without a display: no pause for it.
    if (windows.splash && !windows.noDisplay) {
        windows.splash();
    }
    if (windows.mainWindow) {
        windows.mainWindow();
    }
}

} // namespace Startup
