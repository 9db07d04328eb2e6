#pragma once
// What lives across windows for the whole run: the options and the program folder. Each
// window keeps its own variables; jobs are handed to the windows that show them.

#include "core/Model.h"

#include <QString>
#include <QStringList>

// "Scythorn 2010 - Version 1.0.0": the caption of every window with a title bar.
inline QString versionCaption() {
    return QStringLiteral("Scythorn 2010 - Version " SCYTHORN_VERSION_TEXT);
}

struct ProgramState {
    Options options;
    QString programFolder; // no trailing separator
    // Job files start-up found but no run can use (a link, a name that is not valid text):
    // the scheduled run ends with status 1 for them.
    int unusableJobFiles = 0;
    // The job files start-up listed, in the folder's order: a run that starts at once (--run)
    // takes these instead of listing the folder again.
    QStringList jobFilesAtStart;
    // --manual (the menu entry): the main window opens in manual mode and never counts down.
    bool manualStart = false;
    // What start-up found wrong with the options file, whose first-start values then serve
    // (empty: nothing): said on the error stream and in the run record.
    QString optionsProblem;
};

ProgramState& programState();
// Back to the start values (tests call it between cases).
void resetProgramState();

// The language the user chose (Unset when the options hold neither German nor English).
inline Language language() {
    return programState().options.language;
}

// programFolder + separator + folder + separator + name ("Ops", "Option.fda").
QString dataPath(const QString& folder, const QString& name = QString());
// Ops/Option.fda.
QString optionsFilePath();
// The Jobs folder, ending in a separator.
QString jobsFolder();
// Jobs/<fileName>.
QString jobFilePath(const QString& fileName);
