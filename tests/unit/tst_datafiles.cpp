// The data files byte for byte: scrambling, reading, writing and damaged files.
#include "FakePlatform.h"
#include "TestFiles.h"
#include "core/CodePage1252.h"
#include "core/DataFiles.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#ifndef Q_OS_WIN
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
using namespace DataFiles::format;

DataFiles::Field fieldOf(int key) {
    return key == kJobNameKey       ? DataFiles::Field::JobName
           : key == kJobFolderKey   ? DataFiles::Field::JobFolder
           : key == kJobPasswordKey ? DataFiles::Field::JobPassword
                                    : DataFiles::Field::MasterPassword;
}

QByteArray scrambled(const QString& plain, int key) {
    return CodePage1252::encode(scramble(plain, key));
}
} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class TestDataFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    FakePlatform* fake = nullptr;

  private slots:
    void init() { fake = new FakePlatform; }
    void cleanup() {
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete fake;
    }

    void codePage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("C:\\Temp") << QByteArray("C:\\Temp");
        QTest::newRow("umlauts") << QStringLiteral("Grüße")
                                 << QByteArray("Gr\xfc\xdf"
                                               "e");
        QTest::newRow("euro and quotes") << QStringLiteral("€„“") << QByteArray("\x80\x84\x93");
        QTest::newRow("undefined byte kept") << QString(QChar(0x81)) << QByteArray("\x81");
        QTest::newRow("outside") << QStringLiteral("a\u4e2db") << QByteArray("a?b");
        QTest::newRow("surrogate pair is one character")
            << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
    }
    void codePage() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage1252::encode(text), bytes);
        if (!bytes.contains('?')) {
            QCOMPARE(CodePage1252::decode(bytes), text);
        }
    }

    void everyByteSurvives() {
        QByteArray all;
        for (int i = 0; i < 256; ++i) {
            all.append(static_cast<char>(i));
        }
        QCOMPARE(CodePage1252::encode(CodePage1252::decode(all)), all);
    }

    // A value written and read back is the same value, whatever its last character.
    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const int keys[] = {kJobNameKey, kJobFolderKey, kJobPasswordKey, kMasterPasswordKey};
        for (int key : keys) {
            const QString k = QString::number(key);
            // The character that this key turns into a blank.
            const QString dangerous(QChar(32 ^ key));
            QTest::newRow(qPrintable("plain " + k))
                << QStringLiteral("Backup Ordner") << key << QStringLiteral("Backup Ordner");
            QTest::newRow(qPrintable("ends in blank-maker " + k))
                << (QStringLiteral("abc") + dangerous) << key << (QStringLiteral("abc") + dangerous);
            QTest::newRow(qPrintable("only blank-makers " + k))
                << dangerous.repeated(3) << key << dangerous.repeated(3);
            QTest::newRow(qPrintable("trailing blanks dropped " + k))
                << QStringLiteral("name   ") << key << QStringLiteral("name");
            QTest::newRow(qPrintable("8-bit " + k))
                << QStringLiteral("Größe€ÿ") << key << QStringLiteral("Größe€ÿ");
            QTest::newRow(qPrintable("outside code page " + k))
                << QStringLiteral("a\u4e2d") << key << QStringLiteral("a?");
        }
        QTest::newRow("folder ending in 9")
            << QStringLiteral("/home/anna/2019") << kJobFolderKey << QStringLiteral("/home/anna/2019");
        QTest::newRow("master ending in =")
            << QStringLiteral("geheim=") << kMasterPasswordKey << QStringLiteral("geheim=");
        QTest::newRow("job password ending in ;")
            << QStringLiteral("pw;") << kJobPasswordKey << QStringLiteral("pw;");
        QTest::newRow("name ending in 6")
            << QStringLiteral("Job 6") << kJobNameKey << QStringLiteral("Job 6");
    }
    void roundTrip() {
        QFETCH(QString, value);
        QFETCH(int, key);
        QFETCH(QString, expected);
        // Through a real file, in the field the key belongs to, so the line handling is part
        // of the trip.
        const QString path = dir.filePath(QStringLiteral("trip"));
        // The check the windows ask before taking a value says the same as the trip.
        QCOMPARE(DataFiles::storesExactly(fieldOf(key), value), expected == value);
        if (key == kMasterPasswordKey) {
            Options options;
            options.language = Language::German;
            options.masterPassword = value;
            QVERIFY(DataFiles::writeOptions(path, options));
            const std::optional<Options> read = DataFiles::readOptions(path);
            QVERIFY(read);
            QCOMPARE(read->masterPassword, std::optional<QString>(expected));
            QCOMPARE(read->language, Language::German);
            return;
        }
        Job job{QStringLiteral("n"), QStringLiteral("/f"), 5, QStringLiteral("p")};
        QString& field = key == kJobNameKey ? job.name : key == kJobFolderKey ? job.folder : *job.password;
        field = value;
        QVERIFY(DataFiles::writeJob(path, job));
        const std::optional<Job> read = DataFiles::readJob(path);
        QVERIFY(read);
        field = expected;
        QCOMPARE(*read, job);
    }

    // A character that scrambles to a line break splits the file: the value reads back
    // shorter (and a job's later fields shift), and the check says so before anything is
    // written.
    void lineBreakMakersAreNotStoredExactly_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QChar>("breaker");
        for (int key : {kJobNameKey, kJobFolderKey, kJobPasswordKey, kMasterPasswordKey}) {
            for (int lineEnd : {10, 13}) {
                QTest::addRow("key %d, to %d", key, lineEnd) << key << QChar(lineEnd ^ key);
            }
        }
    }
    void lineBreakMakersAreNotStoredExactly() {
        QFETCH(int, key);
        QFETCH(QChar, breaker);
        const QString value = QStringLiteral("ab") + breaker + QStringLiteral("cd");
        QVERIFY(!DataFiles::storesExactly(fieldOf(key), value));
        const QString path = dir.filePath(QStringLiteral("split"));
        QString back;
        if (key == kMasterPasswordKey) {
            Options options;
            options.masterPassword = value;
            QVERIFY(DataFiles::writeOptions(path, options));
            back = DataFiles::readOptions(path)->masterPassword.value_or(QString());
        } else {
            Job job{QStringLiteral("n"), QStringLiteral("/f"), 5, QStringLiteral("p")};
            QString& field = key == kJobNameKey     ? job.name
                             : key == kJobFolderKey ? job.folder
                                                    : *job.password;
            field = value;
            QVERIFY(DataFiles::writeJob(path, job));
            const Job read = *DataFiles::readJob(path);
            back = key == kJobNameKey     ? read.name
                   : key == kJobFolderKey ? read.folder
                                          : read.password.value_or(QString());
        }
        QCOMPARE(back, QStringLiteral("ab"));
    }

    void scrambleIsXorPerCharacter() {
        QCOMPARE(scramble(QStringLiteral("FRESH"), 29), QStringLiteral("[OXNU"));
        QCOMPARE(unscramble(QStringLiteral("[OXNU"), 29), QStringLiteral("FRESH"));
        // Encoding drops trailing blanks only; leading ones stay.
        QCOMPARE(scramble(QStringLiteral(" a  "), 22), QStringLiteral("6w"));
        QCOMPARE(scramble(QStringLiteral("   "), 22), QString());
    }

    void fiveHundredRule_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("empty");
        QTest::newRow("499") << 499 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("501") << 501 << false;
    }
    void fiveHundredRule() {
        QFETCH(int, count);
        QFETCH(bool, empty);
        const int key = 25;
        // Characters that decode to code 250.
        const QString line = QString(QChar(250 ^ key)).repeated(count) + QStringLiteral("x");
        const QString decoded = unscramble(line, key);
        QCOMPARE(decoded.isEmpty(), empty);
        if (!empty) {
            QCOMPARE(decoded.size(), count + 1);
            QCOMPARE(decoded.count(QChar(250)), count);
        }
    }

    void firstStartOptionsBytes_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("German") << Language::German << QByteArray("1");
        QTest::newRow("English") << Language::English << QByteArray("2");
    }
    void firstStartOptionsBytes() {
        QFETCH(Language, language);
        QFETCH(QByteArray, stored);
        Options options;
        options.language = language;
        const QString path = dir.filePath(QStringLiteral("Option.fda"));
        QVERIFY(DataFiles::writeOptions(path, options));
        QCOMPARE(readBytes(path), stored + "\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
        QVERIFY(fake->messages.isEmpty());
    }

    void jobFileBytes() {
        const Job job{QStringLiteral("Temp"), QStringLiteral("C:\\Temp"), 24, std::nullopt};
        const QString path = dir.filePath(QStringLiteral("Job3.svd"));
        QVERIFY(DataFiles::writeJob(path, job));
        const QByteArray expected = scrambled(QStringLiteral("Temp"), 22) + "\r\n" +
                                    scrambled(QStringLiteral("C:\\Temp"), 25) + "\r\n24\r\n" +
                                    scrambled(QStringLiteral("ZeroPw"), 27) + "\r\n";
        QCOMPARE(readBytes(path), expected);
        // Each byte is the XOR of the plain byte and the key.
        QCOMPARE(readBytes(path).left(4), QByteArray("Bs{f"));
    }

    // The choice to move files to the trash: a fifth line "True", written only when it is on,
    // so a job that deletes is stored byte for byte as before; read back either way.
    void trashLine_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<QByteArray>("fifthLine");
        QTest::newRow("off: four lines") << false << QByteArray();
        QTest::newRow("on: a fifth line") << true << QByteArray("True\r\n");
    }
    void trashLine() {
        QFETCH(bool, toTrash);
        QFETCH(QByteArray, fifthLine);
        Job job{QStringLiteral("Temp"), QStringLiteral("/tmp/x"), 24, QStringLiteral("pw")};
        job.toTrash = toTrash;
        const QString path = dir.filePath(QStringLiteral("Job4.svd"));
        QVERIFY(DataFiles::writeJob(path, job));
        QCOMPARE(readBytes(path), scrambled(QStringLiteral("Temp"), kJobNameKey) + "\r\n" +
                                      scrambled(QStringLiteral("/tmp/x"), kJobFolderKey) + "\r\n24\r\n" +
                                      scrambled(QStringLiteral("pw"), kJobPasswordKey) + "\r\n" + fifthLine);
        const std::optional<Job> read = DataFiles::readJob(path);
        QVERIFY(read);
        QCOMPARE(*read, job);
    }

    // What a fifth line holds, as it reads: a flag as the options file's flag reads.
    void trashLineRead_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("toTrash");
        QTest::newRow("no fifth line") << QByteArray() << false;
        QTest::newRow("True") << QByteArray("True\r\n") << true;
        QTest::newRow("true without line end") << QByteArray("true") << true;
        QTest::newRow("False") << QByteArray("False\r\n") << false;
        QTest::newRow("1") << QByteArray("1\r\n") << true;
        QTest::newRow("0") << QByteArray("0\r\n") << false;
        QTest::newRow("damaged") << QByteArray("Tru\r\n") << false;
        QTest::newRow("empty, then more") << QByteArray("\r\nTrue\r\n") << false;
    }
    void trashLineRead() {
        QFETCH(QByteArray, tail);
        const QString path = dir.filePath(QStringLiteral("fifth.svd"));
        writeBytes(path, scrambled("n", kJobNameKey) + "\r\n" + scrambled("/f", kJobFolderKey) + "\r\n5\r\n" +
                             scrambled("ZeroPw", kJobPasswordKey) + "\r\n" + tail);
        const std::optional<Job> job = DataFiles::readJob(path);
        QVERIFY(job);
        QTEST(job->toTrash, "toTrash");
        // The four lines read as they always did.
        QCOMPARE(job->name, QStringLiteral("n"));
        QCOMPARE(job->folder, QStringLiteral("/f"));
        QCOMPARE(job->hours, 5);
        QCOMPARE(job->password, std::nullopt);
    }

    // The record ends before its first empty field: a job without a threshold keeps name and
    // folder only, one without a name nothing, and an empty password drops the last line.
    void recordEndsAtFirstEmptyField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray a = scrambled("a", 22) + "\r\n";
        const QByteArray b = scrambled("b", 25) + "\r\n";
        QTest::newRow("all four") << "a" << 1 << "d" << (a + b + "1\r\n" + scrambled("d", 27) + "\r\n");
        QTest::newRow("no threshold") << "a" << 0 << "d" << (a + b);
        QTest::newRow("empty password") << "a" << 1 << "" << (a + b + "1\r\n");
        QTest::newRow("no name") << "" << 1 << "d" << QByteArray();
    }
    void recordEndsAtFirstEmptyField() {
        QFETCH(QString, name);
        QFETCH(int, hours);
        QFETCH(QString, password);
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("cut.svd"));
        QVERIFY(DataFiles::writeJob(path, Job{name, QStringLiteral("b"), hours, password}));
        QCOMPARE(readBytes(path), bytes);
    }

    void readOptions_data() {
        const std::optional<QString> kNoMaster;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Language>("language");
        QTest::addColumn<int>("jobCounter");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<std::optional<QString>>("master");
        // Damaged: the file is named as damaged (NUL bytes or a line that is not what it
        // stores); its values are read all the same.
        QTest::addColumn<bool>("damaged");
        QTest::newRow("complete") << QByteArray("2\r\n7\r\n30\r\nTrue\r\n[OXNU\r\n") << Language::English << 7
                                  << 30 << true << kNoMaster << false;
        QTest::newRow("password") << (QByteArray("1\r\n3\r\n5\r\nFalse\r\n") + scrambled("geheim=", 29) +
                                      "\r\n")
                                  << Language::German << 3 << 5 << false
                                  << std::optional<QString>(QStringLiteral("geheim=")) << false;
        QTest::newRow("LF only") << QByteArray("2\n4\n12\nFalse\n[OXNU\n") << Language::English << 4 << 12
                                 << false << kNoMaster << false;
        QTest::newRow("CR only") << QByteArray("2\r4\r12\rFalse\r[OXNU") << Language::English << 4 << 12
                                 << false << kNoMaster << false;
        QTest::newRow("extra lines ignored") << QByteArray("1\r\n2\r\n3\r\nFalse\r\n[OXNU\r\nx\r\ny\r\n")
                                             << Language::German << 2 << 3 << false << kNoMaster << false;
        QTest::newRow("flag as number") << QByteArray("1\r\n2\r\n3\r\n-1\r\n[OXNU\r\n") << Language::German
                                        << 2 << 3 << true << kNoMaster << false;
        QTest::newRow("empty file") << QByteArray() << Language::Unset << 1 << 10 << false << kNoMaster << false;
        QTest::newRow("language only")
            << QByteArray("2\r\n") << Language::English << 1 << 10 << false << kNoMaster << false;
        QTest::newRow("not numbers") << QByteArray("x\r\ny\r\nz\r\nmaybe\r\n") << Language::Unset << 1 << 10
                                     << false << kNoMaster << true;
        QTest::newRow("negative countdown") << QByteArray("1\r\n2\r\n-5\r\nFalse\r\n[OXNU\r\n")
                                            << Language::German << 2 << 10 << false << kNoMaster << false;
        QTest::newRow("overflow") << QByteArray("1\r\n99999999999\r\n3\r\nFalse\r\n[OXNU\r\n")
                                  << Language::German << 1 << 3 << false << kNoMaster << true;
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x01\r\n\x80\r\n", 8) << Language::Unset << 1
                                     << 10 << false << kNoMaster << true;
        QTest::newRow("empty password line")
            << QByteArray("1\r\n2\r\n3\r\nFalse\r\n\r\n") << Language::German << 2 << 3 << false << kNoMaster << false;
        // The longest countdown the options window offers; a larger one would wait for years.
        QTest::newRow("countdown 59") << QByteArray("1\r\n2\r\n59\r\nFalse\r\n[OXNU\r\n") << Language::German
                                      << 2 << 59 << false << kNoMaster << false;
        QTest::newRow("countdown 60") << QByteArray("1\r\n2\r\n60\r\nFalse\r\n[OXNU\r\n") << Language::German
                                      << 2 << 59 << false << kNoMaster << false;
        QTest::newRow("countdown largest number") << QByteArray("1\r\n2\r\n2147483647\r\nFalse\r\n[OXNU\r\n")
                                                  << Language::German << 2 << 59 << false << kNoMaster << false;
        // The word that stands for "no password" reads as none, never as the password FRESH.
        QTest::newRow("no password word")
            << (QByteArray("1\r\n2\r\n3\r\nFalse\r\n") + scrambled("FRESH", 29) + "\r\n") << Language::German << 2
            << 3 << false << kNoMaster << false;
        QTest::newRow("password FRESHER")
            << (QByteArray("1\r\n2\r\n3\r\nFalse\r\n") + scrambled("FRESHER", 29) + "\r\n") << Language::German
            << 2 << 3 << false << std::optional<QString>(QStringLiteral("FRESHER")) << false;
        QTest::newRow("4 KiB of NUL bytes")
            << QByteArray(4096, '\0') << Language::Unset << 1 << 10 << false << kNoMaster << true;
    }
    void readOptions() {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("read.fda"));
        writeBytes(path, bytes);
        const DataFiles::Read<Options> read = DataFiles::readOptionsFile(path);
        const std::optional<Options>& options = read.value;
        QVERIFY(options);
        QFETCH(bool, damaged);
        QCOMPARE(read.damage, damaged ? DataFiles::Damage::BadContent : DataFiles::Damage::None);
        QTEST(options->language, "language");
        QTEST(options->jobCounter, "jobCounter");
        QTEST(options->countdownSeconds, "countdown");
        QTEST(options->reserved, "reserve");
        QTEST(options->masterPassword, "master");
    }

    void shortJobFileLeavesFieldsEmpty() {
        const QString path = dir.filePath(QStringLiteral("short.svd"));
        writeBytes(path, scrambled("n", 22) + "\r\n" + scrambled("/f", 25) + "\r\n");
        const std::optional<Job> job = DataFiles::readJob(path);
        QVERIFY(job);
        QCOMPARE(job->name, QStringLiteral("n"));
        QCOMPARE(job->folder, QStringLiteral("/f"));
        QCOMPARE(job->hours, 0);
        // No password line is not "no password": the job asks for an empty one.
        QCOMPARE(job->password, std::optional<QString>(QString()));
    }

    // The threshold as runs use it: a line the engine would not run with reads as 0.
    void threshold_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("hours");
        QTest::newRow("24") << QByteArray("24") << 24;
        QTest::newRow("1") << QByteArray("1") << 1;
        QTest::newRow("above 48 stays") << QByteArray("49") << 49;
        QTest::newRow("leading blanks and zero") << QByteArray(" 024") << 24;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-3") << 0;
        QTest::newRow("not a number") << QByteArray("abc") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("NUL after the number") << QByteArray("12\0", 3) << 0;
        QTest::newRow("NUL alone") << QByteArray("\0", 1) << 0;
    }
    void threshold() {
        QFETCH(QByteArray, line);
        const QString path = dir.filePath(QStringLiteral("threshold.svd"));
        writeBytes(path, scrambled("n", kJobNameKey) + "\r\n" + scrambled("/f", kJobFolderKey) + "\r\n" +
                             line + "\r\n" + scrambled("ZeroPw", kJobPasswordKey) + "\r\n");
        const std::optional<Job> job = DataFiles::readJob(path);
        QVERIFY(job);
        QTEST(job->hours, "hours");
        QCOMPARE(job->folder, QStringLiteral("/f"));
    }

    // Data files that are links, far too large or unreadable give nothing, and say why.
    void damagedFileReadsNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("damage");
        QTest::newRow("link to a good file") << "link" << int(DataFiles::Damage::Link);
        QTest::newRow("link to nowhere") << "dangling" << int(DataFiles::Damage::Link);
        QTest::newRow("one byte over 64 KiB") << "large" << int(DataFiles::Damage::TooLarge);
        QTest::newRow("unreadable") << "unreadable" << int(DataFiles::Damage::Unreadable);
        QTest::newRow("exactly 64 KiB reads") << "bound" << int(DataFiles::Damage::None);
        // A pipe would wait for a writer for ever. Neither it nor a folder is a job file at all;
        // in the options file's place they are named.
        QTest::newRow("named pipe") << "fifo" << int(DataFiles::Damage::NotAFile);
        QTest::newRow("folder") << "folder" << int(DataFiles::Damage::NotAFile);
    }
    void damagedFileReadsNothing() {
        QFETCH(QString, how);
        QFETCH(int, damage);
#ifdef Q_OS_WIN
        if (how == "link" || how == "dangling" || how == "unreadable" || how == "fifo") {
            QSKIP("symbolic links, pipes and mode 000 are POSIX ones (QFile::link makes a shortcut here)");
        }
#else
        if (how == "unreadable" && ::geteuid() == 0) {
            QSKIP("root reads files of mode 000");
        }
#endif
        QTemporaryDir local;
        const QString good = local.filePath(QStringLiteral("good"));
        const QByteArray goodBytes = "2\r\n3\r\n4\r\nFalse\r\n[OXNU\r\n";
        writeBytes(good, goodBytes);
        const QString path = local.filePath(QStringLiteral("data"));
        if (how == "link") {
            QVERIFY(QFile::link(good, path));
        } else if (how == "dangling") {
            QVERIFY(QFile::link(local.filePath(QStringLiteral("nowhere")), path));
        } else if (how == "large" || how == "bound") {
            const qint64 size = DataFiles::kMaxFileSize + (how == "large" ? 1 : 0);
            writeBytes(path, goodBytes + QByteArray(size - goodBytes.size(), ' '));
        } else if (how == "fifo") {
#ifndef Q_OS_WIN
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#endif
        } else if (how == "folder") {
            QVERIFY(QDir().mkdir(path));
            writeBytes(path + QStringLiteral("/inside"), goodBytes);
        } else {
            writeBytes(path, goodBytes);
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        const DataFiles::Read<Options> options = DataFiles::readOptionsFile(path);
        const DataFiles::Read<Job> job = DataFiles::readJobFile(path);
        QCOMPARE(int(options.damage), damage);
        QCOMPARE(int(job.damage),
                 damage == int(DataFiles::Damage::NotAFile) ? int(DataFiles::Damage::Absent) : damage);
        QCOMPARE(options.value.has_value(), damage == int(DataFiles::Damage::None));
        QCOMPARE(job.value.has_value(), damage == int(DataFiles::Damage::None));
        if (options.value) {
            QCOMPARE(options.value->countdownSeconds, 4);
        }
    }

    // A link in a data file's place is refused, in the session's language: the file it leads
    // to stays as it was.
    void writeRefusesLink_data() {
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("link to a file") << false << Language::German << "ist ein symbolischer Link";
        QTest::newRow("link to nowhere") << true << Language::German << "ist ein symbolischer Link";
        QTest::newRow("link to a file, English") << false << Language::English << "is a symbolic link";
    }
    void writeRefusesLink() {
        QFETCH(bool, dangling);
#ifdef Q_OS_WIN
        QSKIP("symbolic links are POSIX ones (QFile::link makes a shortcut here)");
#endif
        QFETCH(Language, language);
        QFETCH(QString, said);
        programState().options.language = language;
        QTemporaryDir local;
        const QString victim = local.filePath(QStringLiteral("victim"));
        if (!dangling) {
            writeBytes(victim, "precious\n");
        }
        const QString path = local.filePath(QStringLiteral("Job1.svd"));
        QVERIFY(QFile::link(victim, path));
        QString jobError;
        QString optionsError;
        const bool jobWritten = DataFiles::writeJob(
            path, Job{QStringLiteral("n"), QStringLiteral("/f"), 3, std::nullopt}, &jobError);
        const bool optionsWritten = DataFiles::writeOptions(path, Options{}, &optionsError);
        programState().options.language = Language::Unset;
        QVERIFY(!jobWritten);
        QVERIFY(!optionsWritten);
        // Said to the caller, which shows it; the data files show nothing themselves.
        QCOMPARE(fake->messages.size(), 0);
        for (const QString& error : {jobError, optionsError}) {
            QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QLatin1Char(' ')) &&
                         error.contains(said),
                     qPrintable(error));
        }
        QCOMPARE(readBytes(victim), dangling ? QByteArray("<missing>") : QByteArray("precious\n"));
        QVERIFY(QFileInfo(path).isSymLink());
    }

