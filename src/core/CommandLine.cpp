/*
 * Parses the program's command line, builds the help text, the usage line and the manual page, and
 * prints the output of --list and --dry-run. definitions() is the single table of options:
 * parseOwn registers it with QCommandLineParser in its own order and matches each parsed option
 * back to it by index, and manual() builds every help text from it. parse first moves Qt's window
 * arguments aside with separateQtArguments, then parseOwn checks that exactly one action was
 * given. It then runs that action's take function and afterwards each modifier's, and each of
 * these writes into the Command. The output lines are tab-separated, with each name or path passed
 * through field() or RunLogFormat::escape first.
 */
#include "core/CommandLine.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobList.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/Startup.h"
#include "core/SystemTools.h"
#include "core/Translation.h"

#include <QCommandLineParser>
#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

namespace CommandLine {
namespace {

// One escaped field of an output line.
std::string field(const QString& text) {
    // Each name or folder in an output line goes through this before it is joined with tabs.
    return RunLogFormat::escape(EngineStrings::fromQString(text));
}

// The job files to look at: every one, or only JobN.svd, in the order a run takes them.
// False when the program is not set up here or the job asked for does not exist (said on the
// standard error stream). unusable: entries meant as job files that a run could not use.
bool jobFilesFor(int job, QStringList* files, int* unusable = nullptr) {
    // With no options file the program counts as not set up. The callers then return kExitUsage,
    // which the manual gives as status 2.
    if (!SystemTools::pathExists(optionsFilePath())) {
        Startup::reportNotSetUp(programState().programFolder);
        return false;
    }
    int notUsable = 0;
    QStringList all;
    // Only a request for every job that also passes a counter goes through Startup::jobFilesToRun,
    // which counts the entries a run could not use. A request for one job takes the plain listing,
    // so its counter stays 0.
    if (job == 0 && unusable != nullptr) {
        all = Startup::jobFilesToRun(jobsFolder(), &notUsable);
        *unusable = notUsable;
    } else {
        all = JobList::jobFileNames(jobsFolder());
    }
    // Sorted so that the order of the output follows the order a run takes the jobs in.
    JobList::sortByJobNumber(all);
    for (const QString& file : all) {
        // job 0 stands for every job. Any other number keeps only the files whose jobNumber equals
        // it.
        if (job == 0 || JobRunner::jobNumber(file) == job) {
            files->append(file);
        }
    }
    // The message names the path the asked-for file would have. For example, --job 7 without a
    // Job7.svd names Jobs/Job7.svd in native form.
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
    // A file that jobNumber gives no number above zero, such as a file not named JobN.svd, is
    // shown by its escaped name.
    return number > 0 ? std::to_string(number) : field(file);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    const char separator = QDir::separator().toLatin1();
    // A trailing '/' counts as well as the native separator, so the separator is never doubled.
    // For example, "/data" and "a.txt" give "/data/a.txt", and "/data/" gives the same.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == separator)) {
        return folder + name;
    }
    return folder + separator + name;
}

// The folder a link led to, as the last field of a summary; nothing when the job's folder
// is no link.
std::string resolvedField(const engine::JobReport& report) {
    // Both paths are cleaned before they are compared, so "/data/" and "/data" count as the same
    // folder and give no field.
    if (report.resolvedFolder.empty() || QDir::cleanPath(EngineStrings::toQString(report.resolvedFolder)) ==
                                             QDir::cleanPath(EngineStrings::toQString(report.folder))) {
        return {};
    }
    return "\tresolved=" + RunLogFormat::escape(report.resolvedFolder);
}

// A job whose files go to the trash says so (way=trash), and a real run how many went there.
std::string trashFields(const engine::JobReport& report, bool dryRun) {
    if (!report.toTrash) {
        return {};
    }
    // In a dry run only "\tway=trash" is added. In a real run with 3 files moved it is
    // "\ttrashed=3\tway=trash".
    return (dryRun ? std::string() : "\ttrashed=" + std::to_string(report.trashed)) + "\tway=trash";
}

void writeLine(std::FILE* out, const std::string& line) {
    // fputs adds no newline of its own, so one is written after it.
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
}

} // namespace

// Builds one summary or skipped line for a job. Its fields and their order are the ones the
// manual's formats text lists for --dry-run and --run --verbose, so a change here belongs there
// too.
std::string summaryLine(const QString& file, const engine::JobReport& report, bool dryRun) {
    const std::string label = jobLabel(file);
    if (report.skipped) {
        return "skipped\tjob=" + label +
               "\treason=" + RunLogFormat::escape(engine::skipReasonText(report.skipReason)) +
               "\tdetail=" + RunLogFormat::escape(report.skipDetail);
    }
    std::string line = "summary\tjob=" + label;
    if (dryRun) {
        // A dry run has no byte count of its own and sums the sizes of the planned files. Two
        // files of 100 and 250 bytes give delete=2 bytes=350.
        std::int64_t bytes = 0;
        for (const engine::PlannedFile& f : report.wouldDelete) {
            bytes += f.size;
        }
        line += "\tdelete=" + std::to_string(report.wouldDelete.size()) + "\tbytes=" + std::to_string(bytes);
    } else {
        // bytes: the files deleted, or for a job that moves its files to the trash, moved there.
        line += "\tdeleted=" + std::to_string(report.deleted) + "\tbytes=" + std::to_string(report.bytes) +
                "\tfailed=" + std::to_string(report.failed);
    }
    const engine::KeptCounts& kept = report.kept;
    // The kept counts, vanished and the optional trash and resolved fields follow in both modes.
    return line + "\tkept_newer=" + std::to_string(kept.newer) +
           "\tkept_hidden=" + std::to_string(kept.hidden) +
           "\tkept_readonly=" + std::to_string(kept.readOnly) +
           "\tkept_system=" + std::to_string(kept.system) + "\tkept_link=" + std::to_string(kept.symlink) +
           "\tkept_folder=" + std::to_string(kept.subFolder) +
           "\tkept_other=" + std::to_string(kept.otherKind) +
           "\tkept_otherfs=" + std::to_string(kept.otherFileSystem) +
           "\tvanished=" + std::to_string(report.vanished) + trashFields(report, dryRun) +
           resolvedField(report);
}

