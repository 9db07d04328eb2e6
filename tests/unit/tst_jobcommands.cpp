// The job commands of the command line without a process: the jobs file's reading and
// writing, the rules a job must pass, and an import's plan against stored jobs (what
// changes, what is printed, what is refused whole).
#include "FakePlatform.h"
#include "TestFiles.h"
#include "core/DataFiles.h"
#include "core/JobCommands.h"
#include "core/JobExport.h"
#include "core/JobRules.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Job)

namespace {

// Every file below the data folders with its bytes: equal means nothing was written.
QMap<QString, QByteArray> dataFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& sub : {QStringLiteral("Ops"), QStringLiteral("Jobs")}) {
        const QDir dir(folder + QLatin1Char('/') + sub);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (name != QLatin1String(".scythorn.lock")) {
                files.insert(sub + QLatin1Char('/') + name, readBytes(dir.filePath(name)));
            }
        }
    }
    return files;
}

JobCommands::Passwords offered(const QStringList& passwords) {
    return JobCommands::Passwords{passwords};
}

} // namespace

class TestJobCommands : public QObject {
    Q_OBJECT
    QTemporaryDir* dir = nullptr;
    FakePlatform* fake = nullptr;

    QString path(const QString& relative) const { return dir->path() + QLatin1Char('/') + relative; }

    // Options (German, counter 3, countdown 10, the master password if any) and the jobs,
    // numbered from 1, written by the program's own writer.
    void store(const QList<Job>& jobs, const std::optional<QString>& master = std::nullopt) {
        QDir().mkpath(path(QStringLiteral("Ops")));
        QDir().mkpath(path(QStringLiteral("Jobs")));
        Options options;
        options.language = Language::German;
        options.jobCounter = int(jobs.size()) + 1;
        options.masterPassword = master;
        QVERIFY(DataFiles::writeOptions(optionsFilePath(), options));
        for (int i = 0; i < jobs.size(); ++i) {
            QVERIFY(DataFiles::writeJob(jobFilePath(JobCommands::jobFileName(i + 1)), jobs.at(i)));
        }
    }

  private slots:
    void init() {
        fake = new FakePlatform;
        dir = new QTemporaryDir;
        resetProgramState();
        programState().programFolder = dir->path();
    }
    void cleanup() {
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete fake;
        delete dir;
    }

