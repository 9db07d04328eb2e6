// The run record's cost and the whole "--run" against GNU find, each as child processes on
// fresh file systems, interleaved round by round; then the history window opened on records.
//
//   bench_record [--rounds R] [--fs tmpfs|ext4|both] [--dir PARENT] [--sizes N,N,...]
//                [--parts record,run,history]
//
// record: one job over 100,000 old files and over 200,000 files half old, run by a child
//    with the run record (bench_record_child record) and without it (plain), in turn, the
//    order changing every round. Goal: median per-round CPU ratio <= 1.05.
// run: "scythorn --run" in a program folder whose one job (24 hours) names a folder of N
//    files, half of them 100 hours old, against "find FOLDER -maxdepth 1 -type f -mmin +1470
//    -delete", in turn. Goal: median per-round CPU ratio <= 1.10 at 10,000 files and <= 1.05
//    at 200,000 and more (default sizes 10,000, 200,000 and 1,000,000).
// history: the history window opened and shown on a record of 1 MiB of small runs, on 3 MiB
//    (the record and its two older parts; goal <= 30 ms) and on one run of 500,000 files
//    (about 55 MB; goal <= 100 ms), and that run opened to its first files (goal <= 200 ms).
//
// File systems: as root, fresh tmpfs and ext4 mounts in a private mount namespace (see
// bench_engine); otherwise PARENT (default $TMPDIR or /tmp) as it is.
#include "common/BenchProcess.h"
#include "core/DataFiles.h"
#include "core/RunRecord.h"
#include "ui/history/HistoryDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>
#include <sstream>

using namespace bench;

namespace {

struct Contender {
    std::string name;
    std::vector<std::string> args;
    std::vector<Sample> samples;
};

// Runs the contenders in turn for rounds rounds, each on a folder freshly built by prepare;
// check says whether a run left what it should. Prints the figures and the median per-round
// CPU ratio of the first against the second; returns it (0 when a run went wrong).
template <typename Prepare, typename Check>
double interleaved(std::vector<Contender>& contenders, int rounds, Prepare prepare, Check check) {
    bool right = true;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(k + std::size_t(round)) % contenders.size()];
            prepare();
            ::sync();
            const Sample s = runChild(c.args);
            if (!check(c, s)) {
                right = false;
            }
            c.samples.push_back(s);
        }
    }
    std::vector<double> ratios, wallRatios;
    for (int round = 0; round < rounds; ++round) {
        const Sample& a = contenders[0].samples[std::size_t(round)];
        const Sample& b = contenders[1].samples[std::size_t(round)];
        if (b.cpuSeconds > 0) {
            ratios.push_back(a.cpuSeconds / b.cpuSeconds);
        }
        wallRatios.push_back(a.seconds / b.seconds);
    }
    for (const Contender& c : contenders) {
        std::vector<double> wall, cpu;
        long rss = 0;
        for (const Sample& s : c.samples) {
            wall.push_back(s.seconds);
            cpu.push_back(s.cpuSeconds);
            rss = std::max(rss, s.maxRssKb);
        }
        const Spread w = spreadOf(wall), u = spreadOf(cpu);
        std::printf("  %-22s wall %.4f / %.4f / %.4f s, cpu %.4f / %.4f / %.4f s, peak %.1f MB\n",
                    c.name.c_str(), w.min, w.median, w.max, u.min, u.median, u.max, rss / 1024.0);
    }
    const Spread r = spreadOf(ratios), w = spreadOf(wallRatios);
    std::printf(
        "  per-round ratio %s / %s: cpu %.3f / %.3f / %.3f, wall %.3f / %.3f / %.3f (min / median / max)\n",
        contenders[0].name.c_str(), contenders[1].name.c_str(), r.min, r.median, r.max, w.min, w.median,
        w.max);
    std::fflush(stdout);
    return right ? r.median : 0;
}

long lineCount(const std::string& path, const char* kind) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray needle = QByteArray("\t") + kind + '\t';
    long n = 0;
    while (!f.atEnd())
        n += f.readLine().contains(needle) ? 1 : 0;
    return n;
}

