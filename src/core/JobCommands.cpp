/*
 * Carries out the command-line commands on jobs and options against the stored data. Each command
 * reads the options file and every job file into a Stored snapshot, then checks setup, the master
 * password and any job password, and only then writes. locked runs a command under the program
 * lock after clearing the leftovers of cut-short saves. Failures go into an Outcome's status and
 * error lines. importJobs checks the whole file and every needed password before its first removal
 * or write, and on POSIX it sends its job writes through writeJobsTogether, so no job file is
 * replaced unless every new file was written.
 */
#include "core/JobCommands.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobExport.h"
#include "core/JobList.h"
#include "core/JobRules.h"
#include "core/JobRunner.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <limits>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace JobCommands {
namespace {

// A refusal carries no output, and its reason is its only error line.
Outcome refused(const QString& why) {
    return Outcome{kRefused, {}, {why}};
}

// Native separators, used only in messages; the file operations themselves use jobFilePath.
QString jobPath(int number) {
    return QDir::toNativeSeparators(jobFilePath(jobFileName(number)));
}

// The master password guards every change, as it guards the windows' manual mode.
QString masterRefusal(const Options& options, const Passwords& passwords) {
    // With no master password stored there is nothing to prove, and proves is asked only when one
    // is stored.
    if (!options.masterPassword || passwords.proves(*options.masterPassword)) {
        return QString();
    }
    // An empty offered list means no password was given at all, which earns the hint on how to
    // give one; otherwise passwords were given and none of them matched.
    return passwords.offered.isEmpty()
               ? QStringLiteral("a master password guards the jobs and options; give it with --password-file "
                                "FILE or --password-stdin.")
               : QStringLiteral("the master password given is not the right one.");
}

// A protected job is changed or removed only with its password, as in the windows.
QString jobPasswordRefusal(int number, const Job& job, const Passwords& passwords) {
    if (!job.password || passwords.proves(*job.password)) {
        return QString();
    }
    return QStringLiteral("job %1 is protected by a password; give it with --password-file FILE or "
                          "--password-stdin.")
        .arg(number);
}

// reason without a full stop of its own, as the end of a sentence.
QString sentenceEnd(QString reason) {
    // Example: the reason "Permission denied." becomes "Permission denied", so the caller's own
    // closing full stop is not doubled.
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return reason;
}

// The data files are written by the one writer of the windows; a failure says why (the
// system's description, which the writer no longer shows itself) and leaves the old file whole.
bool writeJob(int number, const Job& job, Outcome* outcome) {
    QString reason;
    if (DataFiles::writeJob(jobFilePath(jobFileName(number)), job, &reason)) {
        return true;
    }
    // On failure only the status and an error line are set; each caller decides whether to go on.
    outcome->status = kWriteFailed;
    outcome->errors.append(QStringLiteral("the job file %1 could not be written: %2.")
                               .arg(jobPath(number), sentenceEnd(reason)));
    return false;
}

bool writeOptions(const Options& options, Outcome* outcome) {
    // The Ops folder is made first when it is missing, so a folder that is not set up yet can get
    // its options file. The result of makePath is not checked: a missing folder shows up as the
    // write failing.
    if (!SystemTools::pathExists(dataPath(QStringLiteral("Ops")))) {
        SystemTools::makePath(dataPath(QStringLiteral("Ops")) + QDir::separator());
    }
    QString reason;
    if (DataFiles::writeOptions(optionsFilePath(), options, &reason)) {
        return true;
    }
    outcome->status = kWriteFailed;
    outcome->errors.append(QStringLiteral("the options file %1 could not be written: %2.")
                               .arg(QDir::toNativeSeparators(optionsFilePath()), sentenceEnd(reason)));
    return false;
}

// Many job files at once, each replaced whole with writeJob's bytes, as writeJob replaces
// one: every new file is written beside its job file, the file system is flushed once for
// all of them (one flush a file made a large import take seconds), and only then is each
// renamed over its job file. Nothing is replaced when a file cannot be written.
bool writeJobsTogether(const QList<std::pair<int, Job>>& jobs, Outcome* outcome) {
    if (jobs.isEmpty()) {
        return true;
    }
#ifdef Q_OS_WIN
    // Each file is written and replaced on its own, so a failure part-way leaves the earlier jobs
    // already replaced.
    for (const auto& [number, job] : jobs) {
        if (!writeJob(number, job, outcome)) {
            return false;
        }
    }
    return true;
#else
    struct Pending {
        int number;
        QByteArray target;
        QByteArray temporary;
    };
    QList<Pending> pending;
    // Removes every temporary file still listed in pending, none of which is in place, and reports
    // the error against the given job number. After a rename failure the rename loop trims the
    // list first.
    const auto fail = [&](int number, int error) {
        for (const Pending& p : pending) {
            ::unlink(p.temporary.constData());
        }
        outcome->status = kWriteFailed;
        outcome->errors.append(QStringLiteral("the job file %1 could not be written: %2")
                                   .arg(jobPath(number), QString::fromLocal8Bit(std::strerror(error))));
        return false;
    };
    // The umask can be read only by setting it, so it is set to 0 and put straight back. New files
    // get 0666 with the mask's bits cleared, as an ordinary create would give them: a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const auto& [number, job] : jobs) {
        const QByteArray target = QFile::encodeName(jobFilePath(jobFileName(number)));
        struct stat old {};
        // lstat does not follow a link, so a link in the job file's place is seen as a link.
        const bool there = ::lstat(target.constData(), &old) == 0;
        // A link in a job file's place is never written through (see DataFiles::writeJob).
        if (there && S_ISLNK(old.st_mode)) {
            return fail(number, ELOOP);
        }
        // The name start-up removes when a save was cut short: the file's, a dot, six letters.
        QByteArray temporary = target + ".XXXXXX";
        // mkstemp replaces the XXXXXX in place, so temporary holds the real name afterwards, and
        // that name is what pending keeps.
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            return fail(number, errno);
        }
        pending.append(Pending{number, target, temporary});
        // An existing regular file keeps its permission bits, 07777 keeping the set-id and sticky
        // bits too; anything else gets the new-file default. The first errno is kept: later steps
        // run only while failure is 0, but close always runs.
        int failure =
            ::fchmod(fd, there && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0666 & ~mask) != 0 ? errno : 0;
        const QByteArray bytes = DataFiles::jobFileBytes(job);
        if (failure == 0) {
            failure = SystemTools::writeAll(fd, bytes.constData(), std::size_t(bytes.size()));
        }
        if (::close(fd) != 0 && failure == 0) {
            failure = errno;
        }
        if (failure != 0) {
            return fail(number, failure);
        }
    }
    // syncfs flushes the whole file system that holds the jobs folder once, so every temporary
    // file is on disk before any rename makes it a job file.
    const int folder =
        ::open(QFile::encodeName(jobsFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::syncfs(folder) != 0) {
        const int error = errno;
        if (folder >= 0) {
            ::close(folder);
        }
        // A failed flush undoes the whole batch and is reported against the first job.
        return fail(pending.constFirst().number, error);
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (::rename(pending.at(i).temporary.constData(), pending.at(i).target.constData()) != 0) {
            const int error = errno;
            const int number = pending.at(i).number;
            // The files before i are already renamed into place, so fail unlinks only the
            // temporaries from i on, including the one that failed; the earlier jobs stay
            // replaced.
            pending.remove(0, i); // those before are in place
            ::close(folder);
            return fail(number, error);
        }
    }
    ::fsync(folder);
    ::close(folder);
    return true;
#endif
}

