// The job list: reading job files and composing the padded lines, with widths of our choosing.
#include "FakePlatform.h"
#include "TestFiles.h"
#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobList.h"
#include "core/ProgramState.h"
#include "engine/Engine.h"
#include "ui/common/FontMeasure.h"
#include "ui/common/Twips.h"
#include "ui/main/JobLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
// Blank 40 twips, "i" 10, "." 20, every other character 100.
int knownWidth(const QString& text) {
    int w = 0;
    for (QChar c : text) {
        // Each character is priced alone, so widths simply add with no kerning: "abc" is 300 and
        // "x." is 120, with 40 more for each blank after them. The worked sums in the rows below
        // rely on this.
        w += c == QLatin1Char(' ') ? 40 : c == QLatin1Char('i') ? 10 : c == QLatin1Char('.') ? 20 : 100;
    }
    return w;
}
// The job lines' files and texts, and the unusable entries' texts and tips, of a reload.
QStringList jobFiles(const QList<JobLines::Line>& lines) {
    // Keeps the reload's order, so index i here and index i in jobTexts refer to the same line;
    // reloadKeepsListsAligned pairs them by index.
    QStringList files;
    for (const JobLines::Line& line : lines) {
        if (line.isJob()) {
            files << line.file;
        }
    }
    return files;
}
QStringList jobTexts(const QList<JobLines::Line>& lines) {
    QStringList texts;
    for (const JobLines::Line& line : lines) {
        if (line.isJob()) {
            texts << line.text;
        }
    }
    return texts;
}
// Lines that are not jobs are entries a reload shows but never runs. Their order matches
// unusableTips, so text and tip at one index belong together.
QStringList unusableTexts(const QList<JobLines::Line>& lines) {
    QStringList texts;
    for (const JobLines::Line& line : lines) {
        if (!line.isJob()) {
            texts << line.text;
        }
    }
    return texts;
}
QStringList unusableTips(const QList<JobLines::Line>& lines) {
    QStringList tips;
    for (const JobLines::Line& line : lines) {
        if (!line.isJob()) {
            tips << line.tip;
        }
    }
    return tips;
}

// Both measures are plain functions wrapped as JobLines::TextMeasure. kZero makes every text
// measure 0, so no blank ever grows a width, and a padding loop must stop on that instead of
// waiting for a target.
const JobLines::TextMeasure kKnown = knownWidth;
const JobLines::TextMeasure kZero = [](const QString&) { return 0; };

// Padding runs are built from n plain blanks; n = 0 gives an empty string.
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// An entry of kind "link" (to linkTo), "folder", "file" or "read-only" (an empty file) at
// path, given as bytes so that names which are not text can be made.
bool makeEntry(const QByteArray& path, const QString& kind, const QString& linkTo) {
    if (kind == QLatin1String("link")) {
        // QFile::link takes the target first and the new link's name second, so the entry made at
        // path points at linkTo.
        return QFile::link(linkTo, QFile::decodeName(path));
    }
    if (kind == QLatin1String("folder")) {
        return QDir().mkpath(QFile::decodeName(path));
    }
    // Files are created with fopen on the raw bytes, because a name that is not text may not
    // survive a round trip through decodeName. "file" and "read-only" both end up as empty files.
    std::FILE* raw = std::fopen(path.constData(), "wb");
    if (raw == nullptr) {
        return false;
    }
    std::fclose(raw);
    // Only "read-only" goes on to leave the owner's read permission as the sole one; every other
    // kind succeeds once the file exists.
    return kind != QLatin1String("read-only") ||
           QFile::setPermissions(QFile::decodeName(path), QFileDevice::ReadOwner);
}
} // namespace

class TestJobList : public QObject {
    Q_OBJECT
    FakePlatform* fake = nullptr;
    // A fresh temporary folder per test. init makes it the program folder, so every JobList and
    // JobLines call below works under its Jobs subfolder.
    QTemporaryDir* dir = nullptr;

  private slots:
    void init() {
        // State is reset before the folder is set, so no program folder or language from an
        // earlier test carries over. Jobs and Ops must exist before a test writes files into Jobs.
        resetProgramState();
        fake = new FakePlatform;
        dir = new QTemporaryDir;
        QDir(dir->path()).mkpath(QStringLiteral("Jobs"));
        QDir(dir->path()).mkpath(QStringLiteral("Ops"));
        programState().programFolder = dir->path();
    }
    void cleanup() {
        VERIFY_ALL_ANSWERS_USED(*fake);
        // Names that are not text defeat QDir's removal: they go by their bytes.
        const std::string jobs = EngineStrings::fromQString(dir->filePath(QStringLiteral("Jobs")));
        // Each entry is removed by its byte name with std::remove. That call deletes files,
        // deletes links themselves rather than their targets, and deletes empty folders such as
        // "sub".
        for (const std::string& name : engine::listEntryNames(jobs)) {
            std::remove((jobs + '/' + name).c_str());
        }
        // Deleting the QTemporaryDir removes the folder and whatever is left in it, which is why
        // the byte-named entries had to go first.
        delete dir;
        delete fake;
    }

