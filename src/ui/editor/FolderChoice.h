#pragma once
// The folder choice of the job editor and the test it puts a chosen folder through.

#include "core/JobRules.h"
#include "engine/Engine.h"

#include <QString>

namespace FolderChoice {

// The platform's folder dialog with title; the chosen folder, or an empty text on cancel.
QString browseForFolder(const QString& title);

// The rules are the core's, shared with the command line.
using Verdict = JobRules::FolderVerdict;

// Whether folder is a home folder itself: the user's (HOME, the account's own), /root, or
// another account's beside the user's own (/home/x, C:\Users\x). Links are followed.
bool isHomeFolder(const QString& folder);

// Whether folder may become a job's target folder; the system folder is asked for afresh.
inline Verdict judge(const QString& folder, engine::GuardStyle style) {
    return JobRules::judgeFolder(folder, style);
}

} // namespace FolderChoice