#ifndef Q_OS_WIN
    // A save replaces the file whole and keeps its permissions; nothing is left beside it.
    void writeKeepsPermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("private (0600)") << 0600;
        QTest::newRow("readable by all (0644)") << 0644;
    }
    void writeKeepsPermissions() {
        QFETCH(int, mode);
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("Job1.svd"));
        writeBytes(path, "old\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        QVERIFY(DataFiles::writeJob(path, Job{QStringLiteral("n"), QStringLiteral("/f"), 3, std::nullopt}));
        QCOMPARE(DataFiles::readJob(path)->hours, 3);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Job1.svd"});
    }
#endif

    void missingOrHiddenFileReadsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("nothing.svd");
        QTest::newRow("hidden") << QStringLiteral(".hidden.svd");
        QTest::newRow("folder") << QStringLiteral("afolder");
        QTest::newRow("empty path") << QString();
    }
    void missingOrHiddenFileReadsNothing() {
        QFETCH(QString, name);
        writeBytes(dir.filePath(QStringLiteral(".hidden.svd")), "a\r\nb\r\n3\r\nd\r\n");
        QDir(dir.path()).mkpath(QStringLiteral("afolder"));
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        QCOMPARE(DataFiles::readJob(path), std::nullopt);
        QCOMPARE(DataFiles::readOptions(path), std::nullopt);
    }

    // The reason is the system's description of what failed.
    void failedWriteKeepsOldFileAndSaysSo_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expectedErrno");
        QTest::newRow("missing folder") << "missing" << ENOENT;
        QTest::newRow("read-only folder") << "readonly" << EACCES;
        QTest::newRow("write cut short") << "short" << EFBIG;
    }
    void failedWriteKeepsOldFileAndSaysSo() {
        QFETCH(QString, how);
        QFETCH(int, expectedErrno);
#ifdef Q_OS_WIN
        if (how == "short") {
            QSKIP("Windows has no file size limit to cut a write short");
        }
#else
        if (how == "readonly" && ::geteuid() == 0) {
            QSKIP("root writes into read-only folders");
        }
#endif
        const bool oldFile = how != "missing";
        QTemporaryDir local;
        QString path = local.filePath(QStringLiteral("Option.fda"));
        if (oldFile) {
            writeBytes(path, "old\r\n");
        } else {
            path = local.filePath(QStringLiteral("missing/Option.fda"));
        }
        Options options;
        options.language = Language::German;
        options.masterPassword = QStringLiteral("a long master password");
        QString error;
#ifdef Q_OS_WIN
        // Windows ignores a folder's read-only flag; a read-only file cannot be replaced.
        if (how == "readonly") {
            QFile::setPermissions(path, QFile::ReadOwner);
        }
        const bool written = DataFiles::writeOptions(path, options, &error);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
#else
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (how == "readonly") {
            QFile::setPermissions(local.path(), QFile::ReadOwner | QFile::ExeOwner);
        } else if (how == "short") {
            // The disk "fills up" after 8 bytes: the write fails half-way.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const bool written = DataFiles::writeOptions(path, options, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(local.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
        QVERIFY(!written);
        QCOMPARE(fake->messages.size(), 0);
#ifdef Q_OS_WIN
        Q_UNUSED(expectedErrno);
        QVERIFY(!error.isEmpty());
#else
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(expectedErrno)));
#endif
        QCOMPARE(readBytes(path), oldFile ? QByteArray("old\r\n") : QByteArray("<missing>"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), oldFile ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
