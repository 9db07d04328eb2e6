#include "app/DesktopLoader.h"
#include "core/CommandLine.h"
#include "core/ConsolePlatform.h"
#include "core/DesktopEntry.h"
#include "core/Interruption.h"
#include "core/JobShell.h"
#include "core/ProgramState.h"
#include "core/RunRecord.h"
#include "core/Startup.h"
#include "core/Unattended.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// The platform of the runs without a window. They end by returning from main; ending at once
// is for the windows' steps that demand it, which never run here.
class WindowlessPlatform final : public ConsolePlatform {
  public:
    [[noreturn]] void endProgram(int status) override {
        releaseFolder();
        std::fflush(nullptr);
        std::_Exit(status);
    }
};

// --list and --dry-run: no window, no lock, nothing written.
int runWithoutWindow(int argc, char* argv[], const CommandLine::Command& command) {
    QCoreApplication app(argc, argv);
    if (!Startup::programFolderUsable(QCoreApplication::applicationDirPath())) {
        return CommandLine::kExitIncomplete;
    }
    WindowlessPlatform services;
    setPlatform(&services);
    programState().programFolder = Startup::programFolder(QCoreApplication::applicationDirPath());
    const int status = command.action == CommandLine::Action::List ? CommandLine::listJobs(stdout)
                                                                   : CommandLine::dryRun(command.job, stdout);
    std::fflush(stdout);
    return status;
}

// --run: every job (or the one of --job) at once. Nobody could see a window, so none is made:
// no fonts, pictures or translations, and not even the windows' library is loaded; the lock is
// held as for any run.
int runNowWithoutWindow(int argc, char* argv[], int onlyJob) {
    QCoreApplication app(argc, argv);
    WindowlessPlatform services;
    setPlatform(&services);
    return Startup::runUnattended(QCoreApplication::applicationDirPath(), RunRecord::Source::CommandLine,
                                  onlyJob);
}

// --add-job, --edit-job, --remove-job, --set-countdown, --set-language, --export, --import:
// no window; the lock is held while the data files are read and written.
int runJobCommand(int argc, char* argv[], const CommandLine::Command& command) {
    QCoreApplication app(argc, argv);
    if (!Startup::programFolderUsable(QCoreApplication::applicationDirPath())) {
        return CommandLine::kExitIncomplete;
    }
    WindowlessPlatform services;
    setPlatform(&services);
    programState().programFolder = Startup::programFolder(QCoreApplication::applicationDirPath());
    return JobShell::run(command.jobs, stdout, stderr);
}

// --install-desktop-entry, --remove-desktop-entry: no window, no lock, no data file.
int changeDesktopEntry(int argc, char* argv[], CommandLine::Action action) {
    QCoreApplication app(argc, argv);
    if (action == CommandLine::Action::InstallDesktopEntry &&
        !Startup::programFolderUsable(QCoreApplication::applicationDirPath())) {
        return CommandLine::kExitIncomplete;
    }
    const QString home = DesktopEntry::dataHome();
    const DesktopEntry::Outcome outcome =
        action == CommandLine::Action::InstallDesktopEntry
            ? DesktopEntry::install(QCoreApplication::applicationFilePath(), home,
                                    CommandLine::manualPage().toUtf8())
            : DesktopEntry::remove(home);
    if (!outcome.ok) {
        print(stderr, QStringLiteral("Scythorn: ") + outcome.message + QStringLiteral("."));
        return CommandLine::kExitIncomplete;
    }
    print(stdout, outcome.message);
    return CommandLine::kExitDone;
}

// A window start's Qt argument -platform NAME is the same choice as QT_QPA_PLATFORM=NAME: made
// there instead, it gets the same fall-back to no window where NAME cannot be used (an
// argument would override every fall-back). Taken out of the arguments the windows see.
void platformArgumentToEnvironment(int* argc, char* argv[]) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < *argc) {
            qputenv("QT_QPA_PLATFORM", argv[++i]);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    *argc = kept;
}

#ifdef Q_OS_WIN
// A Windows program with windows gets no console: what the command line prints goes to the
// console it was typed in, unless it is redirected to a file or a pipe already.
void printToStartingConsole() {
    const auto missing = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool outMissing = missing(STD_OUTPUT_HANDLE);
    const bool errMissing = missing(STD_ERROR_HANDLE);
    if ((!outMissing && !errMissing) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (outMissing) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (errMissing) {
        std::freopen("CONOUT$", "w", stderr);
    }
}
#endif

} // namespace

#ifdef SCYTHORN_PROGRAM_LIBRARY
// On Windows the program is a library that scythorn.exe starts (src/app/WindowsStart.cpp).
extern "C" __declspec(dllexport) int scythornMain(int argc, char* argv[]) {
#else
int main(int argc, char* argv[]) {
#endif
#ifdef SIGXFSZ
    // A write beyond the file-size limit is a failed save, reported as such, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef Q_OS_WIN
    if (argc > 1) {
        printToStartingConsole();
    }
#endif
    // Read first: a misspelt option must never start a run.
    const CommandLine::Command command = CommandLine::parse(argumentsOf(argc, argv));
    switch (command.action) {
    case CommandLine::Action::Invalid:
        print(stderr, QStringLiteral("Scythorn: ") + command.error);
        print(stderr, CommandLine::usageLine());
        print(stderr, QStringLiteral("Try 'scythorn --help'. Nothing was done."));
        return CommandLine::kExitUsage;
    case CommandLine::Action::Help: {
        QCoreApplication app(argc, argv);
        print(stdout, CommandLine::helpText(Startup::programFolder(QCoreApplication::applicationDirPath())));
        return CommandLine::kExitDone;
    }
    case CommandLine::Action::Version:
        print(stdout, CommandLine::versionText());
        return CommandLine::kExitDone;
    case CommandLine::Action::List:
    case CommandLine::Action::DryRun:
        Unattended::preparePlatform(true);
        return runWithoutWindow(argc, argv, command);
    case CommandLine::Action::InstallDesktopEntry:
    case CommandLine::Action::RemoveDesktopEntry:
        return changeDesktopEntry(argc, argv, command.action);
    case CommandLine::Action::NewJob:
    case CommandLine::Action::EditJob:
    case CommandLine::Action::RemoveJob:
    case CommandLine::Action::SetCountdown:
    case CommandLine::Action::SetLanguage:
    case CommandLine::Action::Export:
    case CommandLine::Action::Import:
        Unattended::preparePlatform(true);
        return runJobCommand(argc, argv, command);
    case CommandLine::Action::Run: {
        // Stopped, the run finishes the file at hand and its record before it ends.
        Interruption::catchSignals();
        Unattended::setVerbose(command.verbose);
        Unattended::preparePlatform(true);
        const int status = runNowWithoutWindow(argc, argv, command.job);
        // The lock is released and the record finished: end as the signal would have.
        if (Interruption::isStopStatus(status)) {
            std::fflush(nullptr);
            Interruption::endBySignal();
        }
        return status;
    }
    case CommandLine::Action::Window:
    case CommandLine::Action::Manual: // the windows' library reads it from the same arguments
        break;
    }

    // Everything the windows' library needs is prepared here, in the one core it uses.
    platformArgumentToEnvironment(&argc, argv);
    Unattended::preparePlatform(false, command.qtArguments);
    return DesktopLoader::start(&argc, argv);
}
