/*
 * Builds the text lines of the job list. Each job file in the application's Jobs folder is read
 * into the shared global state, and its scrambled fields are decoded. composeLine then turns the
 * name, folder, hours and password state into one padded line. Padding adds blanks until a
 * measured width in twips is reached, so columns line up in a proportional font; measureIn
 * supplies that measurement and fewestBlanks keeps the number of measurements small. reload drives
 * the whole pass and returns file names and lines in matching order.
 */
#include "jobs/JobList.h"

#include "app/Twips.h"
#include "app/idb_GLOBAL.h"
#include "app/sml_OS_MINITOOLS.h"
#include "engine/Engine.h"
#include "jobs/EngineStrings.h"
#include "jobs/sml_ALL_FILE_OPS.h"

#include <QFontMetrics>

namespace JobList {
namespace {

// Target widths, in the twips that measureIn returns; kLongFolder is a character count, not a
// width.
constexpr int kNameWidth = 3600;
constexpr int kLineWidth = 7900;
constexpr int kShortFolderWidth = 3140;
constexpr int kLongFolderWidth = 2990;
constexpr int kLongFolder = 40;

// The fewest k >= 0 with width(k) >= target, for a width that does not shrink as k grows
// (k blanks appended). Galloping then halving gives the same k as counting up one by one,
// with a few dozen measurements instead of one per blank. Stops when blanks add no width.
int fewestBlanks(const std::function<int(int)>& width, int target) {
    if (width(0) >= target) {
        return 0;
    }
    int low = 0; // width(low) < target
    int high = 1;
    int lastWidth = width(0);
    for (;;) {
        // Example: width(0)=100, each blank adds 10, target 135. Galloping tries 1 (110) and 2
        // (120), then 4 (140) passes; halving tries 3 (130), which falls short, so the answer is
        // 4.
        const int w = width(high);
        if (w >= target) {
            break;
        }
        if (w <= lastWidth) {
            return low; // blanks measure nothing: stop
        }
        lastWidth = w;
        low = high;
        high *= 2;
    }
    // Here width(low) < target <= width(high), so the first passing k lies in (low, high].
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (width(mid) >= target) {
            high = mid;
        } else {
            low = mid;
        }
    }
    return high;
}

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

} // namespace

TextMeasure measureIn(const QFont& font) {
    const QFontMetrics metrics(font);
    // The lambda captures the metrics by value, so the returned function stays usable after the
    // font object is gone.
    return [metrics](const QString& text) { return Twips::fromPixels(metrics.horizontalAdvance(text)); };
}

QStringList LIST_FILES(const QString& folder) {
    QStringList names;
    for (const std::string& name : engine::listOrdinaryFiles(EngineStrings::fromQString(folder))) {
        names.append(EngineStrings::toQString(name));
    }
    return names;
}

void Collection_leeren(int l_Modus) {
    // Mode 1 empties the options, mode 2 the job data; any other mode does nothing.
    if (l_Modus == 1) {
        idb_GLOBAL.col_Optionen.clear();
    } else if (l_Modus == 2) {
        idb_GLOBAL.col_JOBDATEN.clear();
    }
}

bool Einlesen_JOBDATEN(const QString& st_File) {
    GlobalState& g = idb_GLOBAL;
    // Cleared first so that a file which fails to read does not leave the previous job's values
    // behind.
    g.st_JOB_Name.clear();
    g.st_JOB_Ordner.clear();
    g.st_JOB_Zeit.clear();
    g.st_JOB_Passwort.clear();
    const bool read = FILE_READ_LINES(appDataPath(QStringLiteral("Jobs"), st_File), g.col_JOBDATEN, kJobFile);
    // Name, folder and password are stored scrambled and are decoded here, even when the read
    // failed; the hours value is used as read.
    g.st_JOB_Name = TEXT_SCRAMBLE(g.st_JOB_Name, kDecode, ScrambleKey::kJobName);
    g.st_JOB_Ordner = TEXT_SCRAMBLE(g.st_JOB_Ordner, kDecode, ScrambleKey::kJobFolder);
    g.st_JOB_Passwort = TEXT_SCRAMBLE(g.st_JOB_Passwort, kDecode, ScrambleKey::kJobPassword);
    return read;
}