// The record's cost: the same job with and without the record.
bool recordCost(const std::string& place, const std::string& child, int rounds) {
    const std::string dir = place + "/files", log = place + "/Scythorn.log";
    bool met = true;
    struct Case {
        long files;
        bool allOld;
    };
    for (const Case c : {Case{100000, true}, Case{200000, false}}) {
        const long gone = c.allOld ? c.files : c.files / 2;
        std::printf("\n== record cost (%s): %ld files, %s\n", fileSystemOf(place).c_str(), c.files,
                    c.allOld ? "all old" : "half old");
        std::vector<Contender> contenders{{"with the record", {child, "record", dir, log}, {}},
                                          {"without", {child, "plain", dir}, {}}};
        const double ratio = interleaved(
            contenders, rounds,
            [&] {
                buildFolder(dir, c.files, nowSeconds(), c.allOld);
                ::unlink(log.c_str());
            },
            [&](const Contender& who, const Sample& s) {
                const long left = countEntries(dir);
                const bool withRecord = who.args[1] == "record";
                const long lines = withRecord ? lineCount(log, "deleted") : gone;
                const bool ok = s.status == 0 && left == c.files - gone && lines == gone;
                if (!ok)
                    std::printf("  %s: status %d, %ld left, %ld deleted lines\n", who.name.c_str(), s.status,
                                left, lines);
                return ok;
            });
        if (QFile::exists(QString::fromStdString(log)))
            std::printf("  the record of a run: %lld bytes\n",
                        static_cast<long long>(QFile(QString::fromStdString(log)).size()));
        const bool ok = ratio > 0 && ratio <= 1.05;
        std::printf("  goal <= 1.05: %s\n", ok ? "met" : "MISSED");
        met = met && ok;
        removeFolder(dir);
        ::unlink(log.c_str());
    }
    return met;
}

// A program folder at prog (a copy of the program, options, one job of 24 hours on target).
void prepareProgram(const std::string& prog, const std::string& program, const std::string& target) {
    const QString app = QString::fromStdString(prog);
    QDir(app).removeRecursively();
    QDir().mkpath(app + QStringLiteral("/Ops"));
    QDir().mkpath(app + QStringLiteral("/Jobs"));
    Options options;
    options.jobCounter = 2;
    Job job;
    job.name = QStringLiteral("Bench");
    job.folder = QString::fromStdString(target);
    job.hours = 24;
    if (!DataFiles::writeOptions(app + QStringLiteral("/Ops/Option.fda"), options) ||
        !DataFiles::writeJob(app + QStringLiteral("/Jobs/Job1.svd"), job) ||
        !QFile::copy(QString::fromStdString(program), app + QStringLiteral("/scythorn")))
        die("cannot prepare the program folder " + prog);
}

// "scythorn --run" against find -delete.
bool runAgainstFind(const std::string& place, const std::string& program, const std::vector<long>& sizes,
                    int rounds) {
    const std::string dir = place + "/files", prog = place + "/prog";
    prepareProgram(prog, program, dir);
    const std::string log = prog + "/Ops/Scythorn.log";
    bool met = true;
    for (const long n : sizes) {
        const int r = n >= 1000000 ? std::max(1, rounds / 2) : rounds;
        std::printf("\n== --run against find (%s): %ld files, half old, %d rounds\n",
                    fileSystemOf(place).c_str(), n, r);
        std::vector<Contender> contenders{
            {"scythorn --run", {prog + "/scythorn", "--run"}, {}},
            {"find -delete", {"find", dir, "-maxdepth", "1", "-type", "f", "-mmin", "+1470", "-delete"}, {}}};
        const double ratio = interleaved(
            contenders, r,
            [&] {
                buildFolder(dir, n, nowSeconds());
                ::unlink(log.c_str());
            },
            [&](const Contender& who, const Sample& s) {
                const long left = countEntries(dir);
                const bool ok = s.status == 0 && left == n - n / 2;
                if (!ok)
                    std::printf("  %s: status %d, %ld left\n", who.name.c_str(), s.status, left);
                return ok;
            });
        const double goal = n <= 10000 ? 1.10 : 1.05;
        const bool ok = ratio > 0 && ratio <= goal;
        std::printf("  goal <= %.2f: %s\n", goal, ok ? "met" : "MISSED");
        met = met && ok;
    }
    removeFolder(dir);
    QDir(QString::fromStdString(prog)).removeRecursively();
    return met;
}

constexpr std::int64_t kRecordedAt = 1'700'000'000;

