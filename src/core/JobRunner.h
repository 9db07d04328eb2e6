#pragma once
// Runs a job through the deletion engine, with this program's folder guard and the
// platform's clock.

#include "core/DataFiles.h"
#include "core/Model.h"
#include "engine/Engine.h"

#include <string>

class RunRecord;
class QString;

namespace JobRunner {

// The guard of this program: its own folders, and on Windows the system folder. It keeps
// what it reads of the system from its first judgement on: one for each run of jobs.
engine::GuardContext guardContext();

// Deletes (or, in a dry run, lists) the old files of job. number: N of JobN.svd, which the
// lines on the standard error stream name with the job's name (0: the name alone).
engine::JobReport run(const Job& job, bool dryRun = false, const engine::GuardContext& guard = guardContext(),
                      int number = 0);

// Deletes the old files of job and writes what went into record. number: N of JobN.svd.
engine::JobReport run(const Job& job, RunRecord& record, int number, const engine::GuardContext& guard);

// How the standard error stream names a job: job 2 "Downloads" (the name escaped as the
// record escapes it); without a number (0) job "Downloads".
std::string jobLabel(int number, const QString& name);

// N of "JobN.svd"; 0 for any other name.
int jobNumber(const QString& fileName);

// Runs the job in the job file fileName (a bare name in Jobs) and writes what went into
// record. A file that cannot be read (a link, too large, unreadable, gone) is skipped with
// SkipReason::DamagedJobFile and a line on the standard error stream.
engine::JobReport runFile(const QString& fileName, RunRecord& record,
                          const engine::GuardContext& guard = guardContext());
// The same with the job file already read (read: DataFiles::readJobFile of its path).
engine::JobReport runFile(const QString& fileName, const DataFiles::Read<Job>& read, RunRecord& record,
                          const engine::GuardContext& guard);

// True when the run left something undone: the job was skipped or a file failed.
inline bool hadFailures(const engine::JobReport& report) {
    return report.skipped || report.failed > 0;
}

// True once a signal asked the run to stop (Interruption): no further job starts.
bool stopRequested();

// The end of a run of jobs, the one rule for every kind of run: writes the record's last line
// and gives the run's exit status. 0 when everything was done; 1 when a job was skipped, a
// file stayed, the record could not be written or, for a run of every job (everyJob), start-up
// found a job file no run can use (ProgramState::unusableJobFiles); Interruption::exitStatus
// when a signal stopped the run (said on the standard error stream; the record ends
// "end status=interrupted").
int finishRun(RunRecord& record, bool failures, bool everyJob);

} // namespace JobRunner
