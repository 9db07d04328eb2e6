#pragma once
// What each platform's back end provides to the common part of the engine.

#include "engine/Engine.h"

#include <cstdio>

namespace engine::detail {

// Opens folder (already checked: non-empty, absolute, not refused by name), refuses it when
// it is the same folder as a guarded one, lists it, judges and deletes. Fills report.
void runInFolder(const std::string& folder, int threshold, const GuardContext& context,
                 const RunOptions& options, JobReport& report);

// Adds one entry's verdict to the report's counts (everything but Delete).
void countKept(KeptCounts& kept, Verdict verdict);

// The trace: one line on the standard error stream.
void traceSkip(const JobReport& report);
void traceFailure(const std::string& folder, const std::string& name, const std::string& reason);
void addFailure(JobReport& report, const RunOptions& options, const std::string& name, std::string reason);

// The folders the guard protects, with the reason, to compare by identity with the opened
// target: a path that names one of them in other words ("/etc/.", a link) is refused too.
struct GuardedFolder {
    std::string path;
    GuardReason reason;
};
std::vector<GuardedFolder> guardedFolders(const GuardContext& context);

std::int64_t systemNow();

#ifdef _WIN32
// Tests: delete with the classic delete-on-close only, as where POSIX semantics are missing.
void useClassicDeleteOnly(bool on);
#endif

} // namespace engine::detail
