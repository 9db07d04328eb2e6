#pragma once
// The command line: what the program was asked to do, and the actions that need no window
// (listing the jobs, a dry run). Read before anything is read or written, so that a
// misspelt option never starts a run. Each option is defined once (CommandLine.cpp's
// table, with its description); the usage line and the help are made from the table.

#include "core/JobShell.h"
#include "core/Model.h"
#include "core/Startup.h"
#include "engine/Engine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>

namespace CommandLine {

// What the program was asked to do; a new option adds its value here, its definition to
// the table in CommandLine.cpp and its case where main() acts on the action.
enum class Action {
    Window,              // no argument (or Qt's alone): the program as always (countdown, then every job)
    Manual,              // --manual: the window in manual mode, no countdown (the menu entry)
    Help,                // --help, -h (and /? on Windows)
    Version,             // --version
    List,                // --list
    DryRun,              // --dry-run, -n [--job N]
    Run,                 // --run [--job N] [--verbose]
    InstallDesktopEntry, // --install-desktop-entry: the menu entry for this program
    RemoveDesktopEntry,  // --remove-desktop-entry
    // Not AddJob: windows.h makes that name a macro.
    NewJob,       // --add-job --name TEXT --folder PATH --hours N
    EditJob,      // --edit-job N [--name TEXT] [--folder PATH] [--hours N]
    RemoveJob,    // --remove-job N
    SetCountdown, // --set-countdown S
    SetLanguage,  // --set-language de|en
    Export,       // --export [FILE] [--with-passwords]
    Import,       // --import FILE [--quiet]
    Invalid,      // anything else: nothing runs
};

struct Command {
    Action action = Action::Window;
    int job = 0;            // --job N: only Jobs/JobN.svd (0: every job)
    bool verbose = false;   // --verbose: a summary per job on standard output
    QString error;          // with Invalid: what was wrong
    JobShell::Request jobs; // the job commands' values (NewJob to Import)
    // Window and Manual: Qt's own arguments among them ("-style", "Fusion", "-reverse"), which
    // the windows' QApplication takes; any other action refuses them.
    QStringList qtArguments;
};

// Exit statuses (3, another copy: Startup::kExitOtherCopy).
constexpr int kExitDone = 0;
constexpr int kExitIncomplete = 1;                 // a job was skipped or a file could not be deleted
constexpr int kExitUsage = Startup::kExitNotSetUp; // not set up yet, or a bad argument

// arguments without the program's own name.
Command parse(const QStringList& arguments);

// The usage line printed with an invalid command (on the standard error stream): every
// action of this platform with the options that go with it.
QString usageLine();
// The manual, in language: the texts are translated; the usage, the options' names and the
// output's formats stay as the command line writes them. programFolder: where the data lives.
struct ManualItem {
    QString term; // "-n, --dry-run", "2", "Ops/Option.fda"
    QString text;
};
struct Manual {
    QString usage; // usageLine()
    QString description;
    QString optionsTitle;
    QList<ManualItem> options;
    QString qtTitle;
    QString qtArguments;
    QString outputTitle;
    QString output;  // the output's rules
    QString formats; // its lines, one per action (the same in every language)
    QString exitTitle;
    QList<ManualItem> exitStatuses;
    QString filesTitle;
    QString dataFolder;
    QList<ManualItem> files;
};
Manual manual(Language language, const QString& programFolder);

// The full help (English, as everything the command line prints): the usage line, every
// option with its description, Qt's arguments, then the output's format, the exit statuses
// and the data files; programFolder is where the data lives.
QString helpText(const QString& programFolder);
// The manual page scythorn.1 (man's roff, English), made from the same parts.
QString manualPage();
// "Scythorn 1.0.0"
QString versionText();

// The line that sums up one job's run (or dry run) from job file file: "summary" with the
// counts, or "skipped" with the reason. Fields separated by TABs, values escaped.
std::string summaryLine(const QString& file, const engine::JobReport& report, bool dryRun = false);

// --list: the stored jobs of programState().programFolder, one per line; no password.
int listJobs(std::FILE* out);
// --dry-run: what a run would delete now, one file per line, then a summary per job.
// Deletes and writes nothing.
int dryRun(int job, std::FILE* out);

} // namespace CommandLine