// Appends runs of 20 deleted files each to the record at log until it holds size bytes.
void appendSmallRuns(const QString& log, qint64 size) {
    for (int i = 0; QFile(log).size() < size; ++i) {
        RunRecord record(log, RunRecord::Source::Automatic, [i] { return kRecordedAt + i * 60; });
        Job job;
        job.name = QStringLiteral("Job");
        job.folder = QStringLiteral("/data");
        job.hours = 24;
        engine::RunOptions options;
        record.beginJob(1, job, options);
        options.onOpened("/data");
        engine::JobReport r;
        std::vector<std::string> names;
        std::vector<engine::FileToDelete> batch;
        names.reserve(20);
        for (int f = 0; f < 20; ++f, ++r.deleted) {
            names.push_back("file-" + std::to_string(f) + ".tmp");
            batch.push_back(engine::FileToDelete{names.back(), kRecordedAt, 4096});
        }
        options.beforeDeleting(batch);
        for (engine::FileToDelete& f : batch)
            f.outcome = engine::FileToDelete::Outcome::Deleted;
        options.afterDeleting(batch);
        record.endJob(r);
        record.end(0);
    }
}

// One run that deleted files files, as the record holds it.
void writeBigRun(const QString& log, int files) {
    RunRecord record(log, RunRecord::Source::CommandLine, [] { return kRecordedAt; });
    Job job;
    job.name = QStringLiteral("Kamera");
    job.folder = QStringLiteral("/home/anna/Bilder/Kamera/Automatische Uploads");
    job.hours = 24;
    engine::RunOptions options;
    record.beginJob(1, job, options);
    options.onOpened(job.folder.toStdString());
    engine::JobReport r;
    char name[64];
    std::vector<std::string> names;
    std::vector<engine::FileToDelete> batch;
    names.reserve(1024);
    for (int f = 0; f < files; ++f, ++r.deleted) {
        std::snprintf(name, sizeof name, "IMG_20261210_%06d_Urlaub am See.jpg", f);
        names.emplace_back(name);
        batch.push_back(engine::FileToDelete{names.back(), kRecordedAt - f, 2'500'000 + f});
        if (batch.size() == 1024 || f + 1 == files) {
            // As the engine hands a batch over: named first, then deleted.
            options.beforeDeleting(batch);
            for (engine::FileToDelete& each : batch)
                each.outcome = engine::FileToDelete::Outcome::Deleted;
            options.afterDeleting(batch);
            batch.clear();
            names.clear();
        }
    }
    record.endJob(r);
    record.end(0);
}

// The memory the process holds now (resident), in MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The history window opened and shown on the record at log, rounds times: the median in ms.
double openAndShow(HistoryDialog& window, const QString& log, int rounds) {
    std::vector<double> opens;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.load(log);
        window.show();
        QApplication::processEvents();
        opens.push_back(milliseconds(timer));
        window.hide();
    }
    return median(opens);
}