bool ensureJobsFolder() {
    return SystemTools::pathExists(jobsFolder()) || SystemTools::makePath(jobsFolder());
}

// nullptr when no stored job file has that number.
const Stored::Entry* findJob(const Stored& stored, int number) {
    for (const Stored::Entry& entry : stored.jobs) {
        if (entry.number == number) {
            return &entry;
        }
    }
    return nullptr;
}

QString notSetUp() {
    return QStringLiteral("the program is not set up in %1 yet (no Ops/Option.fda): start it once on a "
                          "desktop, or give the language with --set-language or an imported jobs file.")
        .arg(QDir::toNativeSeparators(programState().programFolder));
}

// The checks shared by every command; the stored state comes back in stored.
QString commonRefusal(const Stored& stored, const Passwords& passwords) {
    // Setup is checked before the master password, because a folder that is not set up has no
    // stored options to ask.
    if (!stored.setUp) {
        return notSetUp();
    }
    return masterRefusal(stored.options, passwords);
}

// A name goes through the same conversion to the engine's bytes as a path does, then through
// RunLogFormat::escape.
QString escaped(const QString& text) {
    return QString::fromStdString(RunLogFormat::escape(EngineStrings::fromQString(text)));
}

// Any language other than English gives "de".
QString languageName(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("de");
}

} // namespace

