// A run cut short: the built program's --run over a folder of 20,000 old files, stopped by a
// signal at several moments of its run. Whatever the moment, every file that is gone is named
// in the record. A signal the program catches (SIGTERM, SIGINT, SIGHUP) ends the record with
// "end status=interrupted", names exactly the gone files as deleted, and ends the program by
// that signal; SIGKILL leaves a run that the reader marks cut off, listing every file that may
// have gone. The next run takes the rest.

#include "ProgramFolder.h"
#include "core/RunLogReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 20000;

// kFiles files of 100 hours, named by number.
bool makeOldFiles(const QString& folder) {
    const QByteArray base = QFile::encodeName(folder);
    timeval times[2]{};
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 100 * 3600;
    times[1] = times[0];
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray path = base + "/old-" + QByteArray::number(i) + ".tmp";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, "x", 1) != 1 || ::futimes(fd, times) != 0) {
            return false;
        }
        ::close(fd);
    }
    return true;
}

QSet<QByteArray> namesIn(const QString& folder) {
    QSet<QByteArray> names;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        names.insert(QFile::encodeName(n));
    }
    return names;
}

struct RecordNames {
    QSet<QByteArray> deleting, deleted;
    QList<RecordLine> ends;
};

RecordNames readRecord(const QString& path) {
    RecordNames r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return r;
    }
    for (const QByteArray& raw : f.readAll().split('\n')) {
        RecordLine line;
        if (!parseRecordLine(std::string_view(raw.constData(), std::size_t(raw.size())), line)) {
            continue;
        }
        const QByteArray name = QByteArray::fromStdString(line.value("name"));
        if (line.kind == "deleting") {
            r.deleting.insert(name);
        } else if (line.kind == "deleted") {
            r.deleted.insert(name);
        } else if (line.kind == "end") {
            r.ends.append(line);
        }
    }
    return r;
}

QString sample(const QSet<QByteArray>& names) {
    QStringList some;
    for (const QByteArray& n : names) {
        some << QString::fromLocal8Bit(n);
        if (some.size() == 5) {
            break;
        }
    }
    return QString::number(names.size()) + QStringLiteral(" e.g. ") + some.join(QLatin1Char(' '));
}

} // namespace

class TestInterruptedRun : public QObject {
    Q_OBJECT