namespace {

// One option: its names, what it asks for, and its description (a German text, translated
// like every other; see helpText). An action option stands alone; a modifier goes with the
// action it names and may take a value.
struct Definition {
    // longName takes the last name, so the long name must always come last.
    QStringList names; // the short name first, when there is one
    // For a modifier with several actions, this is with.constFirst().
    Action action;     // an action option's action; a modifier's first action
    // The German source text. manual() passes it to Translation::text under the "CommandLine"
    // context.
    const char* description;
    bool modifier = false;
    // Not empty: QCommandLineParser expects a value for the option, and the help shows this name
    // after it.
    QString valueName;
    // The value into command: empty when it is fine, otherwise what is wrong.
    QString (*take)(const QString& value, Command& command) = nullptr;
    // A modifier: every action it goes with (action first).
    QList<Action> with;
    // An action that takes one argument of its own, which may be left out ("FILE").
    QString optionalArgument;
};

Definition option(QStringList names, Action action, const char* description) {
    // A plain action: no value and no take function.
    return Definition{std::move(names), action, description, false, QString(), nullptr, {}, QString()};
}

// An action option with a value, or with an argument that may be left out.
Definition option(QStringList names, Action action, const char* description,
                  QString (*take)(const QString&, Command&), QString valueName,
                  QString optionalArgument = QString()) {
    // valueName may stay empty while optionalArgument is set, as with --export [FILE]: the file
    // then comes as a positional argument.
    return Definition{std::move(names),     action, description, false,
                      std::move(valueName), take,   {},          std::move(optionalArgument)};
}

Definition modifier(QStringList names, Action with, const char* description,
                    QString (*take)(const QString&, Command&), QString valueName = QString()) {
    // A modifier of one action: action and the only entry of with are both that action.
    return Definition{std::move(names),     with, description, true,
                      std::move(valueName), take, {with},      QString()};
}

// A modifier of several actions.
Definition modifier(QStringList names, QList<Action> with, const char* description,
                    QString (*take)(const QString&, Command&), QString valueName = QString()) {
    // with must hold at least one action, because its first becomes action.
    const Action first = with.constFirst();
    return Definition{std::move(names),     first, description,     true,
                      std::move(valueName), take,  std::move(with), QString()};
}

QString takeJobNumber(const QString& value, Command& command) {
    // The value needs one to nine digits and no leading zero, so "0" and "07" fail and "12" gives
    // 12. Nine digits at most means toInt cannot go past 999999999, which fits an int.
    const bool number =
        !value.isEmpty() && value.size() <= 9 && value.front() != u'0' &&
        std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!number) {
        return QStringLiteral("--job needs a job number (N of Jobs/JobN.svd), not '%1'.").arg(value);
    }
    command.job = value.toInt();
    return QString();
}

// A flag: the value is empty and goes unused.
QString takeVerbose(const QString&, Command& command) {
    command.verbose = true;
    return QString();
}

// A number of at most nine digits without a leading zero; nothing otherwise.
std::optional<int> plainNumber(const QString& value) {
    // Unlike takeJobNumber, this accepts "0" on its own. takeJobToChange rejects zero afterwards.
    // takeCountdown and takeHours take any number this passes, zero included.
    const bool number =
        !value.isEmpty() && value.size() <= 9 && (value.front() != u'0' || value.size() == 1) &&
        std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return number ? std::optional<int>(value.toInt()) : std::nullopt;
}

QString takeAddJob(const QString&, Command& command) {
    // Sets only the kind. --name, --folder, --hours and the other modifiers fill in the rest
    // afterwards, because parseOwn runs the action's take before any modifier's.
    command.jobs.kind = JobShell::Kind::NewJob;
    return QString();
}

// Shared by --edit-job and --remove-job. option only names the flag in the error text, for example
// "--edit-job needs a job number ... not 'x'".
QString takeJobToChange(const QString& value, Command& command, JobShell::Kind kind, const char* option) {
    const std::optional<int> number = plainNumber(value);
    if (!number || *number == 0) {
        return QStringLiteral("%1 needs a job number (N of Jobs/JobN.svd), not '%2'.")
            .arg(QLatin1String(option), value);
    }
    command.jobs.kind = kind;
    command.jobs.number = *number;
    return QString();
}

QString takeEditJob(const QString& value, Command& command) {
    return takeJobToChange(value, command, JobShell::Kind::EditJob, "--edit-job");
}

QString takeRemoveJob(const QString& value, Command& command) {
    return takeJobToChange(value, command, JobShell::Kind::RemoveJob, "--remove-job");
}

QString takeCountdown(const QString& value, Command& command) {
    const std::optional<int> seconds = plainNumber(value);
    if (!seconds) {
        return QStringLiteral("--set-countdown needs a number of seconds (1 to 59), not '%1'.").arg(value);
    }
    command.jobs.kind = JobShell::Kind::SetCountdown;
    command.jobs.seconds = *seconds;
    return QString();
}

QString takeLanguage(const QString& value, Command& command) {
    // Only the exact strings "de" and "en" pass, so "DE" or "english" are refused.
    if (value != QLatin1String("de") && value != QLatin1String("en")) {
        return QStringLiteral("--set-language needs de or en, not '%1'.").arg(value);
    }
    command.jobs.kind = JobShell::Kind::SetLanguage;
    command.jobs.language = value == QLatin1String("en") ? Language::English : Language::German;
    return QString();
}

QString takeExport(const QString& value, Command& command) {
    // value is the positional FILE and is empty when it was left out. The help says the export
    // then goes to standard output.
    command.jobs.kind = JobShell::Kind::Export;
    command.jobs.file = value;
    return QString();
}

QString takeImport(const QString& value, Command& command) {
    // Unlike --export, FILE here is the option's own parser value, because valueName is "FILE".
    command.jobs.kind = JobShell::Kind::Import;
    command.jobs.file = value;
    return QString();
}

QString takeName(const QString& value, Command& command) {
    command.jobs.name = value;
    return QString();
}

QString takeFolder(const QString& value, Command& command) {
    command.jobs.folder = value;
    return QString();
}

QString takeHours(const QString& value, Command& command) {
    const std::optional<int> hours = plainNumber(value);
    if (!hours) {
        return QStringLiteral("--hours needs a number of hours (1 to 48), not '%1'.").arg(value);
    }
    command.jobs.hours = *hours;
    return QString();
}

QString takeTrash(const QString&, Command& command) {
    // Refuses when toTrash already holds false, which only takeNoTrash sets here. definitions()
    // lists --trash first, so with both given the refusal comes from takeNoTrash.
    if (command.jobs.toTrash == false) {
        return QStringLiteral("Only one of --trash and --no-trash.");
    }
    command.jobs.toTrash = true;
    return QString();
}

QString takeNoTrash(const QString&, Command& command) {
    // Refuses when --trash has already set toTrash to true.
    if (command.jobs.toTrash == true) {
        return QStringLiteral("Only one of --trash and --no-trash.");
    }
    command.jobs.toTrash = false;
    return QString();
}

QString takeJobPasswordFile(const QString& value, Command& command) {
    command.jobs.jobPasswordFile = value;
    return QString();
}

QString takeWithPasswords(const QString&, Command& command) {
    command.jobs.withPasswords = true;
    return QString();
}

QString takeQuiet(const QString&, Command& command) {
    command.jobs.quiet = true;
    return QString();
}