QString jobFileName(int number) {
    return QStringLiteral("Job%1.svd").arg(number);
}

// Example: a counter of 0 is raised to 1; with Job1.svd and Job2.svd present, the loop stops at 3.
// The search ends at the largest int even if that file exists.
int freeJobNumber(int counter) {
    // A hand-edited counter below 1 would give "Job-3.svd", which is no job file name.
    counter = std::max(counter, 1);
    while (counter < std::numeric_limits<int>::max() &&
           QFileInfo::exists(jobFilePath(jobFileName(counter)))) {
        ++counter;
    }
    return counter;
}

// Each line is one offered password. Example: "old\r\nnew\n" offers "old" and "new", because the
// final newline only ends the last line and a trailing CR is dropped. Empty input offers none,
// while a blank line in between offers the empty password.
Passwords passwordsFrom(const QByteArray& bytes) {
    Passwords passwords;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast(); // the end of the last line, not a line of its own
    }
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        passwords.offered.append(QString::fromLocal8Bit(line));
    }
    return passwords;
}

Stored readStored() {
    Stored stored;
    const QString options = optionsFilePath();
    // A link in the options file's place counts as set up even when pathExists does not see a file
    // there.
    stored.setUp = SystemTools::pathExists(options) || QFileInfo(options).isSymLink();
    // When the options file cannot be read, the defaults of Options stay in place while setUp may
    // still be true.
    if (const std::optional<Options> read = DataFiles::readOptions(options)) {
        stored.options = *read;
    }
    QStringList files = JobList::jobFileNames(jobsFolder());
    JobList::sortByJobNumber(files);
    for (const QString& file : files) {
        // A file that cannot be read stays in the list with an empty job, so commands can name it
        // instead of passing over it.
        stored.jobs.append(Stored::Entry{file, JobRunner::jobNumber(file), JobList::readJob(file)});
    }
    return stored;
}

Outcome locked(const std::function<Outcome()>& command) {
    ProgramLock lock;
    // An empty program folder falls back to the root as the place of the lock.
    const QString folder =
        programState().programFolder.isEmpty() ? QStringLiteral("/") : programState().programFolder;
    switch (lock.take(folder)) {
    case ProgramLock::Check::Alone:
    case ProgramLock::Check::NoLock: // no copy can hold one either; a write will say why it fails
        break;
    case ProgramLock::Check::AnotherCopy:
        return Outcome{kOtherCopy,
                       {},
                       {QStringLiteral("another copy is already running in %1; nothing done.")
                            .arg(QDir::toNativeSeparators(folder))}};
    // When the lock's state cannot be known, nothing is done, just as when another copy holds it.
    case ProgramLock::Check::Unknown:
        return Outcome{kOtherCopy,
                       {},
                       {QStringLiteral("cannot take or check the lock %1; another copy may be running. "
                                       "Nothing done.")
                            .arg(QDir::toNativeSeparators(ProgramLock::lockFilePath(folder)))}};
    }
    // Leftovers of saves that were killed half-way, as start-up removes them.
    JobList::removeStaleSaves(dataPath(QStringLiteral("Ops")));
    // The leftovers are cleared only once the lock is held, so no other copy can be in the middle
    // of a save.
    JobList::removeStaleSaves(jobsFolder());
    return command();
}