QString Listboxlaenge_einstellen(QString& st_Temp, int l_Modus, const QString& st_Anhang,
                                 const TextMeasure& measure) {
    // Mode 1 pads the text in place and also returns it. Mode 3 leaves st_Temp unchanged and
    // returns it with a blank, padding and st_Anhang, padded until the measured line with
    // st_Anhang reaches kLineWidth.
    if (l_Modus == 1) {
        const int k = fewestBlanks([&](int n) { return measure(st_Temp + blanks(n)); }, kNameWidth);
        st_Temp += blanks(k);
        return st_Temp;
    }
    if (l_Modus == 3) {
        const QString head = st_Temp + QLatin1Char(';');
        const int k = fewestBlanks([&](int n) { return measure(head + blanks(n) + st_Anhang); }, kLineWidth);
        return st_Temp + QLatin1Char(' ') + blanks(k) + st_Anhang;
    }
    return st_Temp;
}

QString folderColumn(const QString& folder, const TextMeasure& measure) {
    // Folders under 40 characters are padded to kShortFolderWidth; longer ones are cut and end in
    // "...".
    if (folder.size() < kLongFolder) {
        // A first character already as wide as the column is returned alone.
        if (measure(folder.left(1)) >= kShortFolderWidth) {
            return folder.left(1);
        }
        // n starts at 1 and grows at least once: at least two blanks.
        const int k = fewestBlanks([&](int n) { return measure(folder + blanks(n + 2)); }, kShortFolderWidth);
        return folder + blanks(k + 2);
    }
    // The shortest beginning wide enough; never more than the whole folder.
    int n = 1;
    // Stops at the first prefix reaching kLongFolderWidth, or at the whole folder.
    while (n < folder.size() && measure(folder.left(n)) < kLongFolderWidth) {
        ++n;
    }
    return folder.left(n) + QStringLiteral("...");
}

QString composeLine(const TextMeasure& measure) {
    const GlobalState& g = idb_GLOBAL;
    QString name = g.st_JOB_Name;
    QString line = Listboxlaenge_einstellen(name, 1, QString(), measure) + QStringLiteral("....") +
                   folderColumn(g.st_JOB_Ordner, measure);
    // Only the exact text "1" takes the singular hour word.
    const bool one = g.st_JOB_Zeit == QLatin1String("1");
    const bool safe = g.st_JOB_Passwort != kNoJobPassword;
    // Language 1 is German, 2 English; any other value leaves the line without hours and password
    // state.
    if (g.l_Sprache == 1) {
        line = Listboxlaenge_einstellen(
            line, 3, g.st_JOB_Zeit + (one ? QStringLiteral(" Stunde") : QStringLiteral(" Stunden")), measure);
        line += safe ? QStringLiteral("; Geschützt") : QStringLiteral("; ungeschützt");
    } else if (g.l_Sprache == 2) {
        line = Listboxlaenge_einstellen(
            line, 3, g.st_JOB_Zeit + (one ? QStringLiteral(" hour") : QStringLiteral(" hours")), measure);
        line += safe ? QStringLiteral("; Safety") : QStringLiteral("; unsafety");
    }
    return line;
}

Reload reload(const TextMeasure& measure) {
    Reload result;
    const QStringList files = LIST_FILES(appDataPath(QStringLiteral("Jobs")));
    for (const QString& file : files) {
        // Emptied before each file so lines read from one job file do not mix with the next.
        Collection_leeren(2);
        // Files that vanished since the listing or fail to read are skipped, which keeps files and
        // lines index for index.
        if (!PATH_EXISTS(appDataPath(QStringLiteral("Jobs"), file)) || !Einlesen_JOBDATEN(file)) {
            continue;
        }
        result.files.append(file);
        result.lines.append(composeLine(measure));
    }
    return result;
}

} // namespace JobList
