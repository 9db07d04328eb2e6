#include "core/Startup.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobList.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/RunProblems.h"
#include "core/RunRecord.h"
#include "core/SystemTools.h"
#include "core/Translation.h"
#include "core/Unattended.h"
#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <string>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace Startup {

QString programFolder(const QString& applicationDir) {
    QString path = QDir::toNativeSeparators(QDir::cleanPath(applicationDir));
    while (path.endsWith(QDir::separator())) {
        path.chop(1);
    }
    return path;
}

void reportNotSetUp(const QString& programDir) {
    std::fprintf(
        stderr,
        "Scythorn: not set up yet in %s. Start it once on a desktop to choose the language "
        "and create jobs; scheduled runs work from then on.\n",
        qPrintable(QDir::toNativeSeparators(programDir.isEmpty() ? QStringLiteral("/") : programDir)));
}

namespace {

// Says what in the job folder is not a job, so that nothing there is ignored unseen. Returns
// how many of them were meant as job files but cannot be run (JobList::unusableEntries).
int reportStrayEntries(const QString& jobs, const JobList::FolderListing& listing) {
    const auto report = [&jobs](const QString& name, const char* why) {
        std::fprintf(stderr, "Scythorn: %s ignored: %s.\n",
                     qPrintable(QDir::toNativeSeparators(jobs + QLatin1Char('/') + name)), why);
    };
    const QList<JobList::UnusableEntry> unusable = JobList::unusableEntries(jobs, listing);
    for (const JobList::UnusableEntry& entry : unusable) {
        report(entry.name, JobList::unusableText(entry.why));
    }
    for (const QString& name : listing.names) {
        if (!JobList::isJobFileName(name)) {
            report(name, "not a job file name");
        }
    }
    return static_cast<int>(unusable.size());
}

// A problem start-up cannot go past: errorLine (English, like every line on the standard
// error stream) and with a display windowText (German, marked for translation, path in its
// %1) in the program's language for the caller to show; the program ends with status 1.
// Before the options are read the language is unknown, and the rule for an unknown language
// holds (see shownLanguage).
Outcome refuse(const QString& errorLine, const char* windowText, const QString& path, bool noDisplay) {
    std::fprintf(stderr, "Scythorn: %s\n", qPrintable(errorLine));
    Outcome outcome;
    outcome.status = 1;
    if (!noDisplay) {
        outcome.refusal = Translation::text(language(), "Startup", windowText).arg(path);
    }
    return outcome;
}

Outcome ending(int status) {
    Outcome outcome;
    outcome.status = status;
    return outcome;
}

// The program's folder as the system names it: on Linux the bytes of the running program's
// own path, escaped where they are not valid text; elsewhere as Qt decoded it.
QString shownProgramFolder(const QString& programDir) {
#ifdef Q_OS_LINUX
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    if (n > 0 && std::size_t(n) < sizeof path) {
        std::string bytes(path, std::size_t(n));
        bytes.resize(std::max<std::size_t>(bytes.rfind('/'), 1));
        // Only where it is this very folder, as Qt decoded it (Qt gives "" for a name it cannot).
        if (programDir.isEmpty() || QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(bytes))) ==
                                        QDir::cleanPath(programDir)) {
            const std::string escaped = RunLogFormat::escape(bytes);
            return QString::fromUtf8(escaped.data(), qsizetype(escaped.size()));
        }
    }
#endif
    return QDir::toNativeSeparators(programDir);
}

QString unusableFolderLine(const QString& folder) {
    return QStringLiteral("the program's folder \"%1\" cannot be used: not found under that name or not "
                          "accessible. If its name is not valid text here, move the program to a folder "
                          "with a plain name.")
        .arg(folder);
}

} // namespace

bool programFolderUsable(const QString& programDir) {
    if (QFileInfo(programDir).isDir()) {
        return true;
    }
    std::fprintf(stderr, "Scythorn: %s\n", qPrintable(unusableFolderLine(shownProgramFolder(programDir))));
    return false;
}

