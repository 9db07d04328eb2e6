#pragma once
// The two data files (options and job files): bytes in Windows-1252, CR LF after every
// line, names, folders and passwords scrambled per character with a key per field.

#include <QString>
#include <QStringList>

namespace ScrambleKey {
constexpr int kJobName = 22;
constexpr int kJobFolder = 25;
constexpr int kJobPassword = 27;
constexpr int kMasterPassword = 29;
} // namespace ScrambleKey

enum ScrambleDirection : int { kEncode = 1, kDecode = 2 };
enum DataFileMode : int { kOptionsFile = 1, kJobFile = 2 };

// Scrambles (1) or unscrambles (2) one value with key. Encoding drops the value's trailing
// blanks first. Decoding works on the line as read and drops trailing blanks of the result,
// so a value whose last character scrambles to a blank survives the round trip.
QString TEXT_SCRAMBLE(const QString& text, int direction, int key);

// Reads the data file at path: appends its lines to list and assigns the options (mode 1)
// or the job record (mode 2) in idb_GLOBAL. Nothing happens when no ordinary, visible file
// is there. Returns whether the file was read.
bool FILE_READ_LINES(const QString& path, QStringList& list, int mode);

// Writes the options (mode 1) or the job record (mode 2) to path, replacing the file
// atomically. The record ends before its first empty field. A failure is shown to the user
// (title "Fehler beim Speichern.") and the previous file stays as it was; returns false then.
bool FILE_WRITE_LINES(const QString& path, int mode);

// The lines FILE_WRITE_LINES would write for mode, before the cut at the first empty one.
QStringList recordLines(int mode);
