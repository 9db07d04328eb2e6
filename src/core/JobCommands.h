#pragma once
// The jobs and options changed from a shell (--add-job, --edit-job, --remove-job,
// --set-countdown, --set-language, --import, --export): the same checks and the same stored
// bytes as the windows, the master password and a job's password asked for where the
// windows ask for them. Every command reads the stored state afresh under the program's
// lock, so a window or a scheduled run in the same folder never sees half of a change.

#include "core/Model.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace JobCommands {

// Exit statuses: done; a data file could not be written (the old one stays whole); refused
// (nothing changed); another copy holds the folder (nothing done).
constexpr int kDone = 0;
constexpr int kWriteFailed = 1;
constexpr int kRefused = 2;
constexpr int kOtherCopy = 3;

// "Job<number>.svd".
QString jobFileName(int number);
// The first number from counter on whose job file does not exist yet, so a new job never
// replaces a stored one (the options file may have been made anew beside old job files).
int freeJobNumber(int counter);

// The passwords a command was given (--password-file, --password-stdin): one per line, LF
// or CR LF. Any of them proves the master password or a job's password.
struct Passwords {
    QStringList offered;
    bool proves(const QString& password) const { return offered.contains(password); }
};
Passwords passwordsFrom(const QByteArray& bytes);

// What a command did: its status, the lines for the standard output and, when it failed,
// why (one line per reason, for the standard error stream, without the program's prefix).
struct Outcome {
    int status = kDone;
    QStringList out;
    QStringList errors;
};

// The folder's state as a command finds it.
struct Stored {
    bool setUp = false; // Ops/Option.fda is there
    Options options;
    struct Entry {
        QString file;           // JobN.svd
        int number = 0;         // N
        std::optional<Job> job; // nothing when the file cannot be read
    };
    QList<Entry> jobs; // in the order of their numbers
};
Stored readStored();

// Runs command holding the program's lock of programState().programFolder; another copy
// there ends it with kOtherCopy before anything is read.
Outcome locked(const std::function<Outcome()>& command);

// The changes of --edit-job: what is not given stays as stored.
struct Edit {
    std::optional<QString> name;
    std::optional<QString> folder;
    std::optional<int> hours;
    std::optional<std::optional<QString>> password; // given: the new password, or none
    std::optional<bool> toTrash;
};

// Each reads the stored state, checks and writes; the caller holds the lock (locked()).
// addJob prints the new job's number.
Outcome addJob(const Job& job, const Passwords& passwords);
Outcome editJob(int number, const Edit& edit, const Passwords& passwords);
Outcome removeJob(int number, const Passwords& passwords);
Outcome setCountdown(int seconds, const Passwords& passwords);
Outcome setLanguage(Language language, const Passwords& passwords);

// --import: makes the stored jobs (matched by name) and the options the file names equal to
// bytes, the jobs file's text. One line per change (none with quiet); a file with any
// error is refused whole, and so is a change the passwords given do not cover.
Outcome importJobs(const QByteArray& bytes, const QString& fileName, const Passwords& passwords, bool quiet);

// --export: every job and option as a jobs file (JobExport); passwords only with
// withPasswords, which needs the master password when one is set.
struct Exported {
    Outcome outcome;
    QByteArray bytes;
};
Exported exportJobs(bool withPasswords, const Passwords& passwords);

// The line of one change, as --import prints it (fields separated by a TAB, names escaped).
QString changeLine(const QString& what, int number, const QString& name, const QString& detail = QString());

} // namespace JobCommands
