#include "core/JobList.h"

#include "core/Translation.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/ProgramState.h"
#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace JobList {

QStringList listFiles(const QString& folder) {
    QStringList names;
    for (const std::string& name : engine::listOrdinaryFiles(EngineStrings::fromQString(folder))) {
        names.append(EngineStrings::toQString(name));
    }
    return names;
}

namespace {
bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

// Checked by hand: a pattern costs a compile at every start, and its "$" would let a name
// ending in a line break pass.
bool isJobFileName(const QString& name) {
    if (!name.startsWith(u"Job") || !name.endsWith(u".svd")) {
        return false;
    }
    const QStringView digits = QStringView(name).mid(3, name.size() - 7);
    return !digits.isEmpty() && digits.size() <= 10 && allDigits(digits);
}

QStringList jobFileNames(const QString& folder) {
    QStringList names = listFiles(folder);
    names.removeIf([](const QString& name) { return !isJobFileName(name); });
    return names;
}

QStringList entryNames(const QString& folder) {
    QStringList names;
    // Names only: nothing is looked up about an entry until its name makes it matter.
    for (const std::string& name : engine::listEntryNames(EngineStrings::fromQString(folder))) {
        names.append(EngineStrings::toQString(name));
    }
    names.sort();
    return names;
}

FolderListing listFolder(const QString& folder) {
    FolderListing listing;
    for (const engine::FolderEntry& entry : engine::listEntries(EngineStrings::fromQString(folder))) {
        const QString name = EngineStrings::toQString(entry.name);
        listing.names.append(name);
        if (entry.ordinaryFile) {
            listing.ordinaryFiles.append(name);
            if (EngineStrings::fromQString(name) != entry.name) {
                listing.namesNotText.append(name);
            }
        }
    }
    listing.names.sort();
    return listing;
}

QStringList jobFileNames(const FolderListing& listing) {
    QStringList names = listing.ordinaryFiles;
    names.removeIf([](const QString& name) { return !isJobFileName(name); });
    return names;
}

QList<UnusableEntry> unusableEntries(const QString& folder, const FolderListing& listing) {
    QList<UnusableEntry> found;
    for (const QString& name : listing.namesNotText) {
        found.append({name, Unusable::NameNotText});
    }
    // A set: a folder of thousands of jobs must not cost thousands of comparisons a name.
    const QStringList jobFiles = jobFileNames(listing);
    const QSet<QString> listed(jobFiles.cbegin(), jobFiles.cend());
    const QDir dir(folder);
    for (const QString& name : listing.names) {
        if (isJobFileName(name) && !listed.contains(name)) {
            found.append(
                {name, QFileInfo(dir.filePath(name)).isSymLink() ? Unusable::Link : Unusable::NotOrdinary});
        }
    }
    return found;
}

const char* unusableText(Unusable why) {
    switch (why) {
    case Unusable::NameNotText:
        return "a name that is not valid text";
    case Unusable::Link:
        return "a symbolic link, not followed";
    case Unusable::NotOrdinary:
        return "not an ordinary file (a folder, hidden or read-only)";
    }
    return "";
}

QString unusableTip(Unusable why, Language language) {
    const char* german = "";
    switch (why) {
    case Unusable::NameNotText:
        german =
            QT_TRANSLATE_NOOP("JobList", "Diese Datei wird nie gelesen: ihr Name ist kein gültiger Text.");
        break;
    case Unusable::Link:
        german =
            QT_TRANSLATE_NOOP("JobList", "Diese JOB-Datei wird nie gelesen: sie ist ein symbolischer Link.");
        break;
    case Unusable::NotOrdinary:
        german =
            QT_TRANSLATE_NOOP("JobList", "Diese JOB-Datei wird nie gelesen: sie ist keine gewöhnliche Datei "
                                         "(ein Ordner, versteckt oder schreibgeschützt).");
        break;
    }
    return Translation::text(language, "JobList", german);
}

QStringList removeStaleSaves(const QString& folder) {
    // QSaveFile's temporary name: the file's name, a dot and six letters or digits.
    const auto isStaleSave = [](const QString& name) {
        constexpr qsizetype kTail = 7;
        if (name.size() <= kTail || name.at(name.size() - kTail) != u'.') {
            return false;
        }
        const QStringView tail = QStringView(name).right(kTail - 1);
        const bool plain = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
        const QString base = name.left(name.size() - kTail);
        return plain && (isJobFileName(base) || base == QLatin1String("Option.fda"));
    };
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : entryNames(folder)) {
        if (!isStaleSave(name)) {
            continue;
        }
        const QFileInfo entry(dir.filePath(name));
        if (entry.isFile() && !entry.isSymLink() && QFile::remove(entry.filePath())) {
            removed.append(name);
        }
    }
    return removed;
}

std::optional<Job> readJob(const QString& fileName) {
    return DataFiles::readJob(jobFilePath(fileName));
}

namespace {
// The number of a job file's name ("Job12.svd": 12); nothing for any other name.
std::optional<qulonglong> jobNumber(const QString& file) {
    static const QLatin1String prefix("Job");
    static const QLatin1String suffix(".svd");
    if (!file.startsWith(prefix, Qt::CaseInsensitive) || !file.endsWith(suffix, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    const QStringView digits =
        QStringView(file).mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    bool ok = !digits.isEmpty();
    for (QChar c : digits) {
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    const qulonglong number = ok ? digits.toULongLong(&ok) : 0;
    return ok ? std::optional<qulonglong>(number) : std::nullopt;
}
} // namespace

void sortByJobNumber(QStringList& files) {
    // Each name's number worked out once, not at every comparison.
    struct Keyed {
        std::optional<qulonglong> number;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(files.size()));
    for (QString& name : files) {
        keyed.push_back({jobNumber(name), std::move(name)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.number && b.number && *a.number != *b.number) {
            return *a.number < *b.number;
        }
        if (a.number.has_value() != b.number.has_value()) {
            return a.number.has_value();
        }
        return a.name < b.name; // "Job7.svd" and "Job007.svd", or two other names: by name
    });
    for (qsizetype i = 0; i < files.size(); ++i) {
        files[i] = std::move(keyed[static_cast<std::size_t>(i)].name);
    }
}

QList<Entry> read() {
    QList<Entry> entries;
    const QString folder = jobsFolder();
    const FolderListing listing = listFolder(folder);
    QStringList files = jobFileNames(listing);
    sortByJobNumber(files);
    for (const QString& file : files) {
        DataFiles::Read<Job> read = DataFiles::readJobFile(jobFilePath(file));
        if (read.damage == DataFiles::Damage::Absent) {
            continue;
        }
        entries.append({file, std::move(read.value), std::nullopt});
    }
    QList<UnusableEntry> unusable = unusableEntries(folder, listing);
    std::stable_sort(unusable.begin(), unusable.end(),
                     [](const UnusableEntry& a, const UnusableEntry& b) { return a.name < b.name; });
    for (const UnusableEntry& entry : unusable) {
        entries.append({entry.name, std::nullopt, entry.why});
    }
    return entries;
}

} // namespace JobList
