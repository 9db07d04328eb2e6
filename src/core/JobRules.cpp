#include "core/JobRules.h"

#include "core/CodePage1252.h"
#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobRunner.h"

#include <QDir>
#include <algorithm>

namespace JobRules {

FolderVerdict judgeFolder(const QString& folder, engine::GuardStyle style) {
    if (folder.isEmpty()) {
        return FolderVerdict::Accepted;
    }
    if (engine::guardReason(EngineStrings::fromQString(folder), JobRunner::guardContext(), style) !=
        engine::GuardReason::None) {
        return FolderVerdict::SystemFolder;
    }
    // Stored as "?" instead, the job would later run against another folder or none.
    if (!CodePage1252::representable(folder)) {
        return FolderVerdict::NotStorable;
    }
    // The writer's own rule: a folder that would read back as another is never stored.
    if (!DataFiles::storesExactly(DataFiles::Field::JobFolder, folder)) {
        return FolderVerdict::NotStoredExactly;
    }
    return FolderVerdict::Accepted;
}

bool holdsControlCharacter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString passwordRefusal(const QString& password) {
    if (DataFiles::storedEmpty(password)) {
        return QStringLiteral("a password of blanks only would be stored as none.");
    }
    // The prompt must be able to take it again: only characters the files keep as they are.
    if (holdsControlCharacter(password) || !CodePage1252::representable(password) ||
        !DataFiles::storesExactly(DataFiles::Field::JobPassword, password)) {
        return QStringLiteral("the password holds a character a data file cannot keep (a control "
                              "character, a character outside Windows-1252, or blanks at its end).");
    }
    return QString();
}

QString refusal(const Job& job, engine::GuardStyle style) {
    if (DataFiles::storedEmpty(job.name)) {
        return QStringLiteral("a job needs a name: it tells the jobs apart.");
    }
    if (holdsControlCharacter(job.name)) {
        return QStringLiteral("the name holds a control character, which a job file cannot keep.");
    }
    if (job.name.size() > kNameMaxLength) {
        return QStringLiteral("the name is longer than %1 characters.").arg(kNameMaxLength);
    }
    if (!CodePage1252::representable(job.name) ||
        !DataFiles::storesExactly(DataFiles::Field::JobName, job.name)) {
        return QStringLiteral("the name would be stored as another (a character outside Windows-1252, "
                              "or blanks at its end).");
    }
    if (job.folder.isEmpty()) {
        return QStringLiteral("a job needs the folder in which the files to delete lie.");
    }
    if (!QDir::isAbsolutePath(job.folder)) {
        return QStringLiteral("the folder %1 is not an absolute path.").arg(job.folder);
    }
    switch (judgeFolder(job.folder, style)) {
    case FolderVerdict::Accepted:
        break;
    case FolderVerdict::SystemFolder:
        return QStringLiteral("the folder %1 is a system folder, the system drive or one of the program's "
                              "own folders; choose another folder.")
            .arg(job.folder);
    case FolderVerdict::NotStorable:
        return QStringLiteral("the folder's path holds characters that cannot be stored; choose another "
                              "folder.");
    case FolderVerdict::NotStoredExactly:
        return QStringLiteral("the folder's name holds a control character or ends with a blank and would "
                              "be stored as another folder; choose another folder.");
    }
    if (job.hours < kMinHours || job.hours > kMaxHours) {
        return QStringLiteral("the age threshold must be %1 to %2 hours.").arg(kMinHours).arg(kMaxHours);
    }
    if (job.password) {
        return passwordRefusal(*job.password);
    }
    return QString();
}

} // namespace JobRules
