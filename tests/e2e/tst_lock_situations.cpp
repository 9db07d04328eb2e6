// The one-copy lock in the situations it meets in use, seen from outside: a prepared program
// folder, the program run as a process (as this account or as "nobody"), its exit status, its
// error stream, whether the job ran, and the lock file afterwards. No run ends with a silent 0
// when nothing ran, and no live copy's lock is removed.
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
constexpr int kHour = 3600;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A pid that belonged to a process which has ended.
qint64 vanishedPid() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted(5000);
    const qint64 pid = p.processId();
    p.waitForFinished(5000);
    return pid;
}

// A lock file as a copy of this program on this machine leaves it.
bool plantLock(const QString& path, qint64 pid, const QString& program) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    f.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
            '\n');
    return f.error() == QFile::NoError;
}

bool setOwner(const QString& path, uid_t uid) {
    return ::chown(native(path).constData(), uid, uid) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(native(path).constData(), mode) == 0;
}

// Lets nobody pass through the folders above path (the test's own temporary ones).
bool openParents(const QString& path) {
    for (QDir up(path); up.cdUp() && !up.isRoot();) {
        struct stat st {};
        if (::stat(native(up.path()).constData(), &st) != 0 ||
            ::chmod(native(up.path()).constData(), (st.st_mode & 07777) | S_IXOTH) != 0) {
            return false;
        }
    }
    return true;
}

// Hands the program folder and the job's target to nobody, so that nobody can run it.
bool handToNobody(const ProgramFolder& folder, const QString& target) {
    bool ok = openParents(folder.path()) && openParents(target);
    for (const QString& p : {folder.path(), folder.file("Ops"), folder.file("Jobs"), target}) {
        ok = ok && setOwner(p, kNobody) && setMode(p, 0755);
    }
    for (const QString& p :
         {folder.file("Ops/Option.fda"), folder.file("Jobs/Job1.svd"), target + "/old.log"}) {
        ok = ok && setOwner(p, kNobody);
    }
    return ok && setMode(folder.program(), 0755);
}

QStringList asNobody(const QString& setpriv, const QString& program, const QStringList& arguments) {
    return QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments;
}

struct Result {
    int status = -2;
    QByteArray err;
};

Result runToEnd(const QStringList& command, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(command.first(), command.mid(1));
    Result r;
    if (!p.waitForStarted(5000)) {
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        r.status = -1; // hung
    } else {
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
    }
    r.err = p.readAllStandardError();
    return r;
}