Outcome addJob(const Job& job, const Passwords& passwords) {
    const Stored stored = readStored();
    // Order: setup and master password, then the editor's rules, then the folder; nothing is
    // written until all three pass.
    if (const QString why = commonRefusal(stored, passwords); !why.isEmpty()) {
        return refused(why);
    }
    if (const QString why = JobRules::refusal(job); !why.isEmpty()) {
        return refused(why);
    }
    Outcome outcome;
    if (!ensureJobsFolder()) {
        outcome.status = kWriteFailed;
        outcome.errors.append(
            QStringLiteral("the job folder %1 cannot be made.").arg(QDir::toNativeSeparators(jobsFolder())));
        return outcome;
    }
    // As the editor saves a new job: the next free number, then the counter behind it.
    Options options = stored.options;
    // Example: with a counter of 5 and Job5.svd present, the job becomes number 6 and the counter
    // 7.
    const int number = freeJobNumber(options.jobCounter);
    if (!writeJob(number, job, &outcome)) {
        return outcome;
    }
    outcome.out.append(QString::number(number));
    options.jobCounter = number + 1;
    // A failed options write is reported, but the job file stays written; only the stored counter
    // lags, and freeJobNumber skips taken numbers anyway.
    writeOptions(options, &outcome);
    return outcome;
}

namespace {

// The stored job a command may change, or why not. A file that cannot be read cannot say
// whether a password guards it: the windows offer neither edit nor delete for it either.
const Stored::Entry* changeableJob(const Stored& stored, int number, const Passwords& passwords,
                                   QString* why) {
    *why = commonRefusal(stored, passwords);
    // Checks in order: the common checks, then that the job exists, then that it is readable, then
    // its own password.
    if (!why->isEmpty()) {
        return nullptr;
    }
    const Stored::Entry* entry = findJob(stored, number);
    if (entry == nullptr) {
        *why = QStringLiteral("there is no job %1 (%2).").arg(number).arg(jobPath(number));
        return nullptr;
    }
    if (!entry->job) {
        *why = QStringLiteral("the job file %1 cannot be read.").arg(jobPath(number));
        return nullptr;
    }
    *why = jobPasswordRefusal(number, *entry->job, passwords);
    return why->isEmpty() ? entry : nullptr;
}

} // namespace

Outcome editJob(int number, const Edit& edit, const Passwords& passwords) {
    const Stored stored = readStored();
    QString why;
    const Stored::Entry* entry = changeableJob(stored, number, passwords, &why);
    if (entry == nullptr) {
        return refused(why);
    }
    Job job = *entry->job;
    // A field the edit leaves empty keeps the stored value. The password is an optional inside an
    // optional, so an edit can set no password, lifting the protection, which differs from leaving
    // the password alone.
    job.name = edit.name.value_or(job.name);
    job.folder = edit.folder.value_or(job.folder);
    job.hours = edit.hours.value_or(job.hours);
    job.password = edit.password.value_or(job.password);
    job.toTrash = edit.toTrash.value_or(job.toTrash);
    // The rules are checked on the merged job, so an edit that breaks them only together with the
    // stored fields is refused too.
    if (const QString why = JobRules::refusal(job); !why.isEmpty()) {
        return refused(why);
    }
    Outcome outcome;
    // Nothing changed: nothing written, as the editor's save stays shut then.
    if (job != *entry->job) {
        // A failed write has already put its status and error into outcome.
        writeJob(number, job, &outcome);
    }
    return outcome;
}

Outcome removeJob(int number, const Passwords& passwords) {
    const Stored stored = readStored();
    QString why;
    const Stored::Entry* entry = changeableJob(stored, number, passwords, &why);
    if (entry == nullptr) {
        return refused(why);
    }
    Outcome outcome;
    QFile file(jobFilePath(entry->file));
    // A remove that fails because the file is already gone is no error; only a file that still
    // exists after the attempt is one.
    if (!file.remove() && QFileInfo::exists(file.fileName())) {
        outcome.status = kWriteFailed;
        outcome.errors.append(QStringLiteral("the job file %1 could not be removed: %2")
                                  .arg(jobPath(number), file.errorString()));
    }
    return outcome;
}

