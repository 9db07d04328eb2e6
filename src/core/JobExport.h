#pragma once
// The jobs file of --export and --import: plain text (UTF-8, LF or CR LF) that a person can
// read and edit, one section per job:
//
//   # a note
//   [options]
//   language = en               de or en
//   countdown = 10              seconds, 1 to 59
//   master-password = secret    only in an export with --with-passwords; empty: none
//
//   [job]
//   name = Logs
//   folder = /srv/logs
//   hours = 24                  1 to 48
//   password = secret           only with --with-passwords; empty: none
//
// A value runs from after "=" to the end of the line, blanks around it dropped; one written
// in double quotes keeps them (the outer pair is removed). A line whose first character
// other than a blank is "#" or ";" is a note. A key that is left out leaves that value as
// it is stored (a job's password, an option), or the first-start value for a new job.

#include "core/Model.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace JobExport {

// A password key: absent (nullopt), present and empty (none), or a password.
using PasswordValue = std::optional<std::optional<QString>>;

struct JobEntry {
    QString name;
    QString folder;
    int hours = 0;
    PasswordValue password;
    bool toTrash = false; // "trash = yes"; left out: the job deletes
    int line = 0;         // where its section begins
};

struct Document {
    std::optional<Language> language;
    std::optional<int> countdown;
    PasswordValue masterPassword;
    QList<JobEntry> jobs;
};

// The document in bytes; errors gets one "line N: why" per fault (the document is usable
// only when there is none). A job's fields are read here; whether they may be stored is
// JobRules's question.
Document parse(const QByteArray& bytes, QStringList* errors);

// The jobs file of options and jobs; passwords only when withPasswords (a protected job
// without it gets a note that its password stays as stored).
QByteArray write(const Options& options, const QList<Job>& jobs, bool withPasswords);

} // namespace JobExport
