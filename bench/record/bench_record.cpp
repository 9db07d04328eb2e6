// The run record's cost: deleting the old files of a folder of 100,000 with the record against
// the same run without it, interleaved round by round; the median of the per-round ratios must
// stay at or below 1.10. Then the history window opened on a record of 1 MiB and more.
//   bench_record [scratch folder, default $TMPDIR or /tmp] [rounds, default 5]
#include "common/BenchCommon.h"
#include "core/RunRecord.h"
#include "ui/history/HistoryDialog.h"
#include "ui/history/HistoryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

constexpr int kFiles = 100000;
constexpr std::int64_t kNow = 1'700'000'000;

void makeFolder(const std::string& dir) {
    bench::removeFolder(dir);
    if (::mkdir(dir.c_str(), 0755) != 0)
        bench::die("mkdir " + dir);
    const timeval old[2] = {{time_t(kNow - 100 * 3600), 0}, {time_t(kNow - 100 * 3600), 0}};
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = dir + "/report-" + std::to_string(i) + ".log";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, "x", 1) != 1)
            bench::die("create " + path);
        ::close(fd);
        ::utimes(path.c_str(), old);
    }
}

double seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    bench::gProgram = "bench_record";
    QApplication app(argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    const std::string scratch = (argc > 1 ? argv[1] : tmp ? tmp : "/tmp") + std::string("/bench-record");
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    bench::removeFolder(scratch + "/files");
    ::mkdir(scratch.c_str(), 0755);
    const QString log = QString::fromStdString(scratch + "/Scythorn.log");
    const engine::GuardContext guard{"/nowhere", {}};

    std::vector<double> plain, recorded, ratios;
    for (int round = 0; round < rounds; ++round) {
        for (int withRecord = 0; withRecord < 2; ++withRecord) {
            makeFolder(scratch + "/files");
            QFile::remove(log);
            QFile::remove(log + QStringLiteral(".1"));
            QFile::remove(log + QStringLiteral(".2"));
            engine::RunOptions options;
            options.now = [] { return kNow; };
            std::uint64_t deleted = 0;
            const double t = seconds([&] {
                if (withRecord) {
                    RunRecord record(log, RunRecord::Source::CommandLine, [] { return kNow; });
                    Job job;
                    job.name = QStringLiteral("Bench");
                    job.folder = QString::fromStdString(scratch + "/files");
                    job.hours = 24;
                    record.beginJob(1, job, options);
                    const engine::JobReport r = engine::runJob(scratch + "/files", "24", guard, options);
                    record.endJob(r);
                    record.end(0);
                    deleted = r.deleted;
                } else {
                    deleted = engine::runJob(scratch + "/files", "24", guard, options).deleted;
                }
            });
            if (deleted != kFiles)
                bench::die("not every file was deleted");
            (withRecord ? recorded : plain).push_back(t);
        }
        ratios.push_back(recorded.back() / plain.back());
        std::printf("round %d: without %.3f s, with record %.3f s, ratio %.3f\n", round + 1, plain.back(),
                    recorded.back(), ratios.back());
    }
    const double ratio = bench::median(ratios);
    std::printf("deleting %d files: median without %.3f s, with record %.3f s; median ratio %.3f (goal <= "
                "1.10): %s\n",
                kFiles, bench::median(plain), bench::median(recorded), ratio,
                ratio <= 1.10 ? "met" : "NOT MET");
    std::printf("record of that run: %lld bytes\n", static_cast<long long>(QFile(log).size()));

    // The history on the record just written (far above 1 MiB) and on a 1 MiB one: from the
    // end, one page of runs, the first shown at once.
    QFile::resize(log, 0);
    for (int i = 0; QFile(log).size() < RunRecord::kRotateAt; ++i) {
        RunRecord record(log, RunRecord::Source::Automatic, [i] { return kNow + i * 60; });
        Job job;
        job.name = QStringLiteral("Job");
        job.folder = QStringLiteral("/data");
        job.hours = 24;
        engine::RunOptions options;
        record.beginJob(1, job, options);
        options.onOpened("/data");
        engine::JobReport r;
        for (int f = 0; f < 20; ++f, ++r.deleted)
            options.onDeleted(engine::PlannedFile{"file-" + std::to_string(f) + ".tmp", kNow, 4096});
        record.endJob(r);
        record.end(0);
    }
    HistoryDialog window;
    std::vector<double> opens;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.load(log);
        window.show();
        QApplication::processEvents();
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        window.hide();
    }
    std::printf("history on a record of %lld bytes: opened and shown in %.1f ms (median of %d)\n",
                static_cast<long long>(QFile(log).size()), bench::median(opens), rounds);
    bench::removeFolder(scratch + "/files");
    QFile::remove(log);
    ::rmdir(scratch.c_str());
    return ratio <= 1.10 ? 0 : 1;
}
