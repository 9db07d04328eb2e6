#pragma once
// The start-up sequence.

#include <QString>
#include <functional>

// The windows that start-up shows, handed in so that the sequence can be tested alone.
struct StartupWindows {
    std::function<void()> firstRun;   // shows frm_STARTUP modally; may end the program
    std::function<void()> splash;     // writes, shows, pauses on and removes the splash
    std::function<void()> mainWindow; // creates and shows frm_MAIN
    // No display: nobody can see or answer a window (scheduled runs under cron).
    bool noDisplay = false;
};

// Exit statuses besides 0 (done) and 1 (a job skipped or a file not deleted).
constexpr int kExitNotSetUp = 2; // no display and no options yet: nobody can choose them

namespace pim_MAIN {

// The program folder as st_AppPath holds it: no trailing separator, so data paths never
// double it (the root folder becomes "" on Linux and "C:" on Windows).
QString programFolder(const QString& applicationDir);

// Runs once, first. programDir is the folder that holds the program file.
void Main(const QString& programDir, const StartupWindows& windows);

} // namespace pim_MAIN