QString takePasswordFile(const QString& value, Command& command) {
    // --password-file comes before --password-stdin in definitions(), so with both given it is
    // takePasswordStdin that reports the pair.
    if (command.jobs.passwordStdin) {
        return QStringLiteral("Only one of --password-file and --password-stdin.");
    }
    command.jobs.passwordFile = value;
    return QString();
}

QString takePasswordStdin(const QString&, Command& command) {
    if (!command.jobs.passwordFile.isEmpty()) {
        return QStringLiteral("Only one of --password-file and --password-stdin.");
    }
    command.jobs.passwordStdin = true;
    return QString();
}

// The actions that change the jobs or options, and the export: the master password guards them.
const QList<Action> kGuarded{Action::NewJob,      Action::EditJob, Action::RemoveJob, Action::SetCountdown,
                             Action::SetLanguage, Action::Export,  Action::Import};

// Every option of this platform, in the order of the help. A new option is one line here
// and one case where the program acts on its Action.
const std::vector<Definition>& definitions() {
    // Built once, on the first call. The order is the help order and also the index order that
    // parseOwn relies on when it matches options[i] with definitions()[i]. On Windows the two
    // desktop-entry options are left out, so the parser does not know them there.
    static const std::vector<Definition> all{
        option({QStringLiteral("h"), QStringLiteral("help")}, Action::Help,
               QT_TRANSLATE_NOOP("CommandLine", "Zeigt diese Hilfe und endet.")),
        option({QStringLiteral("version")}, Action::Version,
               QT_TRANSLATE_NOOP("CommandLine", "Zeigt die Version und endet.")),
        option({QStringLiteral("list")}, Action::List,
               QT_TRANSLATE_NOOP(
                   "CommandLine",
                   "Listet die gespeicherten JOBs auf: Nummer, Name, Ordner, Schwelle in Stunden, "
                   "\"protected\" oder \"open\" (ob ein Passwort den JOB schützt) und \"delete\" oder "
                   "\"trash\" (ob er löscht oder in den Papierkorb verschiebt). Kein Passwort wird je "
                   "gezeigt.")),
        option({QStringLiteral("n"), QStringLiteral("dry-run")}, Action::DryRun,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Zeigt, was jeder JOB jetzt löschen würde, und löscht und schreibt "
                                 "nichts. Kein Fenster, kein Master-Passwort.")),
        modifier({QStringLiteral("job")}, {Action::DryRun, Action::Run},
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Mit --dry-run, --run: nur der JOB in Jobs/JobN.svd. Gibt es ihn nicht, "
                                   "geschieht nichts (Status 2)."),
                 takeJobNumber, QStringLiteral("N")),
        option({QStringLiteral("run")}, Action::Run,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Führt jeden JOB sofort aus, ohne Countdown und ohne Fenster, wie es "
                                 "ein geplanter Lauf tut; für Aufgabenplaner und Skripte.")),
        modifier({QStringLiteral("verbose")}, Action::Run,
                 QT_TRANSLATE_NOOP("CommandLine", "Mit --run: eine Zusammenfassungszeile je JOB ausgeben."),
                 takeVerbose),
        option({QStringLiteral("manual")}, Action::Manual,
               QT_TRANSLATE_NOOP(
                   "CommandLine",
                   "Zeigt das Fenster im Modus Manuell: kein Countdown und kein Lauf aller JOBs. Ist ein "
                   "Master-Passwort gesetzt, wird es zuerst abgefragt; Abbrechen oder ein falsches Passwort "
                   "beendet das Programm, ohne etwas auszuführen. Der Menüeintrag startet das Programm so; "
                   "ein Start ohne Argument ist der des Aufgabenplaners (Countdown, dann jeder JOB).")),
#ifndef Q_OS_WIN
        // A Linux desktop's menu; Windows has none of that kind, so there they are unknown options.
        option({QStringLiteral("install-desktop-entry")}, Action::InstallDesktopEntry,
               QT_TRANSLATE_NOOP(
                   "CommandLine",
                   "Trägt dieses Programm in das Menü des Desktops ein, gestartet mit --manual: schreibt "
                   "applications/scythorn.desktop, icons/hicolor/<size>/apps/scythorn.png und die "
                   "Handbuchseite man/man1/scythorn.1 in $XDG_DATA_HOME (oder ~/.local/share). Berührt "
                   "keinen JOB und keine Einstellung.")),
        option({QStringLiteral("remove-desktop-entry")}, Action::RemoveDesktopEntry,
               QT_TRANSLATE_NOOP("CommandLine", "Entfernt genau diese Dateien wieder.")),
