#pragma once
// The program file links Qt Core only, so the runs without a window (--run, --list, --dry-run)
// start as fast as a bare Qt program; the windows live in a library of their own beside it
// (scythorn-desktop.so, scythorn-desktop.dll), loaded only when a window may be shown.

#ifdef _WIN32
#define SCYTHORN_DESKTOP_EXPORT extern "C" __declspec(dllexport)
#else
#define SCYTHORN_DESKTOP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The start with windows: the countdown, or the first-run window; a scheduled start without a
// display runs every job. argc and argv are the program's own and outlive the call.
using DesktopMain = int (*)(int* argc, char** argv, int verbose);
constexpr const char* kDesktopMainName = "scythornDesktopMain";

// The version the library was built as: only a library of the program's own version is
// started (a program file updated without its library would call into another build).
using DesktopVersion = const char* (*)();
constexpr const char* kDesktopVersionName = "scythornDesktopVersion";
