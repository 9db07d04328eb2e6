#pragma once
// The two data files, Ops/Option.fda and Jobs/Job<N>.svd: bytes in Windows-1252, CR LF after
// every line, names, folders and passwords scrambled per character with a key per field,
// "no password" stored as a fixed word. All of that stays in here: callers see Job and
// Options only.

#include "core/Model.h"

#include <QString>
#include <optional>

namespace DataFiles {

// No real data file comes near this size; a larger one is damaged and not read at all.
constexpr qint64 kMaxFileSize = 64 * 1024;

// Why a data file gave nothing.
enum class Damage {
    None,
    Absent,     // no ordinary, visible file there
    Link,       // a symbolic link: never followed, it could lead anywhere
    TooLarge,   // larger than kMaxFileSize
    Unreadable, // there, but it cannot be opened or read
    NotAFile,   // options only: a folder, pipe or device in the file's place (a job file: Absent)
    BadContent, // options only: read, but NUL bytes or a line that is not what the file stores;
                // the value is still given, those lines at their first-start values
};
// A short English description, for the standard error stream.
const char* damageText(Damage damage);

template <typename T> struct Read {
    std::optional<T> value;
    Damage damage = Damage::None;
};

// Reads a data file; nothing when no ordinary, visible file is there (damage says why). A
// damaged file still reads (options: with damage BadContent): a missing or unreadable line leaves that value
// at its first-start value. A job whose threshold is unusable (see engine::thresholdUsable) reads with hours
// 0, which no run accepts.
Read<Options> readOptionsFile(const QString& path);
Read<Job> readJobFile(const QString& path);
std::optional<Options> readOptions(const QString& path);
std::optional<Job> readJob(const QString& path);

// Writes a data file, replacing it atomically. On failure the previous file stays as it was,
// false is returned and error (when given) holds why: the system's description, or in the
// program's language that a symbolic link in the file's place is refused (never written
// through). Showing it is the caller's business.
bool writeOptions(const QString& path, const Options& options, QString* error = nullptr);
bool writeJob(const QString& path, const Job& job, QString* error = nullptr);
// The bytes writeJob writes for job, for a writer of many job files at once.
QByteArray jobFileBytes(const Job& job);

// The password a file gives back for the one typed: trailing blanks dropped, and one that
// would read back as none (empty, or the word that stands for none) is none.
std::optional<QString> storedMasterPassword(const QString& typed);
std::optional<QString> storedJobPassword(const QString& typed);

// True for a field the file would keep as an empty line: it drops trailing blanks, so a
// field of blanks only is stored empty.
bool storedEmpty(const QString& field);

// The scrambled text fields of the two files.
enum class Field { JobName, JobFolder, JobPassword, MasterPassword };
// Whether text, written into field, reads back as exactly text. Not so for a character
// outside Windows-1252, trailing blanks (dropped), or a character that scrambles to a line
// break (the line would split and read back shorter).
bool storesExactly(Field field, const QString& text);

// The byte format itself, for the tests that pin it down.
namespace format {
constexpr int kJobNameKey = 22;
constexpr int kJobFolderKey = 25;
constexpr int kJobPasswordKey = 27;
constexpr int kMasterPasswordKey = 29;
// Encoding drops the value's trailing blanks first. Decoding works on the line as read and
// drops trailing blanks of the result, so a value whose last character scrambles to a
// blank survives the round trip.
QString scramble(const QString& plain, int key);
QString unscramble(const QString& line, int key);
} // namespace format

} // namespace DataFiles
