// Places the program cannot use as they are, seen from outside: an options file that is a
// folder, a pipe or damaged bytes (the first-start values serve, and the run says what is
// wrong, on the error stream and in its record, without waiting on a pipe); links planted
// where --install-desktop-entry writes (nothing written through them), no data folder at
// all; a program folder whose name is not valid text (every path refuses it).

#include "ProgramFolder.h"
#include "core/RunLogReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kHour = 3600;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeRaw(const QByteArray& path, const QByteArray& bytes) {
    FILE* out = std::fopen(path.constData(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool ok =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out) == std::size_t(bytes.size());
    return std::fclose(out) == 0 && ok;
}

QProcessEnvironment withData(const QString& home, const QString& dataHome = QString()) {
    QProcessEnvironment env = ProgramFolder::environment(true);
    env.insert(QStringLiteral("HOME"), home);
    if (dataHome.isEmpty()) {
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    } else {
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    }
    return env;
}

} // namespace

class TestUnusablePlaces : public QObject {
    Q_OBJECT

  private slots:
    // Each row: what stands in Ops/Option.fda, and what the program says about it.
    void damagedOptionsFile_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        QTest::newRow("a folder") << "folder"
                                  << "not an ordinary file";
        QTest::newRow("a named pipe") << "fifo"
                                      << "not an ordinary file";
        QTest::newRow("4 KiB of NUL bytes") << "nul"
                                            << "damaged";
        QTest::newRow("random bytes") << "random"
                                      << "damaged";
    }
    void damagedOptionsFile() {
        QFETCH(QString, what);
        QFETCH(QString, said);
        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QTemporaryDir target;
        program.writeOptions(Language::English, 2, 1);
        writeJob(program.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Old"), target.path(), 1));
        QVERIFY(makeAgedFile(target.filePath(QStringLiteral("old.tmp")), 5 * kHour));
        const QString options = program.file(QStringLiteral("Ops/Option.fda"));
        QVERIFY(QFile::remove(options));
        const QByteArray path = QFile::encodeName(options);
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(options));
            QVERIFY(writeRaw(path + "/inside", "2\r\n"));
        } else if (what == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (what == QLatin1String("nul")) {
            QVERIFY(writeRaw(path, QByteArray(4096, '\0')));
        } else {
            QByteArray random(4096, Qt::Uninitialized);
            QRandomGenerator generator(25);
            for (char& c : random) {
                c = char(generator.bounded(256));
            }
            random[0] = '\0'; // at least one, whatever the seed gives
            QVERIFY(writeRaw(path, random));
        }

        const ProgramFolder::Outcome run =
            program.runWith({QStringLiteral("--run")}, ProgramFolder::environment(true), 60000);
        // Never waits on a pipe; the first-start values serve and the job still runs.
        QCOMPARE(run.status, 0);
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("old.tmp"))));
        const QByteArray line = "Scythorn: the options file " + path + ": " + said.toUtf8();
        QVERIFY2(run.err.contains(line), run.err.constData());
        QVERIFY2(run.err.contains("; the first-start options apply.\n"), run.err.constData());
        QCOMPARE(ProgramFolder::lineWithoutPrefix(QString::fromLocal8Bit(run.err)), QString());
        // The record says it too, after the run's first line.
        bool warned = false;
        for (const QByteArray& raw : bytesOf(program.file(QStringLiteral("Ops/Scythorn.log"))).split('\n')) {
            RecordLine parsed;
            if (parseRecordLine(std::string_view(raw.constData(), std::size_t(raw.size())), parsed) &&
                parsed.kind == "warning") {
                QCOMPARE(QByteArray::fromStdString(parsed.value("file")), path);
                QVERIFY(QByteArray::fromStdString(parsed.value("problem")).startsWith(said.toUtf8()));
                warned = true;
            }
        }
        QVERIFY(warned);
        // What stood there still does.
        struct stat st {};
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QCOMPARE(S_ISDIR(st.st_mode), what == QLatin1String("folder"));
        QCOMPARE(S_ISFIFO(st.st_mode), what == QLatin1String("fifo"));
    }

    // Links planted where the menu entry goes: a link in a file's place is replaced by the
    // file, never written through; a link among the folders is refused. The files the links
    // lead to stay as they were.
    void desktopEntryNeverThroughALink_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("folder");
        QTest::newRow("the entry is a link") << "applications/scythorn.desktop" << false;
        QTest::newRow("an icon is a link") << "icons/hicolor/48x48/apps/scythorn.png" << false;
        QTest::newRow("applications is a link") << "applications" << true;
        QTest::newRow("an icon folder is a link") << "icons/hicolor/16x16" << true;
        QTest::newRow("the manual page is a link") << "man/man1/scythorn.1" << false;
        QTest::newRow("the manual folder is a link") << "man/man1" << true;
    }
    void desktopEntryNeverThroughALink() {
        QFETCH(QString, planted);
        QFETCH(bool, folder);
        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString victim = home.filePath(QStringLiteral("victim"));
        const QString place = data + QLatin1Char('/') + planted;
        QVERIFY(QDir().mkpath(QFileInfo(place).path()));
        if (folder) {
            QVERIFY(QDir().mkpath(victim));
            QVERIFY(QFile::link(victim, place));
        } else {
            QVERIFY(writeRaw(QFile::encodeName(victim), "precious\n"));
            QVERIFY(QFile::link(victim, place));
        }
        const ProgramFolder::Outcome r =
            program.runWith({QStringLiteral("--install-desktop-entry")}, withData(home.path(), data));
        if (folder) {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains("Scythorn: " + QFile::encodeName(place) +
                                    " is a symbolic link; nothing is written through it."),
                     r.err.constData());
            QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
            QVERIFY(QFileInfo(place).isSymLink());
        } else {
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(bytesOf(victim), QByteArray("precious\n"));
            QVERIFY(!QFileInfo(place).isSymLink());
            QVERIFY(QFileInfo(place).isFile());
            QVERIFY(bytesOf(place) != QByteArray("precious\n"));
        }
        // No temporary file is left anywhere.
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(QFile::encodeName(data).toStdString())) {
            const std::string name = entry.path().filename().string();
            QVERIFY2(name == "scythorn.desktop" || name == "scythorn.png" || name == "scythorn.1" ||
                         entry.is_directory() || entry.is_symlink(),
                     name.c_str());
        }
    }

    // Without HOME and XDG_DATA_HOME there is no data folder: nothing is written, anywhere.
    void desktopEntryWithoutDataFolder_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("install") << "--install-desktop-entry";
        QTest::newRow("remove") << "--remove-desktop-entry";
    }
    void desktopEntryWithoutDataFolder() {
        QFETCH(QString, option);
        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QProcessEnvironment env = ProgramFolder::environment(true);
        env.remove(QStringLiteral("HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        const bool rootHadEntry =
            QFileInfo::exists(QStringLiteral("/.local/share/applications/scythorn.desktop"));
        const ProgramFolder::Outcome r = program.runWith({option}, env);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Scythorn: neither XDG_DATA_HOME nor HOME is set to a full path"),
                 r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/.local/share/applications/scythorn.desktop")),
                 rootHadEntry);
    }

    // A job file no run can use (a link in its place) leaves the run incomplete: the good job
    // runs, the run ends with 1, by the one rule both runs share.
    void unusableJobFileFailsTheRun_data() {
        QTest::addColumn<bool>("countdown");
        QTest::newRow("--run") << false;
        QTest::newRow("the countdown's end") << true;
    }
    void unusableJobFileFailsTheRun() {
        QFETCH(bool, countdown);
        ProgramFolder program(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(program.ok());
        QTemporaryDir target;
        program.writeOptions(Language::English, 3, 1);
        writeJob(program.jobFile(QStringLiteral("Job1.svd")),
                 jobOf(QStringLiteral("Good"), target.path(), 1));
        writeJob(program.jobFile(QStringLiteral("Elsewhere.svd")),
                 jobOf(QStringLiteral("Linked"), target.path(), 1));
        QVERIFY(QFile::rename(program.file(QStringLiteral("Jobs/Elsewhere.svd")),
                              target.filePath(QStringLiteral("job"))));
        QVERIFY(QFile::link(target.filePath(QStringLiteral("job")),
                            program.file(QStringLiteral("Jobs/Job2.svd"))));
        QVERIFY(makeAgedFile(target.filePath(QStringLiteral("old.tmp")), 5 * kHour));
        const QProcessEnvironment desktop = ProgramFolder::desktopEnvironment();
        if (countdown && desktop.isEmpty()) {
            QSKIP("no X server (Xvfb) for the countdown's run");
        }
        const ProgramFolder::Outcome run =
            countdown ? program.runWith({}, desktop, 60000)
                      : program.runWith({QStringLiteral("--run")}, ProgramFolder::environment(true), 60000);
        QCOMPARE(run.status, 1);
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("old.tmp"))));
        QVERIFY2(run.err.contains("Job2.svd"), run.err.constData());
    }

    // A program folder whose name is not valid text: every path refuses it, naming it with
    // the byte escaped, and writes nothing anywhere.
    void programFolderNotText_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("--list") << "--list";
        QTest::newRow("--dry-run") << "--dry-run";
        QTest::newRow("--run") << "--run";
        QTest::newRow("--install-desktop-entry") << "--install-desktop-entry";
    }
    void programFolderNotText() {
        QFETCH(QString, option);
        QTemporaryDir outside;
        QTemporaryDir target;
        QVERIFY(makeAgedFile(target.filePath(QStringLiteral("old.log")), 5 * kHour));
        const QByteArray bad = QFile::encodeName(outside.path()) + "/bad\xff";
        QVERIFY(::mkdir(bad.constData(), 0700) == 0);
        QVERIFY(::mkdir((bad + "/p").constData(), 0700) == 0);
        QVERIFY(writeRaw(bad + "/p/scythorn", bytesOf(QStringLiteral(SCYTHORN_BINARY))));
        QVERIFY(::chmod((bad + "/p/scythorn").constData(), 0700) == 0);
        QVERIFY(::mkdir((bad + "/p/Ops").constData(), 0700) == 0);
        QVERIFY(::mkdir((bad + "/p/Jobs").constData(), 0700) == 0);
        QVERIFY(writeRaw(bad + "/p/Ops/Option.fda", "2\r\n3\r\n1\r\nFalse\r\n[OXNU\r\n"));
        {
            // A good job file, written by the program's own writer beside it and moved in.
            ProgramFolder helper(QStringLiteral(SCYTHORN_BINARY));
            writeJob(helper.jobFile(QStringLiteral("Job1.svd")),
                     jobOf(QStringLiteral("Here"), target.path(), 1));
            QVERIFY(
                writeRaw(bad + "/p/Jobs/Job1.svd", bytesOf(helper.file(QStringLiteral("Jobs/Job1.svd")))));
        }
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(withData(home.path(), home.filePath(QStringLiteral("data"))));
        p.setWorkingDirectory(outside.path());
        // QProcess would pass the name as text; the shell passes the bytes.
        p.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"./bad$(printf '\\377')/p/scythorn\" ") + option});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains("Scythorn: the program's folder \"" +
                              QFile::encodeName(QFileInfo(outside.path()).canonicalFilePath()) +
                              "/bad\\xff/p\" cannot be used"),
                 err.constData());
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QVERIFY(QFileInfo::exists(target.filePath(QStringLiteral("old.log"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data"))));
        const std::filesystem::path folder(bad.toStdString() + "/p/Ops");
        QCOMPARE(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
        std::filesystem::remove_all(bad.toStdString());
    }
};

QTEST_GUILESS_MAIN(TestUnusablePlaces)
#include "tst_unusable_places.moc"
