// The job commands of the command line as a process: a table of add/edit/remove/set/
// import/export cases with the data files' bytes before and after (a refusal: the same
// bytes, its reason on the standard error stream, status 2), the golden session's job
// files made from the shell, the export's passwords and file mode, the lock, and that no
// password is ever in the process's argument list.
#include "ProgramFolder.h"

#include "core/DataFiles.h"
#include "core/ProgramLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

using Files = QMap<QString, QByteArray>;

// The data files below folder (not the lock, not the run record), with their bytes.
Files dataFiles(const QString& folder) {
    // Builds a map keyed by "Ops/NAME" or "Jobs/NAME". Because QMap keeps its keys sorted,
    // comparing two such maps checks the same file names with the same bytes, whatever order the
    // directory listing gives. Files outside the two subfolders are never compared.
    Files files;
    for (const QString& sub : {QStringLiteral("Ops"), QStringLiteral("Jobs")}) {
        const QDir dir(folder + QLatin1Char('/') + sub);
        // QDir::Hidden is needed so that dot-files are listed too. The lock is a dot-file, which
        // is why it is filtered by name below. Any other hidden file stays in the map and makes a
        // comparison fail.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (name != QLatin1String(".scythorn.lock") && !name.startsWith(QLatin1String("Scythorn.log"))) {
                files.insert(sub + QLatin1Char('/') + name, readBytes(dir.filePath(name)));
            }
        }
    }
    return files;
}

// A state of the data files, one item per line:
//   O|language|counter|countdown|master        (master FRESH: none)
//   J|file|name|folder|hours|password          (password ZeroPw: none)
// written by the program's own writer into folder.
void writeState(const QString& folder, const QString& state) {
    // SkipEmptyParts drops the empty piece after the final newline. Each line must carry every
    // field its kind needs, because the fields are read with at() and no count is checked. Any
    // first field other than "O" is taken as a job line.
    for (const QString& line : state.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.at(0) == QLatin1String("O")) {
            QDir(folder).mkpath(QStringLiteral("Ops"));
            Options options;
            // The number goes through the program's own mapping. The tables below bear out that 1
            // exports as "language = de" and that --set-language en stores 2.
            options.language = languageFromCode(f.at(1).toInt());
            options.jobCounter = f.at(2).toInt();
            options.countdownSeconds = f.at(3).toInt();
            // The text column goes through the program's conversion, so the test and the program
            // agree on the stored form of "no master password" and of a real one.
            options.masterPassword = DataFiles::storedMasterPassword(f.at(4));
            // QVERIFY returns only from this void helper on failure. The test is already marked
            // failed, but the caller keeps running with a partial state.
            QVERIFY(DataFiles::writeOptions(folder + QStringLiteral("/Ops/Option.fda"), options));
        } else {
            QDir(folder).mkpath(QStringLiteral("Jobs"));
            // A seventh field "T": the job moves its files to the trash.
            const Job job{f.at(2), f.at(3), f.at(4).toInt(), DataFiles::storedJobPassword(f.at(5)),
                          f.size() > 6 && f.at(6) == QLatin1String("T")};
            // Writing through DataFiles::writeJob makes the expected bytes come from the same
            // writer the program uses. A test comparison therefore never depends on the file
            // format itself.
            QVERIFY(DataFiles::writeJob(folder + QStringLiteral("/Jobs/") + f.at(1), job));
        }
    }
}

// Turns an expected state into file bytes by writing it into a throwaway folder and reading it
// back. The bytes are copied into the map before the QTemporaryDir is removed on return.
Files stateFiles(const QString& state) {
    QTemporaryDir dir;
    writeState(dir.path(), state);
    return dataFiles(dir.path());
}

// Before every case: German, counter 3, countdown 10, no master password; job 1 open,
// job 2 protected by "pb".
const QString kStart = QStringLiteral("O|1|3|10|FRESH\n"
                                      "J|Job1.svd|A|/srv/a|1|ZeroPw\n"
                                      "J|Job2.svd|B|/srv/b|2|pb\n");
// Only the options line changes. The job lines stay those of kStart, so a row can switch between
// the two starts without touching the job expectations.
const QString kStartMaster =
    QString(kStart).replace(QStringLiteral("O|1|3|10|FRESH"), QStringLiteral("O|1|3|10|geheim"));
const QString kJob1 = QStringLiteral("J|Job1.svd|A|/srv/a|1|ZeroPw\n");
const QString kJob2 = QStringLiteral("J|Job2.svd|B|/srv/b|2|pb\n");

