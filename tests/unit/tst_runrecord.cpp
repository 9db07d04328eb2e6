// The run record: what a run writes to Ops/Scythorn.log, its escaping, rotation, a record
// that cannot be written, and reading it back from the end.
#include "core/RunLogFormat.h"
#include "core/RunLogReader.h"
#include "core/RunRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Fixed clock shared by the record and the engine, so file ages and recorded times come out the
// same on every run; files set to kNow - 100 * 3600 are 100 hours old, well past the 24-hour
// threshold the tests use.
constexpr std::int64_t kNow = 1700000000;

// Gives an empty array when the file cannot be opened, so a missing record reads the same as an
// empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE only return from this helper on failure, so a failed write ends this helper
// but not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file named by its raw bytes, last changed mtime, of size bytes.
void oldFile(const QByteArray& path, std::int64_t mtime, int size) {
    // Uses the raw open call with a byte path so names holding newlines, tabs or bytes that are
    // not UTF-8 reach the file system exactly as given, with no text decoding.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray data(size, 'x');
    QCOMPARE(::write(fd, data.constData(), std::size_t(size)), ssize_t(size));
    ::close(fd);
    // The first entry sets the access time and the second the modification time; both are set to
    // mtime so the engine sees the file as that old.
    const timeval times[2] = {{time_t(mtime), 0}, {time_t(mtime), 0}};
    QCOMPARE(::utimes(path.constData(), times), 0);
}

// What fn wrote to the standard error stream.
template <typename F> QByteArray stderrOf(F&& fn) {
    // Flushes anything already buffered so earlier output does not land in the capture file.
    std::fflush(stderr);
    char name[] = "/tmp/scythorn-stderr-XXXXXX";
    const int capture = ::mkstemp(name);
    // Keeps a copy of the real descriptor 2 so it can be put back after fn, then points descriptor
    // 2 at the temporary file.
    const int saved = ::dup(2);
    ::dup2(capture, 2);
    // Output fn writes to descriptor 2 goes into the temporary file; the second flush pushes
    // buffered stdio text there before descriptor 2 is restored.
    fn();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(capture);
    // Read back after the streams are restored and the capture closed, then the temporary file is
    // removed.
    const QByteArray text = bytesOf(QString::fromLocal8Bit(name));
    ::unlink(name);
    return text;
}

// One run of one job over folder, recorded at path; returns the record's status.
int recordedRun(const QString& path, const QByteArray& folder, int threshold,
                engine::JobReport* report = nullptr, bool toTrash = false) {
    // The record gets the same fixed clock as the engine, so its times line up with the files'
    // ages.
    RunRecord record(path, RunRecord::Source::Job, [] { return kNow; });
    Job job;
    // A job name that is not plain ASCII, which later checks expect to come back unchanged from
    // the job line and the reader.
    job.name = QStringLiteral("Müll");
    job.folder = QString::fromLocal8Bit(folder);
    job.hours = threshold;
    job.toTrash = toTrash;
    engine::RunOptions options;
    options.now = [] { return kNow; };
    options.toTrash = toTrash;
    // Job number 7 is what each deleted line's job key must show; beginJob comes before the engine
    // runs so the job line precedes the file lines.
    record.beginJob(7, job, options);
    engine::JobReport r =
        engine::runJob(folder.toStdString(), threshold, engine::GuardContext{"/nowhere", {}}, options);
    record.endJob(r);
    if (report)
        *report = r;
    // Status 1 is passed when any file failed or the job was skipped; the returned value can still
    // be 1 when the record itself could not be written, as unwritableRecord shows.
    return record.end(r.failed > 0 || r.skipped ? 1 : 0);
}