// The history window on a record of 1 MiB of small runs, on 3 MiB (the record and its two
// older parts) and on one run of 500,000 files; then that run opened to its files.
bool historyWindow(const std::string& scratch, int rounds) {
    ::mkdir(scratch.c_str(), 0755);
    const QString log = QString::fromStdString(scratch + "/Scythorn.log");
    const auto removeRecord = [&log] {
        for (const QString& suffix : {QString(), QStringLiteral(".1"), QStringLiteral(".2")})
            QFile::remove(log + suffix);
    };
    removeRecord();
    HistoryDialog window;
    bool met = true;

    appendSmallRuns(log, RunRecord::kRotateAt);
    std::printf(
        "\n== history\n  a record of %lld bytes (small runs): opened and shown in %.1f ms (median of %d)\n",
        static_cast<long long>(QFile(log).size()), openAndShow(window, log, rounds), rounds);

    QFile::rename(log, log + QStringLiteral(".2"));
    appendSmallRuns(log, RunRecord::kRotateAt);
    QFile::rename(log, log + QStringLiteral(".1"));
    appendSmallRuns(log, RunRecord::kRotateAt);
    const qint64 three = QFile(log).size() + QFile(log + QStringLiteral(".1")).size() +
                         QFile(log + QStringLiteral(".2")).size();
    const double threeMs = openAndShow(window, log, rounds);
    std::printf("  the record and its two older parts, %lld bytes: %.1f ms (goal <= 30): %s\n",
                static_cast<long long>(three), threeMs, threeMs <= 30 ? "met" : "MISSED");
    met = met && threeMs <= 30;

    removeRecord();
    writeBigRun(log, 500000);
    window.load(QString()); // nothing kept from before
    const double before = residentMb();
    const double bigMs = openAndShow(window, log, rounds);
    std::printf("  one run of 500,000 files, %lld bytes: %.1f ms (goal <= 100): %s; memory %+.1f MB\n",
                static_cast<long long>(QFile(log).size()), bigMs, bigMs <= 100 ? "met" : "MISSED",
                residentMb() - before);
    met = met && bigMs <= 100;

    auto* tree = window.findChild<QTreeView*>(QStringLiteral("tree_Verlauf"));
    std::vector<double> expands;
    std::size_t shown = 0;
    for (int round = 0; round < rounds && tree; ++round) {
        window.load(log);
        window.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const QModelIndex run = tree->model()->index(0, 0);
        tree->expand(run);
        QApplication::processEvents();
        expands.push_back(milliseconds(timer));
        shown = std::size_t(tree->model()->rowCount(run));
        window.hide();
    }
    const double expandMs = median(expands);
    std::printf("  that run opened to its files: %zu names read, first shown in %.1f ms (goal <= 200): %s; "
                "memory %+.1f MB\n",
                shown, expandMs, expandMs <= 200 && shown > 0 ? "met" : "MISSED", residentMb() - before);
    met = met && expandMs <= 200 && shown > 0;
    window.load(QString());
    removeRecord();
    ::rmdir(scratch.c_str());
    return met;
}

std::vector<long> parseSizes(const std::string& text) {
    std::vector<long> sizes;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        sizes.push_back(std::atol(part.c_str()));
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    gProgram = "bench_record";
    int rounds = 5;
    std::string kinds = "both", parts = "record,run,history";
    const char* tmp = std::getenv("TMPDIR");
    std::string parent = tmp && *tmp ? tmp : "/tmp";
    std::vector<long> sizes{10000, 200000, 1000000};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--fs" && i + 1 < argc)
            kinds = argv[++i];
        else if (a == "--dir" && i + 1 < argc)
            parent = argv[++i];
        else if (a == "--sizes" && i + 1 < argc)
            sizes = parseSizes(argv[++i]);
        else if (a == "--parts" && i + 1 < argc)
            parts = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--rounds R] [--fs tmpfs|ext4|both] [--dir PARENT] [--sizes N,N,...] "
                         "[--parts record,run,history]\n",
                         argv[0]);
            return 2;
        }
    }
    const bool doRecord = parts.find("record") != std::string::npos;
    const bool doRun = parts.find("run") != std::string::npos;
    const bool doHistory = parts.find("history") != std::string::npos;
    enterPrivateMounts();
    long most = doRecord ? 200000 : 0;
    for (const long n : doRun ? sizes : std::vector<long>{})
        most = std::max(most, n);

    bool met = true;
    for (const std::string kind : {"tmpfs", "ext4"}) {
        if (!doRecord && !doRun)
            break;
        if (kinds != "both" && kinds != kind)
            continue;
        std::string why;
        std::string place = mountFresh(parent, kind, most, why);
        const bool mounted = !place.empty();
        if (!mounted) {
            std::printf("\n(%s: %s; measuring in %s instead)\n", kind.c_str(), why.c_str(), parent.c_str());
            place = parent + "/scythorn-bench-record-" + std::to_string(::getpid());
            ::mkdir(place.c_str(), 0755);
        }
        if (doRecord)
            met = recordCost(place, BENCH_RECORD_CHILD, rounds) && met;
        if (doRun)
            met = runAgainstFind(place, BENCH_SCYTHORN, sizes, rounds) && met;
        if (mounted)
            unmount(place);
        else {
            ::rmdir(place.c_str());
            break; // one folder is measured once
        }
    }
    if (doHistory) {
        QApplication app(argc, argv);
        met = historyWindow(parent + "/bench-record-history-" + std::to_string(::getpid()), rounds) && met;
    }
    std::printf("\n%s\n", met ? "all goals met" : "some goal MISSED");
    return met ? 0 : 1;
}
