#include "ui/main/JobLines.h"

#include "core/Translation.h"

#include <algorithm>

namespace JobLines {
namespace {

constexpr int kNameWidth = 3600;
constexpr int kLineWidth = 7900;
constexpr int kShortFolderWidth = 3140;
constexpr int kLongFolderWidth = 2990;
constexpr int kLongFolder = 40;

// The fewest k >= 0 with width(k) >= target, for a width that does not shrink as k grows
// (k blanks appended): the same k as counting up one by one. One blank's width gives a
// first guess, which two more measurements confirm; when the guess is off, the search
// gallops and halves. Stops when blanks add no width.
int fewestBlanks(const std::function<int(int)>& width, int target) {
    const int w0 = width(0);
    if (w0 >= target) {
        return 0;
    }
    const int w1 = width(1);
    if (w1 >= target) {
        return 1;
    }
    if (w1 <= w0) {
        return 0; // blanks measure nothing: stop
    }
    int low = 1; // width(low) < target
    int high = 1 + (target - w1 + (w1 - w0) - 1) / (w1 - w0);
    int lastWidth = w1;
    for (;;) {
        const int w = width(high);
        if (w >= target) {
            break;
        }
        if (w <= lastWidth) {
            // Blanks stopped adding width: the fewest blanks that reach the widest it gets.
            int from = 0; // width(from) < lastWidth, as width(1) > width(0)
            while (low - from > 1) {
                const int mid = from + (low - from) / 2;
                if (width(mid) >= lastWidth) {
                    low = mid;
                } else {
                    from = mid;
                }
            }
            return low;
        }
        lastWidth = w;
        low = high;
        high *= 2; // gallop
    }
    // Confirm the guess first: usually width(high - 1) is already short of the target.
    if (high - 1 > low && width(high - 1) >= target) {
        high -= 1;
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            if (width(mid) >= target) {
                high = mid;
            } else {
                low = mid;
            }
        }
    }
    return high;
}

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

} // namespace

QString padName(const QString& name, const TextMeasure& measure) {
    const int k = fewestBlanks([&](int n) { return measure(name + blanks(n)); }, kNameWidth);
    return name + blanks(k);
}

QString joinWithGap(const QString& head, const QString& tail, const TextMeasure& measure) {
    const QString measured = head + QLatin1Char(';');
    const int k = fewestBlanks([&](int n) { return measure(measured + blanks(n) + tail); }, kLineWidth);
    return head + QLatin1Char(' ') + blanks(k) + tail;
}

QString folderColumn(const QString& folder, const TextMeasure& measure) {
    if (folder.size() < kLongFolder) {
        if (measure(folder.left(1)) >= kShortFolderWidth) {
            return folder.left(1);
        }
        // n starts at 1 and grows at least once: at least two blanks.
        const int k = fewestBlanks([&](int n) { return measure(folder + blanks(n + 2)); }, kShortFolderWidth);
        return folder + blanks(k + 2);
    }
    // The shortest beginning wide enough, never more than the whole folder. A beginning is
    // never narrower than a shorter one, so halving finds the one counting up would find.
    int low = 0; // left(low) is too narrow (or empty)
    int high = static_cast<int>(folder.size());
    if (measure(folder) >= kLongFolderWidth) {
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            if (measure(folder.left(mid)) >= kLongFolderWidth) {
                high = mid;
            } else {
                low = mid;
            }
        }
    }
    return folder.left(high) + QStringLiteral("...");
}

QString composeLine(const Job& job, Language language, const TextMeasure& measure) {
    QString line = padName(job.name, measure) + QStringLiteral("....") + folderColumn(job.folder, measure);
    const QString hours = job.hours > 0 ? QString::number(job.hours) : QStringLiteral("?");
    const bool one = job.hours == 1;
    const bool safe = job.password.has_value();
    const auto text = [language](const char* german) {
        return Translation::text(language, "JobList", german);
    };
    line = joinWithGap(line,
                       hours + (one ? text(QT_TRANSLATE_NOOP("JobList", " Stunde"))
                                    : text(QT_TRANSLATE_NOOP("JobList", " Stunden"))),
                       measure);
    line += safe ? text(QT_TRANSLATE_NOOP("JobList", "; Geschützt"))
                 : text(QT_TRANSLATE_NOOP("JobList", "; ungeschützt"));
    // Said last, so the columns of every other line stay where they are.
    if (job.toTrash) {
        line += text(QT_TRANSLATE_NOOP("JobList", "; in den Papierkorb"));
    }
    return line;
}

QString damagedLine(const QString& fileName, const TextMeasure& measure) {
    return padName(fileName, measure) + QStringLiteral("....?");
}

QList<Line> compose(const QList<JobList::Entry>& entries, Language language, const TextMeasure& measure,
                    const QString& tipProtected) {
    QList<Line> lines;
    lines.reserve(entries.size());
    for (const JobList::Entry& entry : entries) {
        Line line{entry.file, entry.job, entry.unusable, QString(), QString()};
        if (entry.unusable) {
            line.text = damagedLine(entry.file, measure);
            line.tip = JobList::unusableTip(*entry.unusable, language);
        } else if (entry.job) {
            line.text = composeLine(*entry.job, language, measure);
            // The lines cut a long folder short: the tip shows it whole.
            line.tip = entry.job->password ? entry.job->folder + QLatin1Char('\n') + tipProtected
                                           : entry.job->folder;
        } else {
            line.text = damagedLine(entry.file, measure);
        }
        lines.append(std::move(line));
    }
    return lines;
}

QList<Line> reload(Language language, const TextMeasure& measure, const QString& tipProtected) {
    return compose(JobList::read(), language, measure, tipProtected);
}

} // namespace JobLines