Outcome setCountdown(int seconds, const Passwords& passwords) {
    const Stored stored = readStored();
    if (const QString why = commonRefusal(stored, passwords); !why.isEmpty()) {
        return refused(why);
    }
    // Both bounds count as allowed: kMinCountdown and kMaxCountdownSeconds themselves pass.
    if (seconds < JobRules::kMinCountdown || seconds > kMaxCountdownSeconds) {
        return refused(QStringLiteral("the countdown must be %1 to %2 seconds.")
                           .arg(JobRules::kMinCountdown)
                           .arg(kMaxCountdownSeconds));
    }
    Outcome outcome;
    // An unchanged value writes nothing.
    if (stored.options.countdownSeconds != seconds) {
        Options options = stored.options;
        options.countdownSeconds = seconds;
        writeOptions(options, &outcome);
    }
    return outcome;
}

Outcome setLanguage(Language language, const Passwords& passwords) {
    const Stored stored = readStored();
    // The language is what the first start asks for: a folder not set up yet is set up here.
    if (stored.setUp) {
        if (const QString why = masterRefusal(stored.options, passwords); !why.isEmpty()) {
            return refused(why);
        }
    }
    Outcome outcome;
    // On a folder that is not set up, the options are written even when the language equals the
    // default in stored.options. The jobs folder is made only after that write succeeds.
    if (!stored.setUp || stored.options.language != language) {
        Options options = stored.options;
        options.language = language;
        if (writeOptions(options, &outcome)) {
            ensureJobsFolder();
        }
    }
    return outcome;
}

QString changeLine(const QString& what, int number, const QString& name, const QString& detail) {
    QString line = what + QLatin1Char('\t') + QString::number(number) + QLatin1Char('\t') + escaped(name);
    if (!detail.isEmpty()) {
        line += QLatin1Char('\t') + detail;
    }
    return line;
}

