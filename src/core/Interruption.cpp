#include "core/Interruption.h"

#include <QObject>
#include <csignal>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#include <windows.h>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Interruption {
namespace {

// Lock-free, so the handler may set it.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only the first signal counts: a scheduler that sends SIGTERM and then SIGHUP gets one
// orderly end, not a second, abrupt one.
void note(int signal) {
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
}

#ifdef Q_OS_WIN
HANDLE g_wake = nullptr; // set by the handler: the event loop looks

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        note(SIGINT);
        break;
    case CTRL_BREAK_EVENT:
        note(SIGBREAK);
        break;
    default: // the console closed, logoff, shutdown
        note(SIGTERM);
        break;
    }
    if (g_wake != nullptr) {
        SetEvent(g_wake);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process as soon as this returns, and at the latest after five
        // seconds: the run finishes its file and its record meanwhile and ends the process
        // itself (endBySignal).
        Sleep(4500);
    }
    return TRUE;
}
#else
int g_pipe[2] = {-1, -1}; // the handler writes a byte: the event loop looks

void onSignal(int signal) {
    const int saved = errno;
    note(signal);
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}
#endif

} // namespace

void catchSignals() {
#ifdef Q_OS_WIN
    if (g_wake == nullptr) {
        g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1; // the flag still works; only the idle wake-up is missing
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
    }
#endif
}

const std::atomic<int>* flag() {
    return &g_signal;
}

int signal() {
    return g_signal.load();
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
#ifdef SIGHUP
    case SIGHUP:
        return "SIGHUP";
#endif
#ifdef SIGBREAK
    case SIGBREAK:
        return "SIGBREAK";
#endif
    default:
        return "a signal";
    }
}

int exitStatus(int signal) {
    return 128 + signal;
}

bool isStopStatus(int status) {
    const int s = signal();
    return s != 0 && status == exitStatus(s);
}

void endBySignal() {
#ifdef Q_OS_WIN
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
#else
    const int s = signal();
    if (s != 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
        sigset_t unblock;
        sigemptyset(&unblock);
        sigaddset(&unblock, s);
        ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
        ::raise(s);
    }
    std::_Exit(exitStatus(s));
#endif
}

void watch(QObject* context, std::function<void()> whenIdle) {
#ifdef Q_OS_WIN
    if (g_wake == nullptr) {
        return;
    }
    auto* notifier = new QWinEventNotifier(g_wake, context);
    QObject::connect(notifier, &QWinEventNotifier::activated, context, [whenIdle] { whenIdle(); });
#else
    if (g_pipe[0] < 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [whenIdle] {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        whenIdle();
    });
#endif
}

void reset() {
    g_signal.store(0);
}

} // namespace Interruption
