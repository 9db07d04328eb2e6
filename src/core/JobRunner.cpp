#include "core/JobRunner.h"

#include "core/EngineStrings.h"
#include "core/Platform.h"
#include "core/ProgramState.h"

namespace JobRunner {

engine::GuardContext guardContext() {
    return engine::GuardContext{EngineStrings::fromQString(idb_GLOBAL.st_AppPath),
                                EngineStrings::fromQString(platform().systemDirectory())};
}

engine::JobReport runCurrentJob(bool dryRun) {
    engine::RunOptions options;
    options.dryRun = dryRun;
    options.now = [] { return platform().nowSeconds(); };
    return engine::runJob(EngineStrings::fromQString(idb_GLOBAL.st_JOB_Ordner),
                          idb_GLOBAL.st_JOB_Zeit.toStdString(), guardContext(), options);
}

} // namespace JobRunner
