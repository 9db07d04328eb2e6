#pragma once
// The folder choice of the job editor and the test it puts a chosen folder through.

#include "engine/Engine.h"

#include <QString>

namespace FolderChoice {

// The platform's folder dialog with title; the chosen folder, or an empty text on cancel.
QString browseForFolder(const QString& title);

enum class Verdict {
    Accepted,
    SystemFolder,     // a system folder, the system drive or the program's own folders
    NotStorable,      // holds characters a job file cannot keep
    NotStoredExactly, // the job file would read back another folder (a control character,
                      // a trailing blank)
};

// Whether folder may become a job's target folder; the system folder is asked for afresh.
Verdict judge(const QString& folder, engine::GuardStyle style);

} // namespace FolderChoice