// The escaping the record's deleted lines use, written into a buffer with a guard behind the
// room it may take.
QByteArray escapedInPlace(const QByteArray& bytes) {
    // Each input byte escapes to at most four output bytes, so 4n bytes of room suffice, plus one
    // guard byte at the end; for 3 input bytes that is 13 bytes, all set to '#'.
    QByteArray room(4 * bytes.size() + 1, '#');
    char* end =
        RunLogFormat::escapeInto(room.data(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // escapeInto returns the position just past what it wrote, so the difference is the length
    // written.
    const qsizetype used = end - room.constData();
    // A length that reaches the guard, or a guard byte that was overwritten, means the writer went
    // past 4n bytes; the test then compares against a text that never matches.
    if (used >= room.size() || room.at(room.size() - 1) != '#')
        return "(wrote past its room)";
    return room.left(used);
}

// Splits on LF only and drops the empty piece after the final line end, so a record ending in LF
// gives just its lines.
QList<QByteArray> lines(const QByteArray& bytes) {
    QList<QByteArray> all = bytes.split('\n');
    // A record whose last line lacks its line end keeps that partial line as the last entry.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

} // namespace

// Each test function gets fresh Ops and target folders inside one temporary folder that lives as
// long as the test object.
class TestRunRecord : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Ops is the record's folder; the record file and its rotated .1 and .2 files sit inside it.
    QString ops() const { return dir.filePath(QStringLiteral("Ops")); }
    QString logPath() const { return dir.filePath(QStringLiteral("Ops/Scythorn.log")); }
    // Target path as bytes, so helpers can append raw file names to it.
    QByteArray target() const { return QFile::encodeName(dir.filePath(QStringLiteral("target"))); }

  private slots:
    // Runs before each test function: the temporary folder is wiped and Ops and target are made
    // again, so no record, rotated part or leftover file carries over.
    void init() {
        QVERIFY(dir.isValid());
        // Removes the temporary folder itself; the mkpath calls that follow create it again along
        // with the two folders.
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(ops()));
        QVERIFY(QDir().mkpath(QString::fromLocal8Bit(target())));
    }

    // The escaping: text stays as it is; separators, control bytes and bytes that are not
    // UTF-8 are escaped, and unescaping gives back the same bytes.
    void escaping_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("report 2026.txt") << QByteArray("report 2026.txt");
        QTest::newRow("umlaut and emoji")
            << QByteArray("M\xc3\xbcll \xf0\x9f\x97\x91") << QByteArray("M\xc3\xbcll \xf0\x9f\x97\x91");
        QTest::newRow("tab, LF, CR") << QByteArray("a\tb\nc\rd") << QByteArray("a\\tb\\nc\\rd");
        QTest::newRow("backslash") << QByteArray("C:\\x41") << QByteArray("C:\\\\x41");
        // An explicit length of 4 keeps the input exact; the escaped form spells each control byte
        // and DEL in hex.
        QTest::newRow("control and DEL") << QByteArray("a\x01\x1f\x7f", 4) << QByteArray("a\\x01\\x1f\\x7f");
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << QByteArray("caf\\xe9");
        QTest::newRow("cut-off sequence") << QByteArray("\xe2\x82") << QByteArray("\\xe2\\x82");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QByteArray("\\xf4\\x90\\x80\\x80");
        QTest::newRow("ESC") << QByteArray("\x1b[0m") << QByteArray("\\x1b[0m");
        QTest::newRow("lone continuation") << QByteArray("\x80x") << QByteArray("\\x80x");
        QTest::newRow("UTF-8 two, three, four bytes") << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80")
                                                      << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
        // Unicode's other line breaks: a reader splitting lines on them must not see a forged line.
        QTest::newRow("NEL U+0085") << QByteArray("a\xc2\x85"
                                                  "b")
                                    << QByteArray("a\\xc2\\x85"
                                                  "b");
        QTest::newRow("LS U+2028") << QByteArray("a\xe2\x80\xa8"
                                                 "b")
                                   << QByteArray("a\\xe2\\x80\\xa8"
                                                 "b");
        QTest::newRow("PS U+2029") << QByteArray("a\xe2\x80\xa9"
                                                 "b")
                                   << QByteArray("a\\xe2\\x80\\xa9"
                                                 "b");
        // The separator bytes after the LS sequence must come out escaped too, so the text after
        // it cannot read as its own tab-separated record line.
        QTest::newRow("forged line after LS") << QByteArray("x.log\xe2\x80\xa8"
                                                            "2026-12-12T21:04:05+01:00\tdeleted\tname=y")
                                              << QByteArray("x.log\\xe2\\x80\\xa8"
                                                            "2026-12-12T21:04:05+01:00\\tdeleted\\tname=y");
        // Sequences next to the escaped line breaks stay as they are, so only those exact
        // line-break sequences are escaped.
        QTest::newRow("neighbours of the line breaks stay")
            << QByteArray("\xc2\x84\xc2\x86\xe2\x80\xa7\xe2\x80\xaa\xe2\x81\xa8")
            << QByteArray("\xc2\x84\xc2\x86\xe2\x80\xa7\xe2\x80\xaa\xe2\x81\xa8");
        QTest::newRow("line break cut off") << QByteArray("\xe2\x80") << QByteArray("\\xe2\\x80");
        QTest::newRow("long plain name")
            << QByteArray("IMG_20261210_080000_backup-copy-of-the-holiday-pictures.jpeg")
            << QByteArray("IMG_20261210_080000_backup-copy-of-the-holiday-pictures.jpeg");
        // Empty input must give empty output in all three forms, including the in-place writer
        // with its one-byte room.
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void escaping() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, escaped);
        // Each row is checked three ways: the string escape, a round trip through unescape back to
        // the input bytes, and the buffer writer, which must agree with the string escape.
        const std::string out = RunLogFormat::escape(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(out), escaped);
        QCOMPARE(QByteArray::fromStdString(RunLogFormat::unescape(out)), bytes);
        QCOMPARE(escapedInPlace(bytes), escaped);
    }

    // The escaping looks at plain text eight bytes at a time: a byte to escape is found at
    // every place of a long name, also next to a word's edge and at the very end.
    void escapingAtEveryPlace_data() {
        QTest::addColumn<QByteArray>("special");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("backslash") << QByteArray("\\") << QByteArray("\\\\");
        QTest::newRow("TAB") << QByteArray("\t") << QByteArray("\\t");
        QTest::newRow("LF") << QByteArray("\n") << QByteArray("\\n");
        QTest::newRow("NUL") << QByteArray("\0", 1) << QByteArray("\\x00");
        QTest::newRow("0x1f") << QByteArray("\x1f") << QByteArray("\\x1f");
        QTest::newRow("DEL") << QByteArray("\x7f") << QByteArray("\\x7f");
        QTest::newRow("0xff") << QByteArray("\xff") << QByteArray("\\xff");
        QTest::newRow("umlaut stays") << QByteArray("\xc3\xbc") << QByteArray("\xc3\xbc");
        QTest::newRow("NEL") << QByteArray("\xc2\x85") << QByteArray("\\xc2\\x85");
        QTest::newRow("PS") << QByteArray("\xe2\x80\xa9") << QByteArray("\\xe2\\x80\\xa9");
    }
    void escapingAtEveryPlace() {
        QFETCH(QByteArray, special);
        QFETCH(QByteArray, escaped);
        // 29 plain bytes, so the insertion point moves across several eight-byte groups and across
        // each group edge.
        const QByteArray plain = "abcdefghijklmnopqrstuvwxyz ~!";
        // at runs from 0 to plain.size() inclusive, 30 positions in all; the last puts the special
        // bytes at the very end, after all the plain text.
        for (int at = 0; at <= plain.size(); ++at) {
            const QByteArray bytes = plain.left(at) + special + plain.mid(at);
            const QByteArray expected = plain.left(at) + escaped + plain.mid(at);
            QCOMPARE(QByteArray::fromStdString(RunLogFormat::escape(bytes.toStdString())), expected);
            QCOMPARE(escapedInPlace(bytes), expected);
        }
    }

    // All 256 byte values in one string, NUL included, must survive escape and unescape unchanged.
    void everyByteComesBack() {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
        }
        const std::string out = RunLogFormat::escape(all);
        // A length of 4 is needed so the NUL counts as one of the searched bytes; none of tab, LF,
        // CR or NUL may remain in the escaped text.
        QVERIFY(out.find_first_of(std::string("\t\n\r\0", 4)) == std::string::npos);
        QCOMPARE(RunLogFormat::unescape(out), all);
    }

    void utcTimes_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("1970") << qint64(0) << "1970-01-01T00:00:00Z";
        QTest::newRow("leap day") << qint64(951782400 + 86399) << "2000-02-29T23:59:59Z";
        QTest::newRow("2026") << qint64(1796889600) << "2026-12-10T08:00:00Z";
        QTest::newRow("before 1970") << qint64(-1) << "1969-12-31T23:59:59Z";
    }
    void utcTimes() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(RunLogFormat::utcTime(seconds)), text);
    }

    // The writer the record uses for one time after another keeps the date of the day before:
    // each time written must still be the time on its own.
    void utcTimesInTurn() {
        // The series moves within a day, across a day's end, back to an earlier day, below zero
        // and to very large values, in an order that changes the day between neighbours.
        const qint64 series[] = {1796889600,
                                 1796889601,
                                 1796889600 + 86399,
                                 1796889600 + 86400,
                                 1796889600,
                                 951782400 + 86399,
                                 951782400 + 86400,
                                 -1,
                                 0,
                                 -1,
                                 253402300799,
                                 253402300800,
                                 253402300801,
                                 1796889600};
        // One writer is used for the whole series, so whatever it keeps from the last call is
        // tested against a plain utcTime of the same value.
        RunLogFormat::UtcTimeWriter writer;
        for (const qint64 seconds : series) {
            std::string out = "mtime=";
            writer.append(out, seconds);
            QCOMPARE(QString::fromStdString(out),
                     QString::fromStdString("mtime=" + RunLogFormat::utcTime(seconds)));
        }
    }

    // A run's deleted lines name exactly the files that are gone, with their sizes, and the
    // reader gives back their bytes, newlines and bytes that are not UTF-8 included.
    void deletedLinesNameTheGoneFiles() {
        // The names include a newline, a tab, a byte that is not UTF-8, a backslash and an umlaut,
        // all of which must reach the record and come back intact.
        const QByteArray t = target();
        const QList<QByteArray> old{"old.log", "line\nbreak", "tab\there",
                                    "caf\xe9", "back\\slash", "M\xc3\xbcll"};
        for (int i = 0; i < old.size(); ++i)
            oldFile(t + '/' + old[i], kNow - 100 * 3600, 10 + i);
        // One hour old, below the 24-hour threshold, so it must survive the run and must not show
        // up in the record.
        oldFile(t + "/young.txt", kNow - 3600, 5);

        // Nothing fails and nothing is skipped here, so the run must end with status 0.
        QCOMPARE(recordedRun(logPath(), t, 24), 0);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(t + "/young.txt")));
        for (const QByteArray& name : old)
            QVERIFY(!QFile::exists(QFile::decodeName(t + '/' + name)));

        const QList<QByteArray> all = lines(bytesOf(logPath()));
        QStringList kinds;
        QList<QByteArray> recorded;
        for (const QByteArray& l : all) {
            QVERIFY(!l.contains('\r'));
            RecordLine parsed;
            QVERIFY(parseRecordLine(l.toStdString(), parsed));
            kinds << QString::fromStdString(parsed.kind);
            if (parsed.kind == "deleted") {
                const QByteArray name = QByteArray::fromStdString(parsed.value("name"));
                QCOMPARE(parsed.value("job"), std::string("7"));
                // Because sizes follow the index in old, a size that does not match the name means
                // a line paired a name with another file's size.
                QCOMPARE(parsed.value("size"), std::to_string(10 + old.indexOf(name)));
                QCOMPARE(parsed.value("mtime"), RunLogFormat::utcTime(kNow - 100 * 3600));
                recorded << name;
            }
            if (parsed.kind == "end") {
                QCOMPARE(parsed.value("deleted"), std::string("6"));
                // 10 + 11 + 12 + 13 + 14 + 15 = 75 bytes for the six deleted files.
                QCOMPARE(parsed.value("bytes"), std::string("75"));
                QCOMPARE(parsed.value("status"), std::string("0"));
            }
        }
        // The batch is named before its first file goes, then what went.
        QCOMPARE(kinds, (QStringList{"run", "job"} + QStringList(6, QStringLiteral("deleting")) +
                         QStringList(6, QStringLiteral("deleted")) + QStringList{"summary", "end"}));
        // The order files are deleted in is not checked, so recorded and expected names are sorted
        // before they are compared.
        std::sort(recorded.begin(), recorded.end());
        QList<QByteArray> expected = old;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(recorded, expected);
        // The run line is the first line and records that the run came from a job.
        QVERIFY(all[0].contains("\tsource=job\t"));
        // The job name is written as raw UTF-8 on the job line, not escaped, since escaping keeps
        // valid UTF-8.
        QVERIFY(all[1].contains("\tname=M\xc3\xbcll\t"));

        // The reader works on the record just written; asking for up to 10 runs returns the single
        // one.
        RunLogReader reader(logPath());
        const std::vector<RecordedRun> runs = reader.olderRuns(10);
        QCOMPARE(runs.size(), std::size_t(1));
        // The reader's totals come from the end line: six files, 75 bytes.
        QCOMPARE(runs[0].deleted, 6u);
        QCOMPARE(runs[0].bytes, 75u);
        QList<QByteArray> read;
        for (const RecordedFile& f : RunLogReader::files(runs[0])) {
            QCOMPARE(f.job, QStringLiteral("Müll"));
            read << f.name;
        }
        std::sort(read.begin(), read.end());
        QCOMPARE(read, expected);
    }

    // A job that moves its files to the trash: its job line says so, each file has a
    // "trashed" line with its name in the trash, and the summary and end count them apart
    // from deleted ones. A job that deletes writes no trace of the choice.
    void trashedLinesNameTheTrash() {
        const QByteArray t = target();
        const QString data = dir.filePath(QStringLiteral("data"));
        // The trash is looked up under this data folder, so the test's trash sits inside the
        // temporary folder; the variable is removed again once the run is over.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const QList<QByteArray> old{"old.log", "tab\there"};
        for (int i = 0; i < old.size(); ++i)
            oldFile(t + '/' + old[i], kNow - 100 * 3600, 10 + i);
        // One of that name is in the trash already: the new one gets another name there.
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Trash/files")));
        // A file already called old.log in the trash, so the file moved in from the target must
        // get another name there.
        writeBytes(data + QStringLiteral("/Trash/files/old.log"), "earlier");

        engine::JobReport report;
        QCOMPARE(recordedRun(logPath(), t, 24, &report, true), 0);
        // Removed before any check can return early, so the setting does not reach the tests that
        // follow.
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(report.trashed, 2u);
        QStringList kinds;
        QList<QByteArray> recorded;
        for (const QByteArray& l : lines(bytesOf(logPath()))) {
            RecordLine parsed;
            QVERIFY(parseRecordLine(l.toStdString(), parsed));
            kinds << QString::fromStdString(parsed.kind);
            if (parsed.kind == "job")
                QCOMPARE(parsed.value("way"), std::string("trash"));
            if (parsed.kind == "trashed") {
                const QByteArray name = QByteArray::fromStdString(parsed.value("name"));
                const std::string inTrash = parsed.value("in_trash");
                QCOMPARE(parsed.value("size"), std::to_string(10 + old.indexOf(name)));
                QCOMPARE(parsed.value("mtime"), RunLogFormat::utcTime(kNow - 100 * 3600));
                // The name it has in the trash, where it is now.
                QVERIFY(!inTrash.empty());
                // in_trash is a name inside the trash's files folder, and a file of that name must
                // exist there after the run.
                QVERIFY(QFile::exists(data + QStringLiteral("/Trash/files/") +
                                      QFile::decodeName(inTrash.c_str())));
                // The clash with the earlier old.log must show as a different name in the trash.
                if (name == "old.log")
                    QVERIFY(inTrash != "old.log");
                recorded << name;
            }
            if (parsed.kind == "summary") {
                QCOMPARE(parsed.value("deleted"), std::string("0"));
                QCOMPARE(parsed.value("trashed"), std::string("2"));
                // 10 + 11 = 21 bytes, the two trashed files; the summary also names the trash
                // folder.
                QCOMPARE(parsed.value("bytes"), std::string("21"));
                QCOMPARE(QString::fromStdString(parsed.value("trash")), data + QStringLiteral("/Trash"));
            }
            if (parsed.kind == "end") {
                QCOMPARE(parsed.value("deleted"), std::string("0"));
                QCOMPARE(parsed.value("trashed"), std::string("2"));
                QCOMPARE(parsed.value("trashed_bytes"), std::string("21"));
            }
        }
        // Named before they go, as files a job deletes are.
        QCOMPARE(kinds, (QStringList{"run", "job", "deleting", "deleting", "trashed", "trashed", "summary", "end"}));
        std::sort(recorded.begin(), recorded.end());
        QList<QByteArray> expected = old;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(recorded, expected);

        // The same without the choice: no way key, no trash keys, deleted lines.
        QFile::remove(logPath());
        // A fresh old file in the target, since the first run emptied it, so the run without the
        // trash choice has something to delete.
        oldFile(t + "/again.log", kNow - 100 * 3600, 3);
        QCOMPARE(recordedRun(logPath(), t, 24), 0);
        const QByteArray plain = bytesOf(logPath());
        QVERIFY(!plain.contains("\tway="));
        // No trace of the trash at all, not even the word, in a record whose job deletes.
        QVERIFY(!plain.contains("trash"));
        QVERIFY(plain.contains("\tdeleted\t"));
    }

    // A skipped job and a failure are recorded too, with the system's reason.
    void skippedAndFailed() {
        engine::JobReport report;
        // The folder does not exist, so the job is skipped and the status is 1.
        QCOMPARE(recordedRun(logPath(), target() + "/gone", 24, &report), 1);
        const QByteArray text = bytesOf(logPath());
        QVERIFY(text.contains("\tskipped\t"));
        // The reason is written as text, with spaces unescaped, between tab separators.
        QVERIFY(text.contains("\treason=the folder does not exist or is not a folder\t"));
        QVERIFY(text.contains("\tend\t"));
        QVERIFY(text.contains("\tstatus=1\t"));
        // The superuser can delete files in a folder without write permission, so the failure case
        // is only tried for other users.
        if (::geteuid() != 0) {
            oldFile(target() + "/locked", kNow - 100 * 3600, 3);
            // Without write permission on the target, the old file in it cannot be removed, so its
            // deletion fails.
            QVERIFY(
                QFile::setPermissions(QString::fromLocal8Bit(target()), QFile::ReadOwner | QFile::ExeOwner));
            // A failed deletion makes the status 1, and the file's name is also written on the
            // error stream.
            const QByteArray trace = stderrOf([&] { QCOMPARE(recordedRun(logPath(), target(), 24), 1); });
            // Write permission is put back so the next test's init can remove the folder.
            QFile::setPermissions(QString::fromLocal8Bit(target()),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The failing file's name appears on the error stream as well as on the record's
            // failed line.
            QVERIFY(trace.contains("locked"));
            QVERIFY(bytesOf(logPath()).contains("\tfailed\t"));
            QVERIFY(bytesOf(logPath()).contains("\tname=locked\treason="));
        }
    }

    // When .1 cannot move to .2 (a folder there), nothing is moved: the run is added to the
    // full record, which loses nothing; said on the error stream and in the status.
    void rotationBlocked_data() {
        QTest::addColumn<QString>("blocker");
        QTest::newRow(".2 is a folder with a file in it") << ".2";
        QTest::newRow(".1 is a folder with a file in it, .2 a file") << ".1";
    }
    void rotationBlocked() {
        QFETCH(QString, blocker);
        // Exactly kRotateAt bytes including the line end, which is the size at which a rotation is
        // due.
        const QByteArray full = QByteArray(RunRecord::kRotateAt - 1, 'a') + '\n';
        writeBytes(logPath(), full);
        const QString folder = logPath() + blocker;
        QVERIFY(QDir().mkpath(folder));
        writeBytes(folder + QStringLiteral("/keep"), "kept\n");
        // The file that is not blocked: its content must stay as it was, since nothing is moved
        // when one step is blocked.
        const QString other =
            logPath() + (blocker == QLatin1String(".2") ? QStringLiteral(".1") : QStringLiteral(".2"));
        writeBytes(other, "older\n");
        int status = -1;
        // The run is still recorded; only the rotation fails, and that failure turns the status to
        // 1.
        const QByteArray trace = stderrOf([&] { status = recordedRun(logPath(), target(), 24); });
        QCOMPARE(status, 1);
        QVERIFY2(trace.contains("Scythorn: cannot start a new run record beside"), trace.constData());
        const QByteArray now = bytesOf(logPath());
        // The run is added after the old content, which stays in place as the record's start.
        QVERIFY(now.startsWith(full));
        QVERIFY(now.mid(full.size()).contains("\trun\t"));
        QVERIFY(now.contains("\tend\t"));
        QVERIFY(now.contains("\tstatus=1\t"));
        // Neither the other rotated file nor the folder's inside were touched.
        QCOMPARE(bytesOf(other), QByteArray("older\n"));
        QCOMPARE(bytesOf(folder + QStringLiteral("/keep")), QByteArray("kept\n"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // At the bound the record moves to .1 (and .1 to .2, the old .2 goes) before the run.
    void rotation_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("below the bound") << int(RunRecord::kRotateAt - 1) << false;
        QTest::newRow("at the bound") << int(RunRecord::kRotateAt) << true;
    }
    void rotation() {
        QFETCH(int, size);
        QFETCH(bool, rotated);
        // The record is exactly size bytes long: size - 1 letters and a line end.
        const QByteArray full = QByteArray(size - 1, 'a') + '\n';
        writeBytes(logPath(), full);
        writeBytes(logPath() + QStringLiteral(".1"), "older\n");
        writeBytes(logPath() + QStringLiteral(".2"), "oldest\n");
        QCOMPARE(recordedRun(logPath(), target(), 24), 0);
        const QByteArray now = bytesOf(logPath());
        if (rotated) {
            QCOMPARE(bytesOf(logPath() + QStringLiteral(".1")), full);
            QCOMPARE(bytesOf(logPath() + QStringLiteral(".2")), QByteArray("older\n"));
            QVERIFY(now.contains("\trun\t"));
            // After rotation the record holds only this run, which is far smaller than the full
            // record now in .1.
            QVERIFY(now.size() < 4096);
        } else {
            QVERIFY(now.startsWith(full));
            QVERIFY(now.mid(full.size()).contains("\trun\t"));
            QCOMPARE(bytesOf(logPath() + QStringLiteral(".1")), QByteArray("older\n"));
            QCOMPARE(bytesOf(logPath() + QStringLiteral(".2")), QByteArray("oldest\n"));
        }
    }

    // A record that cannot be written: the run still deletes, the failure is named on the
    // standard error stream and in the status, and what the record held stays as it was.
    void unwritableRecord_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only Ops folder") << "folder";
        QTest::newRow("read-only record") << "file";
        QTest::newRow("file size limit") << "limit";
        QTest::newRow("Ops is a file") << "ops file";
        // A link planted in the record's place: nothing is written through it, nothing renamed.
        QTest::newRow("record is a link to a file") << "link";
        QTest::newRow("record is a link to nowhere") << "dangling";
        QTest::newRow("record is a link to a file at the rotation bound") << "big link";
    }
    void unwritableRecord() {
        QFETCH(QString, how);
        // Permissions do not stop the superuser, so those two rows are skipped; the other rows
        // fail for reasons that hold for any user.
        if (::geteuid() == 0 && (how == QLatin1String("folder") || how == QLatin1String("file")))
            QSKIP("permissions do not bind the superuser");
        // In a read-only folder no record can be made; an existing one stays as it is.
        const bool inFolder = how == QLatin1String("folder") || how == QLatin1String("ops file") ||
                              how == QLatin1String("dangling");
        // The three link rows put a symbolic link where the record goes; in the dangling case it
        // points at a victim that is never created.
        const bool link = how.endsWith(QLatin1String("link")) || how == QLatin1String("dangling");
        // Rows where the record's folder cannot take a file start with no record; the others start
        // with one run line whose bytes must still be there afterwards.
        QByteArray before =
            inFolder ? QByteArray() : "2026-12-01T10:00:00+01:00\trun\tid=1-1\tsource=auto\tversion=1.0.0\n";
        // A record at the rotation bound behind a link, so a rotation would be due if the link
        // were followed.
        if (how == QLatin1String("big link"))
            before += QByteArray(RunRecord::kRotateAt, 'a') + '\n';
        const QString victim = dir.filePath(QStringLiteral("victim"));
        // The link points to the victim file; for the dangling row the victim is never written, so
        // the link leads nowhere.
        if (link) {
            if (!inFolder)
                writeBytes(victim, before);
            QVERIFY(QFile::link(victim, logPath()));
        } else if (!inFolder) {
            writeBytes(logPath(), before);
        }
        // 200 old one-byte files, so the run has enough to write that the file-size limit is
        // reached partway through.
        for (int i = 0; i < 200; ++i)
            oldFile(target() + "/old" + QByteArray::number(i), kNow - 100 * 3600, 1);
        rlimit saved{};
        // Stays the default unless the limit row replaces it, so restoring is needed only in that
        // row.
        void (*oldHandler)(int) = SIG_DFL;
        if (how == QLatin1String("folder")) {
            QVERIFY(QFile::setPermissions(ops(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (how == QLatin1String("ops file")) {
            QVERIFY(QDir(ops()).removeRecursively());
            writeBytes(ops(), "not a folder");
        } else if (how == QLatin1String("file")) {
            QVERIFY(QFile::setPermissions(logPath(), QFile::ReadOwner));
        } else if (!link) {
            // Going past the file-size limit otherwise sends SIGXFSZ, which ends the process by
            // default; ignored, the write fails instead.
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            // The limit leaves room for the old content plus about one run line, so later lines of
            // the run cannot be written.
            small.rlim_cur = rlim_t(before.size() + 300); // room for the run line, not the rest
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        int status = -1;
        const QByteArray trace = stderrOf([&] { status = recordedRun(logPath(), target(), 24); });
        // The old limit and handler are put back straight after the run, before any check can
        // return early.
        if (how == QLatin1String("limit")) {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        // Permissions are put back for the cleanup in init; in the link rows logPath is left
        // alone.
        QFile::setPermissions(ops(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!link)
            QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner);

        // Every row must end with status 1, even though the run's deletions went through.
        QCOMPARE(status, 1);
        QVERIFY2(
            trace.startsWith("Scythorn: cannot write the run record " + QFile::encodeName(logPath()) + ": "),
            trace.constData());
        // The failure is written once on the error stream, however many lines could not be
        // written.
        QCOMPARE(trace.count("Scythorn: cannot write"), 1);
        // All 200 old files are gone, so a record that cannot be written does not stop the
        // deletions.
        QCOMPARE(QDir(QString::fromLocal8Bit(target())).entryList(QDir::Files).size(), 0);
        if (link) {
            QVERIFY2(trace.contains("symbolic link"), trace.constData());
            QVERIFY(QFileInfo(logPath()).isSymLink());
            QCOMPARE(QFileInfo::exists(victim), !inFolder);
            QCOMPARE(bytesOf(victim), before);
            // No .1 file appeared, so the link was not renamed in a rotation either.
            QVERIFY(!QFileInfo(logPath() + QStringLiteral(".1")).exists());
        } else if (inFolder) {
            QVERIFY(!QFileInfo::exists(logPath()));
        } else {
            QVERIFY(bytesOf(logPath()).startsWith(before));
        }
    }

    // A last line without its line end (a run cut off) is passed over by the reader, and the
    // next run starts on a line of its own.
    void cutOffLastLine() {
        const QByteArray first =
            "2026-12-01T10:00:00+01:00\trun\tid=5-1\tsource=auto\tversion=1.0.0\n"
            "2026-12-01T10:00:00+01:00\tend\trun=5-1\tstatus=0\tjobs=1\tdeleted=3\tbytes=30"
            "\tfailed=0\tskipped=0\n";
        // A run line cut off without its line end, as if the run stopped while writing it.
        const QByteArray cut = "2026-12-01T11:00:00+01:00\trun\tid=6-1\tsource=au";
        writeBytes(logPath(), first + cut);
        {
            RunLogReader reader(logPath());
            const std::vector<RecordedRun> runs = reader.olderRuns(10);
            QCOMPARE(runs.size(), std::size_t(1));
            QCOMPARE(runs[0].id, std::string("5-1"));
            QCOMPARE(runs[0].deleted, 3u);
            // After the one whole run, the reader has nothing left and says so.
            QVERIFY(reader.atEnd());
        }
        QCOMPARE(recordedRun(logPath(), target(), 24), 0);
        const QByteArray after = bytesOf(logPath());
        // The new run first writes one byte and a line end after the cut text, so its own lines
        // start on a fresh line and the cut text stays a line by itself.
        QVERIFY(after.startsWith(first + cut + "\x18\n"));
        RunLogReader reader(logPath());
        const std::vector<RecordedRun> runs = reader.olderRuns(10);
        // Two runs: the new one first, then run 5-1; the cut run 6-1 is passed over.
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[1].id, std::string("5-1"));
    }

    // Many runs over the record and its rotated parts: newest first, in pages, with the
    // counts of their end lines or, for a run without one, of their own lines. Unknown kinds
    // and keys are passed over.
    void readerNewestFirst() {
        QByteArray oldest, older, current;
        // Builds one run's lines with an unknown key on the run line and an unknown note line,
        // which the reader must pass over.
        const auto run = [](int id, int deleted, bool ended) {
            QByteArray text = "2026-12-01T10:00:00+01:00\trun\tid=" + QByteArray::number(id) +
                              "-1\tsource=auto\tversion=1.0.0\tfuture=1\n";
            text += "2026-12-01T10:00:00+01:00\tjob\trun=" + QByteArray::number(id) + "-1\tnumber=1\tname=J" +
                    QByteArray::number(id) + "\tfolder=/x\tthreshold=2\n";
            text += "2026-12-01T10:00:00+01:00\tnote\trun=" + QByteArray::number(id) + "-1\ttext=ignored\n";
            for (int i = 0; i < deleted; ++i)
                text += "2026-12-01T10:00:00+01:00\tdeleted\trun=" + QByteArray::number(id) +
                        "-1\tjob=1\tsize=100\tmtime=2026-11-01T00:00:00Z\tname=f" + QByteArray::number(i) +
                        "\n";
            if (ended)
                text += "2026-12-01T10:00:00+01:00\tend\trun=" + QByteArray::number(id) +
                        "-1\tstatus=0\tjobs=1\tdeleted=" + QByteArray::number(deleted) +
                        "\tbytes=" + QByteArray::number(deleted * 100) + "\tfailed=0\tskipped=0\n";
            return text;
        };
        // The oldest part, .2, holds runs 1 to 3 with one file each.
        for (int id = 1; id <= 3; ++id)
            oldest += run(id, 1, true);
        for (int id = 4; id <= 6; ++id)
            older += run(id, 2000, true); // several blocks of the reader
        // Runs 7 to 250 in the current record, each with id % 5 files; run 250 has no end line.
        for (int id = 7; id <= 250; ++id)
            current += run(id, id % 5, id != 250);
        writeBytes(logPath() + QStringLiteral(".2"), oldest);
        writeBytes(logPath() + QStringLiteral(".1"), older);
        writeBytes(logPath(), current);

        RunLogReader reader(logPath());
        std::vector<RecordedRun> all;
        // Pages of 100 runs: 100, 100 and 50, then an empty page that ends the loop.
        for (std::vector<RecordedRun> page = reader.olderRuns(100); !page.empty();
             page = reader.olderRuns(100))
            all.insert(all.end(), page.begin(), page.end());
        QVERIFY(reader.atEnd());
        // All 250 runs across the three files come back, newest first, so index i is run 250 - i.
        QCOMPARE(all.size(), std::size_t(250));
        for (std::size_t i = 0; i < all.size(); ++i) {
            const int id = 250 - int(i);
            QCOMPARE(all[i].id, std::to_string(id) + "-1");
            // Runs up to 3 have 1 file, runs 4 to 6 have 2000, the rest id % 5; run 250 has no end
            // line, so its counts come from its own deleted lines, 250 % 5 = 0.
            const std::uint64_t deleted = id <= 3 ? 1 : id <= 6 ? 2000 : std::uint64_t(id % 5);
            QCOMPARE(all[i].deleted, deleted);
            QCOMPARE(all[i].bytes, deleted * 100);
            QCOMPARE(all[i].jobNames, QStringList{QStringLiteral("J%1").arg(id)});
            QCOMPARE(all[i].finished, id != 250);
        }
        // Index 245 is run 250 - 245 = 5, one of the runs with 2000 files in the .1 part.
        const std::vector<RecordedFile> files = RunLogReader::files(all[245]); // id 5
        QCOMPARE(files.size(), std::size_t(2000));
        QCOMPARE(files.front().name, QByteArray("f0"));
        QCOMPARE(files.back().name, QByteArray("f1999"));
        QCOMPARE(files.back().size, 100u);

        // A run's files read a page at a time give the same files, and only its own.
        RecordedFiles pages(all[245]);
        std::vector<RecordedFile> paged;
        // 2000 files in pages of 700 come as 700, 700 and 600.
        for (const std::size_t expected : {700, 700, 600}) {
            QVERIFY(!pages.atEnd());
            const std::vector<RecordedFile> page = pages.next(700);
            QCOMPARE(page.size(), expected);
            paged.insert(paged.end(), page.begin(), page.end());
        }
        // After the last page, a further call gives nothing and the pager reports its end.
        QVERIFY(pages.next(700).empty());
        QVERIFY(pages.atEnd());
        QCOMPARE(paged.size(), files.size());
        for (std::size_t i = 0; i < paged.size(); ++i) {
            QCOMPARE(paged[i].name, files[i].name);
            QCOMPARE(paged[i].job, QStringLiteral("J5"));
        }
    }

    // A run's files are read in blocks: a line longer than a block is read whole, and a last
    // line without its line end (a run cut off) is passed over.
    void filesAcrossLongLines() {
        // A 100 KiB name, so its line is longer than one read block.
        const QByteArray longName(100 * 1024, 'n');
        QByteArray text =
            "2026-12-01T10:00:00+01:00\trun\tid=9-1\tsource=cli\tversion=1\n"
            "2026-12-01T10:00:00+01:00\tjob\trun=9-1\tnumber=1\tname=J\tfolder=/x\tthreshold=2\n";
        for (const QByteArray& name : {QByteArray("a"), longName, QByteArray("b")})
            text += "2026-12-01T10:00:00+01:00\tdeleted\trun=9-1\tjob=1\tsize=1\tmtime=2026-11-01T00:00:"
                    "00Z\tname=" +
                    name + "\n";
        // A last deleted line without its line end, which must not count as a file.
        text += "2026-12-01T10:00:00+01:00\tdeleted\trun=9-1\tjob=1\tsize=1\tmtime=2026-11-01T00:00:"
                "00Z\tname=cut";
        writeBytes(logPath(), text);
        RunLogReader reader(logPath());
        const std::vector<RecordedRun> runs = reader.olderRuns(10);
        QCOMPARE(runs.size(), std::size_t(1));
        // The run has no end line, so its count comes from its three whole deleted lines, leaving
        // the cut one out.
        QCOMPARE(runs[0].deleted, 3u);
        RecordedFiles pages(runs[0]);
        QList<QByteArray> names;
        // Pages of one file each, so the long name must come whole in its own page.
        for (std::vector<RecordedFile> page = pages.next(1); !page.empty(); page = pages.next(1)) {
            QCOMPARE(page.size(), std::size_t(1));
            names << page[0].name;
        }
        // Files come in the order written, with the long name whole in the middle.
        QCOMPARE(names, (QList<QByteArray>{"a", longName, "b"}));
    }

    // No record yet: no runs, and nothing is created by reading.
    void missingRecord() {
        // The Ops folder exists but has no record file in it.
        RunLogReader reader(logPath());
        QVERIFY(reader.olderRuns(10).empty());
        QVERIFY(reader.atEnd());
        // Reading did not create the record.
        QVERIFY(!QFile::exists(logPath()));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRunRecord)
#include "tst_runrecord.moc"