#endif
        option({QStringLiteral("add-job")}, Action::NewJob,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Legt einen neuen JOB an (mit --name, --folder und --hours) und gibt seine "
                                 "Nummer aus."),
               takeAddJob, QString()),
        option({QStringLiteral("edit-job")}, Action::EditJob,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Ändert den JOB in Jobs/JobN.svd; was nicht angegeben ist, bleibt."),
               takeEditJob, QStringLiteral("N")),
        modifier({QStringLiteral("name")}, {Action::NewJob, Action::EditJob},
                 QT_TRANSLATE_NOOP("CommandLine", "Mit --add-job, --edit-job: der Name des JOBs."), takeName,
                 QStringLiteral("TEXT")),
        modifier({QStringLiteral("folder")}, {Action::NewJob, Action::EditJob},
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Mit --add-job, --edit-job: der Ordner, dessen alte Dateien der "
                                   "JOB löscht (ein absoluter Pfad)."),
                 takeFolder, QStringLiteral("PATH")),
        modifier(
            {QStringLiteral("hours")}, {Action::NewJob, Action::EditJob},
            QT_TRANSLATE_NOOP("CommandLine", "Mit --add-job, --edit-job: die Schwelle, 1 bis 48 Stunden."),
            takeHours, QStringLiteral("N")),
        modifier({QStringLiteral("trash")}, {Action::NewJob, Action::EditJob},
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Mit --add-job, --edit-job: der JOB verschiebt seine alten Dateien in den "
                                   "Papierkorb, statt sie zu löschen."),
                 takeTrash),
        modifier(
            {QStringLiteral("no-trash")}, Action::EditJob,
            QT_TRANSLATE_NOOP("CommandLine",
                              "Mit --edit-job: der JOB löscht seine alten Dateien wieder, statt sie in den "
                              "Papierkorb zu verschieben."),
            takeNoTrash),
        modifier({QStringLiteral("job-password-file")}, {Action::NewJob, Action::EditJob},
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Mit --add-job, --edit-job: das neue Passwort des JOBs ist die "
                                   "erste Zeile von FILE (eine leere Zeile: keines)."),
                 takeJobPasswordFile, QStringLiteral("FILE")),
        option({QStringLiteral("remove-job")}, Action::RemoveJob,
               QT_TRANSLATE_NOOP("CommandLine", "Löscht den JOB in Jobs/JobN.svd (nur seine JOB-Datei)."),
               takeRemoveJob, QStringLiteral("N")),
        option({QStringLiteral("set-countdown")}, Action::SetCountdown,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Setzt den Countdown vor dem geplanten Lauf auf S Sekunden (1 bis "
                                 "59)."),
               takeCountdown, QStringLiteral("S")),
        option({QStringLiteral("set-language")}, Action::SetLanguage,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Setzt die Sprache, de oder en; richtet das Programm hier ein, "
                                 "wenn es noch nicht eingerichtet ist."),
               takeLanguage, QStringLiteral("de|en")),
        option({QStringLiteral("export")}, Action::Export,
               QT_TRANSLATE_NOOP("CommandLine", "Schreibt jeden JOB und jede Einstellung als JOB-Datei "
                                                "(docs/fleet.md) in FILE oder auf die Standardausgabe, ohne "
                                                "Passwörter."),
               takeExport, QString(), QStringLiteral("FILE")),
        modifier({QStringLiteral("with-passwords")}, Action::Export,
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Mit --export FILE: auch die Passwörter, in eine Datei, die nur "
                                   "ihr Besitzer lesen kann."),
                 takeWithPasswords),
        option({QStringLiteral("import")}, Action::Import,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "Macht die gespeicherten JOBs (nach ihren Namen) und Einstellungen "
                                 "gleich der JOB-Datei FILE und gibt eine Zeile je Änderung aus. Eine "
                                 "Datei mit einem Fehler wird ganz abgelehnt."),
               takeImport, QStringLiteral("FILE")),
        modifier({QStringLiteral("quiet")}, Action::Import,
                 QT_TRANSLATE_NOOP("CommandLine", "Mit --import: nichts ausgeben."), takeQuiet),
        modifier({QStringLiteral("password-file")}, kGuarded,
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "Die Passwörter (das Master-Passwort, das eines geschützten JOBs), "
                                   "eines je Zeile, aus FILE; nie auf der Befehlszeile."),
                 takePasswordFile, QStringLiteral("FILE")),
        modifier({QStringLiteral("password-stdin")}, kGuarded,
                 QT_TRANSLATE_NOOP("CommandLine", "Dasselbe von der Standardeingabe."), takePasswordStdin),
    };
    // A reference to the static table. Pointers taken into it, as in parseOwn, stay valid for the
    // life of the program.
    return all;
}

QString longName(const Definition& d) {
    // The last name is the long one: "help" of {"h", "help"} gives "--help".
    return QStringLiteral("--") + d.names.constLast();
}

// "--job N", "--verbose"
QString longForm(const Definition& d) {
    // For example, --job gives "--job N", and --export gives "--export [FILE]", since it has no
    // valueName but has an optional argument.
    QString form = d.valueName.isEmpty() ? longName(d) : longName(d) + QLatin1Char(' ') + d.valueName;
    if (!d.optionalArgument.isEmpty()) {
        form += QStringLiteral(" [") + d.optionalArgument + QLatin1Char(']');
    }
    return form;
}

// a, b and c
QString joined(const QStringList& items, const QString& last) {
    // {"--a", "--b", "--c"} with "and" gives "--a, --b and --c". One item is returned as it is,
    // and none gives an empty string.
    if (items.size() < 2) {
        return items.join(QString());
    }
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + last +
           QLatin1Char(' ') + items.constLast();
}

// The long names of the actions, or of the modifiers.
QStringList longNames(bool modifiers) {
    QStringList names;
    for (const Definition& d : definitions()) {
        // false collects the action options, true the modifiers, each in the table's order.
        if (d.modifier == modifiers) {
            names.append(longName(d));
        }
    }
    return names;
}

// The action option that asks for action.
const Definition& actionOption(Action action) {
    for (const Definition& d : definitions()) {
        // Each action named in a modifier's with must have an action option in the table.
        // Otherwise the search ends at Q_UNREACHABLE.
        if (!d.modifier && d.action == action) {
            return d;
        }
    }
    Q_UNREACHABLE();
}

// The width of help lines, and of the usage line as well.
constexpr qsizetype kHelpWidth = 90;

// text broken into lines of at most kHelpWidth at blanks, every line after the first
// indented by indent blanks (the first is where the caller stands, at column first).
QString wrapped(const QString& text, qsizetype first, qsizetype indent) {
    QString out;
    // Words go onto a line greedily, and a word longer than the width takes a line of its own
    // without being split. Runs of blanks collapse, since empty parts are skipped. Example: at
    // column 85 a six-letter word needs 85 + 1 + 6 = 92 > 90, so it starts a new line at indent.
    qsizetype column = first;
    bool lineStarted = false;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineStarted && column + 1 + word.size() > kHelpWidth) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (lineStarted) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += word.size();
        lineStarted = true;
    }
    return out;
}

// Paths as this platform writes them.
QString native(QString text) {
#ifdef Q_OS_WIN
    // Only the "Ops/" and "Jobs/" prefixes change: "Jobs/Job<N>.svd" becomes "Jobs\Job<N>.svd",
    // and any other slash stays.
    text.replace(QStringLiteral("Ops/"), QStringLiteral("Ops\\"));
    text.replace(QStringLiteral("Jobs/"), QStringLiteral("Jobs\\"));
#endif
    return text;
}

} // namespace

