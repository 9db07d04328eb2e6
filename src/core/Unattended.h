#pragma once
// Runs without a display: cron and many timers start programs with none. Then the program
// uses Qt's offscreen platform by itself, so the scheduled run still happens.

namespace Unattended {

// Call before the application object exists. Unless a platform was chosen explicitly, lets
// Qt fall back to the offscreen platform when no display can be reached.
void preparePlatform();

// True when the program fell back to the offscreen platform by itself: nobody can see or
// answer its windows.
bool noDisplay();

} // namespace Unattended
