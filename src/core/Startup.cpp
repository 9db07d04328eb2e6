#include "core/Startup.h"

#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"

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

void run(const QString& programDir, const Windows& windows) {
    // Another copy runs in this folder: it has been asked to come forward; end at once,
    // showing, writing and deleting nothing.
    if (platform().anotherCopyRunning(programDir)) {
        platform().endProgram(0);
    }
    ProgramState& state = programState();
    state.programFolder = programFolder(programDir);

    const QString options = optionsFilePath();
    const bool firstStart = !SystemTools::pathExists(options);
    if (firstStart && windows.noDisplay) {
        std::fprintf(stderr,
                     "Scythorn: not set up yet in %s. Start it once on a desktop to choose the language "
                     "and create jobs; scheduled runs work from then on.\n",
                     qPrintable(QDir::toNativeSeparators(programDir)));
        platform().endProgram(kExitNotSetUp);
    }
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
        std::fprintf(stderr, "Scythorn: no job stored in %s; nothing to do.\n", qPrintable(jobs));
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
