#pragma once
// What a run left undone, said where somebody sees it: the texts for a skipped job's reason
// and for the desktop's notice after an unattended run, and the notice itself (Linux: the
// freedesktop notification service on the session bus; Windows: a tray message).

#include "core/Model.h"

#include <QString>
#include <cstdint>
#include <string>

class RunRecord;

namespace RunProblems {

// Why a job was skipped, from the reason as the record writes it (engine::skipReasonText),
// in language; a reason this version does not know stays as recorded.
QString skipReason(const std::string& recorded, Language language);

// "1 JOB übersprungen, 2 Dateien nicht gelöscht." and the like; empty when both are 0.
QString summary(std::uint64_t skippedJobs, std::uint64_t failedFiles, Language language);

// The desktop notice's title and text for the run of record, in language; an empty title when
// the run skipped no job and deleted every file it tried.
struct Notice {
    QString title, body;
};
Notice notice(const RunRecord& record, Language language);

// After an unattended run that left something undone: the notice on the desktop, where the
// session offers one. Without a session bus (cron) nothing happens; a bus or service that
// does not answer is given a few seconds. True when the desktop took the notice.
bool tellDesktop(const RunRecord& record);

// The notice alone, on the session's notification service.
bool notifyDesktop(const QString& title, const QString& body);

} // namespace RunProblems