Outcome importJobs(const QByteArray& bytes, const QString& fileName, const Passwords& passwords, bool quiet) {
    QStringList errors;
    const JobExport::Document document = JobExport::parse(bytes, &errors);
    // Every job as it would be stored: the rules of the editor, and one job per name.
    QHash<QString, int> lineOfName;
    for (const JobExport::JobEntry& entry : document.jobs) {
        // entry.password is an optional inside an optional: absent means keep the stored one,
        // holding none means no password. For the rule check, absent counts as none.
        Job job{entry.name, QDir::toNativeSeparators(entry.folder), entry.hours,
                entry.password.value_or(std::nullopt), entry.toTrash};
        // JobRules is asked only when hours, name and folder are all present.
        if (entry.hours > 0 && !entry.name.isEmpty() && !entry.folder.isEmpty()) {
            if (const QString why = JobRules::refusal(job); !why.isEmpty()) {
                errors.append(QStringLiteral("line %1: %2").arg(entry.line).arg(why));
            }
        }
        if (lineOfName.contains(entry.name)) {
            errors.append(QStringLiteral("line %1: the name '%2' is the job's of line %3 already; jobs are "
                                         "told apart by their names.")
                              .arg(entry.line)
                              .arg(entry.name)
                              .arg(lineOfName.value(entry.name)));
        }
        lineOfName.insert(entry.name, entry.line);
    }
    // Only a master password that is present and holds a value is checked; one that holds none
    // means removing it.
    if (document.masterPassword && *document.masterPassword) {
        if (const QString why = JobRules::passwordRefusal(**document.masterPassword); !why.isEmpty()) {
            errors.append(QStringLiteral("master-password: ") + why);
        }
    }
    // Every error carries the file's name, and with any error nothing stored is read or written.
    if (!errors.isEmpty()) {
        Outcome outcome{kRefused, {}, {}};
        for (const QString& error : errors) {
            outcome.errors.append(QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + error);
        }
        outcome.errors.append(QStringLiteral("the file has errors; nothing was changed."));
        return outcome;
    }

    const Stored stored = readStored();
    // A folder that is not set up can be set up only by a file that names a language.
    if (!stored.setUp && !document.language) {
        return refused(notSetUp());
    }
    if (stored.setUp) {
        if (const QString why = masterRefusal(stored.options, passwords); !why.isEmpty()) {
            return refused(why);
        }
    }

    // The plan, matched by name: the first stored job of a name is the file's job of that
    // name; every other stored job goes.
    struct Change {
        int number;
        Job job;
        QString fields;
    };
    QList<Change> changes;
    QList<const Stored::Entry*> removals;
    QList<Job> additions;
    QHash<QString, const Stored::Entry*> storedByName;
    for (const Stored::Entry& entry : stored.jobs) {
        if (!entry.job) {
            continue; // cannot be read: left as it is (below)
        }
        // Example: stored jobs 2 "A", 4 "A" and 5 "B", with a file that names only A. Job 2
        // becomes A's match, while 4, a second A, and 5, absent from the file, go to removals.
        if (!storedByName.contains(entry.job->name) && lineOfName.contains(entry.job->name)) {
            storedByName.insert(entry.job->name, &entry);
        } else {
            removals.append(&entry);
        }
    }
    for (const JobExport::JobEntry& entry : document.jobs) {
        // A name with no stored match becomes a new job with the file's password, if any.
        const Stored::Entry* match = storedByName.value(entry.name);
        Job job{entry.name, QDir::toNativeSeparators(entry.folder), entry.hours, std::nullopt, entry.toTrash};
        if (match == nullptr) {
            job.password = entry.password.value_or(std::nullopt);
            additions.append(job);
            continue;
        }
        const Job& old = *match->job;
        // A file without a password keeps the stored one; a file that names none removes it.
        job.password = entry.password ? *entry.password : old.password;
        QStringList fields;
        if (job.folder != old.folder) {
            fields.append(QStringLiteral("folder"));
        }
        if (job.hours != old.hours) {
            fields.append(QStringLiteral("hours"));
        }
        if (job.password != old.password) {
            fields.append(QStringLiteral("password"));
        }
        if (job.toTrash != old.toTrash) {
            fields.append(QStringLiteral("trash"));
        }
        // An unchanged job is neither written nor reported.
        if (fields.isEmpty()) {
            continue;
        }
        // The file proves the old password when it names it; a new one needs the old.
        if (old.password && !(entry.password && *entry.password == old.password)) {
            if (const QString why = jobPasswordRefusal(match->number, old, passwords); !why.isEmpty()) {
                return refused(why + QStringLiteral(" Nothing was changed."));
            }
        }
        changes.append(Change{match->number, job, fields.join(QLatin1Char(','))});
    }
    // Removing a protected job needs its password as well. Every refusal here comes before the
    // first removal or write, so a refused import changes nothing.
    for (const Stored::Entry* entry : removals) {
        if (const QString why = jobPasswordRefusal(entry->number, *entry->job, passwords); !why.isEmpty()) {
            return refused(why + QStringLiteral(" Nothing was changed."));
        }
    }

    Options options = stored.options;
    QStringList optionLines;
    // A folder being set up gets its language written even when it matches the value already in
    // options.
    if (document.language && (!stored.setUp || *document.language != options.language)) {
        options.language = *document.language;
        optionLines.append(QStringLiteral("option\tlanguage\t") + languageName(options.language));
    }
    if (document.countdown && *document.countdown != options.countdownSeconds) {
        options.countdownSeconds = *document.countdown;
        optionLines.append(QStringLiteral("option\tcountdown\t") + QString::number(options.countdownSeconds));
    }
    // Example: when the file holds none while a password is stored, the line says "removed" and
    // the master password is cleared.
    if (document.masterPassword && *document.masterPassword != options.masterPassword) {
        optionLines.append(QStringLiteral("option\tmaster-password\t") +
                           (*document.masterPassword
                                ? (options.masterPassword ? QStringLiteral("changed") : QStringLiteral("set"))
                                : QStringLiteral("removed")));
        options.masterPassword = *document.masterPassword;
    }

    Outcome outcome;
    // quiet holds back only the output lines; errors are always kept.
    const auto said = [&outcome, quiet](const QString& line) {
        if (!quiet) {
            outcome.out.append(line);
        }
    };
    // Unreadable job files are left untouched and mark the outcome failed, but the import goes on.
    for (const Stored::Entry& entry : stored.jobs) {
        if (!entry.job) {
            outcome.errors.append(QStringLiteral("the job file %1 cannot be read; it was left as it is.")
                                      .arg(QDir::toNativeSeparators(jobFilePath(entry.file))));
            outcome.status = kWriteFailed;
        }
    }
    // Removals run before any write. A failed removal stops the import with the earlier removals
    // done and no job written.
    for (const Stored::Entry* entry : removals) {
        QFile file(jobFilePath(entry->file));
        if (!file.remove() && QFileInfo::exists(file.fileName())) {
            outcome.status = kWriteFailed;
            outcome.errors.append(QStringLiteral("the job file %1 could not be removed: %2")
                                      .arg(jobPath(entry->number), file.errorString()));
            return outcome;
        }
        said(changeLine(QStringLiteral("removed"), entry->number, entry->job->name));
    }
    // The jobs folder is needed only for new jobs; changed jobs already have files in it.
    if (!additions.isEmpty() && !ensureJobsFolder()) {
        outcome.status = kWriteFailed;
        outcome.errors.append(
            QStringLiteral("the job folder %1 cannot be made.").arg(QDir::toNativeSeparators(jobsFolder())));
        return outcome;
    }
    // New jobs take the numbers the editor would give them one after another, the counter
    // raised behind each; the options file is written once, with the counter the last leaves.
    QList<std::pair<int, Job>> writes;
    QStringList lines;
    for (const Change& change : changes) {
        writes.append({change.number, change.job});
        lines.append(changeLine(QStringLiteral("changed"), change.number, change.job.name, change.fields));
    }
    // The new files are not on disk yet, so freeJobNumber cannot see them; moving the counter past
    // each number keeps two new jobs from getting the same one. Example: with a counter of 3 and
    // Job3.svd taken, the first new job gets 4 and the next starts looking at 5.
    int counter = options.jobCounter;
    for (const Job& job : additions) {
        const int number = freeJobNumber(counter);
        writes.append({number, job});
        lines.append(changeLine(QStringLiteral("added"), number, job.name));
        counter = number + 1;
    }
    // On failure no job file from this batch was replaced on POSIX, though the removals above have
    // already happened.
    if (!writeJobsTogether(writes, &outcome)) {
        return outcome;
    }
    // Change lines are reported only once the writes have succeeded.
    for (const QString& line : lines) {
        said(line);
    }
    const bool added = !additions.isEmpty();
    options.jobCounter = counter;
    // The options are written when new jobs moved the counter, when an option changed, or when the
    // folder is being set up. Option lines are reported only if that write succeeds.
    if (added || !optionLines.isEmpty() || !stored.setUp) {
        if (writeOptions(options, &outcome)) {
            for (const QString& line : optionLines) {
                said(line);
            }
        }
    }
    // A folder being set up gets its jobs folder even when there is no new job to write.
    if (!stored.setUp) {
        ensureJobsFolder();
    }
    return outcome;
}

