#pragma once
// Runs without a display: cron and many timers start programs with none. Then the program
// uses Qt's offscreen platform by itself, so the scheduled run still happens, and it says
// only what matters: nothing on success, unless asked to (--verbose).

#include "engine/Engine.h"

#include <QStringList>
#include <vector>

namespace Unattended {

// Call before the application object exists. Unless a platform was chosen explicitly
// (QT_QPA_PLATFORM; main() makes Qt's -platform argument that choice), lets Qt fall back to
// the offscreen platform when no display can be reached (Qt's -display among qtArguments, the
// window start's Qt arguments, names one too); windowless (--run) always uses it. Keeps Qt's
// note about a missing runtime folder off the error stream, which a scheduler mails.
void preparePlatform(bool windowless = false, const QStringList& qtArguments = {});

// True when the program chose the offscreen platform itself: no display could be reached,
// or --run.
bool fallbackOffered();

// Around the making of the application object: Qt's notes of a window system it could not
// use (an unreachable display, an unknown platform) are held back, and said afterwards only
// when the program did not fall back to the offscreen platform (then they change nothing:
// the run goes on without windows, silent as --run).
void holdPlatformNotes();
void releasePlatformNotes(const QString& platformName);

// With the platform in use (QGuiApplication::platformName(), which the windows know):
// True when nobody can see or answer the program's windows because the program chose the
// offscreen platform itself (no display, or --run).
bool noDisplay(const QString& platformName);
// True when the platform shows nothing (offscreen or minimal), chosen by anyone.
bool invisible(const QString& platformName);

// --verbose: a summary line per job after an unattended run.
void setVerbose(bool on);
bool verbose();

// After an unattended run: with --verbose, one summary line per job on standard output
// (files[i] is the job file of reports[i]).
void reportRun(const QStringList& files, const std::vector<engine::JobReport>& reports);

} // namespace Unattended
