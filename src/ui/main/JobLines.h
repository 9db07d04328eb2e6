#pragma once
// The main window's job list, one line per entry of the job folder: the job file, its job
// or why it cannot be used, and the text shown, padded into columns of fixed widths in twips.
// Qt Core only, so the data files' fuzz target composes lines too.

#include "core/JobList.h"
#include "core/Model.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace JobLines {

// Width of a text in twips, in the job list's font (measureInFont in ui/common/FontMeasure.h).
// Behind a function so the layout can be tested with widths of our choosing.
using TextMeasure = std::function<int(const QString&)>;

// One line of the job list.
struct Line {
    QString file;                              // the bare name in Jobs
    std::optional<Job> job;                    // none: the file is damaged or cannot be read
    std::optional<JobList::Unusable> unusable; // set: never read or run, only shown
    QString text;                              // as shown, padded
    QString tip;                               // the folder in full, or why it is unusable

    // A job file the runs take (a damaged one too: the run reports it).
    bool isJob() const { return !unusable.has_value(); }
};

// The lines of the job folder's entries (JobList::read) in language: the jobs first, in job
// number order, then the unusable entries. tipProtected: the tip's line on what a job's
// password guards, in language.
QList<Line> compose(const QList<JobList::Entry>& entries, Language language, const TextMeasure& measure,
                    const QString& tipProtected);

// compose() of the job folder as it is now.
QList<Line> reload(Language language, const TextMeasure& measure, const QString& tipProtected = QString());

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

} // namespace JobLines
