#include "core/JobExport.h"

#include <QStringView>
#include <algorithm>

namespace JobExport {
namespace {

const QString kOptions = QStringLiteral("options");
const QString kJob = QStringLiteral("job");

// A value as the file keeps it: in double quotes when blanks at either end, or quotes
// around it, would otherwise be lost in reading.
QString quoted(const QString& value) {
    const bool blankAtEnd = !value.isEmpty() && (value.front() == u' ' || value.back() == u' ' ||
                                                 value.front() == u'\t' || value.back() == u'\t');
    const bool inQuotes = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return blankAtEnd || inQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

QString unquoted(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// A whole number in [low, high], nothing else.
std::optional<int> number(const QString& text, int low, int high) {
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const int value = text.toInt();
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

void line(QByteArray& out, const QString& key, const QString& value) {
    out += key.toUtf8() + " = " + quoted(value).toUtf8() + '\n';
}

} // namespace

Document parse(const QByteArray& bytes, QStringList* errors) {
    Document document;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3); // the mark some Windows editors put first
    }
    const QString all = QString::fromUtf8(text);
    if (all.toUtf8() != text) {
        errors->append(QStringLiteral("the file is not UTF-8 text."));
        return document;
    }
    enum class Section { None, Options, Job } section = Section::None;
    bool optionsSeen = false;
    // Which keys the current section has had, and where the job began.
    QStringList keysSeen;
    bool hoursGiven = false;
    const auto fail = [errors](int n, const QString& why) {
        errors->append(QStringLiteral("line %1: %2").arg(n).arg(why));
    };
    const auto endJob = [&](int n) {
        if (section != Section::Job) {
            return;
        }
        const JobEntry& job = document.jobs.constLast();
        if (!keysSeen.contains(QStringLiteral("name"))) {
            fail(job.line, QStringLiteral("the job has no name."));
        }
        if (!keysSeen.contains(QStringLiteral("folder"))) {
            fail(job.line, QStringLiteral("the job has no folder."));
        }
        if (!hoursGiven) {
            fail(job.line, QStringLiteral("the job has no hours."));
        }
        Q_UNUSED(n);
    };
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r'))) {
            raw.chop(1);
        }
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) ||
            trimmed.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            endJob(n);
            const QString name =
                trimmed.endsWith(QLatin1Char(']')) ? trimmed.mid(1, trimmed.size() - 2).trimmed() : QString();
            keysSeen.clear();
            hoursGiven = false;
            if (name == kOptions) {
                if (optionsSeen) {
                    fail(n, QStringLiteral("a second [options] section."));
                }
                optionsSeen = true;
                section = Section::Options;
            } else if (name == kJob) {
                section = Section::Job;
                JobEntry job;
                job.line = n;
                document.jobs.append(job);
            } else {
                fail(n, QStringLiteral("unknown section '%1' ([options] or [job] expected).").arg(trimmed));
                section = Section::None;
            }
            continue;
        }
        const qsizetype equals = raw.indexOf(QLatin1Char('='));
        if (equals < 0) {
            fail(n, QStringLiteral("neither a section, a note nor 'key = value'."));
            continue;
        }
        const QString key = raw.left(equals).trimmed();
        const QString value = unquoted(raw.mid(equals + 1));
        if (section == Section::None) {
            fail(n, QStringLiteral("'%1' outside a section.").arg(key));
            continue;
        }
        if (keysSeen.contains(key)) {
            fail(n, QStringLiteral("'%1' given twice in one section.").arg(key));
            continue;
        }
        keysSeen.append(key);
        if (section == Section::Options) {
            if (key == QLatin1String("language")) {
                if (value == QLatin1String("de")) {
                    document.language = Language::German;
                } else if (value == QLatin1String("en")) {
                    document.language = Language::English;
                } else {
                    fail(n, QStringLiteral("language must be de or en, not '%1'.").arg(value));
                }
            } else if (key == QLatin1String("countdown")) {
                document.countdown = number(value, 1, kMaxCountdownSeconds);
                if (!document.countdown) {
                    fail(n, QStringLiteral("countdown must be 1 to %1 seconds, not '%2'.")
                                .arg(kMaxCountdownSeconds)
                                .arg(value));
                }
            } else if (key == QLatin1String("master-password")) {
                document.masterPassword =
                    value.isEmpty() ? std::optional<QString>() : std::optional<QString>(value);
            } else {
                fail(n, QStringLiteral("unknown option '%1'.").arg(key));
            }
            continue;
        }
        JobEntry& job = document.jobs.last();
        if (key == QLatin1String("name")) {
            job.name = value;
        } else if (key == QLatin1String("folder")) {
            job.folder = value;
        } else if (key == QLatin1String("hours")) {
            const std::optional<int> hours = number(value, 1, 48);
            hoursGiven = true;
            if (hours) {
                job.hours = *hours;
            } else {
                fail(n, QStringLiteral("hours must be 1 to 48, not '%1'.").arg(value));
            }
        } else if (key == QLatin1String("password")) {
            job.password = value.isEmpty() ? std::optional<QString>() : std::optional<QString>(value);
        } else if (key == QLatin1String("trash")) {
            if (value == QLatin1String("yes") || value == QLatin1String("no")) {
                job.toTrash = value == QLatin1String("yes");
            } else {
                fail(n, QStringLiteral("trash must be yes or no, not '%1'.").arg(value));
            }
        } else {
            fail(n, QStringLiteral("unknown job key '%1'.").arg(key));
        }
    }
    endJob(int(lines.size()));
    return document;
}

QByteArray write(const Options& options, const QList<Job>& jobs, bool withPasswords) {
    QByteArray out = "# Scythorn's jobs and options (scythorn --export); scythorn --import FILE makes the\n"
                     "# stored ones equal to this file. A key left out leaves its value as stored.\n";
    out += "[options]\n";
    if (options.language == Language::Unset) {
        out += "# language: not chosen yet (de or en)\n";
    } else {
        line(out, QStringLiteral("language"),
             options.language == Language::English ? QStringLiteral("en") : QStringLiteral("de"));
    }
    line(out, QStringLiteral("countdown"), QString::number(options.countdownSeconds));
    if (withPasswords) {
        line(out, QStringLiteral("master-password"), options.masterPassword.value_or(QString()));
    }
    for (const Job& job : jobs) {
        out += "\n[job]\n";
        line(out, QStringLiteral("name"), job.name);
        line(out, QStringLiteral("folder"), job.folder);
        line(out, QStringLiteral("hours"), QString::number(job.hours));
        // Only when on: an export of jobs that delete reads as before the choice existed.
        if (job.toTrash) {
            line(out, QStringLiteral("trash"), QStringLiteral("yes"));
        }
        if (withPasswords) {
            line(out, QStringLiteral("password"), job.password.value_or(QString()));
        } else if (job.password) {
            out += "# protected: its password stays as stored\n";
        }
    }
    return out;
}

} // namespace JobExport
