#include "core/JobRunner.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/Interruption.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/RunRecord.h"

#include <QDir>
#include <cstdio>
#include <string>

namespace JobRunner {

engine::GuardContext guardContext() {
    return engine::keepingFacts(
        engine::GuardContext{EngineStrings::fromQString(programState().programFolder),
                             EngineStrings::fromQString(platform().systemDirectory())});
}

namespace {

engine::JobReport runWith(const Job& job, engine::RunOptions& options, const engine::GuardContext& guard) {
    options.now = [] { return platform().nowSeconds(); };
    options.toTrash = job.toTrash;
    return engine::runJob(EngineStrings::fromQString(job.folder), job.hours, guard, options);
}

} // namespace

std::string jobLabel(int number, const QString& name) {
    const std::string quoted = '"' + RunLogFormat::escape(EngineStrings::fromQString(name)) + '"';
    return number > 0 ? "job " + std::to_string(number) + ' ' + quoted : "job " + quoted;
}

engine::JobReport run(const Job& job, bool dryRun, const engine::GuardContext& guard, int number) {
    engine::RunOptions options;
    options.dryRun = dryRun;
    options.jobLabel = jobLabel(number, job.name);
    return runWith(job, options, guard);
}

engine::JobReport run(const Job& job, RunRecord& record, int number, const engine::GuardContext& guard) {
    engine::RunOptions options;
    record.beginJob(number, job, options);
    options.jobLabel = jobLabel(number, job.name);
    engine::JobReport report = runWith(job, options, guard);
    record.endJob(report);
    return report;
}

int jobNumber(const QString& fileName) {
    if (!fileName.startsWith(QLatin1String("Job")) || !fileName.endsWith(QLatin1String(".svd"))) {
        return 0;
    }
    bool ok = false;
    const int n = fileName.mid(3, fileName.size() - 7).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

engine::JobReport runFile(const QString& fileName, RunRecord& record, const engine::GuardContext& guard) {
    return runFile(fileName, DataFiles::readJobFile(jobFilePath(fileName)), record, guard);
}

engine::JobReport runFile(const QString& fileName, const DataFiles::Read<Job>& read, RunRecord& record,
                          const engine::GuardContext& guard) {
    const QString path = jobFilePath(fileName);
    if (read.value) {
        return run(*read.value, record, jobNumber(fileName), guard);
    }
    engine::RunOptions options;
    record.beginJob(jobNumber(fileName), Job(), options);
    engine::JobReport report;
    report.skipped = true;
    report.skipReason = engine::SkipReason::DamagedJobFile;
    report.skipDetail = DataFiles::damageText(read.damage);
    // The name is in the file that could not be read: the number alone.
    std::fprintf(stderr, "Scythorn: job %d skipped: \"%s\": %s: %s\n", jobNumber(fileName),
                 qPrintable(QDir::toNativeSeparators(path)), engine::skipReasonText(report.skipReason),
                 report.skipDetail.c_str());
    record.endJob(report);
    return report;
}

bool stopRequested() {
    return Interruption::signal() != 0;
}

int finishRun(RunRecord& record, bool failures, bool everyJob) {
    if (const int signal = Interruption::signal(); signal != 0) {
        record.endInterrupted(signal);
        std::fprintf(stderr,
                     "Scythorn: interrupted by %s: the run stopped after the file at hand; %llu file(s) "
                     "deleted, the rest is left for the next run.\n",
                     Interruption::signalName(signal),
                     static_cast<unsigned long long>(record.deletedFiles()));
        std::fflush(stderr);
        return Interruption::exitStatus(signal);
    }
    // A record that could not be written fails the run's status too, after the run.
    const bool complete =
        record.end(failures ? 1 : 0) == 0 && (!everyJob || programState().unusableJobFiles == 0);
    return complete ? 0 : 1;
}

} // namespace JobRunner
