// The history window over a record of a few runs, the newest (with a skipped job) opened, in
// both languages.

#include "Screenshots.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/RunRecord.h"
#include "ui/history/HistoryDialog.h"

#include <QTreeView>

namespace {

struct SampleJob {
    int number;
    const char* name;
    const char* folder;
    std::vector<std::pair<const char*, std::int64_t>> deleted; // name, size
    bool skipped;
};

void record(const QString& path, std::int64_t when, const std::vector<SampleJob>& jobs) {
    RunRecord run(path, RunRecord::Source::Automatic, [when] { return when; });
    for (const SampleJob& s : jobs) {
        Job job;
        job.name = QString::fromUtf8(s.name);
        job.folder = QString::fromUtf8(s.folder);
        job.hours = 24;
        engine::RunOptions options;
        run.beginJob(s.number, job, options);
        engine::JobReport report;
        report.skipped = s.skipped;
        report.skipReason = s.skipped ? engine::SkipReason::Missing : engine::SkipReason::None;
        if (!s.skipped) {
            options.onOpened(s.folder);
            // The engine's hand-over of one batch: named first, then each one gone.
            std::vector<engine::FileToDelete> batch;
            for (const auto& [name, size] : s.deleted) {
                batch.push_back(engine::FileToDelete{name, when - 90 * 3600, size});
                ++report.deleted;
            }
            if (!batch.empty()) {
                options.beforeDeleting(batch);
                for (engine::FileToDelete& f : batch) {
                    f.outcome = engine::FileToDelete::Outcome::Deleted;
                }
                options.afterDeleting(batch);
            }
        }
        run.endJob(report);
    }
    run.end(0);
}

QImage take(Screenshots::Context& context, int language) {
    const QString log = context.path(QStringLiteral("Ops/Scythorn.log"));
    const std::int64_t now = platform().nowSeconds();
    record(log, now - 3 * 86400, {{1, "Logs", "/srv/logs", {{"server.log.3", 2'097'152}}, false}});
    record(log, now - 2 * 86400,
           {{1, "Logs", "/srv/logs", {{"server.log.2", 1'288'490}}, false},
            {2, "Temp Dateien", "/home/anna/tmp", {}, true}});
    record(
        log, now - 3600,
        {{1, "Logs", "/srv/logs", {{"server.log.1", 734'003}, {"backup-2009-12-24.zip", 48'513'024}}, false},
         {2,
          "Temp Dateien",
          "/home/anna/tmp",
          {{"upload.tmp", 2'048}, {"Bericht Dezember.txt", 12'288}},
          false},
         {3, "Fotos", "/media/kamera/DCIM", {}, true}});

    programState().options.language = languageFromCode(language);
    HistoryDialog window;
    window.load(log);
    window.show();
    auto* runs = window.findChild<QTreeView*>(QStringLiteral("tree_Verlauf"));
    runs->expand(runs->model()->index(0, 0));
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

const Screenshots::Registration german(QStringLiteral("history-de"),
                                       [](Screenshots::Context& c) { return take(c, 1); });
const Screenshots::Registration english(QStringLiteral("history-en"),
                                        [](Screenshots::Context& c) { return take(c, 2); });

} // namespace
