#include "core/Startup.h"

#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"

#include <cstdio>

#include <QDir>

namespace pim_MAIN {

QString programFolder(const QString& applicationDir) {
    QString path = QDir::toNativeSeparators(QDir::cleanPath(applicationDir));
    while (path.endsWith(QDir::separator())) {
        path.chop(1);
    }
    return path;
}

namespace {
// Another copy runs in this folder: it has been asked to come forward; end at once,
// showing, writing and deleting nothing.
void INSTANCE_CHECK(const QString& programDir) {
    if (platform().anotherCopyRunning(programDir)) {
        platform().endProgram(0);
    }
}
} // namespace

void Main(const QString& programDir, const StartupWindows& windows) {
    GlobalState& g = idb_GLOBAL;
    g.b_Erststart = true;
    INSTANCE_CHECK(programDir);
    g.st_AppPath = programFolder(programDir);

    const QString options = optionsFilePath();
    const bool optionsExist = PATH_EXISTS(options);
    if (!optionsExist && windows.noDisplay) {
        std::fprintf(stderr,
                     "Scythorn: not set up yet in %s. Start it once on a desktop to choose the language "
                     "and create jobs; scheduled runs work from then on.\n",
                     qPrintable(QDir::toNativeSeparators(programDir)));
        platform().endProgram(kExitNotSetUp);
    }
    if (!optionsExist) {
        g.l_Rueckgabe = MAKE_PATH(appDataPath(QStringLiteral("Ops"))) ? 1 : 0;
    }
    g.b_Erststart = !optionsExist;

    if (g.b_Erststart) {
        if (windows.firstRun) {
            windows.firstRun();
        }
    } else {
        FILE_READ_LINES(options, g.col_Optionen, kOptionsFile);
    }

    const QString jobs = appDataPath(QStringLiteral("Jobs"));
    if (!PATH_EXISTS(jobs)) {
        g.l_Rueckgabe = MAKE_PATH(jobs) ? 1 : 0;
    }

    if (windows.noDisplay && JobList::LIST_FILES(jobs).isEmpty()) {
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

} // namespace pim_MAIN
