#include "core/JobRunner.h"

#include "core/EngineStrings.h"
#include "core/Platform.h"
#include "core/ProgramState.h"

#include <string>

namespace JobRunner {

engine::GuardContext guardContext() {
    return engine::GuardContext{EngineStrings::fromQString(programState().programFolder),
                                EngineStrings::fromQString(platform().systemDirectory())};
}

engine::JobReport run(const Job& job, bool dryRun) {
    engine::RunOptions options;
    options.dryRun = dryRun;
    options.now = [] { return platform().nowSeconds(); };
    return engine::runJob(EngineStrings::fromQString(job.folder), std::to_string(job.hours), guardContext(),
                          options);
}

} // namespace JobRunner