// A status of -1 with empty out and err stands for a process that did not start, ran past the
// timeout or crashed. No table row expects -1.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Writes the whole input and then closes the write channel, so a program reading a password from
// standard input sees end-of-file instead of waiting. It allows 30 s to start and 60 s to finish.
// On a timeout the process is killed and the default Run is returned.
Run runProgram(const ProgramFolder& f, const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.setProcessEnvironment(ProgramFolder::environment(true));
    process.start(f.program(), arguments);
    Run run;
    if (!process.waitForStarted(30000)) {
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash yields -1 instead of whatever exit code QProcess reports, so a crashing command
    // fails every row that expects 0, 2 or 3.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are read only after the process has finished. QProcess buffers them until then.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The bytes of a data file as the golden session's transcript gives them after checkpoint.
QByteArray goldenFile(const QString& checkpoint, const QString& file) {
    // SCYTHORN_SOURCE_DIR is pasted in by string-literal concatenation, so the transcript is read
    // from the source tree and not from the build folder.
    QFile golden(QStringLiteral(SCYTHORN_SOURCE_DIR "/tests/fixtures/golden/session.txt"));
    if (!golden.open(QIODevice::ReadOnly)) {
        // Returns a readable marker instead of bytes, so a failing QCOMPARE shows why the expected
        // side is wrong.
        return QByteArray("no golden file");
    }
    const QStringList lines = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
    // The transcript has a line "== CHECKPOINT", then a line "file NAME:" somewhere after it, then
    // the escaped bytes up to the next empty line. The file search starts at the checkpoint, so
    // the first matching entry after that heading is taken.
    const qsizetype from = lines.indexOf(QStringLiteral("== ") + checkpoint);
    const qsizetype at = lines.indexOf(QStringLiteral("file ") + file + QLatin1Char(':'), from);
    // If the checkpoint is missing, from is -1 and "at" means nothing. Checking both values covers
    // that case.
    if (from < 0 || at < 0) {
        return QByteArray("not in the golden file");
    }
    QString escaped;
    // Lines are joined with nothing between them, so the transcript may wrap one file's bytes over
    // several lines without adding any.
    for (qsizetype i = at + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
        escaped += lines.at(i);
    }
    // Printable ASCII as it is, every other byte (the backslash too) as \xNN.
    QByteArray bytes;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        // A \xNN escape needs four characters, so "i + 3" must still be inside the string. For
        // example, "\x0d" at i = 0 appends byte 13, then i += 3 plus the loop's ++i moves on to
        // index 4.
        if (escaped.at(i) == u'\\' && i + 3 < escaped.size() + 0 && escaped.at(i + 1) == u'x') {
            bytes += char(escaped.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            // Printable ASCII maps to the same byte through toLatin1.
            bytes += char(escaped.at(i).toLatin1());
        }
    }
    return bytes;
}

} // namespace

// The private slots run in declaration order. commands_data fills the table that QTest feeds, one
// row at a time, to commands. Every slot sets up its own ProgramFolder from the built program.
class TestJobCommands : public QObject {
    Q_OBJECT

  private slots:
    // One command against kStart (or kStartMaster), the data files after it, and what it said.
    // Arguments: @pw, @jpw and @jobs stand for files holding the columns password, jobPassword
    // and jobsFile; @folder in the expected error for the program folder.
    void commands_data() {
        // Every row supplies all eight columns in this order. The password column is written into
        // both the @pw and @jpw files, and it is also fed to standard input when the arguments
        // hold --password-stdin.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("jobsFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("after"); // empty: the bytes of before

        // Local copies keep the rows short. none is an empty QByteArray used for an absent
        // password, an absent jobs file or silent output.
        const QString start = kStart;
        const QString master = kStartMaster;
        const QByteArray none;

        // --add-job
        QTest::newRow("add an open job")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "5"} << none
            << none << 0 << QByteArray("3\n") << none
            << "O|1|4|10|FRESH\n" + kJob1 + kJob2 + "J|Job3.svd|C|/srv/c|5|ZeroPw\n";
        // The trailing newline of the @jpw file is not stored: the job keeps "pc". The new job
        // gets the number the counter held (3), which is also printed, and the counter moves on to
        // 4.
        QTest::newRow("add a protected job")
            << start
            << QStringList{"--add-job",           "--name", "C", "--folder", "/srv/c", "--hours", "48",
                           "--job-password-file", "@jpw"}
            << QByteArray("pc\n") << none << 0 << QByteArray("3\n") << none
            << "O|1|4|10|FRESH\n" + kJob1 + kJob2 + "J|Job3.svd|C|/srv/c|48|pc\n";
        // The counter says 2, but Job2.svd already exists. The program skips past it, writes
        // Job3.svd and leaves the counter at 4, one past the number it used.
        QTest::newRow("add behind a job file beyond the counter")
            << QStringLiteral("O|1|2|10|FRESH\n") + kJob1 + kJob2
            << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "1"} << none << none
            << 0 << QByteArray("3\n") << none
            << "O|1|4|10|FRESH\n" + kJob1 + kJob2 + "J|Job3.svd|C|/srv/c|1|ZeroPw\n";
        // The password file's first line is wrong and its second is "geheim", yet the add
        // succeeds, so a line other than the first can match the master password.
        QTest::newRow("add behind the master password")
            << master << QStringList{"--add-job", "--name",          "C",  "--folder", "/srv/c", "--hours",
                                     "1",         "--password-file", "@pw"}
            << QByteArray("wrong\ngeheim\n") << none << 0 << QByteArray("3\n") << none
            << "O|1|4|10|geheim\n" + kJob1 + kJob2 + "J|Job3.svd|C|/srv/c|1|ZeroPw\n";
        QTest::newRow("add without the master password")
            << master << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "1"} << none
            << none << 2 << none
            << QByteArray(
                   "Scythorn: a master password guards the jobs and options; give it with --password-file "
                   "FILE or --password-stdin.\n")
            << QString();
        // The trailing blank is kept as part of the password, so "geheim " does not match. Only
        // the line end is stripped.
        QTest::newRow("add with a wrong master password")
            << master << QStringList{"--add-job", "--name",          "C",  "--folder", "/srv/c", "--hours",
                                     "1",         "--password-file", "@pw"}
            << QByteArray("geheim \n") << none << 2 << none
            << QByteArray("Scythorn: the master password given is not the right one.\n") << QString();
        // A name of blanks only counts as no name.
        QTest::newRow("add a blank name")
            << start << QStringList{"--add-job", "--name", "  ", "--folder", "/srv/c", "--hours", "1"} << none
            << none << 2 << none << QByteArray("Scythorn: a job needs a name: it tells the jobs apart.\n")
            << QString();
        QTest::newRow("add a name with a control character")
            << start << QStringList{"--add-job", "--name", "a\x01z", "--folder", "/srv/c", "--hours", "1"}
            << none << none << 2 << none
            << QByteArray("Scythorn: the name holds a control character, which a job file cannot keep.\n")
            << QString();
        // QString(51, u'n') is one character past the 50 the message allows.
        QTest::newRow("add a name of 51 characters")
            << start
            << QStringList{"--add-job", "--name", QString(51, u'n'), "--folder", "/srv/c", "--hours", "1"}
            << none << none << 2 << none << QByteArray("Scythorn: the name is longer than 50 characters.\n")
            << QString();
        QTest::newRow("add a system folder")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "/etc", "--hours", "1"} << none
            << none << 2 << none
            << QByteArray(
                   "Scythorn: the folder /etc is a system folder, the system drive or one of the program's "
                   "own folders; choose another folder.\n")
            << QString();
        // @folder is replaced with the program folder in both the arguments and the expected
        // error, so the folder under test refuses its own Jobs subfolder.
        QTest::newRow("add the program's own folder")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "@folder/Jobs", "--hours", "1"}
            << none << none << 2 << none
            << QByteArray(
                   "Scythorn: the folder @folder/Jobs is a system folder, the system drive or one of the "
                   "program's own folders; choose another folder.\n")
            << QString();
        QTest::newRow("add a relative folder")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "srv/c", "--hours", "1"} << none
            << none << 2 << none << QByteArray("Scythorn: the folder srv/c is not an absolute path.\n")
            << QString();
        // "/srv/c " ends with a blank, which the message says would be stored as another folder.
        QTest::newRow("add a folder that reads back as another")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c ", "--hours", "1"} << none
            << none << 2 << none
            << QByteArray(
                   "Scythorn: the folder's name holds a control character or ends with a blank and would be "
                   "stored as another folder; choose another folder.\n")
            << QString();
        // 49 and the next row's 0 sit just outside the accepted 1 to 48, so both edges are checked
        // with the same message.
        QTest::newRow("add 49 hours")
            << start << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "49"} << none
            << none << 2 << none << QByteArray("Scythorn: the age threshold must be 1 to 48 hours.\n")
            << QString();
        QTest::newRow("add 0 hours") << start << QStringList{"--add-job", "--name",  "C", "--folder",
                                                             "/srv/c",    "--hours", "0"}
                                     << none << none << 2 << none
                                     << QByteArray("Scythorn: the age threshold must be 1 to 48 hours.\n")
                                     << QString();

        // The added job's expected line carries the seventh field "T". Adding a job that moves its
        // files to the trash still counts up like any other add.
        QTest::newRow("add a job that moves to the trash")
            << start
            << QStringList{"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "5", "--trash"}
            << none << none << 0 << QByteArray("3\n") << none
            << "O|1|4|10|FRESH\n" + kJob1 + kJob2 + "J|Job3.svd|C|/srv/c|5|ZeroPw|T\n";

        // --edit-job
        QTest::newRow("edit: to the trash")
            << start << QStringList{"--edit-job", "1", "--trash"} << none << none << 0 << none << none
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|ZeroPw|T\n" + kJob2;
        // --no-trash turns the job back into one that deletes. The result is byte for byte the
        // plain kStart state.
        QTest::newRow("edit: back to deleting")
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|ZeroPw|T\n" + kJob2
            << QStringList{"--edit-job", "1", "--no-trash"} << none << none << 0 << none << none << start;
        // An empty "after" means the bytes must stay as they were: asking for what is already
        // stored leaves the files as they are.
        QTest::newRow("edit: to the trash, as it is")
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|ZeroPw|T\n" + kJob2
            << QStringList{"--edit-job", "1", "--trash"} << none << none << 0 << none << none << QString();
        QTest::newRow("edit the hours")
            << start << QStringList{"--edit-job", "1", "--hours", "7"} << none << none << 0 << none << none
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|7|ZeroPw\n" + kJob2;
        QTest::newRow("edit name and folder")
            << start << QStringList{"--edit-job", "1", "--name", "Neu", "--folder", "/srv/neu"} << none
            << none << 0 << none << none << "O|1|3|10|FRESH\nJ|Job1.svd|Neu|/srv/neu|1|ZeroPw\n" + kJob2;
        // Giving a job's current name and hours again leaves every data file's bytes unchanged.
        QTest::newRow("edit to the same values")
            << start << QStringList{"--edit-job", "1", "--name", "A", "--hours", "1"} << none << none << 0
            << none << none << QString();
        // Job 2 was stored with the password "pb", so even a change to its hours needs that
        // password.
        QTest::newRow("edit a protected job without its password")
            << start << QStringList{"--edit-job", "2", "--hours", "3"} << none << none << 2 << none
            << QByteArray("Scythorn: job 2 is protected by a password; give it with --password-file FILE or "
                          "--password-stdin.\n")
            << QString();
        // "pb" has no newline here, so a password file without a line end is accepted as well.
        QTest::newRow("edit a protected job with its password")
            << start << QStringList{"--edit-job", "2", "--hours", "3", "--password-file", "@pw"}
            << QByteArray("pb") << none << 0 << none << none
            << "O|1|3|10|FRESH\n" + kJob1 + "J|Job2.svd|B|/srv/b|3|pb\n";
        // Job 1 has no password, so none is needed to give it one. The @jpw file holds "neu\n",
        // and "neu" is stored.
        QTest::newRow("edit: a new password")
            << start << QStringList{"--edit-job", "1", "--job-password-file", "@jpw"} << QByteArray("neu\n")
            << none << 0 << none << none << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|neu\n" + kJob2;
        // The message names the job file the number maps to: job 9 is Jobs/Job9.svd under the
        // folder.
        QTest::newRow("edit a job that is not there")
            << start << QStringList{"--edit-job", "9", "--hours", "3"} << none << none << 2 << none
            << QByteArray("Scythorn: there is no job 9 (@folder/Jobs/Job9.svd).\n") << QString();
        QTest::newRow("edit to a system folder")
            << start << QStringList{"--edit-job", "1", "--folder", "/usr"} << none << none << 2 << none
            << QByteArray("Scythorn: the folder /usr is a system folder, the system drive "
                          "or one of the program's own folders; choose another folder.\n")
            << QString();

        // --remove-job
        QTest::newRow("remove an open job") << start << QStringList{"--remove-job", "1"} << none << none << 0
                                            << none << none << "O|1|3|10|FRESH\n" + kJob2;
        // A wrong password ("pa") brings the same message as no password at all.
        QTest::newRow("remove a protected job without its password")
            << start << QStringList{"--remove-job", "2", "--password-file", "@pw"} << QByteArray("pa\n")
            << none << 2 << none
            << QByteArray("Scythorn: job 2 is protected by a password; give it with --password-file FILE or "
                          "--password-stdin.\n")
            << QString();
        // "pb\r\n" is accepted, so a CR LF line end is stripped like a plain newline.
        QTest::newRow("remove a protected job with its password")
            << start << QStringList{"--remove-job", "2", "--password-file", "@pw"} << QByteArray("pb\r\n")
            << none << 0 << none << none << "O|1|3|10|FRESH\n" + kJob1;
        // With a master password set, the file's first line opens the master and its second line
        // opens job 2.
        QTest::newRow("remove with master and job password")
            << master << QStringList{"--remove-job", "2", "--password-file", "@pw"}
            << QByteArray("geheim\npb\n") << none << 0 << none << none << "O|1|3|10|geheim\n" + kJob1;

        // --set-countdown, --set-language
        QTest::newRow("countdown 30") << start << QStringList{"--set-countdown", "30"} << none << none << 0
                                      << none << none << "O|1|3|30|FRESH\n" + kJob1 + kJob2;
        // Setting the stored value again leaves the bytes equal.
        QTest::newRow("countdown as stored") << start << QStringList{"--set-countdown", "10"} << none << none
                                             << 0 << none << none << QString();
        // 60 and the next row's 0 sit just outside the accepted 1 to 59.
        QTest::newRow("countdown 60")
            << start << QStringList{"--set-countdown", "60"} << none << none << 2 << none
            << QByteArray("Scythorn: the countdown must be 1 to 59 seconds.\n") << QString();
        QTest::newRow("countdown 0") << start << QStringList{"--set-countdown", "0"} << none << none << 2
                                     << none
                                     << QByteArray("Scythorn: the countdown must be 1 to 59 seconds.\n")
                                     << QString();
        // "en" is stored as language 2 in the options line.
        QTest::newRow("language en") << start << QStringList{"--set-language", "en"} << none << none << 0
                                     << none << none << "O|2|3|10|FRESH\n" + kJob1 + kJob2;
        // Changing an option also needs the master password, just as a job change does.
        QTest::newRow("language behind the master password")
            << master << QStringList{"--set-language", "en"} << none << none << 2 << none
            << QByteArray(
                   "Scythorn: a master password guards the jobs and options; give it with --password-file "
                   "FILE or --password-stdin.\n")
            << QString();

        // --import
        const QByteArray jobs =
            "[options]\ncountdown = 20\n\n[job]\nname = A\nfolder = /srv/a\nhours = 4\n\n"
            "[job]\nname = B\nfolder = /srv/b\nhours = 2\n\n[job]\nname = C\nfolder = /srv/c\n"
            "hours = 6\npassword = pc\n";
        // The file changes A's hours from 1 to 4, leaves B as stored, adds C as job 3 with the
        // counter moving from 3 to 4, and sets the countdown to 20. The report gives one
        // tab-separated line per change, and B gets no line.
        QTest::newRow("import") << start << QStringList{"--import", "@jobs"} << none << jobs << 0
                                << QByteArray("changed\t1\tA\thours\nadded\t3\tC\noption\tcountdown\t20\n")
                                << none
                                << "O|1|4|20|FRESH\nJ|Job1.svd|A|/srv/a|4|ZeroPw\n" + kJob2 +
                                       "J|Job3.svd|C|/srv/c|6|pc\n";
        // A's section has trash=yes. B's section has no trash key, and B goes from the trash back
        // to deleting, so both are reported as a trash change.
        QTest::newRow("import: a job to the trash and one back to deleting")
            << "O|1|3|10|FRESH\n" + kJob1 + "J|Job2.svd|B|/srv/b|2|pb|T\n"
            << QStringList{"--import", "@jobs"} << none
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=1\ntrash=yes\n[job]\nname=B\nfolder=/srv/b\n"
                          "hours=2\npassword=pb\n")
            << 0 << QByteArray("changed\t1\tA\ttrash\nchanged\t2\tB\ttrash\n") << none
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|ZeroPw|T\n" + kJob2;
        QTest::newRow("import: trash neither yes nor no")
            << start << QStringList{"--import", "@jobs"} << none
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=1\ntrash=true\n") << 2 << none
            << QByteArray("Scythorn: @jobs: line 5: trash must be yes or no, not 'true'.\n"
                          "Scythorn: the file has errors; nothing was changed.\n")
            << QString();
        // --quiet drops the report but changes the files just as the import row does.
        QTest::newRow("import, quiet")
            << start << QStringList{"--import", "@jobs", "--quiet"} << none << jobs << 0 << none << none
            << "O|1|4|20|FRESH\nJ|Job1.svd|A|/srv/a|4|ZeroPw\n" + kJob2 + "J|Job3.svd|C|/srv/c|6|pc\n";
        // A file equal to what is stored prints nothing and changes no byte.
        QTest::newRow("import, equal")
            << start << QStringList{"--import", "@jobs"} << none
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=1\n[job]\nname=B\nfolder=/srv/b\n"
                          "hours=2\n")
            << 0 << none << none << QString();
        // Job 2 is missing from the file, so the import would remove it. Because it is protected
        // and no password is given, the whole import is refused, including A's part.
        QTest::newRow("import removes a protected job only with its password")
            << start << QStringList{"--import", "@jobs"} << none
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=1\n") << 2 << none
            << QByteArray("Scythorn: job 2 is protected by a password; give it with --password-file FILE or "
                          "--password-stdin. Nothing was changed.\n")
            << QString();
        // commands() feeds the password column to standard input because of --password-stdin. With
        // "pb", job 2 may be removed.
        QTest::newRow("import with the password from the standard input")
            << start << QStringList{"--import", "@jobs", "--password-stdin"} << QByteArray("pb\n")
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=1\n") << 0 << QByteArray("removed\t2\tB\n")
            << none << "O|1|3|10|FRESH\n" + kJob1;
        QTest::newRow("import refuses a file with an error whole")
            << start << QStringList{"--import", "@jobs"} << none
            << QByteArray("[job]\nname=A\nfolder=/srv/a\nhours=9\n[job]\nname=X\nfolder=/srv/x\nhours=99\n")
            << 2 << none
            << QByteArray("Scythorn: @jobs: line 8: hours must be 1 to 48, not '99'.\n"
                          "Scythorn: the file has errors; nothing was changed.\n")
            << QString();
        // The reason after the colon is the system's error text for a missing file.
        QTest::newRow("import a file that is not there")
            << start << QStringList{"--import", "@folder/none.ini"} << none << none << 2 << none
            << QByteArray("Scythorn: cannot read @folder/none.ini: No such file or directory\n") << QString();

        // --export
        QTest::newRow("export")
            << start << QStringList{"--export"} << none << none << 0
            << QByteArray("# Scythorn's jobs and options (scythorn --export); scythorn --import FILE makes "
                          "the\n# stored ones equal to this file. A key left out leaves its value as "
                          "stored.\n[options]\nlanguage = de\ncountdown = 10\n\n[job]\nname = A\nfolder = "
                          "/srv/a\nhours = 1\n\n[job]\nname = B\nfolder = /srv/b\nhours = 2\n# protected: "
                          "its password stays as stored\n")
            << none << QString();
        // An open job's section has no trash line. Only a job that moves to the trash gets "trash
        // = yes".
        QTest::newRow("export: a job that moves to the trash")
            << "O|1|3|10|FRESH\nJ|Job1.svd|A|/srv/a|1|ZeroPw|T\n"
            << QStringList{"--export"} << none << none << 0
            << QByteArray("# Scythorn's jobs and options (scythorn --export); scythorn --import FILE makes "
                          "the\n# stored ones equal to this file. A key left out leaves its value as "
                          "stored.\n[options]\nlanguage = de\ncountdown = 10\n\n[job]\nname = A\nfolder = "
                          "/srv/a\nhours = 1\ntrash = yes\n")
            << none << QString();
        // Passwords are refused on standard output, whatever the folder holds.
        QTest::newRow("export with passwords to the standard output")
            << start << QStringList{"--export", "--with-passwords"} << none << none << 2 << none
            << QByteArray(
                   "Scythorn: --with-passwords writes only into a file (--export FILE), which only its owner "
                   "can read.\n")
            << QString();
        // Even into a file, exporting passwords needs the master password when one is set.
        QTest::newRow("export with passwords behind the master password")
            << master << QStringList{"--export", "@folder/out.ini", "--with-passwords"} << none << none << 2
            << none
            << QByteArray(
                   "Scythorn: a master password guards the jobs and options; give it with --password-file "
                   "FILE or --password-stdin.\n")
            << QString();
    }
    // Sets up a fresh folder with the row's starting state, writes the input files, fills in the
    // placeholders, runs the command once, and compares error, output, status and the data files
    // in that order.
    void commands() {
        QFETCH(QString, before);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, jobsFile);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QString, after);

        // Each row gets its own ProgramFolder, so no row sees another row's changes.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        writeState(f.path(), before);
        QTemporaryDir inputs;
        const QString pw = inputs.filePath(QStringLiteral("pw"));
        const QString jpw = inputs.filePath(QStringLiteral("jpw"));
        const QString jobs = inputs.filePath(QStringLiteral("jobs.ini"));
        // The password column goes into both files. A row therefore cannot give different bytes
        // for the master password and for a new job password through these files.
        writeBytes(pw, password);
        writeBytes(jpw, password);
        writeBytes(jobs, jobsFile);
        QByteArray input;
        // The arguments are changed in place, so the placeholders must be replaced before the
        // arguments reach runProgram. "@jpw" does not contain "@pw", so the order of the two
        // replacements does not matter.
        for (QString& a : arguments) {
            a.replace(QStringLiteral("@pw"), pw).replace(QStringLiteral("@jpw"), jpw);
            a.replace(QStringLiteral("@jobs"), jobs).replace(QStringLiteral("@folder"), f.path());
            // Only this flag sends the password column to standard input. Otherwise the input is
            // empty and the program sees end-of-file at once.
            if (a == QLatin1String("--password-stdin")) {
                input = password;
            }
        }
        // Placeholders are replaced only in the expected error, so an expected output must hold
        // literal text.
        err.replace("@folder", QFile::encodeName(f.path())).replace("@jobs", QFile::encodeName(jobs));

        // Taken before the run, so a row with an empty "after" can demand exactly these bytes
        // back.
        const Files files = dataFiles(f.path());
        const Run run = runProgram(f, arguments, input);
        // The error stream is compared first, because its text usually explains a wrong status or
        // wrong files better than the status does.
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.status, status);
        // Rows with a change are compared with the bytes the program's writer makes for the
        // expected state.
        QCOMPARE(dataFiles(f.path()), after.isEmpty() ? files : stateFiles(after));
        // Never a save's temporary file left behind.
        QCOMPARE(QDir(f.file(QStringLiteral("Jobs")))
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral(".svd.")),
                 QStringList());
    }

    // The job files the golden session's editor wrote, made from the shell: byte for byte.
    void sameBytesAsTheEditor() {
        // Runs two adds the way a user would in a shell, then demands the same three files the
        // golden session recorded after its checkpoint.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        // The options as the session starts: German, counter 3, the master password "geheim".
        writeState(f.path(), QStringLiteral("O|1|3|10|geheim\n"));
        QTemporaryDir inputs;
        writeBytes(inputs.filePath(QStringLiteral("master")), "geheim\n");
        writeBytes(inputs.filePath(QStringLiteral("job")), "pw1\n");
        // Appended to each command, because the folder's options have the master password
        // "geheim".
        const QStringList master{QStringLiteral("--password-file"),
                                 inputs.filePath(QStringLiteral("master"))};
        // Job 3 is protected with "pw1" (the trailing newline is stripped) and keeps files for 24
        // hours. The output "3\n" is the number it got.
        Run run =
            runProgram(f, QStringList{"--add-job", "--name", "Protokolle", "--folder", "/srv/scythorn/Logs",
                                      "--hours", "24", "--job-password-file", inputs.filePath("job")} +
                              master);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray("3\n"));
        // The second job has no password. The counter has moved on, so it becomes job 4.
        run = runProgram(f, QStringList{"--add-job", "--name", "Temp Dateien", "--folder",
                                        "/srv/scythorn/Temp", "--hours", "2"} +
                                master);
        QCOMPARE(run.out, QByteArray("4\n"));
        const QString checkpoint = QStringLiteral("two new jobs");
        // The options file is compared too, since each add changes the stored counter.
        for (const QString& file : {QStringLiteral("Jobs/Job3.svd"), QStringLiteral("Jobs/Job4.svd"),
                                    QStringLiteral("Ops/Option.fda")}) {
            QCOMPARE(readBytes(f.file(file)), goldenFile(checkpoint, file));
        }
    }

    // An export without --with-passwords holds no password; with it, only in a file of
    // mode 0600, which imports into another folder as the same files.
    void exportPasswords() {
        // The folder has the master password "geheim", and job 2 has "pb". Neither text may appear
        // unless --with-passwords is given.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        writeState(f.path(), kStartMaster);
        QTemporaryDir inputs;
        const QString pw = inputs.filePath(QStringLiteral("pw"));
        writeBytes(pw, "geheim\n");
        const QString plain = inputs.filePath(QStringLiteral("plain.ini"));
        const QString secret = inputs.filePath(QStringLiteral("secret.ini"));

        // A plain export to standard output needs no password even with a master password set, and
        // still lists the protected job B.
        Run run = runProgram(f, {QStringLiteral("--export")});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("name = B"));
        QVERIFY(!run.out.contains("pb") && !run.out.contains("geheim"));
        // The same check for an export into a file.
        run = runProgram(f, {QStringLiteral("--export"), plain});
        QCOMPARE(run.status, 0);
        QVERIFY(!readBytes(plain).contains("pb") && !readBytes(plain).contains("geheim"));

        // With --with-passwords and the master password, both the job password and the master
        // password are written out in clear.
        run = runProgram(f, {QStringLiteral("--export"), secret, QStringLiteral("--with-passwords"),
                             QStringLiteral("--password-file"), pw});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(readBytes(secret).contains("password = pb\n"));
        QVERIFY(readBytes(secret).contains("master-password = geheim\n"));
        // The mask 07777 also keeps the setuid, setgid and sticky bits, so the file must be
        // exactly owner read and write.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(secret).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));

        // Into a folder set up by the import itself (the file names the language).
        ProgramFolder g(QStringLiteral(SCYTHORN_BINARY));
        // A second, fresh folder. The import has to set it up from the file alone.
        QVERIFY(g.ok());
        // No password is given. The new folder has no master password yet, and the file itself
        // sets one.
        run = runProgram(g, {QStringLiteral("--import"), secret});
        QCOMPARE(run.err, QByteArray());
        // The report says the master password was set but does not print it.
        QCOMPARE(
            run.out,
            QByteArray("added\t1\tA\nadded\t2\tB\noption\tlanguage\tde\noption\tmaster-password\tset\n"));
        // Every data file of the new folder equals the old one's bytes, counter and master
        // password included.
        QCOMPARE(dataFiles(g.path()), dataFiles(f.path()));
    }

    // A folder that is not set up stays untouched by a command that cannot set it up.
    void notSetUp() {
        // A fresh ProgramFolder is not set up, so every command that changes jobs has to refuse.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        // The snapshot comes from ProgramFolder and is compared after each command, so any file
        // the command leaves behind shows up.
        const QStringList before = f.snapshot();
        const Run run = runProgram(f, {"--add-job", "--name", "C", "--folder", "/srv/c", "--hours", "1"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.startsWith("Scythorn: the program is not set up in "));
        QCOMPARE(f.snapshot(), before);
        // Passes the program's own file as the file to import, and demands status 2 and an
        // untouched folder.
        const Run import = runProgram(f, {"--import", f.program()});
        QCOMPARE(import.status, 2);
        QCOMPARE(f.snapshot(), before);
    }

    // Another copy holding the folder: nothing done, status 3.
    void anotherCopyHoldsTheFolder() {
        // The test process takes the lock itself and holds it until the end of the slot, when lock
        // is destroyed, so the child finds the folder held.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        writeState(f.path(), kStart);
        ProgramLock lock;
        // Alone means the test got the lock, so the program started next cannot also get it.
        QCOMPARE(lock.take(f.path()), ProgramLock::Check::Alone);
        const Files files = dataFiles(f.path());
        const Run run = runProgram(f, {"--remove-job", "1"});
        // Status 3 keeps this refusal apart from the 2 of a wrong command.
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, "Scythorn: another copy is already running in " + QFile::encodeName(f.path()) +
                              "; nothing done.\n");
        QCOMPARE(dataFiles(f.path()), files);
    }

    // The password never stands in the process's argument list or environment, where other
    // accounts can read it (ps, /proc): it is read from the standard input.
    void passwordNotInTheProcessList() {
        // Uses QProcess directly instead of runProgram, because the process must be inspected
        // while it still waits on standard input.
        ProgramFolder f(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(f.ok());
        writeState(f.path(), kStartMaster);
        QProcess process;
        process.setProcessEnvironment(ProgramFolder::environment(true));
        process.start(f.program(), {"--set-countdown", "30", "--password-stdin"});
        // The process is started with no input, so it blocks reading the password while /proc is
        // read.
        QVERIFY(process.waitForStarted());
        // While it waits for the password, everything others can see of it.
        const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
        // Polls cmdline up to 50 times, 10 ms apart, until it is no longer empty. Right after the
        // start it may still read back empty.
        QByteArray visible;
        for (int i = 0; i < 50 && visible.isEmpty(); ++i) {
            visible = readBytes(proc + QStringLiteral("cmdline"));
            QTest::qWait(10);
        }
        // The environment is read as well, since the slot's comment also rules it out.
        visible += readBytes(proc + QStringLiteral("environ"));
        // Proves the capture really holds the arguments, so the later check for "geheim" is not
        // passing on an empty read.
        QVERIFY(visible.contains("--password-stdin"));
        // The password reaches the program only now, through the pipe.
        process.write("geheim\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        // Checked after the run, against what was visible while the program waited.
        QVERIFY(!visible.contains("geheim"));
        // The options file's third line holds the countdown. The file's lines end with CR LF, so
        // splitting on '\n' leaves "30\r".
        QCOMPARE(readBytes(f.file(QStringLiteral("Ops/Option.fda"))).split('\n').at(2), QByteArray("30\r"));
    }
};

// GUILESS_MAIN sets up only a QCoreApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJobCommands)
#include "tst_job_commands.moc"
