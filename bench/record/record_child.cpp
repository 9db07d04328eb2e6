// The child of bench_record's record rounds: one job run over a folder with the threshold of
// 24 hours, with the run record (record FOLDER LOG) or without it (plain FOLDER), as the
// program runs a job. Qt Core only, like the program's windowless run.
#include "core/RunRecord.h"
#include "engine/Engine.h"

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const bool withRecord = argc == 4 && std::strcmp(argv[1], "record") == 0;
    if (!withRecord && !(argc == 3 && std::strcmp(argv[1], "plain") == 0))
        return 2;
    const std::string folder = argv[2];
    const engine::GuardContext guard{"/nowhere", {}};
    engine::RunOptions options;
    if (!withRecord) {
        const engine::JobReport r = engine::runJob(folder, 24, guard, options);
        return r.skipped || r.failed ? 1 : 0;
    }
    RunRecord record(QString::fromLocal8Bit(argv[3]), RunRecord::Source::CommandLine);
    Job job;
    job.name = QStringLiteral("Bench");
    job.folder = QString::fromLocal8Bit(argv[2]);
    job.hours = 24;
    record.beginJob(1, job, options);
    const engine::JobReport r = engine::runJob(folder, 24, guard, options);
    record.endJob(r);
    return record.end(r.skipped || r.failed ? 1 : 0);
}
