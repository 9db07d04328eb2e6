#pragma once
// The job commands as the command line runs them (--add-job, --edit-job, --remove-job,
// --set-countdown, --set-language, --export, --import): the passwords read from a file or
// the standard input (never from the argument list, which other accounts can read), the
// program's lock taken, the lines printed, the export's file written.

#include "core/Model.h"

#include <QString>
#include <cstdio>
#include <optional>

namespace JobShell {

enum class Kind { NewJob, EditJob, RemoveJob, SetCountdown, SetLanguage, Export, Import };

struct Request {
    Kind kind = Kind::NewJob;
    int number = 0; // --edit-job N, --remove-job N
    std::optional<QString> name;
    std::optional<QString> folder;
    std::optional<int> hours;
    std::optional<bool> toTrash;          // --trash (true), --no-trash (false)
    int seconds = 0;                      // --set-countdown S
    Language language = Language::German; // --set-language de|en
    QString file;                         // --import FILE, --export [FILE] (empty: standard output)
    bool withPasswords = false;           // --export --with-passwords
    bool quiet = false;                   // --import --quiet
    QString passwordFile;                 // --password-file FILE
    bool passwordStdin = false;           // --password-stdin
    QString jobPasswordFile;              // --job-password-file FILE: a job's new password
};

// Runs request in programState().programFolder; the exit status (JobCommands::kDone ...).
// Lines for the user go to out, reasons to err (each "Scythorn: ..."). Needs a platform
// (the folder guard asks it for the system folder).
int run(const Request& request, std::FILE* out, std::FILE* err);

} // namespace JobShell
