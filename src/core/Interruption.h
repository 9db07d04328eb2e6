#pragma once
// A run that is asked to stop (SIGTERM from a scheduler or shutdown, Ctrl+C, a closed
// terminal; on Windows the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown) finishes
// the file at hand, writes what it did and ends its record before the program ends. The
// handler only sets a flag and wakes the event loop through a pipe: the engine looks at the
// flag between files, and whatever is done about it is done outside the handler.

#include <atomic>
#include <functional>

class QObject;

namespace Interruption {

// From now on the signals above no longer end the program at once; they set the flag.
void catchSignals();

// The flag the engine looks at (engine::RunOptions::stop): the signal's number once one came.
const std::atomic<int>* flag();
// The signal that came (on Windows the console event, as SIGINT, SIGBREAK or SIGTERM), or 0.
int signal();
// "SIGTERM", "SIGINT", ...
const char* signalName(int signal);

// The exit status of a run that signal stopped: 128 + its number, as shells show a program
// that the signal ended (129 SIGHUP, 130 SIGINT, 143 SIGTERM).
int exitStatus(int signal);
// True for exitStatus() of the signal that came: ending with it ends the program by that
// signal itself (see endBySignal).
bool isStopStatus(int status);
// Ends the program as the signal would have, now that the record is finished: on POSIX the
// signal's own action is restored and the signal raised again, so a shell, a scheduler or
// systemd sees a program that the signal ended; on Windows the status of a program ended by
// Ctrl+C (STATUS_CONTROL_C_EXIT). A console that is being closed waits for this.
[[noreturn]] void endBySignal();

// Calls whenIdle from the event loop (in context) when a signal comes while no run is going
// on, for example during the countdown.
void watch(QObject* context, std::function<void()> whenIdle);

// Tests: forgets the signal that came.
void reset();

} // namespace Interruption
