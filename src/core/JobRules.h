#pragma once
// What a job must be before it is stored, wherever it comes from: the job editor, the
// command line or an imported jobs file. One set of rules, so a job made from a shell is
// one the editor would have made.

#include "core/Model.h"
#include "engine/Engine.h"

#include <QString>

namespace JobRules {

// The editor's name box takes this many characters.
constexpr int kNameMaxLength = 50;
constexpr int kMinHours = 1;
constexpr int kMaxHours = 48;
// The options window offers 1 to 59 seconds.
constexpr int kMinCountdown = 1;

enum class FolderVerdict {
    Accepted,
    SystemFolder,     // a system folder, the system drive or the program's own folders
    NotStorable,      // holds characters a job file cannot keep
    NotStoredExactly, // the job file would read back another folder (a control character,
                      // a trailing blank)
};

// Whether folder may become a job's target folder; the system folder is asked for afresh.
// An empty folder is Accepted here: its absence is judged where the job is saved.
FolderVerdict judgeFolder(const QString& folder, engine::GuardStyle style = engine::GuardStyle::Native);

// True when text holds a control character (some scramble to a line break, split the file
// and cut the value short).
bool holdsControlCharacter(const QString& text);

// Why job cannot be stored as it is, in English for the standard error stream; empty when
// it can. Stricter than the editor where a text the editor would store as another (a name
// outside Windows-1252 becomes "?") could never be found again by its name.
QString refusal(const Job& job, engine::GuardStyle style = engine::GuardStyle::Native);

// The same for a job password alone and for the master password.
QString passwordRefusal(const QString& password);

} // namespace JobRules
