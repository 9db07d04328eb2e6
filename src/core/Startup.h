#pragma once
// The start-up sequence: single instance, data folders, options, then the windows.

#include "core/RunRecord.h"

#include <QString>
#include <functional>

namespace Startup {

// The windows that start-up shows, handed in so that the sequence can be tested alone.
// Start-up itself shows nothing: what it has to tell comes back in its Outcome.
struct Windows {
    std::function<void()> firstRun;   // shows the first-run window modally; may end the program
    std::function<void()> splash;     // writes, shows, pauses on and removes the splash
    std::function<void()> mainWindow; // creates and shows the main window
    // No display: nobody can see or answer a window (scheduled runs under cron).
    bool noDisplay = false;
    // Nobody can answer a window even though a platform was chosen (offscreen forced): a
    // first start cannot ask for the language.
    bool invisible = false;
    // --run --job N: only the job in JobN.svd; start-up ends with kExitNotSetUp, having done
    // nothing, when there is no such job file.
    int onlyJob = 0;
};

// Exit statuses besides 0 (done) and 1 (a job skipped or a file not deleted).
constexpr int kExitNotSetUp = 2;  // no display and no options yet: nobody can choose them
constexpr int kExitOtherCopy = 3; // another copy holds the folder: nothing was done

// Says on the standard error stream that the program is not set up in programDir.
void reportNotSetUp(const QString& programDir);

// The program folder as the program state holds it: no trailing separator, so data paths
// never double it (the root folder becomes "" on Linux and "C:" on Windows).
QString programFolder(const QString& applicationDir);

// How start-up ended.
struct Outcome {
    // True when the main window was shown (or, without windows.mainWindow, the run may go
    // on); otherwise the program ends with status.
    bool goOn = false;
    int status = 0;
    // With a display, when start-up cannot go past a problem: what to tell the user in a
    // message box (in the program's language, German while it is not known), before the
    // program ends with status 1. Said on the standard error stream in any case.
    QString refusal;
};

// True when programDir, the program's folder as Qt decoded it, is there under that name. A
// folder whose name is not valid text in the system's encoding decodes to a name that leads
// nowhere; its data would land in some other folder. Otherwise the error line naming the folder
// (escaped as the record escapes names) goes to the standard error stream: every path that
// reads or writes anything refuses such a folder.
bool programFolderUsable(const QString& programDir);

// The job files in the job folder jobs as a run takes them (in the folder's order; runs sort
// them by number), each entry that is not one said on the standard error stream; unusable:
// how many were meant as job files but cannot be run.
QStringList jobFilesToRun(const QString& jobs, int* unusable);

// Runs once, first. programDir is the folder that holds the program file.
Outcome run(const QString& programDir, const Windows& windows);

// --run without a window: every stored job in the order of the job list (or only the job in
// JobN.svd, onlyJob N), into the run record, with the summary lines of --verbose. The exit
// status: 0 when everything was done, 1 when a job was skipped, a file stayed, the record
// failed or (for every job) start-up found a job file it could not use. source: --run's, or
// a scheduled start's that nobody can see.
int runEveryJob(RunRecord::Source source = RunRecord::Source::CommandLine, int onlyJob = 0);

// A start nobody can see a window of (--run, or a scheduled start without a usable window
// system): start-up without windows, then the jobs as runEveryJob runs them; the exit status.
int runUnattended(const QString& programDir, RunRecord::Source source, int onlyJob = 0);

} // namespace Startup