    void nameColumn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // 300 + 40 k >= 3600 -> k = 83
        QTest::newRow("short") << "abc" << ("abc" + blanks(83));
        // 36 'x' already measure 3600, so the target is met with no blank added; wider names are
        // never cut.
        QTest::newRow("exactly wide enough") << QString(36, 'x') << QString(36, 'x');
        QTest::newRow("wider stays whole") << QString(50, 'x') << QString(50, 'x');
        // An empty name needs 40 k >= 3600, so k = 90 blanks.
        QTest::newRow("empty") << QString() << blanks(90);
        // 35 'x' and an 'i' measure 3510. Two blanks reach only 3590, so three blanks (3630) are
        // needed: the padding overshoots rather than stopping below 3600.
        QTest::newRow("one blank short") << (QString(35, 'x') + "i") << (QString(35, 'x') + "i" + blanks(3));
    }
    void nameColumn() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // padName adds the fewest blanks that bring the name to at least 3600 twips under the
        // given measure, and adds none when the name is already that wide.
        QCOMPARE(JobLines::padName(name, kKnown), expected);
    }

    void folderColumn_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // 1000 + 40 n >= 3140 -> n = 54
        QTest::newRow("10 wide characters") << QString(10, 'a') << (QString(10, 'a') + blanks(54));
        // 39 characters measure 3900, past the 3140 target, yet the expected text still keeps a
        // gap of two blanks after the folder.
        QTest::newRow("39 characters: whole, two blanks")
            << QString(39, 'a') << (QString(39, 'a') + blanks(2));
        // From 40 characters on, the expected rows cut the folder and add "...". Characters are
        // kept up to the one that brings the width to 2990 or more, here the 30th 'a' at 3000.
        QTest::newRow("40 characters: cut at 2990") << QString(40, 'a') << (QString(30, 'a') + "...");
        // 40 'i' measure only 400 and never reach 2990, so every one is kept, yet "..." is still
        // added: the count of characters decides whether a cut happens.
        QTest::newRow("40 narrow characters: whole") << QString(40, 'i') << (QString(40, 'i') + "...");
        QTest::newRow("narrow then wide")
            << (QString(40, 'i') + QString(30, 'a')) << (QString(40, 'i') + QString(26, 'a') + "...");
        // 40 n >= 3140 gives n = 79, since 78 blanks measure only 3120.
        QTest::newRow("empty") << QString() << blanks(79);
    }
    void folderColumn() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(JobLines::folderColumn(folder, kKnown), expected);
    }

    // Widths that never grow must not keep the padding running.
    void zeroWidthsEnd() {
        // Under kZero no blank makes "abc" any wider, so padName returns it unchanged instead of
        // looping toward 3600.
        QCOMPARE(JobLines::padName(QStringLiteral("abc"), kZero), QStringLiteral("abc"));
        // 45 characters pass the 40-character limit. No width ever reaches 2990, so all of them
        // are kept before the "...".
        QCOMPARE(JobLines::folderColumn(QString(45, 'a'), kZero), QString(45, 'a') + "...");
        // The two-blank gap after a folder stays even though the blanks add no width.
        QCOMPARE(JobLines::folderColumn(QStringLiteral("/tmp"), kZero), QStringLiteral("/tmp  "));
        // joinWithGap still puts exactly one blank between the parts when blanks measure nothing.
        QCOMPARE(JobLines::joinWithGap(QStringLiteral("x"), QStringLiteral("5 hours"), kZero),
                 QStringLiteral("x 5 hours"));
    }

    // The padding finds the same number of blanks as counting up one at a time, also when
    // blanks do not all measure the same (hinting, kerning), and ends when they stop growing.
    void paddingMatchesCountingUp_data() {
        // Each kind chooses how the measure below prices the n-th blank of a text; every other
        // character stays at 100.
        QTest::addColumn<int>("kind");
        QTest::newRow("every blank 40") << 0;
        QTest::newRow("blanks 30 and 50 in turn") << 1;
        QTest::newRow("blanks 1 to 7 wide") << 2;
        QTest::newRow("one wide blank then narrow ones") << 3;
        QTest::newRow("width stops growing short of the target") << 4;
    }
    void paddingMatchesCountingUp() {
        QFETCH(int, kind);
        const JobLines::TextMeasure measure = [kind](const QString& text) {
            int w = 0;
            int blank = 0;
            for (QChar c : text) {
                if (c != QLatin1Char(' ')) {
                    w += 100;
                    continue;
                }
                ++blank;
                switch (kind) {
                case 0:
                    w += 40;
                    break;
                case 1:
                    // Odd blanks cost 30 and even ones 50. The width grows unevenly, so a search
                    // that assumes 40 per blank would land on the wrong count.
                    w += blank % 2 ? 30 : 50;
                    break;
                case 2:
                    // Blanks 7, 14, ... add 1 (blank % 7 is 0) and the others add 2 to 7, so each
                    // blank adds at least 1 and the width keeps growing.
                    w += 1 + blank % 7;
                    break;
                case 3:
                    // The first blank costs 900 and each later one 12. For "ab" that is 1100 after
                    // one blank; 209 more reach 3608, so k = 210.
                    w += blank == 1 ? 900 : 12;
                    break;
                default:
                    // After 20 blanks the width stops growing. The empty name ends at 800 twips
                    // with k = 20, far below 3600, so the padding must stop on the lack of growth.
                    w += blank <= 20 ? 40 : 0;
                    break;
                }
            }
            return w;
        };
        // The names measure 0, 200, 2000 and 3500 twips, so the needed blanks range from many down
        // to a few.
        for (const QString& name : {QString(), QStringLiteral("ab"), QString(20, 'x'), QString(35, 'x')}) {
            // Counting up one by one, stopping when a blank adds nothing.
            int k = 0;
            // The second condition is the stop rule: counting ends when one more blank leaves the
            // width unchanged.
            while (measure(name + blanks(k)) < 3600 &&
                   measure(name + blanks(k + 1)) > measure(name + blanks(k))) {
                ++k;
            }
            // padName must reach the same count as this one-at-a-time reference for every kind and
            // name.
            QCOMPARE(JobLines::padName(name, measure), name + blanks(k));
        }
    }

    void joinWithGapMeasuresTheSemicolon() {
        // Measured: "ab" ";" k blanks "1 hour" = 200 + 100 + 40k + 100 + 40 + 400 >= 7900
        // -> 840 + 40 k >= 7900 -> k = 177 (";" counts 100, the returned blank 40).
        QCOMPARE(JobLines::joinWithGap(QStringLiteral("ab"), QStringLiteral("1 hour"), kKnown),
                 "ab " + blanks(177) + "1 hour");
    }

    void composeLine_data() {
        // Language codes in these rows: 1 German, 2 English, 0 meaning none set and 3 a damaged
        // value, the last two expected to read as German.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("toTrash");
        // "ZeroPw" is expected to read as unprotected after DataFiles::storedJobPassword. Any
        // other text, "zeropw" included, reads as protected.
        QTest::newRow("de 1 unprotected") << 1 << "1"
                                          << "ZeroPw"
                                          << "1 Stunde; ungeschützt" << false;
        QTest::newRow("de 24 protected") << 1 << "24"
                                         << "geheim"
                                         << "24 Stunden; Geschützt" << false;
        QTest::newRow("en 1 protected") << 2 << "1"
                                        << "x"
                                        << "1 hour; Safety" << false;
        QTest::newRow("en 48 unprotected") << 2 << "48"
                                           << "ZeroPw"
                                           << "48 hours; unsafety" << false;
        QTest::newRow("en 2") << 2 << "2"
                              << "ZeroPw"
                              << "2 hours; unsafety" << false;
        QTest::newRow("sentinel is case-sensitive") << 1 << "3"
                                                    << "zeropw"
                                                    << "3 Stunden; Geschützt" << false;
        // An unusable threshold (the file holds 0, "abc", ...): the hours read "?".
        QTest::newRow("de no usable threshold") << 1 << "0"
                                                << "ZeroPw"
                                                << "? Stunden; ungeschützt" << false;
        QTest::newRow("en no usable threshold") << 2 << "0"
                                                << "x"
                                                << "? hours; Safety" << false;
        // No language yet, or a damaged options line: German, like every window.
        QTest::newRow("no language: German") << 0 << "5"
                                             << "ZeroPw"
                                             << "5 Stunden; ungeschützt" << false;
        QTest::newRow("damaged language: German") << 3 << "1"
                                                  << "x"
                                                  << "1 Stunde; Geschützt" << false;
        // A job that moves its files to the trash says so last; the columns stay where they are.
        QTest::newRow("de to the trash") << 1 << "2"
                                         << "ZeroPw"
                                         << "2 Stunden; ungeschützt; in den Papierkorb" << true;
        QTest::newRow("en protected, to the trash") << 2 << "3"
                                                    << "x"
                                                    << "3 hours; Safety; to trash" << true;
    }

    void composeLine() {
        QFETCH(int, language);
        QFETCH(QString, hours);
        QFETCH(QString, password);
        QFETCH(QString, tail);
        QFETCH(bool, toTrash);
        Job job;
        job.name = QStringLiteral("Temp");
        job.folder = QStringLiteral("/tmp");
        // "0" becomes 0 through toInt, which the rows expect to show as "?" hours.
        job.hours = hours.toInt();
        // The password reaches composeLine only in the form DataFiles::storedJobPassword gives, so
        // the protection word depends on that stored form.
        job.password = DataFiles::storedJobPassword(password);
        job.toTrash = toTrash;
        const QString line = JobLines::composeLine(job, languageFromCode(language), kKnown);
        // The head is the name column, four dots and the folder column. The dots' width of 80 is
        // part of what joinWithGap measures toward 7900.
        const QString head = JobLines::padName(QStringLiteral("Temp"), kKnown) + "...." +
                             JobLines::folderColumn(QStringLiteral("/tmp"), kKnown);
        QVERIFY2(line.startsWith(head), qPrintable(line));
        QVERIFY2(line.endsWith(tail), qPrintable(line));
        // The threshold column ends where the line measures 7900 twips (";" for the blank).
        const QString hoursText = tail.left(tail.indexOf(';'));
        // Rebuilding the line from its parts checks two things. composeLine pads only between the
        // folder and the hours, and it appends everything from the ';' on unchanged, the trash
        // note included.
        QCOMPARE(line, JobLines::joinWithGap(head, hoursText, kKnown) + tail.mid(tail.indexOf(';')));
        // joinWithGap measures ';' (100) where the line has a blank (40), so the text up to the
        // hours may measure 60 less than 7900; the check allows exactly that.
        QVERIFY(knownWidth(line.left(line.indexOf(hoursText)) + hoursText) >= 7900 - 60);
    }

    void readJobDecodesFields() {
        const QString path = dir->filePath(QStringLiteral("Jobs/Job1.svd"));
        // A name with a blank and a digit, and a password containing ';', check that such values
        // come back whole.
        writeJob(path, jobOf(QStringLiteral("Downloads 6"), QStringLiteral("/home/anna/2019"), 12,
                             QStringLiteral("pw;")));
        // Resetting the state before reading means readJob depends only on the program folder, not
        // on anything left in the program state by writeJob.
        resetProgramState();
        programState().programFolder = dir->path();
        const std::optional<Job> job = JobList::readJob(QStringLiteral("Job1.svd"));
        QVERIFY(job);
        QCOMPARE(job->name, QStringLiteral("Downloads 6"));
        QCOMPARE(job->folder, QStringLiteral("/home/anna/2019"));
        QCOMPARE(job->hours, 12);
        QCOMPARE(job->password, std::optional<QString>(QStringLiteral("pw;")));
    }

    void readMissingJobEmptiesRecord() {
        // A file that does not exist gives no Job at all, rather than an empty one.
        QCOMPARE(JobList::readJob(QStringLiteral("Job9.svd")), std::nullopt);
    }

    // Every listed file gets its line, whatever it holds; hidden files and folders are no jobs.
    void reloadKeepsListsAligned() {
        const QString jobs = dir->filePath(QStringLiteral("Jobs"));
        writeJob(jobs + "/Job1.svd", jobOf("First", "/tmp/a", 1));
        writeJob(jobs + "/Job2.svd", jobOf("Second", "/tmp/b", 5, QStringLiteral("secret")));
        // Job4 holds only a scrambled name line. It still counts as a job, and its line starts
        // with that name.
        QFile shortFile(jobs + "/Job4.svd");
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        shortFile.write(DataFiles::format::scramble("Short", DataFiles::format::kJobNameKey).toLatin1() +
                        "\r\n");
        shortFile.close();
        // A dot-named file and a subfolder inside Jobs must both yield no job lines.
        QFile hidden(jobs + "/.Job3.svd");
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.write("x\r\n");
        hidden.close();
        QDir(jobs).mkpath(QStringLiteral("sub"));

        const QList<JobLines::Line> r = JobLines::reload(Language::English, kKnown);
        QCOMPARE(jobFiles(r).size(), 3);
        QCOMPARE(jobTexts(r).size(), 3);
        QStringList sorted = jobFiles(r);
        sorted.sort();
        QCOMPARE(sorted, (QStringList{"Job1.svd", "Job2.svd", "Job4.svd"}));
        // Each text must equal composeLine for the file at the same index, which proves files and
        // texts are paired whatever order reload lists them in.
        for (int i = 0; i < jobFiles(r).size(); ++i) {
            const std::optional<Job> job = JobList::readJob(jobFiles(r)[i]);
            QVERIFY(job);
            QCOMPARE(jobTexts(r)[i], JobLines::composeLine(*job, Language::English, kKnown));
        }
        const int shortIndex = jobFiles(r).indexOf("Job4.svd");
        QVERIFY(jobTexts(r)[shortIndex].startsWith("Short"));
    }

    void jobFileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("job");
        QTest::newRow("first") << "Job1.svd" << true;
        // Per these rows, a job file name is "Job", then one to ten ASCII digits, then ".svd", in
        // exact case with nothing after. 2147483647 is the largest 32-bit signed int.
        QTest::newRow("large number") << "Job2147483647.svd" << true;
        QTest::newRow("leading zero") << "Job01.svd" << true;
        QTest::newRow("killed save's temporary file") << "Job1.svd.aB3dE9" << false;
        QTest::newRow("no number") << "Job.svd" << false;
        QTest::newRow("negative") << "Job-1.svd" << false;
        QTest::newRow("letters") << "Jobx.svd" << false;
        QTest::newRow("other case") << "job1.svd" << false;
        QTest::newRow("other ending") << "Job1.txt" << false;
        QTest::newRow("notes") << "notes.txt" << false;
        // Eleven digits are refused while ten pass (see "ten digits"), so the limit is the count
        // of digits, not the value.
        QTest::newRow("number too long") << "Job12345678901.svd" << false;
        QTest::newRow("ten digits") << "Job1234567890.svd" << true;
        QTest::newRow("line break after the name") << "Job1.svd\n" << false;
        // An Arabic-Indic digit is a digit to Unicode but not an ASCII digit, and it is refused.
        QTest::newRow("other digits") << QString::fromUtf8("Job\u0661.svd") << false;
        QTest::newRow("prefix only") << "Job" << false;
    }
    void jobFileNames() {
        QFETCH(QString, name);
        QFETCH(bool, job);
#ifdef Q_OS_WIN
        if (name.contains(QLatin1Char('\n'))) {
            QSKIP("Windows allows no line break in a file name");
        }
#endif
        const QString jobs = dir->filePath(QStringLiteral("Jobs"));
        // Every row writes a valid job under its name, so only the name decides. jobFileNames and
        // reload must agree on it.
        writeJob(jobs + "/" + name, jobOf("A job", "/tmp/a", 3));
        QCOMPARE(JobList::jobFileNames(jobs), job ? QStringList{name} : QStringList{});
        QCOMPARE(jobFiles(JobLines::reload(Language::German, kKnown)),
                 job ? QStringList{name} : QStringList{});
    }

    // A job file that cannot be read stays in the list with a marked line, so that a run
    // reports it instead of passing over it; a link is never followed, nor run.
    void reloadMarksDamagedFiles() {
        const QString jobs = dir->filePath(QStringLiteral("Jobs"));
        writeJob(jobs + "/Job1.svd", jobOf("Good", "/tmp/a", 2));
        QFile huge(jobs + "/Job2.svd");
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over DataFiles::kMaxFileSize makes Job2 unreadable whatever it holds.
        QVERIFY(huge.write(QByteArray(DataFiles::kMaxFileSize + 1, 'n')) > 0);
        huge.close();
#ifndef Q_OS_WIN
        // A link in a job file's place is left out (QFile::link makes a shortcut file on Windows).
        QVERIFY(QFile::link(jobs + "/Job1.svd", jobs + "/Job3.svd"));
#endif

        const QList<JobLines::Line> r = JobLines::reload(Language::German, kKnown);
        QStringList sorted = jobFiles(r);
        sorted.sort();
        // Job2 stays among the jobs although it cannot be read, while the link Job3 is absent from
        // them.
        QCOMPARE(sorted, (QStringList{"Job1.svd", "Job2.svd"}));
        QCOMPARE(jobTexts(r).at(jobFiles(r).indexOf("Job2.svd")), JobLines::damagedLine("Job2.svd", kKnown));
        // A damaged line ends in four dots and "?" where a job's line would carry its folder and
        // hours.
        QVERIFY(jobTexts(r).at(jobFiles(r).indexOf("Job2.svd")).endsWith("....?"));
        // The good job beside the damaged one still gets its ordinary line.
        QVERIFY(jobTexts(r).at(jobFiles(r).indexOf("Job1.svd")).startsWith("Good"));
    }

    // One listing answers what the separate ones do: every name, the ordinary files among
    // them, and those whose names are not text.
    void listFolder_data() {
        QTest::addColumn<QByteArray>("name"); // the entry's bytes, beside an ordinary Job1.svd
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ordinary");
        QTest::addColumn<bool>("notText");
        QTest::newRow("ordinary file") << QByteArray("notes.txt") << "file" << true << false;
        QTest::newRow("hidden file") << QByteArray(".Job2.svd") << "file" << false << false;
        // Read-only, folder and link entries all carry a job file's name, yet none of them counts
        // as an ordinary file in the listing.
        QTest::newRow("read-only file") << QByteArray("Job2.svd") << "read-only" << false << false;
        QTest::newRow("folder") << QByteArray("Job2.svd") << "folder" << false << false;
        QTest::newRow("link") << QByteArray("Job2.svd") << "link" << false << false;
        // A byte name that is not text is still an ordinary file, and it is also reported in
        // namesNotText.
        QTest::newRow("name not valid text") << QByteArray("Job\xff.svd") << "file" << true << true;
        // A folder named in bytes is neither ordinary nor listed in namesNotText: the rows expect
        // that list to hold only files.
        QTest::newRow("folder named not as text") << QByteArray("\xfe") << "folder" << false << false;
    }
    void listFolder() {
        QFETCH(QByteArray, name);
        QFETCH(QString, kind);
        QFETCH(bool, ordinary);
        QFETCH(bool, notText);
#ifdef Q_OS_WIN
        if (kind == "link" || name.contains('\xff') || name.contains('\xfe') || name.startsWith('.')) {
            QSKIP("links, names of bytes and hidden dot files are POSIX ones");
        }
#endif
        const QString jobs = dir->filePath(QStringLiteral("Jobs"));
        writeJob(jobs + "/Job1.svd", jobOf("Good", "/tmp/a", 2));
        // The path is built from bytes so the name reaches the file system unchanged. For a link,
        // the entry points at Job1.svd.
        QVERIFY(makeEntry(QFile::encodeName(jobs) + '/' + name, kind, jobs + "/Job1.svd"));
        // shown is how a byte name appears in Qt's string lists after decodeName, and it is what
        // every list below is expected to hold.
        const QString shown = QFile::decodeName(name);
        const JobList::FolderListing listing = JobList::listFolder(jobs);
        QStringList all{"Job1.svd", shown};
        all.sort();
        // listing.names holds every entry, sorted, and must equal what entryNames gives for the
        // same folder.
        QCOMPARE(listing.names, all);
        QCOMPARE(listing.names, JobList::entryNames(jobs));
        QStringList files = listing.ordinaryFiles;
        files.sort();
        QStringList expected{"Job1.svd"};
        if (ordinary) {
            expected.append(shown);
        }
        expected.sort();
        QCOMPARE(files, expected);
        // listFiles is compared only after sorting, so the set of files matters and its order does
        // not.
        QStringList separately = JobList::listFiles(jobs);
        separately.sort();
        QCOMPARE(files, separately);
        QCOMPARE(listing.namesNotText, notText ? QStringList{shown} : QStringList{});
        // jobFileNames over an existing listing must give what it gives when it lists the folder
        // itself.
        QCOMPARE(JobList::jobFileNames(listing), JobList::jobFileNames(jobs));
    }

    // Entries meant as job files that are never read are shown after the jobs with "?" and a
    // tip saying why, in the session's language; they are not jobs, so no run takes them.
    void reloadShowsUnusableEntries_data() {
        QTest::addColumn<QByteArray>("name"); // the entry's bytes
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown"); // the name in the line
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("tip");
        QTest::newRow("link") << QByteArray("Job3.svd") << "link"
                              << "Job3.svd" << int(Language::German)
                              << "Diese JOB-Datei wird nie gelesen: sie ist ein symbolischer Link.";
        QTest::newRow("link, English")
            << QByteArray("Job3.svd") << "link"
            << "Job3.svd" << int(Language::English) << "This job file is never read: it is a symbolic link.";
        QTest::newRow("folder with a job file's name")
            << QByteArray("Job7.svd") << "folder"
            << "Job7.svd" << int(Language::English)
            << "This job file is never read: it is not an ordinary file (a folder, hidden or read-only).";
        QTest::newRow("name not valid text")
            << QByteArray("Job\xff.svd") << "file" << QStringLiteral("Job\uFFFD.svd") << int(Language::German)
            << "Diese Datei wird nie gelesen: ihr Name ist kein gültiger Text.";
    }
    void reloadShowsUnusableEntries() {
        QFETCH(QByteArray, name);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(int, language);
        QFETCH(QString, tip);
#ifdef Q_OS_WIN
        if (kind != "folder") {
            QSKIP("links and names of bytes are POSIX ones");
        }
#endif
        const QString jobs = dir->filePath(QStringLiteral("Jobs"));
        writeJob(jobs + "/Job1.svd", jobOf("Good", "/tmp/a", 2));
        QVERIFY(makeEntry(QFile::encodeName(jobs) + '/' + name, kind, jobs + "/Job1.svd"));
        // Language(language) casts the row's int straight to the enum, unlike languageFromCode in
        // composeLine.
        const QList<JobLines::Line> r = JobLines::reload(Language(language), kKnown);
        // The unusable entry adds no job; only the good Job1 is runnable.
        QCOMPARE(jobFiles(r), QStringList{"Job1.svd"});
        QCOMPARE(unusableTexts(r), QStringList{JobLines::damagedLine(shown, kKnown)});
        QVERIFY(unusableTexts(r).constFirst().startsWith(shown) &&
                unusableTexts(r).constFirst().endsWith("....?"));
        // The tip gives the reason in the chosen language. The rows cover a link, an entry that is
        // not an ordinary file and a name that is not text.
        QCOMPARE(unusableTips(r), QStringList{tip});
    }

    // The list and every run take the jobs in the order of their numbers on every system.
    void sortByJobNumber_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers, not letters") << QStringList{"Job10.svd", "Job2.svd", "Job1.svd"}
                                              << QStringList{"Job1.svd", "Job2.svd", "Job10.svd"};
        // Equal numbers fall back to comparing whole names, so "Job007" comes before "Job07", and
        // "Job07" before "Job7", because '0' sorts before '7'.
        QTest::newRow("same number: by name") << QStringList{"Job7.svd", "Job007.svd", "Job07.svd"}
                                              << QStringList{"Job007.svd", "Job07.svd", "Job7.svd"};
        // Names that are not job files follow all jobs, in name order, so "Apfel" comes before
        // "notes.txt".
        QTest::newRow("other names after, by name")
            << QStringList{"notes.txt", "Job3.svd", "Apfel", "Job1.svd"}
            << QStringList{"Job1.svd", "Job3.svd", "Apfel", "notes.txt"};
        // 4294967296 is 2^32 and 9999999999 is larger still, so the numbers must be compared
        // without forcing them into 32 bits.
        QTest::newRow("ten digits") << QStringList{"Job9999999999.svd", "Job4294967296.svd", "Job5.svd"}
                                    << QStringList{"Job5.svd", "Job4294967296.svd", "Job9999999999.svd"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void sortByJobNumber() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, sorted);
        JobList::sortByJobNumber(files);
        QCOMPARE(files, sorted);
    }

    void removeStaleSaves_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // Per these rows, a stale save is a valid job file name or "Option.fda", then a dot and
        // exactly six letters or digits.
        QTest::newRow("job save") << "Job12.svd.Ab3De9" << true;
        QTest::newRow("options save") << "Option.fda.x1Y2z3" << true;
        QTest::newRow("job file") << "Job12.svd" << false;
        QTest::newRow("options file") << "Option.fda" << false;
        QTest::newRow("other file") << "Job12.svd.old" << false;
        QTest::newRow("seven characters") << "Job12.svd.Ab3De9x" << false;
        QTest::newRow("five characters") << "Job12.svd.Ab3De" << false;
        QTest::newRow("not a letter") << "Job12.svd.Ab3-e9" << false;
        // The part before the suffix must itself be a valid job file name; "Jobx.svd" is not.
        QTest::newRow("no job before it") << "Jobx.svd.Ab3De9" << false;
        // A trailing line break stands where the sixth letter or digit should be, so the name does
        // not match.
        QTest::newRow("line break at the end") << "Option.fda.x1Y2z\n" << false;
    }
    void removeStaleSaves() {
        QFETCH(QString, name);
        QFETCH(bool, removed);
#ifdef Q_OS_WIN
        if (name.contains(QLatin1Char('\n'))) {
            QSKIP("Windows allows no line break in a file name");
        }
#endif
        const QString path = dir->filePath(QStringLiteral("Jobs/") + name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x\r\n");
        f.close();
        // The call returns exactly the names it removed, and the file must be gone only when it is
        // among them.
        QCOMPARE(JobList::removeStaleSaves(dir->filePath(QStringLiteral("Jobs"))),
                 removed ? QStringList{name} : QStringList{});
        QCOMPARE(QFileInfo::exists(path), !removed);
    }

    void reloadEmptyFolder() {
        // With only the empty Jobs folder that init made, reload yields no lines for jobs.
        const QList<JobLines::Line> r = JobLines::reload(Language::English, kKnown);
        QVERIFY(jobFiles(r).isEmpty());
        QVERIFY(jobTexts(r).isEmpty());
    }

    // The list's own measure skips shaping most blanks of a padding run; every width it gives,
    // and so every line, is the one measuring the whole text gives, blank after blank.
    void fontMeasureMatchesWholeText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "Backup"
                               << "/tmp";
        QTest::newRow("accents") << "Aufräumen Übersicht ß"
                                 << "/home/anna/Téléchargements";
        QTest::newRow("kerning pairs") << "AV Te Yo WA"
                                       << "/srv/AVATAR/Tee/LTA";
        QTest::newRow("blanks inside and at the ends") << "  two   words  "
                                                       << "/tmp/a  b   c ";
        QTest::newRow("CJK") << "整理 ファイル"
                             << "/home/anna/写真/旧い";
        QTest::newRow("right to left") << "גיבוי ישן"
                                       << "/home/مرحبا/ملفات";
        QTest::newRow("combining accent") << "Cafe\u0301 re\u0301sume\u0301"
                                          << "/tmp/e\u0301";
        QTest::newRow("long folder, cut") << "Fotos"
                                          << "/home/anna/Bilder/Kamera/Automatische Uploads/2024";
        QTest::newRow("long folder of wide letters") << "W" << QString(60, 'W');
        QTest::newRow("name past the column") << QString(60, 'm') << "/";
        QTest::newRow("empty name") << QString() << "/var/tmp";
        // Letters that kern or join with their neighbours, next to blanks and to each other.
        QTest::newRow("kerning pairs at blanks") << "AV To Y. P, L' r. T A"
                                                 << "/srv/T V/Y A/Wo Ta";
        QTest::newRow("ligature candidates") << "office fi fl ffi ffl"
                                             << "/srv/affine fjord/fi";
        QTest::newRow("digits and punctuation only") << "2024 - 12 ... 7"
                                                     << "/1/2 3/...";
        QTest::newRow("digits after letters") << "Backup 2024 12"
                                              << "/tmp/2024 12/Fotos 7";
        QTest::newRow("accent after a blank") << "e \u0301x a\u0301 b"
                                              << "/tmp/ \u0301";
        QTest::newRow("wide characters")
            << QStringLiteral("ＡＢＣ 全角 ｆｉ") << QStringLiteral("/home/ＡＢＣ/全角 名前");
        QTest::newRow("Greek and Cyrillic")
            << QStringLiteral("Αρχεία Ωμέγα AV") << QStringLiteral("/home/Файлы Резерв/To");
        QTest::newRow("stacked accents")
            << QStringLiteral("Tiếng Việt ưở Ǖ") << QStringLiteral("/home/Lưu trữ/cũ");
        QTest::newRow("Latin and Arabic in one name")
            << QStringLiteral("Backup نسخة 12") << QStringLiteral("/tmp/AV ملفات");
    }
    void fontMeasureMatchesWholeText() {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        // Letter and word spacing change every blank's advance, and the bold italic font has
        // kerning turned off. The fast measure is checked where blanks do not cost what a default
        // font gives.
        QFont spaced(QStringLiteral("Sans"), 10);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        spaced.setWordSpacing(2.3);
        QFont unkerned(QStringLiteral("Serif"), 13, QFont::Bold, true);
        unkerned.setKerning(false);
        for (const QFont& font : {QFont(), QFont(QStringLiteral("Serif"), 11),
                                  QFont(QStringLiteral("Monospace"), 8), spaced, unkerned}) {
            const JobLines::TextMeasure fast = measureInFont(font);
            const QFontMetrics metrics(font);
            // The reference measures the whole text in one horizontalAdvance call and converts
            // pixels to twips with Twips::fromPixels, the unit of the padding targets.
            const JobLines::TextMeasure whole = [metrics](const QString& text) {
                return Twips::fromPixels(metrics.horizontalAdvance(text));
            };
            // 0 to 90 blanks cover the padding runs the columns produce; 90 blanks fill an empty
            // name column under kKnown.
            for (int n = 0; n <= 90; ++n) {
                // Three shapes of text: blanks after a name, blanks between a folder and an hours
                // text, and blanks both at the start and inside a line.
                for (const QString& text :
                     {name + blanks(n), folder + blanks(n) + QStringLiteral("; 5 Stunden"),
                      blanks(n) + name + QStringLiteral("....") + blanks(n) + folder}) {
                    QCOMPARE(fast(text), whole(text));
                }
            }
            // Counting the name's blanks one at a time in whole texts.
            int k = 0;
            // This is the same one-at-a-time reference as in paddingMatchesCountingUp, now run
            // with a real font.
            while (whole(name + blanks(k)) < 3600 && whole(name + blanks(k + 1)) > whole(name + blanks(k))) {
                ++k;
            }
            QCOMPARE(JobLines::padName(name, fast), name + blanks(k));
            Job job;
            job.name = name;
            job.folder = folder;
            job.hours = 7;
            // All three language values are compared, so every hours and protection text is
            // measured both ways.
            for (const Language language : {Language::German, Language::English, Language::Unset}) {
                QCOMPARE(JobLines::composeLine(job, language, fast),
                         JobLines::composeLine(job, language, whole));
            }
        }
    }

    void realFontMeasureGrows() {
        // A real font measure must grow with the text and give 0 for an empty one; the padding
        // loops depend on both.
        const JobLines::TextMeasure m = measureInFont(QFont());
        QVERIFY(m(QStringLiteral("WWWW")) > m(QStringLiteral("WW")));
        QCOMPARE(m(QString()), 0);
    }
};

QTEST_MAIN(TestJobList)
#include "tst_joblist.moc"
