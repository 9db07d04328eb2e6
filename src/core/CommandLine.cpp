#include "core/CommandLine.h"

#include "core/EngineStrings.h"
#include "core/RunLogFormat.h"
#include "core/JobList.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Startup.h"
#include "core/SystemTools.h"

#include <QCommandLineParser>
#include <QDir>
#include <algorithm>
#include <string>

namespace CommandLine {
namespace {

// One escaped field of an output line.
std::string field(const QString& text) {
    return RunLogFormat::escape(EngineStrings::fromQString(text));
}

// The job files to look at: every one, or only JobN.svd. False when the program is not
// set up here or the job asked for does not exist (said on the standard error stream).
bool jobFilesFor(int job, QStringList* files) {
    if (!SystemTools::pathExists(optionsFilePath())) {
        Startup::reportNotSetUp(programState().programFolder);
        return false;
    }
    for (const QString& file : JobList::jobFileNames(jobsFolder())) {
        if (job == 0 || JobRunner::jobNumber(file) == job) {
            files->append(file);
        }
    }
    if (job != 0 && files->isEmpty()) {
        std::fprintf(stderr, "Scythorn: there is no job %d (%s).\n", job,
                     qPrintable(QDir::toNativeSeparators(jobFilePath(QStringLiteral("Job%1.svd").arg(job)))));
        return false;
    }
    return true;
}

// The number shown for a job file: N of JobN.svd, or the file's name for any other.
std::string jobLabel(const QString& file) {
    const int number = JobRunner::jobNumber(file);
    return number > 0 ? std::to_string(number) : field(file);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    const char separator = QDir::separator().toLatin1();
    if (!folder.empty() && (folder.back() == '/' || folder.back() == separator)) {
        return folder + name;
    }
    return folder + separator + name;
}

// The folder a link led to, as the last field of a summary; nothing when the job's folder
// is no link.
std::string resolvedField(const engine::JobReport& report) {
    if (report.resolvedFolder.empty() ||
        QDir::cleanPath(EngineStrings::toQString(report.resolvedFolder)) ==
            QDir::cleanPath(EngineStrings::toQString(report.folder))) {
        return {};
    }
    return "\tresolved=" + RunLogFormat::escape(report.resolvedFolder);
}

void writeLine(std::FILE* out, const std::string& line) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
}

} // namespace

std::string summaryLine(const QString& file, const engine::JobReport& report, bool dryRun) {
    const std::string label = jobLabel(file);
    if (report.skipped) {
        return "skipped\tjob=" + label +
               "\treason=" + RunLogFormat::escape(engine::skipReasonText(report.skipReason)) +
               "\tdetail=" + RunLogFormat::escape(report.skipDetail);
    }
    std::string line = "summary\tjob=" + label;
    if (dryRun) {
        std::int64_t bytes = 0;
        for (const engine::PlannedFile& f : report.wouldDelete) {
            bytes += f.size;
        }
        line += "\tdelete=" + std::to_string(report.wouldDelete.size()) + "\tbytes=" + std::to_string(bytes);
    } else {
        line += "\tdeleted=" + std::to_string(report.deleted) + "\tfailed=" + std::to_string(report.failed);
    }
    const engine::KeptCounts& kept = report.kept;
    return line + "\tkept_newer=" + std::to_string(kept.newer) +
           "\tkept_hidden=" + std::to_string(kept.hidden) +
           "\tkept_readonly=" + std::to_string(kept.readOnly) +
           "\tkept_system=" + std::to_string(kept.system) + "\tkept_link=" + std::to_string(kept.symlink) +
           "\tkept_folder=" + std::to_string(kept.subFolder) +
           "\tkept_other=" + std::to_string(kept.otherKind) +
           "\tkept_otherfs=" + std::to_string(kept.otherFileSystem) +
           "\tvanished=" + std::to_string(report.vanished) + resolvedField(report);
}