namespace {

// Qt's own arguments for a window start (QGuiApplication, QApplication, the X11 platform),
// written with one dash as Qt documents them; value: the next argument is its value.
struct QtArgument {
    const char* name;
    // true: the next argument is taken as the value of this one.
    bool value;
};
// Names are written without their dash. separateQtArguments compares them with the argument minus
// one leading dash.
constexpr QtArgument kQtArguments[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};
// Those Qt also takes as -name=value.
constexpr const char* kQtArgumentsWithEquals[] = {"style", "stylesheet", "qmljsdebugger"};

// True when option (one of this program's, "--name" or "--name=value") takes the next argument.
bool takesNextArgument(const QString& option) {
    // "--name=value" carries its value inside itself, so the next argument is free.
    if (option.contains(u'=')) {
        return false;
    }
    for (const Definition& d : definitions()) {
        // option.mid(2) drops the two dashes. Only options with a valueName take a value.
        if (!d.valueName.isEmpty() && d.names.contains(option.mid(2))) {
            return true;
        }
    }
    return false;
}

// Moves Qt's arguments out of arguments into qt; an error when one lacks its value.
QString separateQtArguments(QStringList& arguments, QStringList& qt) {
    // Arguments that are not Qt's are collected in order and replace arguments when the walk ends.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // "--" and everything after it go to the parser as they stand, so a file named like a Qt
        // argument can still follow.
        if (a == QLatin1String("--")) {
            rest += arguments.mid(i);
            break;
        }
        // A double-dash option is this program's. Its value is skipped over so that a value such
        // as "--name -style" is not taken for a Qt argument.
        if (a.startsWith(QLatin1String("--"))) {
            rest.append(a);
            // When the option is the last argument, nothing is consumed, and QCommandLineParser
            // reports the missing value.
            if (takesNextArgument(a) && i + 1 < arguments.size()) {
                rest.append(arguments.at(++i));
            }
            continue;
        }
        bool found = false;
        if (a.startsWith(u'-')) {
            // The name is the text between the single dash and any '='. "-style=fusion" gives
            // "style".
            const QString name = a.mid(1).section(u'=', 0, 0);
            if (a.contains(u'=')) {
                // With '=', only the names in kQtArgumentsWithEquals count. Any other "-x=y" stays
                // for the parser.
                found = std::any_of(std::begin(kQtArgumentsWithEquals), std::end(kQtArgumentsWithEquals),
                                    [&name](const char* n) { return name == QLatin1String(n); });
                if (found) {
                    qt.append(a);
                }
            } else {
                for (const QtArgument& q : kQtArguments) {
                    if (name != QLatin1String(q.name)) {
                        continue;
                    }
                    found = true;
                    qt.append(a);
                    if (q.value) {
                        if (i + 1 >= arguments.size()) {
                            // For example, a trailing "-style" with nothing after it is refused
                            // here, before the program's own options are looked at.
                            return QStringLiteral("%1 needs a value.").arg(a);
                        }
                        qt.append(arguments.at(++i));
                    }
                    break;
                }
            }
        }
        // Single-dash arguments that are not Qt's, such as "-n" or "-h", go on to the parser as
        // short options.
        if (!found) {
            rest.append(a);
        }
    }
    arguments = rest;
    return QString();
}

// The arguments without Qt's.
Command parseOwn(const QStringList& arguments) {
    Command command;
    if (arguments.isEmpty()) {
        // With no arguments left, the default Command comes back unchanged: no option was given.
        return command;
    }
#ifdef Q_OS_WIN
    // "/?" counts as help only when it stands alone. Anywhere else it is an ordinary positional
    // argument.
    if (arguments == QStringList{QStringLiteral("/?")}) {
        command.action = Action::Help;
        return command;
    }
#endif
    QCommandLineParser parser;
    // A single dash followed by several letters is read as short options run together, so "-nh"
    // means -n and -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    std::vector<QCommandLineOption> options;
    for (const Definition& d : definitions()) {
        // options is built in the same order as definitions(), so one index names the same option
        // in both. No descriptions go to the parser, since the help is built here.
        options.emplace_back(d.names, QString(), d.valueName);
        parser.addOption(options.back());
    }

    // From here on, every early return carries Invalid with an error text. The chosen action is
    // set only at the end.
    command.action = Action::Invalid;
    // QCommandLineParser takes the first element as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("scythorn")} + arguments)) {
        command.error = parser.errorText();
        return command;
    }
    const QStringList given = parser.optionNames();
    for (const QString& name : given) {
        // optionNames lists each occurrence, so "--job 1 --job 2" is refused. The names are
        // compared as given, so "-n --dry-run" passes this check and counts as one action below.
        if (given.count(name) > 1) {
            command.error = QStringLiteral("Option '%1' given more than once.").arg(name);
            return command;
        }
    }
    const Definition* chosen = nullptr;
    int actions = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Only action options are counted. With several given, chosen is left at the last one, but
        // the count of more than one refuses the call further down.
        if (!definitions()[i].modifier && parser.isSet(options[i])) {
            chosen = &definitions()[i];
            ++actions;
        }
    }
    const QStringList positional = parser.positionalArguments();
    // Only an action's own optional argument may stand alone, once.
    if (!positional.isEmpty() &&
        (chosen == nullptr || actions > 1 || chosen->optionalArgument.isEmpty() || positional.size() > 1)) {
        command.error =
            QStringLiteral("Unexpected argument '%1'.")
                .arg(chosen != nullptr && !chosen->optionalArgument.isEmpty() && positional.size() > 1
                         ? positional.at(1)
                         : positional.constFirst());
        return command;
    }
    // Each modifier given is listed together with every action it could go with, without repeats.
    // "--verbose" alone gives "--verbose needs --run.", and "--name x --hours 3" gives "--name and
    // --hours need --add-job or --edit-job."
    if (actions == 0) {
        // Modifiers alone: what they need.
        QStringList modifiers;
        QStringList needed;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const Definition& d = definitions()[i];
            if (d.modifier && parser.isSet(options[i])) {
                modifiers.append(longName(d));
                for (const Action a : d.with) {
                    if (!needed.contains(longName(actionOption(a)))) {
                        needed.append(longName(actionOption(a)));
                    }
                }
            }
        }
        // No action, no modifier and no positional argument can only mean the arguments were "--"
        // alone, which the parser consumes.
        if (modifiers.isEmpty()) {
            // Only "--", which ends the options: nothing follows it that could be run.
            command.error = QStringLiteral("Unexpected argument '--': nothing follows it.");
            return command;
        }
        command.error = joined(modifiers, QStringLiteral("and")) +
                        (modifiers.size() == 1 ? QStringLiteral(" needs ") : QStringLiteral(" need ")) +
                        joined(needed, QStringLiteral("or")) + QLatin1Char('.');
        return command;
    }
    if (actions > 1) {
        // The message lists the long name of every action in the table, not just the ones that
        // were given.
        command.error = QStringLiteral("Only one of ") + joined(longNames(false), QStringLiteral("and")) +
                        QStringLiteral(" at a time.");
        return command;
    }
    // The action's take runs before any modifier's, so the kind it sets is in place when the
    // modifiers add to it. An action without a valueName gets its positional argument, or an empty
    // string when there is none: "--export" alone gives takeExport("").
    if (chosen->take != nullptr) {
        // chosen points into definitions(), so its offset from the start is the matching index
        // into options.
        const std::size_t index = std::size_t(chosen - definitions().data());
        command.error = chosen->take(
            chosen->valueName.isEmpty() ? positional.value(0) : parser.value(options[index]), command);
        if (!command.error.isEmpty()) {
            return command;
        }
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        const Definition& d = definitions()[i];
        if (!d.modifier || !parser.isSet(options[i])) {
            continue;
        }
        // The combination is checked before take runs. "--run --name x" gives "--name goes with
        // --add-job or --edit-job only."
        if (!d.with.contains(chosen->action)) {
            QStringList actionNames;
            for (const Action a : d.with) {
                actionNames.append(longName(actionOption(a)));
            }
            command.error = QStringLiteral("%1 goes with %2 only.")
                                .arg(longName(d), joined(actionNames, QStringLiteral("or")));
            return command;
        }
        // Modifiers run in table order. Where two of them exclude each other, the one later in the
        // table reports the pair.
        command.error = d.take(parser.value(options[i]), command);
        if (!command.error.isEmpty()) {
            return command;
        }
    }
    // Reached only after every take has succeeded, so a Command that leaves here without Invalid
    // has no error.
    command.action = chosen->action;
    return command;
}

} // namespace

