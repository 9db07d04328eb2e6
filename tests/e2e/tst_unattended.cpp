// Scheduled runs with nobody watching: no display, exit statuses, and the portable archive.
#include "ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {
// Seconds in an hour, for the files' ages; a job given 2 deletes a file aged 3 hours and keeps one
// aged 1 hour, as jobsRunWithoutDisplay checks.
constexpr int kHour = 3600;
// Upper bound in milliseconds for one run of the program, far above the countdowns of 1 s written
// with it.
constexpr int kRunTimeoutMs = 60000;

// Makes a file that even root cannot delete (immutable), or at least a normal user cannot.
bool makeUndeletable(const QString& path, bool on) {
    // chattr is tried first, because the immutable flag stops even root from deleting; if chattr
    // is absent or fails, the code falls through to the permission route.
    if (!QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
        // Only an exit within 5 s with code 0 counts as done; a timeout or any other code falls
        // through.
        if (p.waitForFinished(5000) && p.exitCode() == 0) {
            return true;
        }
    }
#ifdef Q_OS_WIN
    (void)on;
    // On Windows there is no second route, so callers skip their test.
    return false;
#else
    // For a normal user, this takes away or gives back the owner's write permission on the folder
    // that holds the file, since deleting an entry needs that permission. Root ignores those bits,
    // so root without chattr gets false.
    if (::geteuid() != 0) {
        const QString folder = QFileInfo(path).path();
        return QFile::setPermissions(folder, on ? (QFile::ReadOwner | QFile::ExeOwner)
                                                : (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    return false;
#endif
}
} // namespace

// Runs the built program as a child process through ProgramFolder and checks its exit status, its
// error stream and what is left on disk. The third argument of run is the one
// failuresGiveStatusOne passes as noDisplay.
class TestUnattended : public QObject {
    Q_OBJECT

  private slots:
    // Skips every slot of the class on Windows, the archive check included.
    void initTestCase() {
#ifdef Q_OS_WIN
        QSKIP("a start without any display (cron) exists only on Linux; Windows always has a desktop");
#endif
    }

    // No options are written, so this is a first start: it must end with 2, point to a desktop
    // start, and create neither Ops nor Jobs.
    void firstStartWithoutDisplay() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QString err;
        QCOMPARE(folder.run(kRunTimeoutMs, &err, true), 2);
        QVERIFY2(err.contains(QStringLiteral("Start it once on a desktop")), qPrintable(err));
        QVERIFY(!QFileInfo::exists(folder.file("Ops")));
        QVERIFY(!QFileInfo::exists(folder.file("Jobs")));
    }

    void noJobWithoutDisplay() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        // The third number is the countdown in seconds, as withoutAWindowSystem's 59 shows.
        folder.writeOptions(Language::German, 1, 10);
        QString err;
        QCOMPARE(folder.run(kRunTimeoutMs, &err, true), 0);
        // Nothing to say to a scheduler: the no-job line comes with --verbose only.
        QCOMPARE(err, QString());
        // Even a run with nothing to do leaves the Jobs folder in place.
        QVERIFY(QFileInfo(folder.file("Jobs")).isDir());
    }

    // With nobody to see it, the countdown still runs, every job runs, and the program ends.
    void jobsRunWithoutDisplay() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        folder.writeOptions(Language::English, 3, 1);
        // The target holds old.log aged 3 h and new.log aged 1 h; with 2, only old.log must go.
        writeJob(folder.jobFile("Job1.svd"), jobOf("Old files", target.path(), 2));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 3 * kHour));
        QVERIFY(makeAgedFile(target.filePath("new.log"), kHour));
        QString err;
        QCOMPARE(folder.run(kRunTimeoutMs, &err, true), 0);
        QVERIFY(!QFileInfo::exists(target.filePath("old.log")));
        QVERIFY(QFileInfo::exists(target.filePath("new.log")));
        // No splash picture is written to Ops when nobody can see it.
        QVERIFY(!QFileInfo::exists(folder.file("Ops/pic_Splash.gif")));
    }

    // Without the windows' library beside it the program can still run its jobs from the command
    // line; a start that would show windows says what is missing, deletes nothing and gives 1.
    void windowsLibraryMissing_data() {
        // An empty replacement means the library is only removed; otherwise the named file is
        // copied into its place.
        QTest::addColumn<QString>("replacement"); // "" for none at all
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("oldFileGone");
        QTest::addColumn<QString>("said");
        const QString cannot = QStringLiteral("Scythorn: the program's windows cannot be loaded from ");
        // Without the library, a plain start stops with 1 and keeps old.log. --run deletes it and
        // --dry-run keeps it, both with 0 and no error output.
        QTest::newRow("scheduled start") << QString() << QStringList{} << 1 << false << cannot;
        QTest::newRow("--run") << QString() << QStringList{QStringLiteral("--run")} << 0 << true << QString();
        QTest::newRow("--dry-run") << QString() << QStringList{QStringLiteral("--dry-run")} << 0 << false
                                   << QString();
#ifndef Q_OS_WIN
        // Foreign libraries copied into the library's place must be refused, and the message must
        // say why.
        QTest::newRow("library of another version")
            << QStringLiteral(SCYTHORN_FOREIGN_OLD) << QStringList{} << 1 << false
            << QStringLiteral("it is of version 0.9.0, the program of version " SCYTHORN_VERSION);
        QTest::newRow("library without a version")
            << QStringLiteral(SCYTHORN_FOREIGN_PLAIN) << QStringList{} << 1 << false
            << QStringLiteral("it is not this program's library of its windows");
        QTest::newRow("--run beside another version")
            << QStringLiteral(SCYTHORN_FOREIGN_OLD) << QStringList{QStringLiteral("--run")} << 0 << true << QString();
#endif
    }
    void windowsLibraryMissing() {
        QFETCH(QString, replacement);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(bool, oldFileGone);
        QFETCH(QString, said);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        const QString library = folder.file(QStringLiteral(SCYTHORN_DESKTOP_FILE));
        // The library must exist beside the binary under SCYTHORN_DESKTOP_FILE; if the removal
        // failed, the row would test a normal start.
        QVERIFY(QFile::remove(library));
        if (!replacement.isEmpty()) {
            QVERIFY(QFile::copy(replacement, library));
        }
        QTemporaryDir target;
        folder.writeOptions(Language::English, 2, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf("Old files", target.path(), 2));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 3 * kHour));
        const ProgramFolder::Outcome outcome = folder.runWith(arguments, ProgramFolder::environment(true));
        QCOMPARE(outcome.status, status);
        QCOMPARE(QFileInfo::exists(target.filePath("old.log")), !oldFileGone);
        const QString err = QString::fromLocal8Bit(outcome.err);
        if (said.isEmpty()) {
            QCOMPARE(err, QString());
        } else {
            // The message is checked piece by piece: a fixed start with the native path, the row's
            // reason, and a fixed end with one newline.
            QVERIFY2(err.startsWith(QStringLiteral("Scythorn: the program's windows cannot be loaded from ") +
                                    QDir::toNativeSeparators(library) + QStringLiteral(": ")),
                     qPrintable(err));
            QVERIFY2(err.contains(said), qPrintable(err));
            QVERIFY2(err.endsWith(QStringLiteral(". Nothing was done; unpack the program again.\n")), qPrintable(err));
            QCOMPARE(ProgramFolder::lineWithoutPrefix(err), QString());
        }
    }

    // A start where nobody can see a window (none reachable, or a platform that shows
    // nothing forced) runs every job as --run does: no countdown, nothing said on success,
    // the lock given back, so the next scheduled run is not turned away; with no job at all it
    // ends at once too. Never an abort for a platform that cannot be used.
    void withoutAWindowSystem_data() {
        // The row's variable is set to its value in the child's environment; an empty value leaves
        // it unset.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withJob");
        QTest::newRow("offscreen forced, no job") << "QT_QPA_PLATFORM" << "offscreen" << false;
        QTest::newRow("offscreen forced") << "QT_QPA_PLATFORM" << "offscreen" << true;
        QTest::newRow("minimal forced") << "QT_QPA_PLATFORM" << "minimal" << true;
        QTest::newRow("a platform that does not exist") << "QT_QPA_PLATFORM" << "nonexistent" << true;
        QTest::newRow("a display that cannot be reached") << "DISPLAY" << ":97" << true;
        QTest::newRow("no display") << "DISPLAY" << "" << true;
    }
    void withoutAWindowSystem() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, withJob);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        // A countdown of 59 s: a start that waited for it would be seen.
        folder.writeOptions(Language::German, 2, 59);
        if (withJob) {
            writeJob(folder.jobFile("Job1.svd"), jobOf("Old", target.path(), 1));
        }
        // The aged file is made in every row; without a job it must survive, which shows that
        // nothing was deleted by mistake.
        QVERIFY(makeAgedFile(target.filePath("old.tmp"), 5 * kHour));
        QProcessEnvironment env = ProgramFolder::environment(true);
        // Removed first, so that only the row's variable decides which platform is used.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!value.isEmpty()) {
            env.insert(variable, value);
        }
        QElapsedTimer took;
        took.start();
        // A 40 s limit for the child.
        const ProgramFolder::Outcome r = folder.runWith({}, env, 40000);
        QCOMPARE(r.status, 0);
        // A run that waited for the 59 s countdown would pass 30 s, and the 40 s limit ends it
        // before the full wait.
        QVERIFY2(took.elapsed() < 30000, "waited for a countdown nobody can see");
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(QFileInfo::exists(target.filePath("old.tmp")), !withJob);
        // The lock is free again: the next scheduled run goes ahead.
        QCOMPARE(folder.runWith({QStringLiteral("--run")}, ProgramFolder::environment(true), 20000).status, 0);
        if (withJob) {
            QFile record(folder.file(QStringLiteral("Ops/Scythorn.log")));
            QVERIFY(record.open(QIODevice::ReadOnly));
            // The record's first line belongs to the first run. source=auto tags it as the
            // scheduled start, not the --run that followed.
            QVERIFY2(record.readLine().contains("\tsource=auto\t"), "the scheduled start's run");
        }
    }

    // A scheduler can tell a run that left something undone.
    void failuresGiveStatusOne_data() {
        // With false, the offscreen platform is used, whose own lines are why the
        // lineWithoutPrefix check below is limited to the no-display row.
        QTest::addColumn<bool>("noDisplay");
        QTest::newRow("no display") << true;
        QTest::newRow("offscreen") << false;
    }
    void failuresGiveStatusOne() {
        QFETCH(bool, noDisplay);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        folder.writeOptions(Language::German, 2, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf("Stuck", target.path(), 1));
        const QString stuck = target.filePath("stuck.tmp");
        QVERIFY(makeAgedFile(stuck, 5 * kHour));
        QVERIFY(makeAgedFile(target.filePath("other.tmp"), 5 * kHour));
        // Skips when neither chattr nor a permission change is available.
        if (!makeUndeletable(stuck, true)) {
            QSKIP("no way to make a file undeletable here (root without chattr)");
        }
        QString err;
        const int status = folder.run(kRunTimeoutMs, &err, noDisplay);
        // Undone straight after the run and before any check can leave the slot, so the temporary
        // folder can still be removed.
        makeUndeletable(stuck, false);
        QCOMPARE(status, 1);
        // The line names the job, by number and name, and the folder.
        const QString line = QStringLiteral("Scythorn: job 1 \"Stuck\": not deleted: \"%1\" \"stuck.tmp\": ")
                                 .arg(QDir::toNativeSeparators(target.path()));
        QVERIFY2(err.contains(line), qPrintable(err));
        // Offscreen, Qt's platform adds lines of its own.
        if (noDisplay) {
            QCOMPARE(ProgramFolder::lineWithoutPrefix(err), QString());
        }
        QVERIFY(QFileInfo::exists(stuck));
        // other.tmp is gone, so one failing file does not stop the rest of the job.
        QVERIFY(!QFileInfo::exists(target.filePath("other.tmp")));
    }

    // Job 1 points at a folder that does not exist. It is skipped, job 2 still deletes a.tmp, and
    // the run ends with 1.
    void skippedJobGivesStatusOne() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        folder.writeOptions(Language::German, 3, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf("Gone", target.filePath("missing"), 1));
        writeJob(folder.jobFile("Job2.svd"), jobOf("Here", target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath("a.tmp"), 5 * kHour));
        QString err;
        QCOMPARE(folder.run(kRunTimeoutMs, &err, true), 1);
        const QString line = QStringLiteral("Scythorn: job 1 \"Gone\" skipped: \"%1\": ")
                                 .arg(QDir::toNativeSeparators(target.filePath("missing")));
        QVERIFY2(err.contains(line), qPrintable(err));
        QCOMPARE(ProgramFolder::lineWithoutPrefix(err), QString());
        QVERIFY(!QFileInfo::exists(target.filePath("a.tmp")));
    }

    // The portable archive: built here, unpacked anywhere, it runs and keeps its data beside it.
    void archiveUnpacksAndRuns() {
        // Builds the TGZ package with cpack from the build folder into a temporary folder, then
        // unpacks it with tar and runs the program from there.
        QTemporaryDir work;
        QProcess cpack;
        cpack.setWorkingDirectory(QStringLiteral(SCYTHORN_BUILD_DIR));
        cpack.start(QStringLiteral(SCYTHORN_CPACK),
                    {QStringLiteral("-G"), QStringLiteral("TGZ"), QStringLiteral("-B"), work.path()});
        // Packaging gets up to 240 s.
        QVERIFY(cpack.waitForFinished(240000));
        // On failure, cpack's output is shown as the message.
        QVERIFY2(cpack.exitCode() == 0, cpack.readAll().constData());
        const QString archive =
            work.filePath(QStringLiteral("scythorn-%1-Linux.tar.gz").arg(SCYTHORN_VERSION));
        QVERIFY2(QFileInfo::exists(archive), qPrintable(archive));

        QTemporaryDir unpacked;
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), unpacked.path()});
        QVERIFY(tar.waitForFinished(60000));
        QCOMPARE(tar.exitCode(), 0);
        // One folder, scythorn/: unpacked in the home folder it is where the scheduling files look.
        QCOMPARE(QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"scythorn"});
        const QString top = unpacked.filePath(QStringLiteral("scythorn"));
        // Each file the archive must contain, relative to scythorn/: the program, its documents,
        // scheduling units, desktop entry, icons and manual page.
        for (const char* f :
             {"scythorn", "README.txt", "scheduling.md", "scheduling/scythorn.service",
              "scheduling/scythorn.timer", "scythorn.desktop", "icons/hicolor/16x16/apps/scythorn.png",
              "icons/hicolor/32x32/apps/scythorn.png", "icons/hicolor/48x48/apps/scythorn.png",
              "icons/hicolor/64x64/apps/scythorn.png", "icons/hicolor/128x128/apps/scythorn.png",
              "icons/hicolor/256x256/apps/scythorn.png", "scythorn.1"}) {
            QVERIFY2(QFileInfo::exists(top + "/" + f), f);
        }

        // Unlike the other slots, which start from SCYTHORN_BINARY, this uses the unpacked folder
        // with the InPlace tag.
        ProgramFolder folder(top, ProgramFolder::InPlace{});
        QVERIFY(folder.ok());
        QTemporaryDir target;
        folder.writeOptions(Language::German, 2, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf("Archive", target.path(), 1));
        // Two hours and a minute old, well past the job's 1.
        QVERIFY(makeAgedFile(target.filePath("old.bin"), 2 * kHour + 60));
        QCOMPARE(folder.run(kRunTimeoutMs, nullptr, true), 0);
        QVERIFY(!QFileInfo::exists(target.filePath("old.bin")));
        // The job file stays in Jobs inside the unpacked folder, beside the program.
        QVERIFY(QFileInfo::exists(top + "/Jobs/Job1.svd"));
    }
};

// The test process itself needs no GUI; only the child processes get different environments.
QTEST_GUILESS_MAIN(TestUnattended)
#include "tst_unattended.moc"
