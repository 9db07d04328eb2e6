#pragma once
// What the program and its start-up benchmark share: the application's name and icon, and
// the real windows that start-up shows.

#include "core/Startup.h"

class QApplication;

namespace ProgramStart {

// Names the application and gives it the program icon.
void prepare(QApplication& app);

// The first-run window, the splash and the main window, for Startup::run.
Startup::Windows windows(bool noDisplay, bool invisible = false);

} // namespace ProgramStart
