// A scheduled run of the built program: copied into a folder of its own with options
// (countdown 1) and job files, started on the offscreen platform with nobody at the screen,
// it counts down, runs every job and ends by itself, having deleted exactly the files past
// their thresholds and changed nothing of its own.

#include "ProgramFolder.h"
#include "core/RunLogReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below folder (relative path) with its bytes.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> all;
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        all.insert(entry.fileName(), bytesOf(entry.filePath()));
    }
    return all;
}

// The files that remain directly in folder and in its sub-folders, by relative path.
QStringList remaining(const QString& folder) {
    QStringList names;
    QDir root(folder);
    const QFileInfoList entries =
        root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink()) {
            for (const QString& inner : remaining(e.filePath())) {
                names << e.fileName() + QLatin1Char('/') + inner;
            }
        } else {
            names << e.fileName();
        }
    }
    names.sort();
    return names;
}

} // namespace

class TestScheduledRun : public QObject {
    Q_OBJECT

  private slots:
    // Each row: the options, and whether every job can be done (exit status 0) or one of
    // them names a folder that is gone (status 1, the other jobs still run).
    void runsEveryJobAndEnds_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("master"); // empty: none
        QTest::addColumn<bool>("missingFolderJob");
        QTest::addColumn<int>("status");
        QTest::newRow("German, no master password") << Language::German << QString() << false << 0;
        QTest::newRow("English, master password: nobody is asked")
            << Language::English << QStringLiteral("Geheim") << false << 0;
        QTest::newRow("a job's folder is gone: the others run, status 1")
            << Language::German << QString() << true << 1;
    }
    void runsEveryJobAndEnds() {
        QFETCH(Language, language);
        QFETCH(QString, master);
        QFETCH(bool, missingFolderJob);
        QFETCH(int, status);

        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QTemporaryDir targets;
        QVERIFY(targets.isValid());
        const QString day = targets.filePath(QStringLiteral("day"));
        const QString hour = targets.filePath(QStringLiteral("hour"));
        QVERIFY(QDir().mkpath(day + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(hour));

        program.writeOptions(language, 4, 1,
                             master.isEmpty() ? std::nullopt : std::optional<QString>(master));
        writeJob(program.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Tag"), day, 24));
        writeJob(program.jobFile(QStringLiteral("Job2.svd")),
                 jobOf(QStringLiteral("Stunde"), hour, 1, QStringLiteral("JobPw")));
        if (missingFolderJob) {
            writeJob(program.jobFile(QStringLiteral("Job3.svd")),
                     jobOf(QStringLiteral("Weg"), targets.filePath(QStringLiteral("gone")), 1));
        }

        // Threshold 24: H = 24 stays, H = 25 goes. Ages keep minutes away from the
        // half-hour boundaries, so the seconds the run takes do not matter.
        QVERIFY(makeAgedFile(day + QStringLiteral("/new.txt"), 23 * kHour));
        QVERIFY(makeAgedFile(day + QStringLiteral("/boundary-stays.txt"), 24 * kHour + 20 * kMinute));
        QVERIFY(makeAgedFile(day + QStringLiteral("/boundary-goes.txt"), 24 * kHour + 45 * kMinute));
        QVERIFY(makeAgedFile(day + QStringLiteral("/old.log"), 100 * kHour));
        QVERIFY(makeAgedFile(day + QStringLiteral("/future.txt"), -5 * kHour));
        QVERIFY(makeAgedFile(day + QStringLiteral("/.hidden-old"), 100 * kHour));
        QVERIFY(makeHidden(day + QStringLiteral("/.hidden-old")));
        QVERIFY(makeAgedFile(day + QStringLiteral("/readonly-old"), 100 * kHour));
        QVERIFY(
            QFile::setPermissions(day + QStringLiteral("/readonly-old"), QFile::ReadOwner | QFile::ReadUser));
        QVERIFY(makeAgedFile(day + QStringLiteral("/sub/inner-old"), 100 * kHour));
        QVERIFY(setFileAge(day + QStringLiteral("/sub"), 100 * kHour));
#ifndef Q_OS_WIN
        // Wine cannot make symbolic links (a Windows shortcut is an ordinary file).
        QVERIFY(QFile::link(day + QStringLiteral("/old.log"), day + QStringLiteral("/link-old")));
#endif
        // Threshold 1: H = 1 stays, H = 2 goes.
        QVERIFY(makeAgedFile(hour + QStringLiteral("/fresh.txt"), 30 * kMinute));
        QVERIFY(makeAgedFile(hour + QStringLiteral("/boundary-stays.txt"), kHour + 20 * kMinute));
        QVERIFY(makeAgedFile(hour + QStringLiteral("/boundary-goes.txt"), kHour + 40 * kMinute));
        QVERIFY(makeAgedFile(hour + QStringLiteral("/old.txt"), 3 * kHour));

        const QMap<QString, QByteArray> ops = contents(program.file(QStringLiteral("Ops")));
        const QMap<QString, QByteArray> jobs = contents(program.file(QStringLiteral("Jobs")));

        const QStringList dayBefore = remaining(day);
        const QStringList hourBefore = remaining(hour);
        QString errors;
        const int exit = program.run(60000, &errors);
        QVERIFY2(exit == status, qPrintable(QStringLiteral("exit %1, stderr: %2").arg(exit).arg(errors)));

        QStringList dayStays{QStringLiteral(".hidden-old"),  QStringLiteral("boundary-stays.txt"),
                             QStringLiteral("future.txt"),   QStringLiteral("link-old"),
                             QStringLiteral("new.txt"),      QStringLiteral("readonly-old"),
                             QStringLiteral("sub/inner-old")};
#ifdef Q_OS_WIN
        dayStays.removeOne(QStringLiteral("link-old"));
#endif
        QCOMPARE(remaining(day), dayStays);
        QCOMPARE(remaining(hour),
                 (QStringList{QStringLiteral("boundary-stays.txt"), QStringLiteral("fresh.txt")}));
        // The program's own files: the pictures it wrote out are gone, the data files are
        // byte for byte as they were.
        QVERIFY(!QFile::exists(program.file(QStringLiteral("Ops/pic_Splash.gif"))));
        QVERIFY(!QFile::exists(program.file(QStringLiteral("Ops/Logo.bmp"))));
        QMap<QString, QByteArray> opsAfter = contents(program.file(QStringLiteral("Ops")));
        const QByteArray record = opsAfter.take(QStringLiteral("Scythorn.log"));
        QCOMPARE(opsAfter, ops);
        // The run record names exactly the files that are gone, job by job, and the run's status.
        QStringList goneDay = dayBefore, goneHour = hourBefore;
        for (const QString& stays : remaining(day))
            goneDay.removeAll(stays);
        for (const QString& stays : remaining(hour))
            goneHour.removeAll(stays);
        QStringList recordedDay, recordedHour, kinds;
        QString endStatus;
        for (const QByteArray& line : record.split('\n')) {
            RecordLine parsed;
            if (!parseRecordLine(line.toStdString(), parsed))
                continue;
            kinds << QString::fromStdString(parsed.kind);
            if (parsed.kind == "deleted")
                (parsed.value("job") == "1" ? recordedDay : recordedHour)
                    << QString::fromStdString(parsed.value("name"));
            if (parsed.kind == "end")
                endStatus = QString::fromStdString(parsed.value("status"));
        }
        recordedDay.sort();
        recordedHour.sort();
        QCOMPARE(recordedDay, goneDay);
        QCOMPARE(recordedHour, goneHour);
        QCOMPARE(kinds.first(), QStringLiteral("run"));
        QCOMPARE(kinds.last(), QStringLiteral("end"));
        QCOMPARE(kinds.count(QStringLiteral("job")), missingFolderJob ? 3 : 2);
        QCOMPARE(kinds.count(QStringLiteral("skipped")), missingFolderJob ? 1 : 0);
        QCOMPARE(endStatus, QString::number(status));
        QCOMPARE(contents(program.file(QStringLiteral("Jobs"))), jobs);
        QCOMPARE(errors.contains(QStringLiteral("gone")), missingFolderJob);
    }
};

QTEST_MAIN(TestScheduledRun)
#include "tst_scheduled_run.moc"