QByteArray contentsOf(const QString& path) {
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        return QByteArray("<not a file>"); // a pipe: reading it would wait
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Starts a copy with a window and waits until it holds the lock.
// A copy that holds the lock: one on a desktop, which stays until it is ended.
bool startHolder(QProcess& p, const QStringList& command, const QString& lockPath) {
    const QProcessEnvironment desktop = ProgramFolder::desktopEnvironment();
    if (desktop.isEmpty()) {
        qWarning("no X server (Xvfb) for a copy that stays on");
        return false;
    }
    p.setProcessEnvironment(desktop);
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted(5000)) {
        return false;
    }
    // Until the lock names it: a stale lock may be there before the copy takes it over.
    const QByteArray named = QByteArray::number(p.processId()) + '\n';
    QElapsedTimer t;
    t.start();
    while (!contentsOf(lockPath).startsWith(named)) {
        if (p.waitForFinished(100) || t.elapsed() > 20000) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestLockSituations : public QObject {
    Q_OBJECT

  private slots:
    // situation: how the lock and Ops are prepared; runner: "self" or "nobody";
    // status, said (in stderr, one line per part between line feeds; empty: stderr empty),
    // jobRuns, lockAfter: "free" (this run took
    // the lock and gave it back), "kept" (the lock is as before).
    void lockSituations_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("runner");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("jobRuns");
        QTest::addColumn<QString>("lockAfter");
        const QStringList run{"--run"};
        QTest::newRow("stale lock of this account, process gone")
            << "vanished"
            << "self" << run << 0 << "" << true << "free";
        QTest::newRow("held by a live copy: --dry-run")
            << "live"
            << "self" << QStringList{"--dry-run"} << 0 << "" << false << "kept";
        QTest::newRow("held by a live copy: --list")
            << "live"
            << "self" << QStringList{"--list"} << 0 << "" << false << "kept";
        QTest::newRow("held by a live copy: --run")
            << "live"
            << "self" << run << 3 << "another copy is already running" << false << "kept";
        // A copy that has been up for an hour: its lock file is that old, and still its own.
        QTest::newRow("held by a live copy for an hour: --run")
            << "live old"
            << "self" << run << 3 << "another copy is already running" << false << "kept";
        // The owner cannot open root's file to take it over: stopped, with the file named.
        QTest::newRow("another account's stale lock (root after sudo), owner runs")
            << "root vanished"
            << "nobody" << run << 3 << "cannot take or check the lock" << false << "kept";
        QTest::newRow("nobody's stale lock, root runs") << "nobody vanished"
                                                        << "self" << run << 0 << "" << true << "free";
        QTest::newRow("nobody's live copy, root runs")
            << "nobody live"
            << "self" << run << 3 << "another copy is already running" << false << "kept";
        QTest::newRow("root's live copy, nobody runs")
            << "root live"
            << "nobody" << run << 3 << "another copy is already running" << false << "kept";
        QTest::newRow("root's lock unreadable (000), fresh")
            << "unreadable"
            << "nobody" << run << 3 << "cannot take or check the lock" << false << "kept";
        QTest::newRow("root's lock unreadable (000), an hour old")
            << "unreadable old"
            << "nobody" << run << 3 << "cannot take or check the lock" << false << "kept";
        // Earlier versions lock with QLockFile: one of them running keeps this one out.
        QTest::newRow("held by an earlier version's live copy: --run")
            << "earlier live"
            << "self" << run << 3 << "another copy is already running" << false << "kept";
        // A crash of the machine can leave the file empty (it is not synced): nobody holds it.
        QTest::newRow("empty lock left by a crash of the machine")
            << "empty"
            << "self" << run << 0 << "" << true << "free";
        // The pid a dead copy's file names runs again, another program now: the file is free.
        QTest::newRow("stale lock whose pid another program has now")
            << "reused pid"
            << "self" << run << 0 << "" << true << "free";
        // A pipe in the lock's place: neither taken nor read (reading would wait for a writer).
        QTest::newRow("a pipe in the lock's place")
            << "pipe"
            << "self" << run << 3 << "cannot take or check the lock" << false << "kept";
        // Ops belongs to root: nobody cannot take a lock there and runs without the one-copy rule,
        // saying so. The jobs run, the record cannot be written: status 1 and a line saying so.
        QTest::newRow("Ops not writable for the runner")
            << "ops readonly"
            << "nobody" << run << 1 << "cannot create the lock\ncannot write the run record" << true << "none";
    }
    void lockSituations() {
        QFETCH(QString, situation);
        QFETCH(QString, runner);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(bool, jobRuns);
        QFETCH(QString, lockAfter);

        const bool needsRoot = runner == "nobody" || situation.startsWith("nobody") ||
                               situation.startsWith("root") || situation.startsWith("unreadable") ||
                               situation == "ops readonly";
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (needsRoot && ::geteuid() != 0) {
            QSKIP("needs root: another account's files and runs cannot be made otherwise");
        }
        if (needsRoot && setpriv.isEmpty()) {
            QSKIP("needs setpriv to run as nobody");
        }

        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QTemporaryDir target;
        folder.writeOptions(Language::German, 2, 1);
        writeJob(folder.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Old"), target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * kHour));
        const QString lock = folder.file("Ops/.scythorn.lock");
        if (needsRoot) {
            QVERIFY(handToNobody(folder, target.path()));
        }

        QProcess holder;
        std::unique_ptr<QLockFile> earlier;
        const auto holderCommand = [&](bool nobody) {
            return nobody ? asNobody(setpriv, folder.program(), {}) : QStringList{folder.program()};
        };
        if (situation.endsWith("vanished")) {
            QVERIFY(plantLock(lock, vanishedPid(), folder.program()));
            if (situation.startsWith("root")) {
                QVERIFY(setOwner(lock, 0));
            } else if (situation.startsWith("nobody")) {
                QVERIFY(setOwner(lock, kNobody));
            }
        } else if (situation.contains("live")) {
            QVERIFY(startHolder(holder, holderCommand(situation.startsWith("nobody")), lock));
            if (situation.endsWith("old")) {
                QVERIFY(setFileAge(lock, kHour));
            }
        } else if (situation.startsWith("unreadable")) {
            QVERIFY(plantLock(lock, 1, folder.program()));
            QVERIFY(setOwner(lock, 0));
            QVERIFY(setMode(lock, 0));
            if (situation.endsWith("old")) {
                QVERIFY(setFileAge(lock, kHour));
            }
        } else if (situation == "earlier live") {
            earlier = std::make_unique<QLockFile>(lock);
            QVERIFY(earlier->tryLock(0));
        } else if (situation == "empty") {
            QFile empty(lock);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else if (situation == "pipe") {
            QVERIFY(::mkfifo(native(lock).constData(), 0644) == 0);
        } else if (situation == "reused pid") {
            QVERIFY(plantLock(lock, QCoreApplication::applicationPid(), folder.program()));
        } else if (situation == "ops readonly") {
            QVERIFY(setOwner(folder.file("Ops"), 0));
        }
        const QByteArray lockBefore = QFileInfo::exists(lock) ? contentsOf(lock) : QByteArray();
        const QDateTime lockTimeBefore = QFileInfo(lock).lastModified();

        const QStringList command = runner == "nobody" ? asNobody(setpriv, folder.program(), arguments)
                                                       : QStringList{folder.program()} + arguments;
        QProcessEnvironment env = ProgramFolder::environment(true);
        QTemporaryDir nobodyRuntime;
        if (runner == "nobody") {
            // A runtime folder of nobody's own, as a login of that account has.
            QVERIFY(setOwner(nobodyRuntime.path(), kNobody) && setMode(nobodyRuntime.path(), 0700));
            QVERIFY(openParents(nobodyRuntime.path()));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), nobodyRuntime.path());
        }
        const Result r = runToEnd(command, env);

        QVERIFY2(r.status == status,
                 qPrintable(QStringLiteral("status %1: %2").arg(r.status).arg(QString::fromUtf8(r.err))));
        if (said.isEmpty()) {
            QVERIFY2(r.err.isEmpty(), r.err.constData());
        } else {
            const QStringList parts = said.split(QLatin1Char('\n'));
            const QList<QByteArray> lines = r.err.chopped(r.err.endsWith('\n') ? 1 : 0).split('\n');
            QVERIFY2(r.err.endsWith('\n') && lines.size() == parts.size(), r.err.constData());
            for (qsizetype i = 0; i < parts.size(); ++i) {
                QVERIFY2(lines[i].startsWith("Scythorn: ") && lines[i].contains(parts[i].toUtf8()),
                         r.err.constData());
            }
            if (said.contains(QLatin1String("lock"))) {
                QVERIFY2(r.err.contains(native(QDir::toNativeSeparators(lock))), r.err.constData());
            }
        }
        QCOMPARE(QFileInfo::exists(target.filePath("old.log")), !jobRuns);
        if (lockAfter == "kept") {
            QVERIFY(QFileInfo::exists(lock));
            QCOMPARE(contentsOf(lock), lockBefore);
            QCOMPARE(QFileInfo(lock).lastModified(), lockTimeBefore);
        } else {
            // Taken over and given back at the end (or, "none", never there): nothing is left.
            QVERIFY(!QFileInfo::exists(lock));
        }
        if (situation.contains("live") && !earlier) {
            // The live copy goes on.
            QCOMPARE(holder.state(), QProcess::Running);
            holder.kill();
            holder.waitForFinished(5000);
        }
    }

    // An earlier version, which locks with QLockFile, finds a running copy's lock held by a
    // live copy of this program (and so does not take it over), and the file names that copy.
    // before: the lock file the copy finds (none, or a stale one longer than its own).
    void earlierVersionSeesTheLockHeld_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("no lock before") << "";
        QTest::newRow("a longer stale lock taken over") << "long";
    }
    void earlierVersionSeesTheLockHeld() {
        QFETCH(QString, before);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        folder.writeOptions(Language::German, 2, 1);
        const QString lock = folder.file("Ops/.scythorn.lock");
        if (before == "long") {
            QVERIFY(plantLock(lock, vanishedPid(), folder.program() + QString(300, QLatin1Char('x'))));
        }
        QProcess holder;
        QVERIFY(startHolder(holder, {folder.program()}, lock));
        QLockFile earlier(lock);
        QVERIFY(!earlier.tryLock(0));
        QCOMPARE(earlier.error(), QLockFile::LockFailedError);
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(earlier.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, holder.processId());
        QCOMPARE(host, QSysInfo::machineHostName());
        QCOMPARE(application, QFileInfo(folder.program()).fileName());
        // Its five lines and nothing of what was there before.
        const QByteArray contents = contentsOf(lock);
        QCOMPARE(contents.count('\n'), 5);
        QVERIFY(contents.endsWith('\n'));
        QVERIFY(!contents.contains("xxx"));
        QCOMPARE(holder.state(), QProcess::Running);
        holder.kill();
        holder.waitForFinished(5000);
        // Killed, its lock stays behind with nobody holding it: the earlier version takes it.
        QVERIFY(earlier.tryLock(0));
    }
};

QTEST_GUILESS_MAIN(TestLockSituations)
#include "tst_lock_situations.moc"
