#pragma once
// The job list of the main window: listing the job files, reading one job, and composing
// its padded list line in a language.

#include "core/Model.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace JobList {

// Width of a text in twips, in the job list's font (measureInFont in ui/common/FontMeasure.h).
// Behind a function so the layout can be tested with widths of our choosing.
using TextMeasure = std::function<int(const QString&)>;

// The bare names of the ordinary files directly in folder, in the file system's order (no
// folders, links, hidden or read-only files).
QStringList listFiles(const QString& folder);

// Every name in folder (files, folders, links, hidden ones), sorted, without looking at the
// entries themselves.
QStringList entryNames(const QString& folder);

// True for the name of a job file: "Job", decimal digits, ".svd" (as the editor names them).
// Anything else in Jobs, such as a save's temporary file left by a crash, is no job.
bool isJobFileName(const QString& name);
// The job files in folder: listFiles narrowed to job file names.
QStringList jobFileNames(const QString& folder);

// One look at a folder for the several questions asked of it in a row: every name, sorted
// (entryNames); the ordinary files among them, in the file system's order (listFiles); those
// of them whose names are not valid text.
struct FolderListing {
    QStringList names;
    QStringList ordinaryFiles;
    QStringList namesNotText;
};
FolderListing listFolder(const QString& folder);
QStringList jobFileNames(const FolderListing& listing);

// Entries of a job folder that were meant as job files but are never read: names that are
// not valid text (Qt cannot name them; the engine's listing of bytes finds them), and job
// file names that are links or not ordinary files. Start-up names them on the standard error
// stream; the job list shows them with "?" after the jobs; no run takes them.
enum class Unusable { NameNotText, Link, NotOrdinary };
struct UnusableEntry {
    QString name; // as Qt shows it
    Unusable why;
};
// From a listing of folder made a moment ago.
QList<UnusableEntry> unusableEntries(const QString& folder, const FolderListing& listing);
// Why, in English for the standard error stream ("a symbolic link, not followed").
const char* unusableText(Unusable why);
// Why, for the job list's tip, in language.
QString unusableTip(Unusable why, Language language);

// Saves write a temporary file beside the data file ("Job1.svd.a1B2c3") and rename it; one
// left by a killed save is removed here. Returns the names removed.
QStringList removeStaleSaves(const QString& folder);

// The job in the job file fileName (a bare name in Jobs); nothing when it is not there.
std::optional<Job> readJob(const QString& fileName);

// The name column: name with blanks appended until it measures at least 3600 twips.
QString padName(const QString& name, const TextMeasure& measure);
// head, a blank, k blanks and tail, with k the fewest blanks that make head ";" blanks tail
// at least 7900 twips wide. When blanks add no width the padding stops instead of running on.
QString joinWithGap(const QString& head, const QString& tail, const TextMeasure& measure);

// The folder column: a folder under 40 characters padded to 3140 twips (at least two
// blanks); a longer one cut to the shortest beginning of at least 2990 twips, then "...".
QString folderColumn(const QString& folder, const TextMeasure& measure);

// The list line of job in language (German unless English). A job
// without a usable threshold (hours below 1) shows "?" for the hours: it will not run.
QString composeLine(const Job& job, Language language, const TextMeasure& measure);
// The list line of a job file that cannot be read (a link, too large, unreadable): its file
// name and "?".
QString damagedLine(const QString& fileName, const TextMeasure& measure);

// Job files in the order of their numbers (Job2.svd before Job10.svd) on every system;
// other names after them, by name.
void sortByJobNumber(QStringList& files);

// The job list reload (listing and reading), in job number order: files[i] is the job file
// of lines[i] and jobs[i]. A file that vanished between listing and reading is left out of
// all three, so they stay aligned; one that cannot be read stays, with its damagedLine and
// an empty job, so a run reports it. The unusable entries follow as their own lines (a
// damagedLine each) with their tips; they are no job and no run takes them.
struct Reload {
    QStringList files;
    QStringList lines;
    QList<Job> jobs;
    QStringList unusableLines;
    QStringList unusableTips;
};
Reload reload(Language language, const TextMeasure& measure);

} // namespace JobList