QStringList jobFilesToRun(const QString& jobs, int* unusable) {
    // One listing answers what is stray, what is unusable and whether any job is there.
    const JobList::FolderListing listing = JobList::listFolder(jobs);
    *unusable = reportStrayEntries(jobs, listing);
    return JobList::jobFileNames(listing);
}

Outcome run(const QString& programDir, const Windows& windows) {
    // A folder whose name is not valid text in the system's encoding decodes to a name that
    // leads nowhere; its data would land in some other folder.
    if (!QFileInfo(programDir).isDir()) {
        const QString folder = shownProgramFolder(programDir);
        return refuse(
            unusableFolderLine(folder),
            QT_TRANSLATE_NOOP("Startup",
                              "Der Programmordner \"%1\" kann nicht verwendet werden: Er ist unter diesem "
                              "Namen nicht zu finden oder nicht zugänglich. Wenn sein Name hier kein "
                              "gültiger Text ist, verschieben Sie das Programm in einen Ordner mit einem "
                              "einfachen Namen."),
            folder, windows.noDisplay);
    }
    // Nobody can choose the language: end before anything is written, the lock included.
    const QChar separator = QDir::separator();
    const QString storedOptions = programFolder(programDir) + separator + QStringLiteral("Ops") + separator +
                                  QStringLiteral("Option.fda");
    if (!SystemTools::pathExists(storedOptions) && !QFileInfo(storedOptions).isSymLink() &&
        (windows.noDisplay || windows.invisible)) {
        reportNotSetUp(programDir);
        return ending(kExitNotSetUp);
    }
    // One job asked for that is not there: said, and nothing done (no lock, no record).
    if (windows.onlyJob != 0) {
        const QString path = programFolder(programDir) + separator + QStringLiteral("Jobs") + separator +
                             QStringLiteral("Job%1.svd").arg(windows.onlyJob);
        if (!SystemTools::pathExists(path) && !QFileInfo(path).isSymLink()) {
            std::fprintf(stderr, "Scythorn: there is no job %d (%s); nothing was done.\n", windows.onlyJob,
                         qPrintable(path));
            return ending(kExitNotSetUp);
        }
    }
    // Another copy runs in this folder: it has been asked to come forward; end at once,
    // showing, writing and deleting nothing. A scheduler learns that nothing was done.
    switch (platform().anotherCopyRunning(programDir)) {
    case CopyCheck::Alone:
        break;
    case CopyCheck::LockUnusable:
        return ending(kExitOtherCopy);
    case CopyCheck::AnotherCopy:
        if (windows.noDisplay) {
            std::fprintf(stderr, "Scythorn: another copy is already running in %s; nothing done.\n",
                         qPrintable(QDir::toNativeSeparators(programDir)));
            return ending(kExitOtherCopy);
        }
        return ending(0);
    }
    ProgramState& state = programState();
    state.programFolder = programFolder(programDir);

    // Leftovers of saves that were killed half-way: never data, never a job.
    JobList::removeStaleSaves(dataPath(QStringLiteral("Ops")));
    JobList::removeStaleSaves(jobsFolder());

    const QString options = optionsFilePath();
    // A link counts as there (even one that leads nowhere): it is not a first start.
    const bool firstStart = !SystemTools::pathExists(options) && !QFileInfo(options).isSymLink();
    if (firstStart) {
        SystemTools::makePath(dataPath(QStringLiteral("Ops")));
        if (windows.firstRun) {
            windows.firstRun();
        }
    } else {
        const DataFiles::Read<Options> read = DataFiles::readOptionsFile(options);
        if (read.value) {
            state.options = *read.value;
        } else if (read.damage == DataFiles::Damage::TooLarge) {
            return refuse(
                QStringLiteral("the options file %1 is %2. Delete it and start the program on a desktop to "
                               "choose the options again.")
                    .arg(QDir::toNativeSeparators(options),
                         QString::fromLatin1(DataFiles::damageText(read.damage))),
                QT_TRANSLATE_NOOP(
                    "Startup", "Die Einstellungsdatei %1 ist größer als jede Datendatei (64 KiB) und damit "
                               "beschädigt. Löschen Sie sie und starten Sie das Programm auf einem Desktop, "
                               "um die Einstellungen neu zu wählen."),
                QDir::toNativeSeparators(options), windows.noDisplay);
        }
        if (read.damage != DataFiles::Damage::None && read.damage != DataFiles::Damage::TooLarge) {
            // The first-start values serve (for a damaged line, that line's): the program still
            // runs its jobs, and says so here and in the run record.
            state.optionsProblem = QString::fromLatin1(DataFiles::damageText(read.damage));
            std::fprintf(stderr, "Scythorn: the options file %s: %s; the first-start options apply.\n",
                         qPrintable(QDir::toNativeSeparators(options)), qPrintable(state.optionsProblem));
        }
    }

    const QString jobs = jobsFolder();
    if (!SystemTools::pathExists(jobs)) {
        SystemTools::makePath(jobs);
    }
    const QFileInfo jobsInfo(jobs);
    if (!jobsInfo.isDir() || !jobsInfo.isReadable() || !jobsInfo.isExecutable()) {
        return refuse(
            QStringLiteral("the job folder %1 cannot be read; no job can run.")
                .arg(QDir::toNativeSeparators(jobs)),
            QT_TRANSLATE_NOOP(
                "Startup", "Der JOB-Ordner %1 kann nicht gelesen werden; kein JOB kann ausgeführt werden."),
            QDir::toNativeSeparators(jobs), windows.noDisplay);
    }
    state.jobFilesAtStart = jobFilesToRun(jobs, &state.unusableJobFiles);

    if (windows.noDisplay && windows.onlyJob == 0 && state.jobFilesAtStart.isEmpty()) {
        if (state.unusableJobFiles > 0) {
            std::fprintf(stderr, "Scythorn: no job in %s can run.\n", qPrintable(jobs));
            return ending(1);
        }
        if (Unattended::verbose()) {
            std::fprintf(stdout, "Scythorn: no job stored in %s; nothing to do.\n", qPrintable(jobs));
            std::fflush(stdout);
        }
        return ending(0);
    }
    // Nobody sees the splash without a display: no pause for it.
    if (windows.splash && !windows.noDisplay) {
        windows.splash();
    }
    if (windows.mainWindow) {
        windows.mainWindow();
    }
    Outcome outcome;
    outcome.goOn = true;
    return outcome;
}

