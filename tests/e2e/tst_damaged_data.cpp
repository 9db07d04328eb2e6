// Damaged and planted data, hostile paths and odd limits, seen from outside: the program as a
// process, its exit status, its error stream and the files on disk. Nothing is deleted that a
// damaged job names, nothing hangs, and nothing fails in silence.
#include "ProgramFolder.h"
#include "core/CodePage1252.h"
#include "core/DataFiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kHour = 3600;
constexpr int kRunTimeoutMs = 90000;
using namespace DataFiles::format;

QByteArray scrambled(const QString& plain, int key) {
    return CodePage1252::encode(scramble(plain, key));
}

// A job file's bytes with the threshold line exactly as given (nothing when hoursLine is null).
QByteArray jobBytes(const QString& name, const QString& folder, const QByteArray& hoursLine) {
    QByteArray bytes = scrambled(name, kJobNameKey) + "\r\n" + scrambled(folder, kJobFolderKey) + "\r\n";
    if (!hoursLine.isNull()) {
        bytes += hoursLine + "\r\n" + scrambled(QStringLiteral("ZeroPw"), kJobPasswordKey) + "\r\n";
    }
    return bytes;
}

bool writeRaw(const QByteArray& nativePath, const QByteArray& bytes) {
    // Names that are not valid text are written through the bytes themselves.
    FILE* out = std::fopen(nativePath.constData(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.constData(), 1, bytes.size(), out) == std::size_t(bytes.size());
    return std::fclose(out) == 0 && ok;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Lets the account "nobody" reach, run and delete in the folders of a run; the job file stays
// root's own, mode 0600, so nobody cannot read it.
bool openTo(const QString& path, mode_t mode) {
    return ::chmod(native(path).constData(), mode) == 0;
}

// Lets the account "nobody" run the program in folder: the folders open to all, the data
// files writable, and the folders above them passable. Returns the command that runs the
// program as nobody, or nothing when that cannot be done here.
QStringList asNobody(const ProgramFolder& folder, const QStringList& alsoOpen = {}) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        return {};
    }
    bool ok = true;
    for (const QString& p : QStringList{folder.path(), folder.file("Ops"), folder.file("Jobs")} + alsoOpen) {
        ok = ok && openTo(p, 0777);
    }
    ok = ok && openTo(folder.program(), 0755);
    for (const QString& start : QStringList{folder.path()} + alsoOpen) {
        for (QDir up(start); up.cdUp() && !up.isRoot();) {
            struct stat st {};
            ok = ok && ::stat(native(up.path()).constData(), &st) == 0 &&
                 ::chmod(native(up.path()).constData(), (st.st_mode & 07777) | S_IXOTH) == 0;
        }
    }
    for (const QString& name : QDir(folder.file("Jobs")).entryList(QDir::Files)) {
        ok = ok && openTo(folder.file("Jobs/" + name), 0666);
    }
    ok = ok && openTo(folder.file("Ops/Option.fda"), 0666);
    if (!ok) {
        return {};
    }
    return {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", folder.program()};
}

// The entries directly in a folder with their size and time of last change: equal before
// and after a run means the run changed nothing there.
QStringList entriesOf(const QString& path) {
    QStringList entries;
    for (const QFileInfo& e : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                       QDir::NoDotAndDotDot, QDir::Name)) {
        entries << e.fileName() + ' ' + QString::number(e.size()) + ' ' +
                       QString::number(e.lastModified().toSecsSinceEpoch());
    }
    return entries;
}

// Runs program (in folder) to its end with the given command in front (setpriv, sh -c ...).
int runWith(const QStringList& command, const QString& folder, bool noDisplay, QString* err) {
    QProcess p;
    p.setProcessEnvironment(ProgramFolder::environment(noDisplay));
    p.setWorkingDirectory(folder);
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted(5000)) {
        return -2;
    }
    const bool finished = p.waitForFinished(kRunTimeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    *err = QString::fromLocal8Bit(p.readAllStandardError());
    if (!finished) {
        return -1; // hung
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
}
} // namespace