Command parse(const QStringList& arguments) {
    Command command;
    if (arguments.isEmpty()) {
        return command;
    }
#ifdef Q_OS_WIN
    if (arguments == QStringList{QStringLiteral("/?")}) {
        command.action = Action::Help;
        return command;
    }
#endif
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption list(QStringLiteral("list"));
    const QCommandLineOption dryRun(QStringList{QStringLiteral("n"), QStringLiteral("dry-run")});
    const QCommandLineOption job(QStringLiteral("job"), QString(), QStringLiteral("N"));
    const QCommandLineOption run(QStringLiteral("run"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    const QCommandLineOption installEntry(QStringLiteral("install-desktop-entry"));
    const QCommandLineOption removeEntry(QStringLiteral("remove-desktop-entry"));
    parser.addOptions({help, version, list, dryRun, job, run, verbose});
#ifndef Q_OS_WIN
    // A Linux desktop's menu; Windows has none of that kind, so there they are unknown options.
    parser.addOptions({installEntry, removeEntry});
#endif

    // QCommandLineParser takes the first element as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("scythorn")} + arguments)) {
        command.action = Action::Invalid;
        command.error = parser.errorText();
        return command;
    }
    command.action = Action::Invalid;
    if (!parser.positionalArguments().isEmpty()) {
        command.error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
        return command;
    }
    const QStringList given = parser.optionNames();
    for (const QString& name : given) {
        if (given.count(name) > 1) {
            command.error = QStringLiteral("Option '%1' given more than once.").arg(name);
            return command;
        }
    }
    int actions = 0;
    for (const QCommandLineOption* o : {&help, &version, &list, &dryRun, &run}) {
        actions += parser.isSet(*o) ? 1 : 0;
    }
#ifndef Q_OS_WIN
    // Asked only where they are defined: elsewhere the parser warns on every call.
    actions += (parser.isSet(installEntry) ? 1 : 0) + (parser.isSet(removeEntry) ? 1 : 0);
#endif
    if (actions != 1) {
        command.error = actions == 0 ? QStringLiteral("--job and --verbose need --dry-run or --run.")
                                     : QStringLiteral("Only one of --help, --version, --list, --dry-run, "
                                                      "--run and the desktop entry options at a time.");
        return command;
    }
    if (parser.isSet(job) && !parser.isSet(dryRun)) {
        command.error = QStringLiteral("--job goes with --dry-run only.");
        return command;
    }
    if (parser.isSet(verbose) && !parser.isSet(run)) {
        command.error = QStringLiteral("--verbose goes with --run only.");
        return command;
    }
    if (parser.isSet(job)) {
        const QString value = parser.value(job);
        const bool number = !value.isEmpty() && value.size() <= 9 && value.front() != u'0' &&
                            std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!number) {
            command.error =
                QStringLiteral("--job needs a job number (N of Jobs/JobN.svd), not '%1'.").arg(value);
            return command;
        }
        command.job = value.toInt();
    }
    command.verbose = parser.isSet(verbose);
    command.action = parser.isSet(help)           ? Action::Help
                     : parser.isSet(version)      ? Action::Version
                     : parser.isSet(list)         ? Action::List
                     : parser.isSet(dryRun)       ? Action::DryRun
                     : parser.isSet(run)          ? Action::Run
                     : parser.isSet(installEntry) ? Action::InstallDesktopEntry
                                                  : Action::RemoveDesktopEntry;
    return command;
}

QString usageLine() {
#ifdef Q_OS_WIN
    return QStringLiteral("Usage: scythorn [--help | --version | --list | --dry-run [--job N] | --run [--verbose]]");
#else
    return QStringLiteral(
        "Usage: scythorn [--help | --version | --list | --dry-run [--job N] | --run [--verbose] |\n"
        "                --install-desktop-entry | --remove-desktop-entry]");
#endif
}

QString versionText() {
    return QStringLiteral("Scythorn " SCYTHORN_VERSION_TEXT);
}

namespace {
// The menu entry's options exist on Linux only.
QString desktopEntryHelp() {
#ifdef Q_OS_WIN
    return QString();
#else
    return QStringLiteral(R"(
      --install-desktop-entry
                   Put this program into the desktop's menu: writes
                   applications/scythorn.desktop and icons/hicolor/<size>/apps/scythorn.png
                   in $XDG_DATA_HOME (or ~/.local/share). Touches no job or option.
      --remove-desktop-entry
                   Remove exactly those files again.)");
#endif
}
} // namespace