int runUnattended(const QString& programDir, RunRecord::Source source, int onlyJob) {
    Windows none;
    none.noDisplay = true;
    none.invisible = true;
    none.onlyJob = onlyJob;
    const Outcome outcome = run(programDir, none);
    return outcome.goOn ? runEveryJob(source, onlyJob) : outcome.status;
}

int runEveryJob(RunRecord::Source source, int onlyJob) {
    // The main window's list: sorted by job number, a file gone since the listing left out.
    // One job asked for is run even when it cannot be read: then it is skipped, and said so.
    QStringList listed = programState().jobFilesAtStart;
    JobList::sortByJobNumber(listed);
    if (onlyJob != 0) {
        listed = QStringList{QStringLiteral("Job%1.svd").arg(onlyJob)};
    }
    QStringList files;
    std::vector<engine::JobReport> reports;
    bool failures = false;
    RunRecord record(RunRecord::defaultPath(), source, [] { return platform().nowSeconds(); });
    const engine::GuardContext guard = JobRunner::guardContext();
    for (const QString& file : listed) {
        if (JobRunner::stopRequested()) {
            break;
        }
        // Read once: the run takes the job as read here.
        const DataFiles::Read<Job> read = DataFiles::readJobFile(jobFilePath(file));
        if (read.damage == DataFiles::Damage::Absent && onlyJob == 0) {
            continue;
        }
        files.append(file);
        reports.push_back(JobRunner::runFile(file, read, record, guard));
        failures = failures || JobRunner::hadFailures(reports.back());
    }
    const int status = JobRunner::finishRun(record, failures, onlyJob == 0);
    Unattended::reportRun(files, reports);
    if (!JobRunner::stopRequested()) {
        RunProblems::tellDesktop(record);
    }
    return status;
}

} // namespace Startup