    // The jobs file as a person writes it.
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("jobs");
        QTest::newRow("empty") << QByteArray() << QStringList() << 0;
        QTest::newRow("full") << QByteArray(
                                     "# note\n[options]\nlanguage = en\ncountdown=5\n\n[job]\nname = A\n"
                                     "folder = /srv/a\nhours = 24\npassword =\n ; note\n[job]\nname=B\n"
                                     "folder=/srv/b\nhours=1\n")
                              << QStringList() << 2;
        QTest::newRow("CR LF and a byte order mark")
            << QByteArray("\xEF\xBB\xBF[job]\r\nname = A\r\nfolder = /a\r\nhours = 2\r\n") << QStringList()
            << 1;
        QTest::newRow("missing keys") << QByteArray("[job]\nname = A\n")
                                      << QStringList{QStringLiteral("line 1: the job has no folder."),
                                                     QStringLiteral("line 1: the job has no hours.")}
                                      << 1;
        QTest::newRow("hours out of range")
            << QByteArray("[job]\nname = A\nfolder = /a\nhours = 49\n")
            << QStringList{QStringLiteral("line 4: hours must be 1 to 48, not '49'.")} << 1;
        QTest::newRow("hours not a number")
            << QByteArray("[job]\nname = A\nfolder = /a\nhours = 2h\n")
            << QStringList{QStringLiteral("line 4: hours must be 1 to 48, not '2h'.")} << 1;
        QTest::newRow("language") << QByteArray("[options]\nlanguage = fr\n")
                                  << QStringList{QStringLiteral(
                                         "line 2: language must be de or en, not 'fr'.")}
                                  << 0;
        QTest::newRow("countdown") << QByteArray("[options]\ncountdown = 0\n")
                                   << QStringList{QStringLiteral(
                                          "line 2: countdown must be 1 to 59 seconds, not '0'.")}
                                   << 0;
        QTest::newRow("unknown section and key")
            << QByteArray("[jobs]\n[job]\ncolour = red\nname=A\nfolder=/a\nhours=1\n")
            << QStringList{QStringLiteral("line 1: unknown section '[jobs]' ([options] or [job] expected)."),
                           QStringLiteral("line 3: unknown job key 'colour'.")}
            << 1;
        QTest::newRow("key twice") << QByteArray("[job]\nname=A\nname=B\nfolder=/a\nhours=1\n")
                                   << QStringList{QStringLiteral(
                                          "line 3: 'name' given twice in one section.")}
                                   << 1;
        QTest::newRow("outside a section")
            << QByteArray("name = A\n") << QStringList{QStringLiteral("line 1: 'name' outside a section.")}
            << 0;
        QTest::newRow("no equals sign")
            << QByteArray("[job]\nname A\n")
            << QStringList{QStringLiteral("line 2: neither a section, a note nor 'key = value'."),
                           QStringLiteral("line 1: the job has no name."),
                           QStringLiteral("line 1: the job has no folder."),
                           QStringLiteral("line 1: the job has no hours.")}
            << 1;
        QTest::newRow("two options sections")
            << QByteArray("[options]\n[options]\n")
            << QStringList{QStringLiteral("line 2: a second [options] section.")} << 0;
        QTest::newRow("not UTF-8") << QByteArray("[job]\nname = \xfc\n")
                                   << QStringList{QStringLiteral("the file is not UTF-8 text.")} << 0;
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, errors);
        QFETCH(int, jobs);
        QStringList found;
        const JobExport::Document document = JobExport::parse(text, &found);
        QCOMPARE(found, errors);
        QCOMPARE(document.jobs.size(), jobs);
    }

    // Quotes keep the blanks at a value's ends and quotes around it; an empty password
    // means none; a missing one leaves the stored password.
    void parseValues() {
        QStringList errors;
        const JobExport::Document d = JobExport::parse(
            "[options]\nmaster-password = \" x \"\n[job]\nname = \"\"A\"\"\nfolder = C:\\Temp # not a note\n"
            "hours = 3\npassword =\n[job]\nname = B\nfolder = /b\nhours = 4\n",
            &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(d.masterPassword, JobExport::PasswordValue(std::optional<QString>(QStringLiteral(" x "))));
        QCOMPARE(d.jobs.at(0).name, QStringLiteral("\"A\""));
        QCOMPARE(d.jobs.at(0).folder, QStringLiteral("C:\\Temp # not a note"));
        QCOMPARE(d.jobs.at(0).password, JobExport::PasswordValue(std::optional<QString>()));
        QCOMPARE(d.jobs.at(1).password, JobExport::PasswordValue());
        QVERIFY(!d.language && !d.countdown);
    }

    // What write gives, parse reads back as the same jobs and options.
    void writeReadsBack_data() {
        QTest::addColumn<bool>("withPasswords");
        QTest::newRow("without passwords") << false;
        QTest::newRow("with passwords") << true;
    }
    void writeReadsBack() {
        QFETCH(bool, withPasswords);
        Options options;
        options.language = Language::English;
        options.countdownSeconds = 7;
        options.masterPassword = QStringLiteral("m a");
        const QList<Job> jobs{
            {QStringLiteral(" lead"), QStringLiteral("/srv/x y"), 48, QStringLiteral("p=q")},
            {QStringLiteral("\"q\""), QStringLiteral("/srv/\"z"), 1, std::nullopt}};
        const QByteArray bytes = JobExport::write(options, jobs, withPasswords);
        QCOMPARE(bytes.contains("p=q"), withPasswords);
        QCOMPARE(bytes.contains("m a"), withPasswords);
        QVERIFY(bytes.contains("# protected") != withPasswords);
        QStringList errors;
        const JobExport::Document d = JobExport::parse(bytes, &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(d.language, std::optional<Language>(Language::English));
        QCOMPARE(d.countdown, std::optional<int>(7));
        QCOMPARE(d.jobs.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(d.jobs.at(i).name, jobs.at(i).name);
            QCOMPARE(d.jobs.at(i).folder, jobs.at(i).folder);
            QCOMPARE(d.jobs.at(i).hours, jobs.at(i).hours);
            QCOMPARE(d.jobs.at(i).password, withPasswords ? JobExport::PasswordValue(jobs.at(i).password)
                                                          : JobExport::PasswordValue());
        }
        QCOMPARE(d.masterPassword, withPasswords ? JobExport::PasswordValue(options.masterPassword)
                                                 : JobExport::PasswordValue());
    }

    // The editor's rules, with the command line's wording.
    void rules_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<QString>("refusal");
        const QString ok = QStringLiteral("/srv/ok");
        QTest::newRow("good") << Job{QStringLiteral("A"), ok, 1, std::nullopt} << QString();
        QTest::newRow("48 hours, password")
            << Job{QStringLiteral("A"), ok, 48, QStringLiteral("pw")} << QString();
        QTest::newRow("blank name") << Job{QStringLiteral("   "), ok, 1, std::nullopt}
                                    << QStringLiteral("a job needs a name: it tells the jobs apart.");
        QTest::newRow("control character in the name")
            << Job{QStringLiteral("a\tb"), ok, 1, std::nullopt}
            << QStringLiteral("the name holds a control character, which a job file cannot keep.");
        QTest::newRow("51 characters") << Job{QString(51, QLatin1Char('n')), ok, 1, std::nullopt}
                                       << QStringLiteral("the name is longer than 50 characters.");
        QTest::newRow("50 characters")
            << Job{QString(50, QLatin1Char('n')), ok, 1, std::nullopt} << QString();
        QTest::newRow("name outside Windows-1252")
            << Job{QStringLiteral("\u4e2d"), ok, 1, std::nullopt}
            << QStringLiteral("the name would be stored as another (a character outside Windows-1252, or "
                              "blanks at its end).");
        QTest::newRow("trailing blank in the name")
            << Job{QStringLiteral("a "), ok, 1, std::nullopt}
            << QStringLiteral("the name would be stored as another (a character outside Windows-1252, or "
                              "blanks at its end).");
        QTest::newRow("no folder") << Job{QStringLiteral("A"), QString(), 1, std::nullopt}
                                   << QStringLiteral(
                                          "a job needs the folder in which the files to delete lie.");
        QTest::newRow("relative folder") << Job{QStringLiteral("A"), QStringLiteral("srv"), 1, std::nullopt}
                                         << QStringLiteral("the folder srv is not an absolute path.");
#ifndef Q_OS_WIN
        QTest::newRow("system folder")
            << Job{QStringLiteral("A"), QStringLiteral("/etc"), 1, std::nullopt}
            << QStringLiteral(
                   "the folder /etc is a system folder, the system drive or one of the program's own "
                   "folders; choose another folder.");
        QTest::newRow("root") << Job{QStringLiteral("A"), QStringLiteral("/"), 1, std::nullopt}
                              << QStringLiteral(
                                     "the folder / is a system folder, the system drive or one of the "
                                     "program's own folders; choose another folder.");
#endif
        QTest::newRow("folder outside Windows-1252")
            << Job{QStringLiteral("A"), QStringLiteral("/srv/\u4e2d"), 1, std::nullopt}
            << QStringLiteral(
                   "the folder's path holds characters that cannot be stored; choose another folder.");
        QTest::newRow("folder with a blank at its end")
            << Job{QStringLiteral("A"), QStringLiteral("/srv/a "), 1, std::nullopt}
            << QStringLiteral("the folder's name holds a control character or ends with a blank and would be "
                              "stored as another folder; choose another folder.");
        QTest::newRow("0 hours") << Job{QStringLiteral("A"), ok, 0, std::nullopt}
                                 << QStringLiteral("the age threshold must be 1 to 48 hours.");
        QTest::newRow("49 hours") << Job{QStringLiteral("A"), ok, 49, std::nullopt}
                                  << QStringLiteral("the age threshold must be 1 to 48 hours.");
        QTest::newRow("password with a control character")
            << Job{QStringLiteral("A"), ok, 1, QStringLiteral("p\x01")}
            << QStringLiteral(
                   "the password holds a character a data file cannot keep (a control character, a "
                   "character outside Windows-1252, or blanks at its end).");
        QTest::newRow("password of blanks")
            << Job{QStringLiteral("A"), ok, 1, QStringLiteral("  ")}
            << QStringLiteral("a password of blanks only would be stored as none.");
    }
    void rules() {
        QFETCH(Job, job);
        QFETCH(QString, refusal);
        QCOMPARE(JobRules::refusal(job), refusal);
    }

    void passwordLines() {
        QCOMPARE(JobCommands::passwordsFrom("a\r\nb\n\nc").offered,
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
        QCOMPARE(JobCommands::passwordsFrom("only\n").offered, QStringList{QStringLiteral("only")});
        QVERIFY(JobCommands::passwordsFrom(QByteArray()).offered.isEmpty());
    }

    // An import against stored jobs A (open) and B (protected by "pb"): what it prints, its
    // status, and that a refusal leaves every byte as it was.
    void import_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("errors");
        const QByteArray same =
            "[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = B\nfolder = /srv/b\n"
            "hours = 2\n";
        QTest::newRow("equal") << same << QStringList() << 0 << QStringList() << QStringList();
        QTest::newRow("equal, options named as stored")
            << "[options]\nlanguage = de\ncountdown = 10\n" + same << QStringList() << 0 << QStringList()
            << QStringList();
        QTest::newRow("an option changes")
            << "[options]\ncountdown = 30\n" + same << QStringList() << 0
            << QStringList{QStringLiteral("option\tcountdown\t30")} << QStringList();
        QTest::newRow("open job changes, one is added")
            << QByteArray("[job]\nname = A\nfolder = /srv/a2\nhours = 5\n[job]\nname = B\nfolder = /srv/b\n"
                          "hours = 2\n[job]\nname = C\nfolder = /srv/c\nhours = 3\n")
            << QStringList() << 0
            << QStringList{QStringLiteral("changed\t1\tA\tfolder,hours"), QStringLiteral("added\t3\tC")}
            << QStringList();
        QTest::newRow("protected job changes without its password")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = B\nfolder = /srv/b\n"
                          "hours = 3\n[job]\nname = C\nfolder = /srv/c\nhours = 3\n")
            << QStringList() << 2 << QStringList()
            << QStringList{
                   QStringLiteral("job 2 is protected by a password; give it with --password-file FILE or "
                                  "--password-stdin. Nothing was changed.")};
        QTest::newRow("protected job changes with its password")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = B\nfolder = /srv/b\n"
                          "hours = 3\n")
            << QStringList{QStringLiteral("x"), QStringLiteral("pb")} << 0
            << QStringList{QStringLiteral("changed\t2\tB\thours")} << QStringList();
        QTest::newRow("the file names the protected job's password")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = B\nfolder = /srv/b\n"
                          "hours = 3\npassword = pb\n")
            << QStringList() << 0 << QStringList{QStringLiteral("changed\t2\tB\thours")} << QStringList();
        QTest::newRow("the file takes the protected job's password away without it")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = B\nfolder = /srv/b\n"
                          "hours = 2\npassword =\n")
            << QStringList() << 2 << QStringList()
            << QStringList{
                   QStringLiteral("job 2 is protected by a password; give it with --password-file FILE or "
                                  "--password-stdin. Nothing was changed.")};
        QTest::newRow("protected job removed without its password")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n") << QStringList() << 2
            << QStringList()
            << QStringList{
                   QStringLiteral("job 2 is protected by a password; give it with --password-file FILE or "
                                  "--password-stdin. Nothing was changed.")};
        QTest::newRow("both removed")
            << QByteArray("# nothing\n") << QStringList{QStringLiteral("pb")} << 0
            << QStringList{QStringLiteral("removed\t1\tA"), QStringLiteral("removed\t2\tB")} << QStringList();
        QTest::newRow("open job gets a password")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\npassword = new\n[job]\nname = B\n"
                          "folder = /srv/b\nhours = 2\n")
            << QStringList() << 0 << QStringList{QStringLiteral("changed\t1\tA\tpassword")} << QStringList();
        QTest::newRow("one bad job refuses the whole file")
            << QByteArray("[job]\nname = A\nfolder = /srv/a2\nhours = 1\n[job]\nname = X\nfolder = /etc\n"
                          "hours = 1\n")
            << QStringList() << 2 << QStringList()
            << QStringList{
                   QStringLiteral("jobs.ini: line 5: the folder /etc is a system folder, the system drive or "
                                  "one of the program's own folders; choose another folder."),
                   QStringLiteral("the file has errors; nothing was changed.")};
        QTest::newRow("a name twice")
            << QByteArray("[job]\nname = A\nfolder = /srv/a\nhours = 1\n[job]\nname = A\nfolder = /srv/b\n"
                          "hours = 1\n")
            << QStringList() << 2 << QStringList()
            << QStringList{
                   QStringLiteral("jobs.ini: line 5: the name 'A' is the job's of line 1 already; jobs are "
                                  "told apart by their names."),
                   QStringLiteral("the file has errors; nothing was changed.")};
    }
    void import() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, passwords);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, errors);
        store({{QStringLiteral("A"), QStringLiteral("/srv/a"), 1, std::nullopt},
               {QStringLiteral("B"), QStringLiteral("/srv/b"), 2, QStringLiteral("pb")}});
        const auto before = dataFiles(dir->path());
        const JobCommands::Outcome outcome =
            JobCommands::importJobs(file, QStringLiteral("jobs.ini"), offered(passwords), false);
        QCOMPARE(outcome.errors, errors);
        QCOMPARE(outcome.out, out);
        QCOMPARE(outcome.status, status);
        if (status != 0 || out.isEmpty()) {
            QCOMPARE(dataFiles(dir->path()), before);
        } else {
            QVERIFY(dataFiles(dir->path()) != before);
        }
        // Whatever it did, a second import of the same file finds nothing to do.
        if (status == 0) {
            const JobCommands::Outcome again =
                JobCommands::importJobs(file, QStringLiteral("jobs.ini"), offered(passwords), false);
            QCOMPARE(again.out, QStringList());
            QCOMPARE(again.status, 0);
        }
    }

    // The master password guards every change; --quiet prints nothing.
    void importBehindMasterPassword() {
        store({}, QStringLiteral("geheim"));
        const QByteArray file = "[job]\nname = A\nfolder = /srv/a\nhours = 1\n";
        const auto before = dataFiles(dir->path());
        JobCommands::Outcome outcome = JobCommands::importJobs(file, QStringLiteral("f"), offered({}), false);
        QCOMPARE(outcome.status, 2);
        QCOMPARE(outcome.errors,
                 QStringList{QStringLiteral("a master password guards the jobs and options; give it "
                                            "with --password-file FILE or --password-stdin.")});
        outcome =
            JobCommands::importJobs(file, QStringLiteral("f"), offered({QStringLiteral("falsch")}), false);
        QCOMPARE(outcome.errors,
                 QStringList{QStringLiteral("the master password given is not the right one.")});
        QCOMPARE(dataFiles(dir->path()), before);
        outcome =
            JobCommands::importJobs(file, QStringLiteral("f"), offered({QStringLiteral("geheim")}), true);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out, QStringList());
        QCOMPARE(DataFiles::readJob(jobFilePath(QStringLiteral("Job1.svd")))->name, QStringLiteral("A"));
    }

    // Into a folder that is not set up: only with a language, which sets it up.
    void importSetsUp() {
        const QByteArray jobs = "[job]\nname = A\nfolder = /srv/a\nhours = 1\n";
        JobCommands::Outcome outcome = JobCommands::importJobs(jobs, QStringLiteral("f"), offered({}), false);
        QCOMPARE(outcome.status, 2);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Ops"))));
        outcome = JobCommands::importJobs("[options]\nlanguage = en\n" + jobs, QStringLiteral("f"),
                                          offered({}), false);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out,
                 (QStringList{QStringLiteral("added\t1\tA"), QStringLiteral("option\tlanguage\ten")}));
        QCOMPARE(readBytes(path(QStringLiteral("Ops/Option.fda"))),
                 QByteArray("2\r\n2\r\n10\r\nFalse\r\n[OXNU\r\n"));
    }

    // Added jobs take the free numbers from the counter on, as the editor's do.
    void importNumbersLikeTheEditor() {
        store({{QStringLiteral("A"), QStringLiteral("/srv/a"), 1, std::nullopt}});
        // A job file beyond the counter (copied in by hand) keeps its number.
        QVERIFY(DataFiles::writeJob(jobFilePath(QStringLiteral("Job2.svd")),
                                    Job{QStringLiteral("B"), QStringLiteral("/srv/b"), 1, std::nullopt}));
        const JobCommands::Outcome outcome = JobCommands::importJobs(
            "[job]\nname=A\nfolder=/srv/a\nhours=1\n[job]\nname=B\nfolder=/srv/b\nhours=1\n[job]\nname=C\n"
            "folder=/srv/c\nhours=1\n[job]\nname=D\nfolder=/srv/d\nhours=1\n",
            QStringLiteral("f"), offered({}), false);
        QCOMPARE(outcome.out, (QStringList{QStringLiteral("added\t3\tC"), QStringLiteral("added\t4\tD")}));
        QCOMPARE(readBytes(path(QStringLiteral("Ops/Option.fda"))).split('\n').at(1), QByteArray("5\r"));
    }
};

QTEST_GUILESS_MAIN(TestJobCommands)
#include "tst_jobcommands.moc"