// Qt's arguments are moved out before anything else, so the parser never sees them as unknown
// options. The result keeps them only for a start that opens a window.
Command parse(const QStringList& given) {
    QStringList arguments = given;
    QStringList qt;
    Command command;
    command.error = separateQtArguments(arguments, qt);
    if (!command.error.isEmpty()) {
        command.action = Action::Invalid;
        return command;
    }
    // Replaces the whole Command, which still holds the empty error from the Qt step.
    command = parseOwn(arguments);
    if (command.action == Action::Invalid) {
        return command;
    }
    // Qt's arguments shape windows: a start without a window has none to give them to.
    if (!qt.isEmpty() && command.action != Action::Window && command.action != Action::Manual) {
        command.action = Action::Invalid;
        command.error =
            QStringLiteral("%1 goes with a window start only (no option, or --manual).").arg(qt.constFirst());
        return command;
    }
    command.qtArguments = qt;
    return command;
}

// Gives one line per action or group, joined by " |" and wrapped at kHelpWidth, for example
// "Usage: scythorn [--help | ... | --import FILE [--quiet]] [--password-file FILE |
// --password-stdin]".
QString usageLine() {
    // Each action with the modifiers that go with it; those that go with many (the
    // passwords) once at the end. A form is its words: the action, then each "[modifier]".
    QList<QStringList> forms;
    QStringList common;
    for (const Definition& d : definitions()) {
        if (!d.modifier) {
            forms.append({longForm(d)});
            for (const Definition& m : definitions()) {
                // A modifier of at most two actions, such as --job with --dry-run and --run, is
                // shown inside each of its actions' forms.
                if (m.modifier && m.with.size() <= 2 && m.with.contains(d.action)) {
                    forms.last().append(QLatin1Char('[') + longForm(m) + QLatin1Char(']'));
                }
            }
        } else if (d.with.size() > 2) {
            // Modifiers of more than two actions, here the two password options, are gathered into
            // one group after the last form.
            common.append(longForm(d));
        }
    }
    if (!common.isEmpty()) {
        forms.last().last() += QLatin1Char(']');
        forms.last().append(QLatin1Char('[') + common.join(QStringLiteral(" | ")));
    }
    forms.last().last() += QLatin1Char(']');
    const QString start = QStringLiteral("Usage: scythorn [");
    // Further lines stand under the bracket's contents; a form too long for one line goes on
    // below, indented a little more.
    const qsizetype indent = start.size() - 1;
    QString line = start;
    qsizetype column = start.size();
    bool wrappedForm = false; // the form before went on below: the next starts a line
    for (qsizetype i = 0; i < forms.size(); ++i) {
        QStringList words = forms.at(i);
        if (i + 1 < forms.size()) {
            // Each form except the last ends with " |", which is counted in its width.
            words.last() += QStringLiteral(" |");
        }
        const QString whole = words.join(QLatin1Char(' '));
        // A form that would go past the width starts a new line. So does any form after one that
        // wrapped. For example, at column 80 a form of 15 characters needs 96, so it moves down.
        if (i > 0 && (wrappedForm || column + 1 + whole.size() > kHelpWidth)) {
            line += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (i > 0) {
            line += QLatin1Char(' ');
            ++column;
        }
        wrappedForm = false;
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString& word = words.at(w);
            // Inside a form that is too long, words go on at indent + 2, which is 18 blanks.
            if (w > 0 && column + 1 + word.size() > kHelpWidth) {
                line += QLatin1Char('\n') + QString(indent + 2, QLatin1Char(' '));
                column = indent + 2;
                wrappedForm = true;
            } else if (w > 0) {
                line += QLatin1Char(' ');
                ++column;
            }
            line += word;
            column += word.size();
        }
    }
    return line;
}

QString versionText() {
    // SCYTHORN_VERSION_TEXT has to be a string literal, since it is pasted onto the literal before
    // it.
    return QStringLiteral("Scythorn " SCYTHORN_VERSION_TEXT);
}

namespace {

// "-h, --help", "--job N"
QString optionTerm(const Definition& d) {
    // Two names give "-h, --help", which relies on the short name coming first. One name gives
    // only the long form, such as "--job N".
    return d.names.size() > 1 ? QStringLiteral("-%1, ").arg(d.names.constFirst()) + longForm(d) : longForm(d);
}

// This must be the same context as in the QT_TRANSLATE_NOOP calls, so that Translation::text finds
// their entries.
const char* const kManualContext = "CommandLine";

} // namespace

