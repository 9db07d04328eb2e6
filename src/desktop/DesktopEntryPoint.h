#pragma once
// The way into the windows' library (scythorn-desktop.so, scythorn-desktop.dll).
//
// Why the program is split in two: the program file (src/app) links Qt Core alone, so the
// runs without a window (--run under a scheduler, --list, --dry-run) start as fast as a bare
// Qt program; loading and relocating Qt Gui and Widgets cost them four times their own work.
// The windows live in this library beside it, loaded only when a window may be shown.
//
// The core exists once: it is linked into the program file, which exports it, and the
// library uses the program's core (its program state, platform seam, verbose flag and the
// preparation of the display) instead of a copy of its own. The program prepares everything
// before it loads the library; the library shows the windows and returns the exit status.
// It exports nothing but the two functions below. (On Windows the library still links a core
// of its own: see src/CMakeLists.txt.)

#ifdef _WIN32
#define SCYTHORN_DESKTOP_EXPORT extern "C" __declspec(dllexport)
#else
#define SCYTHORN_DESKTOP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The start with windows: the countdown, or the first-run window; a scheduled start without a
// display runs every job. argc and argv are the program's own and outlive the call. Returns
// the program's exit status.
using DesktopMain = int (*)(int* argc, char** argv);
constexpr const char* kDesktopMainName = "scythornDesktopMain";

// The version the library was built as: only a library of the program's own version is
// started (a program file updated without its library would call into another build).
using DesktopVersion = const char* (*)();
constexpr const char* kDesktopVersionName = "scythornDesktopVersion";
