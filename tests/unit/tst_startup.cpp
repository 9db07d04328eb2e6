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

    Startup::Windows recordingWindows() {
        Startup::Windows w;
        w.firstRun = [this] {
            events << QStringLiteral("firstRun Ops=%1 Jobs=%2").arg(exists("Ops")).arg(exists("Jobs"));
            // The first-run window sets and writes the first-start options.
            Options& options = programState().options;
            options = Options();
            options.language = Language::English;
            DataFiles::writeOptions(optionsFilePath(), options);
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
        resetProgramState();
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
        QVERIFY(Startup::run(dir->path(), recordingWindows()).goOn);
        QCOMPARE(events, (QStringList{"firstRun Ops=1 Jobs=0", "splash Jobs=1", "main"}));
        QCOMPARE(programState().programFolder, QDir::toNativeSeparators(dir->path()));
        QVERIFY(exists("Ops/Option.fda"));
        QCOMPARE(programState().options.language, Language::English);
        QCOMPARE(fake->instanceChecks, QStringList{dir->path()});
    }

    void laterStartReadsOptions() {
        // "geheim" scrambled with key 29.
        writeOptions("2\r\n5\r\n30\r\nFalse\r\nzxuxtp\r\n");
        QVERIFY(Startup::run(dir->path(), recordingWindows()).goOn);
        QCOMPARE(events, (QStringList{"splash Jobs=1", "main"}));
        const Options& options = programState().options;
        QCOMPARE(options.language, Language::English);
        QCOMPARE(options.jobCounter, 5);
        QCOMPARE(options.countdownSeconds, 30);
        QCOMPARE(options.masterPassword, std::optional<QString>(QStringLiteral("geheim")));
    }

    void damagedOptionsDoNotStopStartUp() {
        writeOptions("\xff\xfe garbage");
        QVERIFY(Startup::run(dir->path(), recordingWindows()).goOn);
        QCOMPARE(events, (QStringList{"splash Jobs=1", "main"}));
        QCOMPARE(programState().options.language, Language::Unset);
        QCOMPARE(programState().options.countdownSeconds, 10);
        QCOMPARE(programState().options.masterPassword, std::nullopt);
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
        Startup::run(dir->path(), recordingWindows());
        QCOMPARE(events.first(), QStringLiteral("firstRun Ops=1 Jobs=1"));
        QCOMPARE(programState().options.jobCounter, 1);
        QVERIFY(exists("Jobs/Job3.svd"));
    }

    // With a display the first copy came forward: all is well. Without one a scheduler
    // learns that nothing was done.
    void secondCopyEndsAtOnce_data() {
        QTest::addColumn<bool>("noDisplay");
        QTest::addColumn<int>("status");
        QTest::newRow("display") << false << 0;
        QTest::newRow("no display") << true << 3;
    }
    void secondCopyEndsAtOnce() {
        QFETCH(bool, noDisplay);
        QFETCH(int, status);
        writeOptions("1\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
        fake->otherCopy = true;
        Startup::Windows w = recordingWindows();
        w.noDisplay = noDisplay;
        const Startup::Outcome outcome = Startup::run(dir->path(), w);
        QVERIFY(!outcome.goOn);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.refusal, QString());
        QVERIFY(events.isEmpty());
        QVERIFY(!exists("Jobs"));
        QCOMPARE(programState().programFolder, QString());
    }

    void firstRunClosedWithoutChoice() {
        Startup::Windows w = recordingWindows();
        w.firstRun = [] { platform().endProgram(0); };
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Startup::run(dir->path(), w));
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
        Startup::Windows w = recordingWindows();
        w.noDisplay = true;
        const Startup::Outcome outcome = Startup::run(dir->path(), w);
        QCOMPARE(outcome.goOn ? -1 : outcome.status, status);
        QCOMPARE(outcome.refusal, QString());
        QCOMPARE(events, expected);
        QCOMPARE(exists("Ops"), options); // a first start writes nothing
    }

    // What start-up cannot go past ends the program with status 1 and shows no window of its
    // own. With a display start-up hands back a message for the user in the program's
    // language, German while the language is not known (no options read yet, or a language
    // neither German nor English); it shows nothing itself.
    void refusals_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QByteArray>("options"); // the options file; empty: none
        QTest::addColumn<bool>("noDisplay");
        QTest::addColumn<QString>("text"); // %1: the path named; empty: no message
        QTest::addColumn<QString>("path");
        const QString folderDe = QStringLiteral(
            "Der Programmordner \"%1\" kann nicht verwendet werden: Er ist unter diesem Namen nicht zu "
            "finden oder nicht zugänglich. Wenn sein Name hier kein gültiger Text ist, verschieben Sie das "
            "Programm in einen Ordner mit einem einfachen Namen.");
        const QString optionsDe = QStringLiteral(
            "Die Einstellungsdatei %1 ist größer als jede Datendatei (64 KiB) und damit beschädigt. Löschen "
            "Sie sie und starten Sie das Programm auf einem Desktop, um die Einstellungen neu zu wählen.");
        const QString jobsDe =
            QStringLiteral("Der JOB-Ordner %1 kann nicht gelesen werden; kein JOB kann ausgeführt werden.");
        const QString jobsEn = QStringLiteral("The job folder %1 cannot be read; no job can run.");
        const QByteArray german = "1\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n";
        const QByteArray english = "2\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n";
        const QByteArray third = "3\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n";
        const QByteArray huge(1024 * 1024, '2');
        QTest::newRow("program folder missing") << "nofolder" << english << false << folderDe << "missing";
        QTest::newRow("program folder missing, no display")
            << "nofolder" << english << true << QString() << "missing";
        QTest::newRow("options too large") << "" << huge << false << optionsDe << "Ops/Option.fda";
        QTest::newRow("options too large, no display") << "" << huge << true << QString() << "Ops/Option.fda";
        QTest::newRow("job folder a file, German") << "jobsfile" << german << false << jobsDe << "Jobs/";
        QTest::newRow("job folder a file, English") << "jobsfile" << english << false << jobsEn << "Jobs/";
        QTest::newRow("job folder a file, language 3") << "jobsfile" << third << false << jobsDe << "Jobs/";
        QTest::newRow("job folder a file, options damaged")
            << "jobsfile" << QByteArray("\xff\xfe garbage") << false << jobsDe << "Jobs/";
        QTest::newRow("job folder a file, no display")
            << "jobsfile" << english << true << QString() << "Jobs/";
    }
    void refusals() {
        QFETCH(QString, situation);
        QFETCH(QByteArray, options);
        QFETCH(bool, noDisplay);
        QFETCH(QString, text);
        QFETCH(QString, path);
        writeOptions(options);
        if (situation == "jobsfile") {
            QFile file(dir->filePath("Jobs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString programDir = situation == "nofolder" ? dir->filePath("missing") : dir->path();
        Startup::Windows w = recordingWindows();
        w.noDisplay = noDisplay;
        const Startup::Outcome outcome = Startup::run(programDir, w);
        QVERIFY(!outcome.goOn);
        QCOMPARE(outcome.status, 1);
        QVERIFY(events.isEmpty());
        QCOMPARE(fake->messages.size(), 0);
        QCOMPARE(outcome.refusal,
                 text.isEmpty() ? QString() : text.arg(QDir::toNativeSeparators(dir->filePath(path))));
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
#ifdef Q_OS_WIN
        QTest::newRow("drive") << "C:/Tools/Scythorn"
                               << "C:/Tools/Scythorn";
#endif
    }
    void programFolder() {
        QFETCH(QString, dir);
        QFETCH(QString, expected);
        // Shown and stored with the system's own separators (\ on Windows).
        QCOMPARE(Startup::programFolder(dir), QDir::toNativeSeparators(expected));
        programState().programFolder = Startup::programFolder(dir);
        QVERIFY(!optionsFilePath().contains(QStringLiteral("//")));
        QCOMPARE(optionsFilePath(), QDir::toNativeSeparators(expected + "/Ops/Option.fda"));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