Exported exportJobs(bool withPasswords, const Passwords& passwords) {
    Exported exported;
    const Stored stored = readStored();
    if (!stored.setUp) {
        exported.outcome = refused(notSetUp());
        return exported;
    }
    // Passwords are shown only behind the master password, as in the windows.
    if (withPasswords) {
        if (const QString why = masterRefusal(stored.options, passwords); !why.isEmpty()) {
            exported.outcome = refused(why);
            return exported;
        }
    }
    QList<Job> jobs;
    for (const Stored::Entry& entry : stored.jobs) {
        if (!entry.job) {
            exported.outcome.status = kWriteFailed;
            exported.outcome.errors.append(
                QStringLiteral("the job file %1 cannot be read; it is not exported.")
                    .arg(QDir::toNativeSeparators(jobFilePath(entry.file))));
            continue;
        }
        // Such a job is still exported, but the outcome is marked failed and names the job, so its
        // hours can be set before the file is imported.
        if (entry.job->hours < JobRules::kMinHours) {
            exported.outcome.status = kWriteFailed;
            exported.outcome.errors.append(
                QStringLiteral("job %1 has no usable threshold; fix its hours before the file is imported.")
                    .arg(entry.number));
        }
        jobs.append(*entry.job);
    }
    // The unreadable jobs are left out of the bytes, while all the other jobs are written out.
    exported.bytes = JobExport::write(stored.options, jobs, withPasswords);
    return exported;
}

} // namespace JobCommands
