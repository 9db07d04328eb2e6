// The command line: every form with its exact output and exit status, and proof that no
// argument but none and --run deletes anything.
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kHour = 3600;

// A cron-like environment: no display, no runtime folder, no platform chosen.
QProcessEnvironment cronEnvironment() {
    QProcessEnvironment env = ProgramFolder::environment(true);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

// cronEnvironment() whose home and data folder lie in home: the desktop entry goes there.
QProcessEnvironment withHome(const QString& home, const QString& dataHome = QString()) {
    QProcessEnvironment env = cronEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    if (dataHome.isEmpty()) {
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    } else {
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    }
    return env;
}

// Every file below folder, relative, sorted.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

const QStringList kDesktopEntryFiles{
    "applications/scythorn.desktop",         "icons/hicolor/128x128/apps/scythorn.png",
    "icons/hicolor/16x16/apps/scythorn.png", "icons/hicolor/256x256/apps/scythorn.png",
    "icons/hicolor/32x32/apps/scythorn.png", "icons/hicolor/48x48/apps/scythorn.png",
    "icons/hicolor/64x64/apps/scythorn.png", "man/man1/scythorn.1"};

// A file whose name is raw bytes (newlines, invalid UTF-8), 5 bytes, ageSeconds old.
bool makeRawFile(const QString& folder, const QByteArray& name, qint64 ageSeconds) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, "data\n", 5) == 5;
    const timespec when{static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - ageSeconds), 0};
    const timespec times[2] = {when, when};
    const bool dated = ::futimens(fd, times) == 0;
    ::close(fd);
    return written && dated;
}

bool rawFileExists(const QString& folder, const QByteArray& name) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    return ::access(path.constData(), F_OK) == 0;
}

// Every action with the options that go with it, as the help and every rejection begin.
const QByteArray kUsage =
    "Usage: scythorn [--help | --version | --list | --dry-run [--job N] |\n"
    "                --run [--job N] [--verbose] | --manual | --install-desktop-entry |\n"
    "                --remove-desktop-entry |\n"
    "                --add-job [--name TEXT] [--folder PATH] [--hours N] [--trash]\n"
    "                  [--job-password-file FILE] |\n"
    "                --edit-job N [--name TEXT] [--folder PATH] [--hours N] [--trash]\n"
    "                  [--no-trash] [--job-password-file FILE] |\n"
    "                --remove-job N | --set-countdown S | --set-language de|en |\n"
    "                --export [FILE] [--with-passwords] |\n"
    "                --import FILE [--quiet]] [--password-file FILE | --password-stdin]";

// What groff and man say about a manual page: nothing for a good one.
QByteArray manWarnings(const QString& page) {
    QByteArray said;
    QProcess groff;
    groff.start(QStringLiteral("groff"), {"-ww", "-man", "-z", page});
    if (!groff.waitForFinished(30000) || groff.exitCode() != 0) {
        said += "groff failed: ";
    }
    said += groff.readAllStandardError();
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    man.setProcessEnvironment(env);
    man.start(QStringLiteral("man"), {"--warnings", "-l", page});
    if (!man.waitForFinished(30000) || man.exitCode() != 0) {
        said += "man failed: ";
    }
    said += man.readAllStandardError();
    if (!man.readAllStandardOutput().contains("--run")) {
        said += "man shows no --run";
    }
    return said;
}