class TestDamagedData : public QObject {
    Q_OBJECT

  private slots:
    // Job1 is sound and deletes a.old; the damage lies in a second job (b.old in its folder)
    // or in the data around them.
    void damagedJobFiles_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("soundJobRuns");
        QTest::addColumn<bool>("damagedJobRuns");
        QTest::newRow("threshold 0") << "0" << 1 << "threshold" << true << false;
        QTest::newRow("threshold negative") << "-5" << 1 << "threshold" << true << false;
        QTest::newRow("threshold not a number") << "abc" << 1 << "threshold" << true << false;
        QTest::newRow("threshold empty") << "empty" << 1 << "threshold" << true << false;
        QTest::newRow("threshold line missing") << "missing" << 1 << "threshold" << true << false;
        QTest::newRow("threshold with NUL") << "nul" << 1 << "threshold" << true << false;
        QTest::newRow("threshold 49 stays valid") << "49" << 0 << "" << true << true;
        QTest::newRow("killed save left its temporary file") << "leftover" << 0 << "" << true << false;
        QTest::newRow("file far too large") << "large" << 1 << "64 KiB" << true << false;
        QTest::newRow("name not valid text") << "badname" << 1 << "not valid text" << true << false;
        QTest::newRow("not readable by this account")
            << "unreadable" << 1 << "cannot be read" << true << false;
        QTest::newRow("only damaged job") << "onlydamaged" << 1 << "threshold" << false << false;
        QTest::newRow("job folder is a file") << "jobsfile" << 1 << "job folder" << false << false;
        QTest::newRow("options file far too large")
            << "largeoptions" << 1 << "options file" << false << false;
    }
    void damagedJobFiles() {
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(bool, soundJobRuns);
        QFETCH(bool, damagedJobRuns);

        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QTemporaryDir targetA;
        QTemporaryDir targetB;
        folder.writeOptions(Language::English, 3, 1);
        QVERIFY(makeAgedFile(targetA.filePath("a.old"), 5 * kHour));
        QVERIFY(makeAgedFile(targetB.filePath("b.old"), 60 * kHour));
        QVERIFY(QDir(folder.path()).mkpath("Jobs"));
        if (damage != "onlydamaged" && damage != "jobsfile") {
            writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", targetA.path(), 2));
        }
        const QByteArray jobs = native(folder.file("Jobs"));
        const QString b = targetB.path();
        QStringList command{folder.program()};
        if (damage == "leftover") {
            QVERIFY(writeRaw(jobs + "/Job2.svd.aB3dE9", jobBytes("Leftover", b, "1")));
        } else if (damage == "large") {
            QVERIFY(writeRaw(jobs + "/Job2.svd", jobBytes(QString(2 * 1024 * 1024, 'n'), b, "1")));
        } else if (damage == "badname") {
            QVERIFY(writeRaw(jobs + "/Job\xff.svd", jobBytes("Bad name", b, "1")));
        } else if (damage == "unreadable") {
            QVERIFY(writeRaw(jobs + "/Job2.svd", jobBytes("Locked", b, "1")));
            QVERIFY(openTo(folder.file("Jobs/Job2.svd"), 0600));
            if (::geteuid() == 0) {
                // nobody runs the program; the job file stays root's own.
                QVERIFY(openTo(targetA.path(), 0777));
                command = asNobody(folder, {targetA.path()});
                if (command.isEmpty()) {
                    QSKIP("running as root without setpriv: no other account to run as");
                }
                QVERIFY(openTo(folder.file("Jobs/Job2.svd"), 0600));
            } else {
                QVERIFY(openTo(folder.file("Jobs/Job2.svd"), 0));
            }
        } else if (damage == "jobsfile") {
            QVERIFY(QDir(folder.file("Jobs")).removeRecursively());
            QVERIFY(writeRaw(jobs, "not a folder\n"));
        } else if (damage == "largeoptions") {
            writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", targetA.path(), 2));
            QVERIFY(writeRaw(native(folder.file("Ops/Option.fda")), QByteArray(1024 * 1024, '2')));
        } else {
            const QByteArray line = damage == "missing"       ? QByteArray()
                                    : damage == "empty"       ? QByteArray("")
                                    : damage == "nul"         ? QByteArray("12\0", 3)
                                    : damage == "onlydamaged" ? QByteArray("0")
                                                              : damage.toLatin1();
            QVERIFY(writeRaw(jobs + "/Job2.svd", jobBytes("Damaged", b, line)));
        }

        QString err;
        const int exit = runWith(command, folder.path(), true, &err);
        QCOMPARE(exit, status);
        if (!said.isEmpty()) {
            QVERIFY2(err.contains(said), qPrintable(err));
        }
        QVERIFY2(!err.contains("place-holder"), qPrintable(err.left(2000)));
        // Run as another account, Qt adds a line on the test's runtime folder, which that account
        // does not own.
        if (command.first() == folder.program()) {
            QCOMPARE(ProgramFolder::lineWithoutPrefix(err), QString());
        }
        QCOMPARE(!QFileInfo::exists(targetA.filePath("a.old")), soundJobRuns);
        QCOMPARE(!QFileInfo::exists(targetB.filePath("b.old")), damagedJobRuns);
        if (damage == "leftover") {
            QVERIFY(!QFileInfo::exists(folder.file("Jobs/Job2.svd.aB3dE9")));
        }
        if (damage == "badname") {
            QVERIFY(::unlink((jobs + "/Job\xff.svd").constData()) == 0); // QTemporaryDir cannot
        }
        if (damage == "unreadable") {
            QVERIFY2(err.contains("Job2.svd"), qPrintable(err));
        }
    }

    // Links in the data files' places and a program folder whose name is not valid text.
    void hostilePaths_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("job file is a link") << "joblink" << 1 << "symbolic link";
        QTest::newRow("options file is a link") << "optionslink" << 0 << "symbolic link";
        QTest::newRow("program folder not valid text") << "badfolder" << 1 << "cannot be used";
    }
    void hostilePaths() {
        QFETCH(QString, place);
        QFETCH(int, status);
        QFETCH(QString, said);

        QTemporaryDir outside;
        QTemporaryDir target;
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * kHour));
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QString program = folder.program();
        QString programFolder = folder.path();
        // The file a link leads to: a sound job of its own, or options with a 1 s count.
        const QString victim = outside.filePath("victim");
        QByteArray victimBytes;
        if (place == "joblink") {
            folder.writeOptions(Language::English, 3, 1);
            writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", outside.path(), 2));
            victimBytes = jobBytes("Planted", target.path(), "1");
            QVERIFY(writeRaw(native(victim), victimBytes));
            QVERIFY(QFile::link(victim, folder.file("Jobs/Job2.svd")));
        } else if (place == "optionslink") {
            folder.writeOptions(Language::English, 3, 1);
            writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", target.path(), 2));
            victimBytes = "2\r\n3\r\n1\r\nFalse\r\n[OXNU\r\n";
            QVERIFY(writeRaw(native(victim), victimBytes));
            QVERIFY(QFile::remove(folder.file("Ops/Option.fda")));
            QVERIFY(QFile::link(victim, folder.file("Ops/Option.fda")));
        } else {
            // outside/bad\xff/p/scythorn, with options and a job beside it.
            const QByteArray bad = native(outside.path()) + "/bad\xff";
            QVERIFY(::mkdir(bad.constData(), 0700) == 0);
            QVERIFY(::mkdir((bad + "/p").constData(), 0700) == 0);
            QFile binary(folder.program());
            QVERIFY(binary.open(QIODevice::ReadOnly));
            QVERIFY(writeRaw(bad + "/p/scythorn", binary.readAll()));
            QVERIFY(::chmod((bad + "/p/scythorn").constData(), 0700) == 0);
            QFile library(QFileInfo(folder.program()).dir().filePath(QStringLiteral(SCYTHORN_DESKTOP_FILE)));
            QVERIFY(library.open(QIODevice::ReadOnly));
            QVERIFY(writeRaw(bad + "/p/" SCYTHORN_DESKTOP_FILE, library.readAll()));
            QVERIFY(::mkdir((bad + "/p/Ops").constData(), 0700) == 0);
            QVERIFY(::mkdir((bad + "/p/Jobs").constData(), 0700) == 0);
            QVERIFY(writeRaw(bad + "/p/Ops/Option.fda", "2\r\n3\r\n1\r\nFalse\r\n[OXNU\r\n"));
            QVERIFY(writeRaw(bad + "/p/Jobs/Job1.svd", jobBytes("Here", target.path(), "1")));
            program = QFile::decodeName(bad + "/p/scythorn");
            programFolder = outside.path();
        }

        const bool rootHadOps = QFileInfo::exists("/Ops");
        QString err;
        QStringList command{program};
        if (place == "badfolder") {
            // QProcess would pass the name as text; the shell passes the bytes.
            command =
                QStringList{"/bin/sh", "-c", QStringLiteral("exec \"./bad$(printf '\\377')/p/scythorn\"")};
        }
        const int exit = runWith(command, programFolder, true, &err);
        QCOMPARE(exit, status);
        QVERIFY2(err.contains(said), qPrintable(err));
        if (!victimBytes.isEmpty()) {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::ReadOnly));
            QCOMPARE(v.readAll(), victimBytes);
        }
        if (place == "joblink") {
            QVERIFY(QFileInfo::exists(target.filePath("old.log"))); // the planted job never ran
        } else if (place == "optionslink") {
            QVERIFY(!QFileInfo::exists(target.filePath("old.log"))); // the jobs still run
        } else {
            QVERIFY(QFileInfo::exists(target.filePath("old.log")));
            QCOMPARE(QFileInfo::exists("/Ops"), rootHadOps);
            // Nothing was written beside the program, and QTemporaryDir cannot remove the folder.
            const std::filesystem::path bad(native(outside.path()).toStdString() + "/bad\xff");
            QCOMPARE(std::distance(std::filesystem::directory_iterator(bad / "p" / "Ops"),
                                   std::filesystem::directory_iterator()),
                     1);
            std::filesystem::remove_all(bad);
        }
    }

    // Where a job's folder leads. A link as the folder is followed once, the run deletes in
    // the folder it leads to and the record says where; a folder of another account on the
    // way that is swapped for a link, and the system's trees, are refused.
    void jobFolderPaths_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("job folder is a link") << "link" << 0 << "";
        QTest::newRow("another account's folder on the way swapped for a link")
            << "swapped" << 1 << "another account's folder or link";
        QTest::newRow("/usr/include") << "/usr/include" << 1 << "the folder is protected";
        QTest::newRow("/var/lib") << "/var/lib" << 1 << "the folder is protected";
    }
    void jobFolderPaths() {
        QFETCH(QString, place);
        QFETCH(int, status);
        QFETCH(QString, said);

        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        folder.writeOptions(Language::English, 3, 1);
        QTemporaryDir outside;
        QStringList command{folder.program()};
        QString jobFolder = place;
        QString oldFile; // a file the job would delete where its folder leads
        if (place == "link") {
            QVERIFY(QDir(outside.path()).mkpath("real"));
            oldFile = outside.filePath("real/old.log");
            jobFolder = outside.filePath("Downloads");
            QVERIFY(QFile::link(outside.filePath("real"), jobFolder));
        } else if (place == "swapped") {
            if (::geteuid() != 0) {
                QSKIP("needs root: a folder of another account cannot be made otherwise");
            }
            // outside/home belongs to nobody, who swapped its folder cache for a link into
            // root's folder elsewhere; the job, run by root, names outside/home/cache/tmp.
            QVERIFY(QDir(outside.path()).mkpath("home") && QDir(outside.path()).mkpath("elsewhere/tmp"));
            QVERIFY(::chown(native(outside.filePath("home")).constData(), 65534, 65534) == 0);
            QVERIFY(QFile::link(outside.filePath("elsewhere"), outside.filePath("home/cache")));
            QVERIFY(::lchown(native(outside.filePath("home/cache")).constData(), 65534, 65534) == 0);
            oldFile = outside.filePath("elsewhere/tmp/old.log");
            jobFolder = outside.filePath("home/cache/tmp");
        }
        if (!oldFile.isEmpty()) {
            QVERIFY(makeAgedFile(oldFile, 5 * kHour));
        }
        writeJob(folder.jobFile("Job1.svd"), jobOf("Path", jobFolder, 1));
        const QStringList before = place.startsWith('/') ? entriesOf(place) : QStringList();
        if (place.startsWith('/') && ::geteuid() == 0) {
            // Should the guard fail, nobody cannot delete there; root could.
            command = asNobody(folder);
            if (command.isEmpty()) {
                QSKIP("running as root without setpriv: the system's folders are not risked");
            }
        }

        QString err;
        const int exit = runWith(command << "--run", folder.path(), true, &err);
        QCOMPARE(exit, status);
        if (said.isEmpty()) {
            QVERIFY2(err.isEmpty(), qPrintable(err));
        } else {
            QVERIFY2(err.contains(said), qPrintable(err));
        }
        if (!oldFile.isEmpty()) {
            QCOMPARE(QFileInfo::exists(oldFile), status != 0);
        }
        if (place.startsWith('/')) {
            QCOMPARE(entriesOf(place), before);
        }
        QFile record(folder.file("Ops/Scythorn.log"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray lines = record.readAll();
        if (place == "link") {
            const QByteArray resolved = "\tresolved=" + native(QFileInfo(outside.filePath("real")).canonicalFilePath());
            QVERIFY2(lines.contains(resolved + '\n') || lines.contains(resolved + '\t'), lines.constData());
        } else {
            QVERIFY2(lines.contains("\tskipped\t"), lines.constData());
        }
    }

    // A countdown far beyond any the options window offers (2147483647 s, 68 years) counts
    // as 59 s: the window's scheduled run starts after 59 s, not later and not sooner.
    void hugeCountdownCountsAs59() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        folder.writeOptions(Language::English, 3, 2147483647);
        QTemporaryDir target;
        writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * kHour));
        QElapsedTimer clock;
        clock.start();
        // On a desktop the window counts down; the wait is bounded (90 s).
        const QProcessEnvironment desktop = ProgramFolder::desktopEnvironment();
        if (desktop.isEmpty()) {
            QSKIP("no X server (Xvfb) for the window's countdown");
        }
        const ProgramFolder::Outcome run = folder.runWith({}, desktop, 90000);
        const int exit = run.status;
        const QString err = QString::fromLocal8Bit(run.err);
        const qint64 seconds = clock.elapsed() / 1000;
        QVERIFY2(exit == 0, qPrintable(QStringLiteral("status %1 after %2 s: %3").arg(exit).arg(seconds).arg(err)));
        QVERIFY(!QFileInfo::exists(target.filePath("old.log")));
        QVERIFY2(seconds >= 58, qPrintable(QStringLiteral("ran after %1 s").arg(seconds)));
    }

    // A write beyond the file-size limit fails as a write, not as a killed program (status
    // 153): the splash, the logo and the run record cannot be written, the jobs still run, and
    // the unwritten record makes the status 1.
    void fileSizeLimitDoesNotKill() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QTemporaryDir target;
        folder.writeOptions(Language::English, 3, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf("Sound", target.path(), 2));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 5 * kHour));
        QString err;
        const int exit = runWith({"/bin/sh", "-c", "ulimit -f 0 && exec ./scythorn"}, folder.path(), false, &err);
        QCOMPARE(exit, 1);
        QVERIFY(!QFileInfo::exists(target.filePath("old.log")));
    }
};

QTEST_GUILESS_MAIN(TestDamagedData)
#include "tst_damaged_data.moc"
