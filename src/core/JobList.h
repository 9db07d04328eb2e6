#pragma once
// The job folder as the job list and the runs see it: listing the job files, reading one
// job, and the entries of a job list in order. The shown lines are composed in ui/main.

#include "core/Model.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace JobList {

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

// Job files in the order of their numbers (Job2.svd before Job10.svd) on every system;
// other names after them, by name.
void sortByJobNumber(QStringList& files);

// One entry of the job list: a job file with its job (none when it is damaged or cannot be
// read: a run reports it), or an entry that is never read or run (unusable set).
struct Entry {
    QString file;
    std::optional<Job> job;
    std::optional<Unusable> unusable;
};
// The job list's entries (listing and reading): the job files in job number order, then the
// unusable entries by name. A file that vanished between listing and reading is left out.
QList<Entry> read();

} // namespace JobList