  private slots:
    // Each row: the signal, and the size the record has reached when it is sent (the run
    // line only, the first batch named, far into the run).
    void everyGoneFileIsNamed_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<qint64>("recordSize");
        const struct {
            const char* name;
            int signal;
        } signals_[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}};
        const struct {
            const char* name;
            qint64 size;
        } moments[] = {{"as the record begins", 1},
                       {"after the first batch is named", 60000},
                       {"far into the run", 1200000}};
        for (const auto& s : signals_) {
            for (const auto& m : moments) {
                QTest::addRow("%s %s", s.name, m.name) << s.signal << m.size;
            }
        }
    }
    void everyGoneFileIsNamed() {
        QFETCH(int, signal);
        QFETCH(qint64, recordSize);

        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QTemporaryDir targets;
        QVERIFY(targets.isValid());
        const QString folder = targets.filePath(QStringLiteral("many"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(makeOldFiles(folder));
        const QSet<QByteArray> before = namesIn(folder);
        QCOMPARE(before.size(), kFiles);
        program.writeOptions(Language::English, 2, 10);
        writeJob(program.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Many"), folder, 24));
        const QString record = program.file(QStringLiteral("Ops/Scythorn.log"));

        // The run can get past the moment before this process looks again (a busy machine):
        // then the moment is tried again on a folder filled anew.
        QProcess run;
        bool sent = false;
        for (int attempt = 0; attempt < 3 && !sent; ++attempt) {
            if (attempt > 0) {
                QVERIFY(makeOldFiles(folder));
                QVERIFY(QFile::remove(record));
            }
            run.setProcessEnvironment(ProgramFolder::environment(true));
            run.start(program.program(), {QStringLiteral("--run")});
            QVERIFY(run.waitForStarted());
            QElapsedTimer waited;
            waited.start();
            bool ended = false;
            while (QFileInfo(record).size() < recordSize && waited.elapsed() < 60000 &&
                   !(ended = run.waitForFinished(0))) {
                QThread::usleep(200);
            }
            // A child that has ended is not stopped: waitForFinished(0) also reaps it.
            sent = !ended && !run.waitForFinished(0) && ::kill(pid_t(run.processId()), signal) == 0;
            QVERIFY(run.waitForFinished(60000));
            // It ended on its own just before the signal came.
            if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                namesIn(folder).isEmpty()) {
                sent = false;
            }
        }
        QVERIFY2(sent, "the run ended before the signal could be sent, three times");
        const QByteArray errors = run.readAllStandardError();

        const QSet<QByteArray> gone = before - namesIn(folder);
        const RecordNames names = readRecord(record);
        // Whatever the moment and the signal: nothing is gone that the record does not name.
        const QSet<QByteArray> unnamed = gone - names.deleting;
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("gone, never named: ") + sample(unnamed)));
        QVERIFY2(gone.size() < kFiles, "the signal came after the run");

        if (signal == SIGKILL) {
            QCOMPARE(run.exitStatus(), QProcess::CrashExit);
            QVERIFY(names.ends.isEmpty());
            // The reader marks the run cut off; what it lists as deleted or perhaps deleted
            // covers every gone file, and what it lists as deleted is gone.
            RunLogReader reader(record);
            const std::vector<RecordedRun> runs = reader.olderRuns(10);
            QCOMPARE(runs.size(), std::size_t(1));
            QVERIFY(!runs[0].finished);
            QVERIFY(!runs[0].interrupted);
            QSet<QByteArray> listed, listedDeleted;
            std::uint64_t perhaps = 0;
            for (const RecordedFile& f : RunLogReader::files(runs[0])) {
                listed.insert(f.name);
                if (f.mayHaveGone) {
                    ++perhaps;
                } else if (!f.failed) {
                    listedDeleted.insert(f.name);
                }
            }
            QCOMPARE(perhaps, runs[0].mayHaveGone);
            QCOMPARE(std::uint64_t(listedDeleted.size()), runs[0].deleted);
            const QSet<QByteArray> missed = gone - listed;
            QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("gone, not listed: ") + sample(missed)));
            const QSet<QByteArray> notGone = listedDeleted - gone;
            QVERIFY2(notGone.isEmpty(),
                     qPrintable(QStringLiteral("listed as deleted, still there: ") + sample(notGone)));
        } else {
            // Caught: the file at hand is finished, the record tells exactly what went and ends
            // "interrupted", and the program ends by the signal.
            QCOMPARE(run.exitStatus(), QProcess::CrashExit);
            QCOMPARE(run.exitCode(), signal);
            QCOMPARE(names.deleted, gone);
            QCOMPARE(names.ends.size(), 1);
            const RecordLine& end = names.ends.constFirst();
            QCOMPARE(QByteArray::fromStdString(end.value("status")), QByteArray("interrupted"));
            QCOMPARE(QByteArray::fromStdString(end.value("signal")),
                     QByteArray(sigabbrev_np(signal)).prepend("SIG"));
            QCOMPARE(QByteArray::fromStdString(end.value("deleted")), QByteArray::number(gone.size()));
            QVERIFY2(errors.contains("Scythorn: interrupted by " +
                                     QByteArray(sigabbrev_np(signal)).prepend("SIG")),
                     errors.constData());
            RunLogReader reader(record);
            const std::vector<RecordedRun> runs = reader.olderRuns(10);
            QCOMPARE(runs.size(), std::size_t(1));
            QVERIFY(runs[0].finished);
            QVERIFY(runs[0].interrupted);
            QCOMPARE(runs[0].mayHaveGone, std::uint64_t(0));
        }

        // The next run takes the rest and says the last one was cut short no more.
        const ProgramFolder::Outcome next =
            program.runWith({QStringLiteral("--run")}, ProgramFolder::environment(true));
        QVERIFY2(next.status == 0, next.err.constData());
        QVERIFY(namesIn(folder).isEmpty());
    }
};

QTEST_MAIN(TestInterruptedRun)
#include "tst_interrupted_run.moc"
