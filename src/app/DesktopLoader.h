#pragma once
// Loads the windows' library from the program's own folder and hands the start over to it.

namespace DesktopLoader {

// The status the windows' start ended with; when the library cannot be loaded, one line on
// the standard error stream (and a message box on Windows, where that stream is seldom seen),
// and status 1: nothing was done.
int start(int* argc, char** argv);

} // namespace DesktopLoader
