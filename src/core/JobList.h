#pragma once
// The job list of the main window: listing the job files, reading one job into the job
// record, and composing its padded list line in the current language.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace JobList {

// Width of a text in twips, in the job list's font. Behind a function so the layout can be
// tested with widths of our choosing.
using TextMeasure = std::function<int(const QString&)>;
TextMeasure measureIn(const QFont& font);

// LIST_FILES: the bare names of the ordinary files directly in folder, in the file system's
// order (no folders, links, hidden or read-only files).
QStringList LIST_FILES(const QString& folder);

// Collection_leeren: 1 empties col_Optionen, 2 col_JOBDATEN; other codes change nothing.
void Collection_leeren(int l_Modus);

// Einlesen_JOBDATEN mode 1: reads the job file (a bare name in Jobs) into the job record and
// unscrambles name, folder and password. The record is emptied first, so a missing file
// leaves it empty. Returns whether the file was there.
bool Einlesen_JOBDATEN(const QString& st_File);

// Listboxlaenge_einstellen: mode 1 pads st_Temp (in place, too) with blanks until it
// measures at least 3600 twips; mode 3 returns st_Temp, a blank, k blanks and st_Anhang,
// with k the fewest blanks that make st_Temp ";" blanks st_Anhang at least 7900 twips wide.
// When blanks add no width the padding stops instead of running on.
QString Listboxlaenge_einstellen(QString& st_Temp, int l_Modus, const QString& st_Anhang,
                                 const TextMeasure& measure);

// The folder column: a folder under 40 characters padded to 3140 twips (at least two
// blanks); a longer one cut to the shortest beginning of at least 2990 twips, then "...".
QString folderColumn(const QString& folder, const TextMeasure& measure);

// The list line of the job in the job record, in the language l_Sprache.
QString composeLine(const TextMeasure& measure);

// The job list reload (listing and reading): files[i] is the job file of lines[i]. A file
// that vanished between listing and reading is left out of both, so they stay aligned.
struct Reload {
    QStringList files; // list_Temp
    QStringList lines; // list_JOBS
};
Reload reload(const TextMeasure& measure);

} // namespace JobList