QString helpText(const QString& programFolder) {
    const QString folder =
        QDir::toNativeSeparators(programFolder.isEmpty() ? QStringLiteral("/") : programFolder);
    QString text = usageLine() + QStringLiteral(R"(

Deletes old files by rule. Without an argument the program shows its window, counts down
and then runs every job.

Options:
  -h, --help       Show this help and end.
      --version    Show the version and end.
      --list       List the stored jobs: number, name, folder, threshold in hours, and
                   "protected" or "open" (whether a password guards the job). No password
                   is ever shown.
  -n, --dry-run    Show what every job would delete now, deleting nothing and writing
                   nothing. No window, no master password.
      --job N      With --dry-run: only the job in Jobs/JobN.svd.
      --run        Run every job now, without the countdown and without a window, as a
                   scheduled run does; for task schedulers and scripts.
      --verbose    With --run: print a summary line per job.%2

Output of --list and --dry-run: one line per item, fields separated by a TAB. In names and
folders a backslash is written \\, a TAB \t, a line feed \n, a carriage return \r, and any
other control byte or a byte that is not valid UTF-8 as \xHH (two lowercase hex digits).
  --list:     <number> <name> <folder> <hours> <protected|open>
  --dry-run:  <job number> <path> <age in hours> <size in bytes>   (one line per file)
              summary job=<N> delete=<files> bytes=<bytes> kept_newer=<n> kept_hidden=<n>
                  kept_readonly=<n> kept_system=<n> kept_link=<n> kept_folder=<n>
                  kept_other=<n> kept_otherfs=<n> vanished=<n> [resolved=<folder>]
              skipped job=<N> reason=<why> detail=<the system's description>
              resolved= only when the job's folder is a link: the folder it led to.

Exit status:
  0  everything went (a dry run: no job would be skipped)
  1  a job was skipped or a file could not be deleted
  2  not set up yet, or a bad argument
  3  another copy of the program is already running in this folder: nothing was done

Data (beside the program):
  %1
    Ops/Option.fda       the options
    Jobs/Job<N>.svd      one file per job
    Ops/Scythorn.log     the run record
)")
                                 .arg(folder, desktopEntryHelp());
#ifdef Q_OS_WIN
    // The data files as Windows writes their paths.
    text.replace(QStringLiteral("Ops/"), QStringLiteral("Ops\\"));
    text.replace(QStringLiteral("Jobs/"), QStringLiteral("Jobs\\"));
#endif
    return text;
}

int listJobs(std::FILE* out) {
    QStringList files;
    if (!jobFilesFor(0, &files)) {
        return kExitUsage;
    }
    int status = kExitDone;
    for (const QString& file : files) {
        const std::optional<Job> job = JobList::readJob(file);
        if (!job) {
            std::fprintf(stderr, "Scythorn: cannot read the job file %s.\n",
                         qPrintable(QDir::toNativeSeparators(jobFilePath(file))));
            status = kExitIncomplete;
            continue;
        }
        writeLine(out, jobLabel(file) + '\t' + field(job->name) + '\t' + field(job->folder) + '\t' +
                           std::to_string(job->hours) + '\t' + (job->password ? "protected" : "open"));
    }
    return status;
}

int dryRun(int jobNumberAsked, std::FILE* out) {
    QStringList files;
    if (!jobFilesFor(jobNumberAsked, &files)) {
        return kExitUsage;
    }
    int status = kExitDone;
    const engine::GuardContext guard = JobRunner::guardContext();
    for (const QString& file : files) {
        // A file that vanished since it was listed reads as an empty job, which is skipped,
        // exactly as in a real run.
        const Job job = JobList::readJob(file).value_or(Job());
        const std::int64_t now = platform().nowSeconds();
        const engine::JobReport report = JobRunner::run(job, true, guard);
        const std::string label = jobLabel(file);
        if (report.skipped) {
            status = kExitIncomplete;
        }
        const std::string folder = EngineStrings::fromQString(job.folder);
        for (const engine::PlannedFile& f : report.wouldDelete) {
            writeLine(out, label + '\t' + RunLogFormat::escape(joinPath(folder, f.name)) + '\t' +
                               std::to_string(engine::roundedAgeHours(engine::ageSeconds(f.mtime, now))) +
                               '\t' + std::to_string(f.size));
        }
        writeLine(out, summaryLine(file, report, true));
    }
    return status;
}

} // namespace CommandLine