// Gathers every part that helpText and manualPage lay out, in the given language. Each option
// comes from definitions() in table order, with its text translated and its paths in native form.
Manual manual(Language language, const QString& programFolder) {
    const auto translated = [language](const char* source) {
        // native() runs after translation, so the translated text too gets backslashes after Ops/
        // and Jobs/ on Windows.
        return native(Translation::text(language, kManualContext, source));
    };
    Manual m;
    m.usage = usageLine();
    m.description = translated(
        QT_TRANSLATE_NOOP("CommandLine", "Löscht alte Dateien nach Regeln. Ohne Argument zeigt das Programm "
                                         "sein Fenster, zählt herunter und führt dann jeden JOB aus."));
    m.optionsTitle = translated(QT_TRANSLATE_NOOP("CommandLine", "Optionen"));
    for (const Definition& d : definitions()) {
        m.options.append({optionTerm(d), translated(d.description)});
    }
    m.qtTitle = translated(QT_TRANSLATE_NOOP("CommandLine", "Qt-Argumente"));
    m.qtArguments = translated(QT_TRANSLATE_NOOP(
        "CommandLine",
        "Ein Start mit Fenster (ohne Option oder mit --manual) nimmt auch die Standardargumente von Qt, "
        "mit einem Bindestrich: -style NAME, -stylesheet FILE, -reverse, -platform NAME, -display "
        "NAME, -geometry WxH+X+Y, -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -session ID und "
        "weitere; jede andere Aktion lehnt sie ab."));
    m.outputTitle = translated(QT_TRANSLATE_NOOP("CommandLine", "Ausgabe"));
    m.output = translated(QT_TRANSLATE_NOOP(
        "CommandLine",
        "Die Ausgabe von --list, --dry-run, --run --verbose und --import: eine Zeile je Eintrag, Felder "
        "durch ein TAB getrennt. In Namen und Ordnern steht ein Backslash als \\\\, ein TAB als \\t, "
        "ein Zeilenvorschub als \\n, ein Wagenrücklauf als \\r und jedes andere Steuerzeichen oder Byte, "
        "das kein gültiges UTF-8 ist, als \\xHH (zwei Hex-Ziffern in Kleinbuchstaben)."));
    // The fields are the same in every language.
    m.formats = QStringLiteral(R"(--list:     <number> <name> <folder> <hours> <protected|open> <delete|trash>
--dry-run:  <job number> <path> <age in hours> <size in bytes>   (one line per file)
            summary job=<N> delete=<files> bytes=<bytes> kept_newer=<n> kept_hidden=<n>
                kept_readonly=<n> kept_system=<n> kept_link=<n> kept_folder=<n>
                kept_other=<n> kept_otherfs=<n> vanished=<n> [way=trash]
                [resolved=<folder>]
            skipped job=<N> reason=<why> detail=<the system's description>
            way=trash only for a job that moves its files to the trash; resolved= only
            when the job's folder is a link: the folder it led to.
--run --verbose:
            summary job=<N> deleted=<files> bytes=<bytes> failed=<files> kept_newer=<n>
                ... vanished=<n> [trashed=<files> way=trash] [resolved=<folder>]
            (the kept counts as above; bytes= of the files deleted or moved to the trash)
            skipped job=<N> reason=<why> detail=<the system's description>
--import:   added <N> <name> | changed <N> <name> <folder,hours,password,trash> |
            removed <N> <name> | option <language|countdown|master-password> <value>
--add-job:  <N>, the new job's number)");
    m.exitTitle = translated(QT_TRANSLATE_NOOP("CommandLine", "Rückgabewerte"));
    m.exitStatuses = {
        {QStringLiteral("0"),
         translated(QT_TRANSLATE_NOOP("CommandLine",
                                      "alles ist geschehen (ein Probelauf: kein JOB würde übersprungen)"))},
        {QStringLiteral("1"), translated(QT_TRANSLATE_NOOP(
                                  "CommandLine", "ein JOB wurde übersprungen oder eine Datei konnte nicht "
                                                 "gelöscht werden; eine Datendatei konnte nicht geschrieben "
                                                 "werden"))},
        {QStringLiteral("2"), translated(QT_TRANSLATE_NOOP(
                                  "CommandLine", "noch nicht eingerichtet, ein falsches Argument, ein JOB, "
                                                 "den es nicht gibt, oder eine abgelehnte Änderung (nichts "
                                                 "wurde getan)"))},
        {QStringLiteral("3"),
         translated(QT_TRANSLATE_NOOP("CommandLine", "eine andere Kopie des Programms läuft schon in diesem "
                                                     "Ordner: nichts wurde getan"))},
        {QStringLiteral("128+N"),
         translated(QT_TRANSLATE_NOOP(
             "CommandLine", "--run durch das Signal N beendet (SIGHUP 129, SIGINT 130, SIGTERM 143; Windows: "
                            "0xC000013A, Strg+C): die Datei in Arbeit wurde fertig behandelt, das Protokoll "
                            "endet mit \"end status=interrupted\""))},
    };
    m.filesTitle = translated(QT_TRANSLATE_NOOP("CommandLine", "Daten (neben dem Programm)"));
    // An empty folder is shown as "/" in native form.
    m.dataFolder = QDir::toNativeSeparators(programFolder.isEmpty() ? QStringLiteral("/") : programFolder);
    m.files = {
        {native(QStringLiteral("Ops/Option.fda")),
         translated(QT_TRANSLATE_NOOP("CommandLine", "die Einstellungen"))},
        {native(QStringLiteral("Jobs/Job<N>.svd")),
         translated(QT_TRANSLATE_NOOP("CommandLine", "eine Datei je JOB"))},
        {native(QStringLiteral("Ops/Scythorn.log")),
         translated(QT_TRANSLATE_NOOP("CommandLine", "das Protokoll der Läufe"))},
    };
    return m;
}

// Lays out the Manual as plain text: options in two columns, the flowing text wrapped at
// kHelpWidth, and the formats block as written.
QString helpText(const QString& programFolder) {
    // The command line speaks English, like every line it prints: scripts and schedulers read
    // it, and no language is known before the options are read.
    const Manual m = manual(Language::English, programFolder);
    // Descriptions start at this column; longer names stand on a line of their own.
    constexpr qsizetype kColumn = 19;
    QString text = m.usage + QStringLiteral("\n\n") + wrapped(m.description, 0, 0) + QStringLiteral("\n\n") +
                   m.optionsTitle + QStringLiteral(":\n");
    for (const ManualItem& option : m.options) {
        // A term that starts with "--" gets six blanks, so that it lines up with the long name in
        // "  -h, --help".
        QString names =
            option.term.startsWith(QLatin1String("--")) ? QStringLiteral("      ") : QStringLiteral("  ");
        names += option.term;
        // The term needs room for at least one blank before column 19. "      --job N" (13
        // characters) is padded to 19, while "      --install-desktop-entry" goes on a line of its
        // own, with its text starting below it at column 19.
        if (names.size() + 1 > kColumn) {
            names += QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
        } else {
            names = names.leftJustified(kColumn);
        }
        text += names + wrapped(option.text, kColumn, kColumn) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + wrapped(m.qtArguments, 0, 0) + QStringLiteral("\n\n");
    text += wrapped(m.output, 0, 0) + QLatin1Char('\n');
    // The formats block is already laid out, so each line only gets two blanks in front and is not
    // wrapped.
    for (const QString& line : m.formats.split(QLatin1Char('\n'))) {
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + m.exitTitle + QStringLiteral(":\n");
    for (const ManualItem& status : m.exitStatuses) {
        const QString start = QStringLiteral("  ") + status.term + QStringLiteral("  ");
        // Further lines are indented by 5, the width of "  0  ". The text of "128+N" starts
        // further right, at column 9.
        text += start + wrapped(status.text, start.size(), 5) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + m.filesTitle + QStringLiteral(":\n  ") + m.dataFolder + QLatin1Char('\n');
    for (const ManualItem& file : m.files) {
        // leftJustified pads to 21 without cutting, so a longer term pushes its text to the right.
        text += QStringLiteral("    ") + file.term.leftJustified(21) + file.text + QLatin1Char('\n');
    }
    return text;
}

namespace {

// Text for roff: a backslash as \e, a dash as \- (so that options can be searched and copied),
// and a line that would start with a dot or an apostrophe guarded.
QString roff(const QString& text) {
    // Escaping comes first and the guards afterwards, so the backslash of an inserted "\&" is not
    // turned into "\e".
    QString out;
    for (const QChar c : text) {
        if (c == u'\\') {
            out += QStringLiteral("\\e");
        } else if (c == u'-') {
            out += QStringLiteral("\\-");
        } else {
            out += c;
        }
    }
    // In roff a line that starts with a dot or an apostrophe is read as a request. The zero-width
    // "\&" in front makes it plain text.
    out.replace(QStringLiteral("\n."), QStringLiteral("\n\\&."));
    out.replace(QStringLiteral("\n'"), QStringLiteral("\n\\&'"));
    if (out.startsWith(u'.') || out.startsWith(u'\'')) {
        out.prepend(QStringLiteral("\\&"));
    }
    return out;
}

} // namespace

// Renders the English Manual as a roff page of section 1. The data folder is shown as a
// placeholder, and the date field of .TH is left empty.
QString manualPage() {
    // The data lives beside the program, wherever that is.
    const Manual m = manual(Language::English, QStringLiteral("<program folder>"));
    QString page =
        QStringLiteral(".TH SCYTHORN 1 \"\" \"Scythorn " SCYTHORN_VERSION_TEXT "\" \"User Commands\"\n"
                       // No words broken at line ends: options and paths stay whole.
                       ".nh\n"
                       ".ad l\n"
                       ".SH NAME\n"
                       "scythorn \\- deletes old files by rule\n"
                       ".SH SYNOPSIS\n"
                       ".nf\n");
    // The usage without "Usage: ", its further lines moved left by as much.
    const qsizetype cut = QStringLiteral("Usage: ").size();
    // The usage line's further lines start with 16 or 18 blanks, so cutting the 7 characters of
    // "Usage: " from each removes only blanks and keeps them under the text.
    QStringList synopsis = m.usage.mid(cut).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < synopsis.size(); ++i) {
        synopsis[i] = synopsis[i].mid(cut);
    }
    // .nf and .fi keep the synopsis lines as usageLine broke them.
    page += roff(synopsis.join(QLatin1Char('\n'))) + QStringLiteral("\n.fi\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + roff(m.description) + QLatin1Char('\n');
    page += QStringLiteral(".SH OPTIONS\n");
    for (const ManualItem& option : m.options) {
        // .TP with .B gives a tagged paragraph: the option term in bold, and its description
        // indented below it.
        page += QStringLiteral(".TP\n.B ") + roff(option.term) + QLatin1Char('\n') + roff(option.text) +
                QLatin1Char('\n');
    }
    page += QStringLiteral(".SH QT ARGUMENTS\n") + roff(m.qtArguments) + QLatin1Char('\n');
    page += QStringLiteral(".SH OUTPUT\n") + roff(m.output) + QStringLiteral("\n.PP\n.nf\n") +
            roff(m.formats) + QStringLiteral("\n.fi\n");
    page += QStringLiteral(".SH EXIT STATUS\n");
    for (const ManualItem& status : m.exitStatuses) {
        page += QStringLiteral(".TP\n.B ") + roff(status.term) + QLatin1Char('\n') + roff(status.text) +
                QLatin1Char('\n');
    }
    page += QStringLiteral(".SH FILES\nBeside the program, in its folder:\n");
    for (const ManualItem& file : m.files) {
        page += QStringLiteral(".TP\n.I ") + roff(file.term) + QLatin1Char('\n') + roff(file.text) +
                QLatin1Char('\n');
    }
    page += QStringLiteral(".SH SEE ALSO\n"
                           "The program's folder holds scheduling.md: scheduled runs with cron or a "
                           "systemd timer.\n");
    return page;
}

// Prints one line per readable job, with its number, name, folder, hours, "protected" or "open",
// and "delete" or "trash". A password itself never appears, only whether there is one.
int listJobs(std::FILE* out) {
    QStringList files;
    if (!jobFilesFor(0, &files)) {
        // The program is not set up, and jobFilesFor has already said so on the standard error
        // stream.
        return kExitUsage;
    }
    int status = kExitDone;
    for (const QString& file : files) {
        const std::optional<Job> job = JobList::readJob(file);
        // An unreadable file is reported and makes the status kExitIncomplete, but the rest of the
        // jobs are still listed.
        if (!job) {
            std::fprintf(stderr, "Scythorn: cannot read the job file %s.\n",
                         qPrintable(QDir::toNativeSeparators(jobFilePath(file))));
            status = kExitIncomplete;
            continue;
        }
        writeLine(out, jobLabel(file) + '\t' + field(job->name) + '\t' + field(job->folder) + '\t' +
                           std::to_string(job->hours) + '\t' + (job->password ? "protected" : "open") + '\t' +
                           (job->toTrash ? "trash" : "delete"));
    }
    return status;
}

// For each job, prints one line per file it would delete, then its summary or skipped line. The
// status is 1 when an entry could not be used or a job was skipped, and 2 when nothing could be
// looked at.
int dryRun(int jobNumberAsked, std::FILE* out) {
    QStringList files;
    int unusable = 0;
    if (!jobFilesFor(jobNumberAsked, &files, &unusable)) {
        return kExitUsage;
    }
    // As the run: an entry meant as a job file that cannot be used makes the status 1.
    int status = unusable > 0 ? kExitIncomplete : kExitDone;
    // Taken once and shared by every job of this dry run.
    const engine::GuardContext guard = JobRunner::guardContext();
    for (const QString& file : files) {
        // Read as the run reads it: a file gone since the listing is passed over, a damaged
        // one (too large, not text) is a skipped job with the reason.
        const DataFiles::Read<Job> read = DataFiles::readJobFile(jobFilePath(file));
        // A file gone since the listing produces no line and does not change the status.
        if (read.damage == DataFiles::Damage::Absent) {
            continue;
        }
        // A damaged file leaves an empty Job, so its folder is empty and only the skipped line is
        // printed for it.
        const Job job = read.value.value_or(Job());
        // Read again for each job, so ages are measured at the moment that job is looked at.
        const std::int64_t now = platform().nowSeconds();
        engine::JobReport report;
        if (read.value) {
            report = JobRunner::run(job, true, guard, JobRunner::jobNumber(file));
        } else {
            report.skipped = true;
            report.skipReason = engine::SkipReason::DamagedJobFile;
            report.skipDetail = DataFiles::damageText(read.damage);
        }
        const std::string label = jobLabel(file);
        if (report.skipped) {
            // Any skipped job makes the status 1, which is what the manual's status 0 rules out:
            // no job would be skipped.
            status = kExitIncomplete;
        }
        const std::string folder = EngineStrings::fromQString(job.folder);
        for (const engine::PlannedFile& f : report.wouldDelete) {
            // The full path is escaped as one field, followed by the age in whole hours and the
            // size in bytes, separated by tabs.
            writeLine(out, label + '\t' + RunLogFormat::escape(joinPath(folder, f.name)) + '\t' +
                               std::to_string(engine::roundedAgeHours(engine::ageSeconds(f.mtime, now))) +
                               '\t' + std::to_string(f.size));
        }
        writeLine(out, summaryLine(file, report, true));
    }
    return status;
}

} // namespace CommandLine
