// Runs one job the trash way with the engine alone: trash_job <folder> <hours>. Prints one
// line per file, "trashed<TAB>name<TAB>name in the trash" or "failed<TAB>name<TAB>reason",
// then "trash<TAB>folder"; exits 1 when a file failed. The clients' test drives it.

#include "engine/Engine.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trash_job <folder> <hours>\n");
        return 2;
    }
    engine::RunOptions options;
    options.toTrash = true;
    options.onDeleted = [](const engine::PlannedFile& f) {
        std::printf("trashed\t%s\t%s\n", f.name.c_str(), f.trashName.c_str());
    };
    options.onFailed = [](const std::string& name, const std::string& reason) {
        std::printf("failed\t%s\t%s\n", name.c_str(), reason.c_str());
    };
    const engine::JobReport r = engine::runJob(argv[1], engine::thresholdFromText(argv[2]),
                                               engine::guardContextFor("/nonexistent"), options);
    std::printf("trash\t%s\n", r.trashFolder.c_str());
    return r.skipped || r.failed ? 1 : 0;
}