QByteArray summary(const char* job, const char* counts) {
    return QByteArray("summary\tjob=") + job + "\t" + counts;
}
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    // A set-up program folder with one job whose folder holds an old and a new file.
    struct Prepared {
        ProgramFolder folder{QStringLiteral(SCYTHORN_BINARY)};
        QTemporaryDir target;
        Prepared() {
            folder.writeOptions(Language::English, 2, 1);
            writeJob(folder.jobFile(QStringLiteral("Job1.svd")),
                     jobOf(QStringLiteral("Old logs"), target.path(), 2));
            makeAgedFile(target.filePath(QStringLiteral("old.log")), 5 * kHour);
            makeAgedFile(target.filePath(QStringLiteral("new.log")), kHour);
        }
        bool oldFileThere() const { return QFileInfo::exists(target.filePath(QStringLiteral("old.log"))); }
    };

  private slots:
    void helpAndVersion_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("--help") << QStringList{"--help"} << kUsage + '\n';
        QTest::newRow("-h") << QStringList{"-h"} << kUsage + '\n';
        QTest::newRow("--version") << QStringList{"--version"}
                                   << QByteArray("Scythorn " SCYTHORN_VERSION "\n");
    }
    void helpAndVersion() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, start);
        Prepared p;
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(start), r.out.constData());
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(p.folder.snapshot(), before);
        QVERIFY(p.oldFileThere());
    }

    // The whole help, as scripts and people read it: made from the options' definitions,
    // with the program's own folder in the data section.
    void helpIsExact() {
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith({"--help"}, cronEnvironment());
        QCOMPARE(r.status, 0);
        const QByteArray expected = kUsage + R"(

Deletes old files by rule. Without an argument the program shows its window, counts down
and then runs every job.

Options:
  -h, --help       Show this help and end.
      --version    Show the version and end.
      --list       List the stored jobs: number, name, folder, threshold in hours,
                   "protected" or "open" (whether a password guards the job), and "delete"
                   or "trash" (whether it deletes or moves to the trash). No password is
                   ever shown.
  -n, --dry-run    Show what every job would delete now, deleting nothing and writing
                   nothing. No window, no master password.
      --job N      With --dry-run, --run: only the job in Jobs/JobN.svd. Where there is no
                   such job, nothing is done (status 2).
      --run        Run every job now, without the countdown and without a window, as a
                   scheduled run does; for task schedulers and scripts.
      --verbose    With --run: print a summary line per job.
      --manual     Show the window in manual mode: no countdown and no run of every job.
                   Where a master password is set it is asked for first; Cancel or a wrong
                   password ends the program without running anything. The menu entry
                   starts the program this way; a start without an argument is the
                   scheduler's (countdown, then every job).
      --install-desktop-entry
                   Put this program into the desktop's menu, started with --manual: writes
                   applications/scythorn.desktop, icons/hicolor/<size>/apps/scythorn.png
                   and the manual page man/man1/scythorn.1 in $XDG_DATA_HOME (or
                   ~/.local/share). Touches no job or option.
      --remove-desktop-entry
                   Remove exactly those files again.
      --add-job    Create a new job (with --name, --folder and --hours) and print its
                   number.
      --edit-job N Change the job in Jobs/JobN.svd; what is not given stays.
      --name TEXT  With --add-job, --edit-job: the job's name.
      --folder PATH
                   With --add-job, --edit-job: the folder whose old files the job deletes
                   (an absolute path).
      --hours N    With --add-job, --edit-job: the threshold, 1 to 48 hours.
      --trash      With --add-job, --edit-job: the job moves its old files to the trash
                   instead of deleting them.
      --no-trash   With --edit-job: the job deletes its old files again instead of moving
                   them to the trash.
      --job-password-file FILE
                   With --add-job, --edit-job: the job's new password is the first line of
                   FILE (an empty line: none).
      --remove-job N
                   Remove the job in Jobs/JobN.svd (its job file only).
      --set-countdown S
                   Set the countdown before the scheduled run to S seconds (1 to 59).
      --set-language de|en
                   Set the language, de or en; sets the program up here when it is not set
                   up yet.
      --export [FILE]
                   Write every job and option as a jobs file (docs/fleet.md) into FILE or
                   to the standard output, without passwords.
      --with-passwords
                   With --export FILE: the passwords too, into a file only its owner can
                   read.
      --import FILE
                   Make the stored jobs (matched by name) and options equal to the jobs
                   file FILE, printing one line per change. A file with any error is
                   refused whole.
      --quiet      With --import: print nothing.
      --password-file FILE
                   The passwords (the master password, a protected job's), one per line,
                   from FILE; never on the command line.
      --password-stdin
                   The same from the standard input.

A start with a window (no option, or --manual) also takes Qt's standard arguments, written
with one dash: -style NAME, -stylesheet FILE, -reverse, -platform NAME, -display NAME,
-geometry WxH+X+Y, -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -session ID and the
others; every other action refuses them.

Output of --list, --dry-run, --run --verbose and --import: one line per item, fields
separated by a TAB. In names and folders a backslash is written \\, a TAB \t, a line feed
\n, a carriage return \r, and any other control byte or a byte that is not valid UTF-8 as
\xHH (two lowercase hex digits).
  --list:     <number> <name> <folder> <hours> <protected|open> <delete|trash>
  --dry-run:  <job number> <path> <age in hours> <size in bytes>   (one line per file)
              summary job=<N> delete=<files> bytes=<bytes> kept_newer=<n> kept_hidden=<n>
                  kept_readonly=<n> kept_system=<n> kept_link=<n> kept_folder=<n>
                  kept_other=<n> kept_otherfs=<n> vanished=<n> [way=trash]
                  [resolved=<folder>]
              skipped job=<N> reason=<why> detail=<the system's description>
              way=trash only for a job that moves its files to the trash; resolved= only
              when the job's folder is a link: the folder it led to.
  --run --verbose:
              summary job=<N> deleted=<files> bytes=<bytes> failed=<files> kept_newer=<n>
                  ... vanished=<n> [trashed=<files> way=trash] [resolved=<folder>]
              (the kept counts as above; bytes= of the files deleted or moved to the trash)
              skipped job=<N> reason=<why> detail=<the system's description>
  --import:   added <N> <name> | changed <N> <name> <folder,hours,password,trash> |
              removed <N> <name> | option <language|countdown|master-password> <value>
  --add-job:  <N>, the new job's number

Exit status:
  0  everything went (a dry run: no job would be skipped)
  1  a job was skipped or a file could not be deleted; a data file could not be written
  2  not set up yet, a bad argument, a job that does not exist, or a change refused
     (nothing was done)
  3  another copy of the program is already running in this folder: nothing was done
  128+N  --run stopped by signal N (SIGHUP 129, SIGINT 130, SIGTERM 143; Windows:
     0xC000013A, Ctrl+C): the file at hand was finished, the record ends "end
     status=interrupted"

Data (beside the program):
  )" + QFile::encodeName(p.folder.path()) +
                                    R"(
    Ops/Option.fda       the options
    Jobs/Job<N>.svd      one file per job
    Ops/Scythorn.log     the run record

)";
        QCOMPARE(r.out, expected);
    }

    // What was wrong, exactly, then the usage line.
    void rejectionSaysWhy_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("why");
        QTest::newRow("unknown option") << QStringList{"--dry-rn"} << QByteArray("Unknown option 'dry-rn'.");
        QTest::newRow("bare word") << QStringList{"run"} << QByteArray("Unexpected argument 'run'.");
        QTest::newRow("-- alone") << QStringList{"--"}
                                  << QByteArray("Unexpected argument '--': nothing follows it.");
        QTest::newRow("twice") << QStringList{"-n", "-n"} << QByteArray("Option 'n' given more than once.");
        QTest::newRow("modifier alone") << QStringList{"--verbose"} << QByteArray("--verbose needs --run.");
        QTest::newRow("modifiers alone")
            << QStringList{"--name", "x", "--quiet"}
            << QByteArray("--name and --quiet need --add-job, --edit-job or --import.");
        QTest::newRow("two actions")
            << QStringList{"--run", "--list"}
            << QByteArray("Only one of --help, --version, --list, --dry-run, --run, "
                          "--manual, --install-desktop-entry, --remove-desktop-entry, --add-job, --edit-job, "
                          "--remove-job, --set-countdown, --set-language, --export and --import at "
                          "a time.");
        QTest::newRow("--job with --list")
            << QStringList{"--list", "--job", "1"} << QByteArray("--job goes with --dry-run or --run only.");
        QTest::newRow("Qt's -style with --run")
            << QStringList{"--run", "-style", "Fusion"}
            << QByteArray("-style goes with a window start only (no option, or --manual).");
        QTest::newRow("Qt's -style without its value")
            << QStringList{"-style"} << QByteArray("-style needs a value.");
        QTest::newRow("--verbose with --list")
            << QStringList{"--list", "--verbose"} << QByteArray("--verbose goes with --run only.");
        QTest::newRow("--edit-job 0")
            << QStringList{"--edit-job", "0"}
            << QByteArray("--edit-job needs a job number (N of Jobs/JobN.svd), not '0'.");
        QTest::newRow("--remove-job not a number")
            << QStringList{"--remove-job", "x"}
            << QByteArray("--remove-job needs a job number (N of Jobs/JobN.svd), not 'x'.");
        QTest::newRow("--hours not a number")
            << QStringList{"--add-job", "--name", "a", "--folder", "/srv/a", "--hours", "2h"}
            << QByteArray("--hours needs a number of hours (1 to 48), not '2h'.");
        QTest::newRow("--set-countdown not a number")
            << QStringList{"--set-countdown", "1.5"}
            << QByteArray("--set-countdown needs a number of seconds (1 to 59), not '1.5'.");
        QTest::newRow("--set-language fr")
            << QStringList{"--set-language", "fr"} << QByteArray("--set-language needs de or en, not 'fr'.");
        QTest::newRow("both password sources")
            << QStringList{"--remove-job", "1", "--password-file", "pw", "--password-stdin"}
            << QByteArray("Only one of --password-file and --password-stdin.");
        QTest::newRow("--quiet with --export")
            << QStringList{"--export", "--quiet"} << QByteArray("--quiet goes with --import only.");
        QTest::newRow("--trash and --no-trash") << QStringList{"--edit-job", "1", "--trash", "--no-trash"}
                                                << QByteArray("Only one of --trash and --no-trash.");
        QTest::newRow("--no-trash with --add-job")
            << QStringList{"--add-job", "--name", "a", "--folder", "/srv/a", "--hours", "2", "--no-trash"}
            << QByteArray("--no-trash goes with --edit-job only.");
        QTest::newRow("--name with --remove-job")
            << QStringList{"--remove-job", "1", "--name", "x"}
            << QByteArray("--name goes with --add-job or --edit-job only.");
        QTest::newRow("--password-file with --list")
            << QStringList{"--list", "--password-file", "pw"}
            << QByteArray("--password-file goes with --add-job, --edit-job, "
                          "--remove-job, --set-countdown, --set-language, "
                          "--export or --import only.");
        QTest::newRow("--import without its file")
            << QStringList{"--import"} << QByteArray("Missing value after '--import'.");
        QTest::newRow("--export with two files")
            << QStringList{"--export", "a", "b"} << QByteArray("Unexpected argument 'b'.");
        QTest::newRow("an argument for --list")
            << QStringList{"--list", "a"} << QByteArray("Unexpected argument 'a'.");
        QTest::newRow("--job not a number")
            << QStringList{"--dry-run", "--job", "01"}
            << QByteArray("--job needs a job number (N of Jobs/JobN.svd), not '01'.");
    }
    void rejectionSaysWhy() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, why);
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, "Scythorn: " + why + '\n' + kUsage + "\nTry 'scythorn --help'. Nothing was done.\n");
    }

    // Nothing but no argument and --run deletes anything; a wrong argument does nothing at all.
    void rejectedArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--dry-rn") << QStringList{"--dry-rn"};
        QTest::newRow("-x") << QStringList{"-x"};
        QTest::newRow("--help=foo") << QStringList{"--help=foo"};
        QTest::newRow("bare word") << QStringList{"run"};
        QTest::newRow("-n -n") << QStringList{"-n", "-n"};
        QTest::newRow("--job 1 alone") << QStringList{"--job", "1"};
        QTest::newRow("--job abc") << QStringList{"--dry-run", "--job", "abc"};
        QTest::newRow("--job 0") << QStringList{"--dry-run", "--job", "0"};
        QTest::newRow("--job 01") << QStringList{"--dry-run", "--job", "01"};
        QTest::newRow("--job ten digits") << QStringList{"--dry-run", "--job", "1234567890"};
        QTest::newRow("--job with a line break") << QStringList{"--dry-run", "--job", "1\n"};
        QTest::newRow("--job empty") << QStringList{"--dry-run", "--job", ""};
        QTest::newRow("--job without value") << QStringList{"--dry-run", "--job"};
        QTest::newRow("--verbose alone") << QStringList{"--verbose"};
        QTest::newRow("--run --dry-run") << QStringList{"--run", "--dry-run"};
        QTest::newRow("--run twice") << QStringList{"--run", "--run"};
        QTest::newRow("--run word") << QStringList{"--run", "now"};
        QTest::newRow("-run") << QStringList{"-run"};
        QTest::newRow("Qt's -style with --run") << QStringList{"--run", "-style", "Fusion"};
        QTest::newRow("Qt's -reverse with --dry-run") << QStringList{"--dry-run", "-reverse"};
        QTest::newRow("Qt's -style= with --list") << QStringList{"-style=Fusion", "--list"};
        QTest::newRow("Qt's -platform with --install-desktop-entry")
            << QStringList{"-platform", "offscreen", "--install-desktop-entry"};
        QTest::newRow("Qt's -style without its value") << QStringList{"-style"};
        QTest::newRow("Qt's arguments, misspelt") << QStringList{"-styl", "Fusion"};
        QTest::newRow("Qt's arguments with two dashes") << QStringList{"--style", "Fusion"};
        QTest::newRow("empty") << QStringList{""};
        QTest::newRow("--") << QStringList{"--"};
        QTest::newRow("/?") << QStringList{"/?"};
        QTest::newRow("--install-desktop-entry --run") << QStringList{"--install-desktop-entry", "--run"};
        QTest::newRow("--install-desktop-entry word") << QStringList{"--install-desktop-entry", "menu"};
        QTest::newRow("install and remove")
            << QStringList{"--install-desktop-entry", "--remove-desktop-entry"};
        QTest::newRow("--remove-desktop-entry --verbose")
            << QStringList{"--remove-desktop-entry", "--verbose"};
        QTest::newRow("--install-desktop-entr") << QStringList{"--install-desktop-entr"};
        QTest::newRow("--manual --run") << QStringList{"--manual", "--run"};
        QTest::newRow("--manual --verbose") << QStringList{"--manual", "--verbose"};
        QTest::newRow("--manual --job 1") << QStringList{"--manual", "--job", "1"};
        QTest::newRow("--manual twice") << QStringList{"--manual", "--manual"};
    }
    void rejectedArguments() {
        QFETCH(QStringList, arguments);
        Prepared p;
        QTemporaryDir home;
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, withHome(home.path()));
        QCOMPARE(filesBelow(home.path()), QStringList());
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Scythorn: "), r.err.constData());
        QVERIFY2(r.err.contains("\nUsage: scythorn ["), r.err.constData());
        QVERIFY(p.oldFileThere());
        QCOMPARE(p.folder.snapshot(), before);
    }

    void listShowsJobsWithoutPasswords() {
        Prepared p;
        Job trashing =
            jobOf(QStringLiteral("Tab\there"), QStringLiteral("/srv/a\\b"), 48, QStringLiteral("Secret12"));
        trashing.toTrash = true;
        writeJob(p.folder.jobFile(QStringLiteral("Job2.svd")), trashing);
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith({"--list"}, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QStringList lines = QString::fromUtf8(r.out).split('\n');
        lines.sort();
        QCOMPARE(lines, (QStringList{QString(), "1\tOld logs\t" + p.target.path() + "\t2\topen\tdelete",
                                     "2\tTab\\there\t/srv/a\\\\b\t48\tprotected\ttrash"}));
        QVERIFY(!r.out.contains("Secret12"));
        QCOMPARE(p.folder.snapshot(), before);
    }

    void dryRunShowsWhatWouldGo() {
        Prepared p;
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith({"--dry-run"}, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, "1\t" + QFile::encodeName(p.target.filePath("old.log")) + "\t5\t5\n" +
                            summary("1", "delete=1\tbytes=5\tkept_newer=1\tkept_hidden=0\tkept_readonly=0\t"
                                         "kept_system=0\tkept_link=0\tkept_folder=0\tkept_other=0\t"
                                         "kept_otherfs=0\tvanished=0\n"));
        QVERIFY(p.oldFileThere());
        QCOMPARE(p.folder.snapshot(), before);
    }

    // A job whose folder is a link: the files are named under the folder as stored, and the
    // job's summary ends with the folder the link led to.
    void summarySaysWhereALinkLed_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("counts");
        QTest::newRow("--dry-run") << QStringList{"--dry-run"} << QByteArray("delete=1\tbytes=5\t");
        QTest::newRow("--run --verbose")
            << QStringList{"--run", "--verbose"} << QByteArray("deleted=1\tbytes=5\tfailed=0\t");
    }
    void summarySaysWhereALinkLed() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, counts);
        Prepared p;
        QTemporaryDir links;
        const QString link = links.filePath(QStringLiteral("Downloads"));
        QVERIFY(QFile::link(p.target.path(), link));
        writeJob(p.folder.jobFile(QStringLiteral("Job1.svd")), jobOf(QStringLiteral("Old logs"), link, 2));
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        const QByteArray last = lines.last();
        QVERIFY2(last.startsWith(summary("1", counts)), r.out.constData());
        QVERIFY2(last.endsWith("\tvanished=0\tresolved=" +
                               QFile::encodeName(QFileInfo(p.target.path()).canonicalFilePath())),
                 r.out.constData());
        if (arguments.first() == "--dry-run") {
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines.first().startsWith("1\t" + QFile::encodeName(link) + "/old.log\t"),
                     r.out.constData());
        }
        QCOMPARE(p.oldFileThere(), arguments.first() == "--dry-run");
    }

    // A job that moves its files to the trash says so; the dry run moves nothing, the run moves
    // the old file into the trash of the data folder (the same file system as the job's).
    void trashJobSaysSo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("counts");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("--dry-run") << QStringList{"--dry-run"} << QByteArray("delete=1\tbytes=5\t")
                                   << QByteArray("\tvanished=0\tway=trash");
        QTest::newRow("--run --verbose")
            << QStringList{"--run", "--verbose"} << QByteArray("deleted=0\tbytes=5\tfailed=0\t")
            << QByteArray("\tvanished=0\ttrashed=1\tway=trash");
    }
    void trashJobSaysSo() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, counts);
        QFETCH(QByteArray, tail);
        Prepared p;
        Job job = jobOf(QStringLiteral("Old logs"), p.target.path(), 2);
        job.toTrash = true;
        writeJob(p.folder.jobFile(QStringLiteral("Job1.svd")), job);
        QTemporaryDir data;
        QProcessEnvironment env = cronEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, env);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QByteArray last = r.out.trimmed().split('\n').last();
        QVERIFY2(last.startsWith(summary("1", counts)), r.out.constData());
        QVERIFY2(last.endsWith(tail), r.out.constData());
        const bool moved = arguments.first() == "--run";
        QCOMPARE(p.oldFileThere(), !moved);
        QCOMPARE(QFile::exists(data.filePath(QStringLiteral("Trash/files/old.log"))), moved);
        QCOMPARE(QFile::exists(data.filePath(QStringLiteral("Trash/info/old.log.trashinfo"))), moved);
        QVERIFY(QFile::exists(p.target.filePath(QStringLiteral("new.log"))));
    }

    // --dry-run is the run's faithful preview: the same jobs in the same order (by number),
    // the same skips with the same reasons, the same status.
    void dryRunMatchesTheRun_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("lines"); // kind and job of each summary or skipped line
        QTest::addColumn<int>("status");
        QTest::newRow("by number") << "10 2 1" << QStringList{"summary 1", "summary 2", "summary 10"} << 0;
        QTest::newRow("a job file that is a link") << "link" << QStringList{"summary 1"} << 1;
        QTest::newRow("a job file over 64 KiB")
            << "huge" << QStringList{"summary 1", "skipped 2 the job file cannot be read"} << 1;
        QTest::newRow("a folder that is gone")
            << "gone" << QStringList{"skipped 1 the folder does not exist or is not a folder", "summary 2"}
            << 1;
    }
    void dryRunMatchesTheRun() {
        QFETCH(QString, situation);
        QFETCH(QStringList, lines);
        QFETCH(int, status);
        for (const QStringList& arguments : {QStringList{"--dry-run"}, QStringList{"--run", "--verbose"}}) {
            ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
            QTemporaryDir target;
            folder.writeOptions(Language::English, 11, 1);
            QVERIFY(makeAgedFile(target.filePath(QStringLiteral("old.log")), 5 * kHour));
            const auto job = [&](int number, const QString& where) {
                writeJob(folder.jobFile(QStringLiteral("Job%1.svd").arg(number)),
                         jobOf(QStringLiteral("J%1").arg(number), where, 1));
            };
            if (situation == "10 2 1") {
                for (const int n : {10, 2, 1}) {
                    job(n, target.path());
                }
            } else if (situation == "link") {
                job(1, target.path());
                job(3, target.path());
                QVERIFY(QFile::rename(folder.jobFile(QStringLiteral("Job3.svd")), target.filePath("job")));
                QVERIFY(QFile::link(target.filePath("job"), folder.jobFile(QStringLiteral("Job2.svd"))));
            } else if (situation == "huge") {
                job(1, target.path());
                writeBytes(folder.jobFile(QStringLiteral("Job2.svd")), QByteArray(65 * 1024, 'x'));
            } else {
                job(1, target.filePath(QStringLiteral("gone")));
                job(2, target.path());
            }
            const ProgramFolder::Outcome r = folder.runWith(arguments, cronEnvironment());
            QCOMPARE(r.status, status);
            QStringList seen;
            for (const QByteArray& line : r.out.split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.first() == "summary") {
                    seen << QStringLiteral("summary ") + QString::fromUtf8(fields.at(1).mid(4));
                } else if (fields.first() == "skipped") {
                    seen << QStringLiteral("skipped %1 %2")
                                .arg(QString::fromUtf8(fields.at(1).mid(4)),
                                     QString::fromUtf8(fields.at(2).mid(7)));
                }
            }
            QVERIFY2(seen == lines,
                     qPrintable(arguments.first() + QLatin1Char(' ') + seen.join(QLatin1Char(','))));
        }
    }

    void dryRunOfOneJobAndOfASkippedOne_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("lastLine");
        QTest::addColumn<int>("lines");
        QTest::newRow("-n: job 2 skipped")
            << QStringList{"-n"} << 1 << QByteArray("skipped\tjob=2\treason=") << 3;
        QTest::newRow("--job 1") << QStringList{"--dry-run", "--job", "1"} << 0
                                 << QByteArray("summary\tjob=1\t") << 2;
        QTest::newRow("--job 2") << QStringList{"--dry-run", "--job", "2"} << 1
                                 << QByteArray("skipped\tjob=2\treason=the folder does not exist or is not a "
                                               "folder\tdetail=No such file or directory")
                                 << 1;
    }
    void dryRunOfOneJobAndOfASkippedOne() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, lastLine);
        QFETCH(int, lines);
        Prepared p;
        writeJob(p.folder.jobFile(QStringLiteral("Job2.svd")),
                 jobOf(QStringLiteral("Gone"), p.target.filePath("missing"), 1));
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, status);
        const QList<QByteArray> shown = r.out.trimmed().split('\n');
        QCOMPARE(shown.size(), lines);
        QVERIFY2(shown.last().startsWith(lastLine), r.out.constData());
        QCOMPARE(r.err.contains("missing"), status == 1);
        QVERIFY(p.oldFileThere());
        QCOMPARE(p.folder.snapshot(), before);
    }

    void dryRunOfAMissingJob() {
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith({"--dry-run", "--job", "7"}, cronEnvironment());
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Scythorn: there is no job 7"), r.err.constData());
    }

    // --run --job N runs that job alone; a job that is not there is an error, and nothing
    // is done, not even a record.
    void runOfOneJob_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("firstDeleted");
        QTest::addColumn<bool>("secondDeleted");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--job 1") << QStringList{"--run", "--job", "1"} << 0 << true << false << QByteArray();
        QTest::newRow("--job 3, the second")
            << QStringList{"--job", "3", "--run"} << 0 << false << true << QByteArray();
        QTest::newRow("--job 2, skipped") << QStringList{"--run", "--job", "2"} << 1 << false << false
                                          << QByteArray("Scythorn: job 2 \"Gone\" skipped: \"");
        QTest::newRow("--job 7, not there") << QStringList{"--run", "--job", "7", "--verbose"} << 2 << false
                                            << false << QByteArray("Scythorn: there is no job 7 (");
    }
    void runOfOneJob() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(bool, firstDeleted);
        QFETCH(bool, secondDeleted);
        QFETCH(QByteArray, err);
        Prepared p;
        QTemporaryDir other;
        writeJob(p.folder.jobFile(QStringLiteral("Job2.svd")),
                 jobOf(QStringLiteral("Gone"), p.target.filePath("missing"), 1));
        writeJob(p.folder.jobFile(QStringLiteral("Job3.svd")),
                 jobOf(QStringLiteral("Other"), other.path(), 1));
        QVERIFY(makeAgedFile(other.filePath(QStringLiteral("old.tmp")), 5 * kHour));
        const QStringList before = p.folder.snapshot();
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, status);
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.startsWith(err), r.err.constData());
        QCOMPARE(!p.oldFileThere(), firstDeleted);
        QCOMPARE(!QFileInfo::exists(other.filePath(QStringLiteral("old.tmp"))), secondDeleted);
        QFile record(p.folder.path() + QStringLiteral("/Ops/Scythorn.log"));
        if (status == 2) {
            QCOMPARE(r.out, QByteArray());
            QCOMPARE(p.folder.snapshot(), before);
            QVERIFY(!record.exists());
            return;
        }
        // The record names the one job that ran and no other.
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray text = record.readAll();
        const QByteArray asked = "\tnumber=" + arguments.at(arguments.indexOf("--job") + 1).toLatin1() + '\t';
        for (const char* number : {"1", "2", "3"}) {
            const QByteArray field = QByteArray("\tnumber=") + number + '\t';
            QVERIFY2(text.contains("\tjob\t") && text.contains(field) == (field == asked), text.constData());
        }
    }

    // Qt's own arguments are taken by a start with a window; without a display that start is
    // the scheduled run, which then goes as always (a misread argument would stop it).
    void windowStartTakesQtArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-style Fusion") << QStringList{"-style", "Fusion"};
        QTest::newRow("-style=Fusion -reverse") << QStringList{"-style=Fusion", "-reverse"};
        QTest::newRow("-stylesheet, -qwindowtitle")
            << QStringList{"-stylesheet", "/nonexistent.qss", "-qwindowtitle", "Cleaning"};
        QTest::newRow("X11's -geometry, -display, -name")
            << QStringList{"-geometry", "400x300+10+10", "-name", "cleaner", "-display", ":98"};
        QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"};
        QTest::newRow("-session") << QStringList{"-session", "1234_5678"};
    }
    void windowStartTakesQtArguments() {
        QFETCH(QStringList, arguments);
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, cronEnvironment());
        QVERIFY2(!r.err.contains("Usage:") && !r.err.contains("Unknown option"), r.err.constData());
        QCOMPARE(r.status, 0);
        QVERIFY(!p.oldFileThere());
    }

    // --manual takes them too: without anybody to see it, it says so instead of refusing them.
    void manualTakesQtArguments() {
        Prepared p;
        const ProgramFolder::Outcome r =
            p.folder.runWith({"-style", "Fusion", "--manual", "-reverse"}, cronEnvironment());
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err,
                 QByteArray("Scythorn: --manual needs a window that somebody sees; nothing was done.\n"));
        QVERIFY(p.oldFileThere());
    }

    // The manual page the build made: every option of the help is in it, and man reads it
    // without a warning.
    void manualPageHoldsEveryOption() {
        const QString page = QStringLiteral(SCYTHORN_BUILD_DIR "/scythorn.1");
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(manWarnings(page), QByteArray());
        Prepared p;
        const ProgramFolder::Outcome help = p.folder.runWith({"--help"}, cronEnvironment());
        const QRegularExpression option(QStringLiteral("^ +(?:-\\w, )?(--[a-z-]+)"),
                                        QRegularExpression::MultilineOption);
        int options = 0;
        for (auto it = option.globalMatch(QString::fromUtf8(help.out)); it.hasNext(); ++options) {
            const QString name = it.next().captured(1);
            const QByteArray term = name.toUtf8().replace("-", "\\-");
            QVERIFY2(text.contains(".B " + term) || text.contains(", " + term), qPrintable(name));
        }
        QVERIFY(options > 20);
    }

    void dryRunEscapesNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("newline") << QByteArray("a\nb.log") << QByteArray("a\\nb.log");
        QTest::newRow("tab and CR") << QByteArray("a\tb\rc") << QByteArray("a\\tb\\rc");
        QTest::newRow("backslash") << QByteArray("a\\tb") << QByteArray("a\\\\tb");
        QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9.txt") << QByteArray("caf\\xe9.txt");
        QTest::newRow("escape byte") << QByteArray("x\x1b"
                                                   "y")
                                     << QByteArray("x\\x1by");
        QTest::newRow("valid UTF-8 stays") << QByteArray("caf\xc3\xa9.txt") << QByteArray("caf\xc3\xa9.txt");
    }
    void dryRunEscapesNames() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QTemporaryDir target;
        folder.writeOptions(Language::English, 2, 1);
        writeJob(folder.jobFile(QStringLiteral("Job1.svd")),
                 jobOf(QStringLiteral("Names"), target.path(), 1));
        QVERIFY(makeRawFile(target.path(), name, 3 * kHour));
        const ProgramFolder::Outcome r = folder.runWith({"--dry-run"}, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.split('\n').first(),
                 "1\t" + QFile::encodeName(target.path()) + "/" + shown + "\t3\t5");
        QVERIFY(rawFileExists(target.path(), name));
        // QTemporaryDir cannot remove a name that is not valid in the locale's encoding.
        ::unlink((QFile::encodeName(target.path()) + '/' + name).constData());
    }

    // The scheduler's run: no countdown, no window, nothing said when all went well.
    void runIsSilentOnSuccess() {
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith({"--run"}, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QByteArray());
        QVERIFY(!p.oldFileThere());
        QVERIFY(QFileInfo::exists(p.target.filePath("new.log")));
    }

    // The runs without a window load no fonts (fontconfig would complain on the error
    // stream without its configuration): a server without a font set-up hears nothing.
    void windowlessRunsNeedNoFonts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("--run") << QStringList{"--run"} << true;
        QTest::newRow("--dry-run") << QStringList{"--dry-run"} << false;
        QTest::newRow("--list") << QStringList{"--list"} << false;
    }
    void windowlessRunsNeedNoFonts() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, deletes);
        Prepared p;
        QProcessEnvironment env = cronEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"),
                   p.target.filePath(QStringLiteral("missing/fonts.conf")));
        const ProgramFolder::Outcome r = p.folder.runWith(arguments, env);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(p.oldFileThere(), !deletes);
        QFile record(p.folder.file(QStringLiteral("Ops/Scythorn.log")));
        if (deletes) {
            QVERIFY(record.open(QIODevice::ReadOnly));
            QVERIFY2(record.readAll().contains("\tsource=cli\t"), "the record names --run as the source");
        } else {
            QVERIFY(!record.exists());
        }
    }

    void scheduledRunIsSilentOnSuccess() {
        Prepared p;
        const ProgramFolder::Outcome r = p.folder.runWith({}, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QByteArray());
        QVERIFY(!p.oldFileThere());
    }

    void runVerboseSaysWhatWasDone() {
        Prepared p;
        writeJob(p.folder.jobFile(QStringLiteral("Job2.svd")),
                 jobOf(QStringLiteral("Gone"), p.target.filePath("missing"), 1));
        const ProgramFolder::Outcome r = p.folder.runWith({"--run", "--verbose"}, cronEnvironment());
        QCOMPARE(r.status, 1);
        QList<QByteArray> lines = r.out.split('\n');
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2),
                 summary("1", "deleted=1\tbytes=5\tfailed=0\tkept_newer=1\tkept_hidden=0\tkept_readonly=0\t"
                              "kept_system=0\tkept_link=0\tkept_folder=0\tkept_other=0\t"
                              "kept_otherfs=0\tvanished=0"));
        QVERIFY2(lines.at(1).startsWith("skipped\tjob=2\treason="), lines.at(1).constData());
        QVERIFY(!p.oldFileThere());
    }

    void noJobIsSaidOnlyWhenVerbose_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("--run") << QStringList{"--run"} << QByteArray();
        QTest::newRow("no argument") << QStringList{} << QByteArray();
        QTest::newRow("--run --verbose")
            << QStringList{"--run", "--verbose"} << QByteArray("Scythorn: no job stored in ");
    }
    void noJobIsSaidOnlyWhenVerbose() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(Language::German, 1, 1);
        const ProgramFolder::Outcome r = folder.runWith(arguments, cronEnvironment());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out.left(out.size()), out);
        QCOMPARE(r.out.isEmpty(), out.isEmpty());
    }

    // The menu entry: written where the desktop looks, starting this very program, and gone
    // again on removal; the program folder stays as it was, set up or not.
    void desktopEntryComesAndGoes_data() {
        QTest::addColumn<bool>("xdgDataHome");
        QTest::addColumn<bool>("setUp");
        QTest::newRow("~/.local/share, set up") << false << true;
        QTest::newRow("$XDG_DATA_HOME, set up") << true << true;
        QTest::newRow("~/.local/share, not set up") << false << false;
    }
    void desktopEntryComesAndGoes() {
        QFETCH(bool, xdgDataHome);
        QFETCH(bool, setUp);
        Prepared p;
        ProgramFolder bare(QStringLiteral(SCYTHORN_BINARY));
        const ProgramFolder& folder = setUp ? p.folder : bare;
        QTemporaryDir home;
        const QString data = xdgDataHome ? home.filePath("data") : home.filePath(".local/share");
        const QProcessEnvironment env = withHome(home.path(), xdgDataHome ? data : QString());
        const QStringList before = folder.snapshot();

        ProgramFolder::Outcome r = folder.runWith({"--install-desktop-entry"}, env);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, "Menu entry written: " + QFile::encodeName(data) +
                            "/applications/scythorn.desktop (starts " + QFile::encodeName(folder.program()) +
                            "); manual page: " + QFile::encodeName(data) + "/man/man1/scythorn.1\n");
        QCOMPARE(
            filesBelow(home.path()),
            QStringList(kDesktopEntryFiles)
                .replaceInStrings(QRegularExpression("^"), QDir(home.path()).relativeFilePath(data) + "/"));
        QFile entry(data + "/applications/scythorn.desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        // The menu opens the window in manual mode, never a countdown.
        QVERIFY2(text.contains("\nExec=\"" + QFile::encodeName(folder.program()) + "\" --manual\n"),
                 text.constData());
        QVERIFY(text.contains("\nIcon=scythorn\n"));
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            const QImage icon(QStringLiteral("%1/icons/hicolor/%2x%2/apps/scythorn.png").arg(data).arg(size));
            QCOMPARE(icon.width(), size);
            QCOMPARE(icon.height(), size);
        }
        // The manual page is the one the build made from the same options, and man reads it
        // without a warning.
        QFile page(data + "/man/man1/scythorn.1");
        QVERIFY(page.open(QIODevice::ReadOnly));
        QFile built(QStringLiteral(SCYTHORN_BUILD_DIR "/scythorn.1"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), built.readAll());
        QCOMPARE(manWarnings(data + "/man/man1/scythorn.1"), QByteArray());
        QCOMPARE(folder.snapshot(), before);

        // A file of the user's own beside ours stays.
        QFile own(data + "/applications/other.desktop");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        r = folder.runWith({"--remove-desktop-entry"}, env);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, "Menu entry removed: " + QFile::encodeName(data) +
                            "/applications/scythorn.desktop, its icons and the manual page\n");
        QCOMPARE(filesBelow(data), QStringList{"applications/other.desktop"});
        QCOMPARE(folder.snapshot(), before);

        r = folder.runWith({"--remove-desktop-entry"}, env);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("No menu entry to remove: "), r.out.constData());
    }

    // The Exec line names the program however odd its folder's name: quoted, with the
    // characters the desktop reads specially escaped.
    void desktopEntryQuotesOddFolders_data() {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QByteArray>("execPath");
        QTest::newRow("blank") << "my tools" << QByteArray("my tools");
        QTest::newRow("double quote") << "say \"hi\"" << QByteArray("say \\\\\"hi\\\\\"");
        QTest::newRow("dollar, backtick") << "$HOME`x`" << QByteArray("\\\\$HOME\\\\`x\\\\`");
        QTest::newRow("backslash") << "a\\b" << QByteArray("a\\\\\\\\b");
        QTest::newRow("percent") << "100%" << QByteArray("100%%");
        QTest::newRow("umlaut") << "Müll" << QByteArray("M\xc3\xbcll");
    }
    void desktopEntryQuotesOddFolders() {
        QFETCH(QString, folderName);
        QFETCH(QByteArray, execPath);
        QTemporaryDir base;
        const QString folder = base.filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(SCYTHORN_BINARY), folder + "/scythorn"));
        const ProgramFolder program(folder, ProgramFolder::InPlace{});
        QVERIFY(program.ok());
        QTemporaryDir home;
        const ProgramFolder::Outcome r = program.runWith({"--install-desktop-entry"}, withHome(home.path()));
        QCOMPARE(r.status, 0);
        QFile entry(home.filePath(".local/share/applications/scythorn.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        const QByteArray exec =
            "\nExec=\"" + QFile::encodeName(base.path()) + '/' + execPath + "/scythorn\" --manual\n";
        QVERIFY2(text.contains(exec), (text + "\nwanted: " + exec).constData());
    }

    // A data folder that cannot be written: status 1, said on the error stream, no entry.
    void desktopEntryUnwritable() {
        Prepared p;
        QTemporaryDir home;
        QFile blocker(home.filePath("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const ProgramFolder::Outcome r =
            p.folder.runWith({"--install-desktop-entry"}, withHome(home.path(), home.filePath("data")));
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Scythorn: cannot create the folder " + QFile::encodeName(home.path())),
                 r.err.constData());
        QCOMPARE(filesBelow(home.path()), QStringList{"data"});
    }

    // Manual mode is for a user at a window: where nobody can see one, it does nothing at
    // all (no countdown to fall back on, no run, no lock, no record).
    void manualNeedsAWindow_data() {
        QTest::addColumn<bool>("forcedOffscreen");
        QTest::newRow("no display") << false;
        QTest::newRow("offscreen") << true;
    }
    void manualNeedsAWindow() {
        QFETCH(bool, forcedOffscreen);
        Prepared p;
        const QStringList before = p.folder.snapshot();
        const QProcessEnvironment env =
            forcedOffscreen ? ProgramFolder::environment(false) : cronEnvironment();
        const ProgramFolder::Outcome r = p.folder.runWith({"--manual"}, env, 20000);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err,
                 QByteArray("Scythorn: --manual needs a window that somebody sees; nothing was done.\n"));
        QVERIFY(p.oldFileThere());
        QCOMPARE(p.folder.snapshot(), before);
    }

    // Not set up: nothing can run, nothing is written; a forced offscreen platform is no
    // display either (nobody could answer the first-run window).
    void notSetUp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("forcedOffscreen");
        QTest::newRow("--list") << QStringList{"--list"} << false;
        QTest::newRow("--dry-run") << QStringList{"--dry-run"} << false;
        QTest::newRow("--run") << QStringList{"--run"} << false;
        QTest::newRow("--run, offscreen") << QStringList{"--run"} << true;
        QTest::newRow("no argument, offscreen") << QStringList{} << true;
    }
    void notSetUp() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, forcedOffscreen);
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        const QStringList before = folder.snapshot();
        const QProcessEnvironment env =
            forcedOffscreen ? ProgramFolder::environment(false) : cronEnvironment();
        const ProgramFolder::Outcome r = folder.runWith(arguments, env, 20000);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Scythorn: not set up yet in "), r.err.constData());
        QCOMPARE(folder.snapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
