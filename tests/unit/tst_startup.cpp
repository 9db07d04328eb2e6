// The start-up sequence with stand-in windows: folders, first start, options, order.
#include "FakePlatform.h"
#include "core/DataFiles.h"
#include "core/ProgramState.h"
#include "core/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
    FakePlatform* fake = nullptr;
    QTemporaryDir* dir = nullptr;
    QStringList events;

    bool exists(const QString& rel) const { return QFileInfo::exists(dir->filePath(rel)); }

    StartupWindows recordingWindows() {
        StartupWindows w;
        w.firstRun = [this] {
            events << QStringLiteral("firstRun Ops=%1 Jobs=%2").arg(exists("Ops")).arg(exists("Jobs"));
            // The first-run window sets and writes the first-start options.
            GlobalState& g = idb_GLOBAL;
            g.l_Sprache = 2;
            g.l_JobZaehler = 1;
            g.l_Autotimer = 10;
            g.b_Reserve = false;
            g.st_MasterPasswort = kNoMasterPassword;
            FILE_WRITE_LINES(optionsFilePath(), kOptionsFile);
        };
        w.splash = [this] { events << QStringLiteral("splash Jobs=%1").arg(exists("Jobs")); };
        w.mainWindow = [this] { events << QStringLiteral("main"); };
        return w;
    }

    void writeOptions(const QByteArray& bytes) {
        QDir(dir->path()).mkpath("Ops");
        QFile f(dir->filePath("Ops/Option.fda"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

  private slots:
    void init() {
        resetGlobalState();
        fake = new FakePlatform;
        dir = new QTemporaryDir;
        events.clear();
    }
    void cleanup() {
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete dir;
        delete fake;
    }

    void firstStartInEmptyFolder() {
        pim_MAIN::Main(dir->path(), recordingWindows());
        QCOMPARE(events, (QStringList{"firstRun Ops=1 Jobs=0", "splash Jobs=1", "main"}));
        QVERIFY(idb_GLOBAL.b_Erststart);
        QCOMPARE(idb_GLOBAL.st_AppPath, dir->path());
        QVERIFY(exists("Ops/Option.fda"));
        // The options are used as the first-run window set them, not read back.
        QVERIFY(idb_GLOBAL.col_Optionen.isEmpty());
        QCOMPARE(fake->instanceChecks, QStringList{dir->path()});
    }

    void laterStartReadsOptions() {
        writeOptions("2\r\n5\r\n30\r\nFalse\r\n" + TEXT_SCRAMBLE("geheim", kEncode, 29).toLatin1() + "\r\n");
        pim_MAIN::Main(dir->path(), recordingWindows());
        QCOMPARE(events, (QStringList{"splash Jobs=1", "main"}));
        const GlobalState& g = idb_GLOBAL;
        QVERIFY(!g.b_Erststart);
        QCOMPARE(g.l_Sprache, 2);
        QCOMPARE(g.l_JobZaehler, 5);
        QCOMPARE(g.l_Autotimer, 30);
        QCOMPARE(g.st_MasterPasswort, QStringLiteral("geheim"));
        QCOMPARE(g.col_Optionen.size(), 5);
    }

    void damagedOptionsDoNotStopStartUp() {
        writeOptions("\xff\xfe garbage");
        pim_MAIN::Main(dir->path(), recordingWindows());
        QCOMPARE(events, (QStringList{"splash Jobs=1", "main"}));
        QCOMPARE(idb_GLOBAL.l_Sprache, 0);
        QCOMPARE(idb_GLOBAL.l_Autotimer, 10);
        QCOMPARE(idb_GLOBAL.st_MasterPasswort, QStringLiteral("FRESH"));
    }

    // Deleting only the options file makes the next start a first start; jobs stay.
    void optionsDeletedMeansFirstStartAgain() {
        writeOptions("1\r\n7\r\n10\r\nFalse\r\n[OXNU\r\n");
        QDir(dir->path()).mkpath("Jobs");
        QFile job(dir->filePath("Jobs/Job3.svd"));
        QVERIFY(job.open(QIODevice::WriteOnly));
        job.write("x\r\n");
        job.close();
        QVERIFY(QFile::remove(dir->filePath("Ops/Option.fda")));
        pim_MAIN::Main(dir->path(), recordingWindows());
        QCOMPARE(events.first(), QStringLiteral("firstRun Ops=1 Jobs=1"));
        QCOMPARE(idb_GLOBAL.l_JobZaehler, 1);
        QVERIFY(exists("Jobs/Job3.svd"));
    }

    void secondCopyEndsAtOnce() {
        fake->otherCopy = true;
        bool ended = false;
        try {
            pim_MAIN::Main(dir->path(), recordingWindows());
        } catch (const ProgramEnded& e) {
            ended = true;
            QCOMPARE(e.status, 0);
        }
        QVERIFY(ended);
        QVERIFY(events.isEmpty());
        QVERIFY(!exists("Ops"));
        QVERIFY(!exists("Jobs"));
        QCOMPARE(idb_GLOBAL.st_AppPath, QString());
    }

    void firstRunClosedWithoutChoice() {
        StartupWindows w = recordingWindows();
        w.firstRun = [] { platform().endProgram(0); };
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, pim_MAIN::Main(dir->path(), w));
        QVERIFY(exists("Ops"));
        QVERIFY(!exists("Ops/Option.fda"));
        QVERIFY(!exists("Jobs"));
        QVERIFY(events.isEmpty());
    }

    // Without a display nobody can answer a window.
    void noDisplay_data() {
        QTest::addColumn<bool>("options");
        QTest::addColumn<bool>("job");
        QTest::addColumn<int>("status"); // -1: runs on
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first start") << false << false << 2 << QStringList();
        QTest::newRow("no job") << true << false << 0 << QStringList();
        QTest::newRow("jobs: no splash, main window") << true << true << -1 << QStringList{"main"};
    }
    void noDisplay() {
        QFETCH(bool, options);
        QFETCH(bool, job);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        if (options) {
            writeOptions("1\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
        }
        if (job) {
            QDir(dir->path()).mkpath("Jobs");
            QFile f(dir->filePath("Jobs/Job1.svd"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        }
        StartupWindows w = recordingWindows();
        w.noDisplay = true;
        int ended = -1;
        try {
            pim_MAIN::Main(dir->path(), w);
        } catch (const ProgramEnded& e) {
            ended = e.status;
        }
        QCOMPARE(ended, status);
        QCOMPARE(events, expected);
        QCOMPARE(exists("Ops"), options); // a first start writes nothing
    }

    void programFolder_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/opt/scythorn"
                               << "/opt/scythorn";
        QTest::newRow("trailing separator") << "/opt/scythorn/"
                                            << "/opt/scythorn";
        QTest::newRow("root") << "/"
                              << "";
    }
    void programFolder() {
        QFETCH(QString, dir);
        QFETCH(QString, expected);
        QCOMPARE(pim_MAIN::programFolder(dir), expected);
        idb_GLOBAL.st_AppPath = pim_MAIN::programFolder(dir);
        QVERIFY(!optionsFilePath().contains(QStringLiteral("//")));
        QCOMPARE(optionsFilePath(), expected + "/Ops/Option.fda");
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
