// A second copy started from the same folder leaves at once; a crashed copy blocks nothing.
#include "ProgramFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Starts the program and waits until its main window is up (the splash picture is gone).
bool startAndSettle(QProcess& p, const ProgramFolder& folder) {
    // A copy that stays needs a desktop: where nobody can see a window, a start runs the
    // jobs and ends.
    if (p.processEnvironment().isEmpty()) {
        p.setProcessEnvironment(ProgramFolder::desktopEnvironment());
    }
    p.start(folder.program(), {});
    if (!p.waitForStarted(5000)) {
        return false;
    }
    QElapsedTimer t;
    t.start();
    // The splash picture lives in Ops only while the splash shows.
    while (t.elapsed() < 3000 || QFileInfo::exists(folder.file("Ops/pic_Splash.gif"))) {
        if (p.waitForFinished(100) || t.elapsed() > 20000) {
            return false;
        }
    }
    return p.state() == QProcess::Running;
}
} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (ProgramFolder::desktopEnvironment().isEmpty()) {
            QSKIP("no X server (Xvfb) to start a copy that stays on");
        }
    }

    void secondCopyEndsAtOnceAndTouchesNothing() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(Language::German, 1, 10); // no job: the window stays until closed
        QProcess first;
        QVERIFY(startAndSettle(first, folder));
        const QStringList before = folder.snapshot();

        QString err;
        const ProgramFolder::Outcome second = folder.runWith({}, ProgramFolder::desktopEnvironment(), 10000);
        err = QString::fromLocal8Bit(second.err);
        QCOMPARE(second.status, 0);
        QCOMPARE(folder.snapshot(), before);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(5000);
    }

    // A desktop copy (runtime and temporary folders of its own) and a cron copy (neither)
    // of the same folder see each other; the cron copy says so and does nothing.
    void copiesInDifferentEnvironmentsSeeEachOther_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("scheduled run") << QStringList{};
        QTest::newRow("--run") << QStringList{"--run"};
    }
    void copiesInDifferentEnvironmentsSeeEachOther() {
        QFETCH(QStringList, arguments);
#ifdef Q_OS_WIN
        if (arguments.isEmpty()) {
            QSKIP("a copy started on Windows always has a desktop: it asks the first to come forward and "
                  "ends with 0, as the test of a second copy shows");
        }
#endif
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir runtime;
        QTemporaryDir tmp;
        QTemporaryDir target;
        folder.writeOptions(Language::German, 2, 59);
        writeJob(folder.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Old"), target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * 3600));
        QProcessEnvironment desktop = ProgramFolder::desktopEnvironment();
        desktop.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        desktop.insert(QStringLiteral("TMPDIR"), tmp.path());
        QProcess first;
        first.setProcessEnvironment(desktop);
        QVERIFY(startAndSettle(first, folder));

        QProcessEnvironment cron = ProgramFolder::environment(true);
        cron.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        cron.remove(QStringLiteral("TMPDIR"));
        const ProgramFolder::Outcome r = folder.runWith(arguments, cron, 20000);
        QCOMPARE(r.status, 3);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Scythorn: another copy is already running in ") && r.err.count('\n') == 1,
                 r.err.constData());
        QVERIFY(QFileInfo::exists(target.filePath("old.log")));
        QCOMPARE(first.state(), QProcess::Running);
        // The first copy's socket is still there: a copy with a display still reaches it.
        QCOMPARE(folder.runWith({}, ProgramFolder::desktopEnvironment(), 20000).status, 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(5000);
    }

    // A lock that can be neither taken nor checked stops every copy, with status 3.
    void unusableLockIsReported() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        folder.writeOptions(Language::German, 2, 1);
        writeJob(folder.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Old"), target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * 3600));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Ops/.scythorn.lock/planted")));
        QProcessEnvironment cron = ProgramFolder::environment(true);
        const ProgramFolder::Outcome r = folder.runWith({"--run"}, cron, 20000);
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.startsWith("Scythorn: cannot take or check the lock "), r.err.constData());
        QVERIFY(QFileInfo::exists(target.filePath("old.log")));
    }

    // --list, --dry-run and the rest take no lock: they work beside a running copy.
    void readingCommandsNeedNoLock() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(Language::German, 1, 10);
        QProcess first;
        QVERIFY(startAndSettle(first, folder));
        QCOMPARE(folder.runWith({"--list"}, ProgramFolder::environment(true)).status, 0);
        QCOMPARE(folder.runWith({"--dry-run"}, ProgramFolder::environment(true)).status, 0);
        first.kill();
        first.waitForFinished(5000);
    }

    void copyInAnotherFolderRunsOnItsOwn() {
        ProgramFolder a(QStringLiteral(SCYTHORN_BINARY));
        ProgramFolder b(QStringLiteral(SCYTHORN_BINARY));
        a.writeOptions(Language::German, 1, 10);
        b.writeOptions(Language::English, 1, 10);
        QProcess first;
        QVERIFY(startAndSettle(first, a));
        QProcess second;
        QVERIFY(startAndSettle(second, b));
        first.kill();
        second.kill();
        first.waitForFinished(5000);
        second.waitForFinished(5000);
    }

    void crashedCopyDoesNotBlockTheNextStart() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(Language::German, 1, 10);
        QProcess crashed;
        QVERIFY(startAndSettle(crashed, folder));
        crashed.kill(); // SIGKILL: no clean-up of the lock
        QVERIFY(crashed.waitForFinished(5000));
        QProcess next;
        QVERIFY(startAndSettle(next, folder));
        next.kill();
        next.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "tst_second_copy.moc"
