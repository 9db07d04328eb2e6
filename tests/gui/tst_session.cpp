// A whole session as a user has it, through the real windows: manual mode behind the master
// password, two new jobs, editing the protected one, the language changed, the master
// password removed and set again, a restart that reads it all back and the scheduled run
// that follows. Everything the user sees and every stored byte goes into a transcript that
// must match tests/fixtures/golden/session.txt (session-windows.txt on Windows) byte for byte;
// set SCYTHORN_REGENERATE_GOLDEN=1 to write the transcript there instead (then review the
// difference before committing it).
#include "Controls.h"
#include "MainWindowFixture.h"

#include "core/Startup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

namespace {

// Line breaks inside a text shown as \r and \n, so each shown text is one transcript line.
QString escaped(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

// Stored bytes: printable ASCII as it is, everything else as \xNN; a new line after each LF.
QString escapedBytes(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += QLatin1Char(c);
        } else {
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
        }
        if (b == '\n') {
            out += QLatin1Char('\n');
        }
    }
    return out;
}

const char* iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return "none";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Exclamation:
        return "exclamation";
    case MessageIcon::Critical:
        return "critical";
    }
    return "?";
}
} // namespace

// The seconds of the countdown pass when the test fires the window's timer (see tst_main_window.cpp);
// the caption it shows is in the transcript.
class TestSession : public QObject {
    Q_OBJECT
    MainFixture f;
    QStringList transcript;
    qsizetype messagesSeen = 0;
    qsizetype questionsSeen = 0;

    // A window as the user sees it: its caption and every named control's text and state.
    void describe(const QString& heading, QWidget* window) {
        transcript << QStringLiteral("-- window %1 \"%2\" (%3)")
                          .arg(window->objectName(), escaped(window->windowTitle()), heading);
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_"))) {
                continue;
            }
            QString shown;
            if (auto* l = qobject_cast<QLabel*>(c)) {
                shown = l->text();
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                shown = b->text();
                if (b->isCheckable()) {
                    shown += b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
                }
            } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
                shown = e->displayText();
            } else if (auto* box = qobject_cast<QComboBox*>(c)) {
                shown = box->currentText() + QStringLiteral(" (%1 entries)").arg(box->count());
            } else if (auto* list = qobject_cast<QListWidget*>(c)) {
                shown = QStringLiteral("%1 lines").arg(list->count());
            } else {
                continue;
            }
            transcript << QStringLiteral("%1%2: %3")
                              .arg(c->objectName(),
                                   c->isEnabled() ? QString() : QStringLiteral(" (disabled)"),
                                   escaped(shown));
        }
    }

    // The messages and questions since the last checkpoint, the job list and every data file.
    void checkpoint(const QString& name) {
        transcript << QStringLiteral("== %1").arg(name);
        const auto& messages = f.fake->messages;
        for (; messagesSeen < messages.size(); ++messagesSeen) {
            const RecordedMessage& m = messages[messagesSeen];
            transcript << QStringLiteral("message %1 \"%2\": \"%3\"")
                              .arg(QLatin1String(iconName(m.icon)), escaped(m.title), escaped(m.text));
        }
        const auto& questions = f.fake->questions;
        for (; questionsSeen < questions.size(); ++questionsSeen) {
            const RecordedMessage& q = questions[questionsSeen];
            transcript << QStringLiteral("question \"%1\": \"%2\"").arg(escaped(q.title), escaped(q.text));
        }
        describe(QStringLiteral("main"), &mainWindow());
        // In name order: the list itself follows the file system's order of the job files.
        QStringList shown = lines(mainWindow());
        shown.sort();
        for (const QString& line : shown) {
            transcript << QStringLiteral("line \"%1\"").arg(line);
        }
        QStringList files;
        QDirIterator it(f.app->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(f.app->path()).relativeFilePath(it.next());
        }
        files.sort();
        for (const QString& file : files) {
            transcript << QStringLiteral("file %1:").arg(file);
            QString bytes = escapedBytes(f.bytes(file));
            if (file == QLatin1String("Ops/Scythorn.log")) {
                // The run record: the process id and the local time zone differ from run to run.
                static const QRegularExpression pid(QStringLiteral("((?:id|run)=\\d+)-\\d+"));
                static const QRegularExpression local(
                    QStringLiteral("(?m)^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d"));
                bytes.replace(pid, QStringLiteral("\\1-<pid>"));
                bytes.replace(local, QStringLiteral("<local time>"));
            }
            transcript << bytes;
        }
    }

    // A new job through the editor; a password ticks the box, none confirms "no password".
    void newJob(const QString& name, const QString& folder, int hours, const QString& password) {
        f.fake->answerFolder(folder);
        if (password.isEmpty()) {
            f.fake->answerYesNo(true); // store it without a password
        }
        f.fake->answerYesNo(false); // no further job
        ModalDriver d(QStringLiteral("frm_JOB"), [&](QWidget* e) {
            describe(QStringLiteral("opened for a new job"), e);
            QTest::keyClicks(child<QLineEdit>(e, "txt_JOB_Name"), name);
            click(e, "cmd_Ordner");
            child<QComboBox>(e, "cbo_Zeit")->setCurrentIndex(hours - 1);
            if (!password.isEmpty()) {
                child<QCheckBox>(e, "chk_Passwort")->setChecked(true);
                QTest::keyClicks(child<QLineEdit>(e, "txt_Auswahl_Passwort"), password);
            }
            describe(QStringLiteral("filled in"), e);
            click(e, "cmd_Universal");
        });
        QTest::mouseClick(button(mainWindow(), "cmd_JOB_New"), Qt::LeftButton);
    }

    // The options window: language (1, 2), and the master password (empty: none).
    void options(int language, const QString& master) {
        if (master.isEmpty()) {
            f.fake->answerYesNo(true); // really without password protection
        }
        ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* o) {
            describe(QStringLiteral("opened"), o);
            child<QComboBox>(o, "cbo_Sprache")->setCurrentIndex(language - 1);
            auto* tick = child<QCheckBox>(o, "chk_MasterPasswort");
            auto* box = child<QLineEdit>(o, "txt_MasterPasswort");
            if (master.isEmpty()) {
                tick->setChecked(false);
            } else {
                tick->setChecked(true);
                box->clear();
                QTest::keyClicks(box, master);
            }
            describe(QStringLiteral("filled in"), o);
            click(o, "cmd_Universal");
        });
        QTest::mouseClick(button(mainWindow(), "cmd_Einstellungen"), Qt::LeftButton);
    }

    void answerPassword(const QString& password) {
        ModalDriver d(QStringLiteral("frm_Passwort"), [this, password](QWidget* p) {
            describe(QStringLiteral("asking"), p);
            answerPrompt(p, password);
        });
        QTest::mouseClick(button(mainWindow(), "cmd_Manuell"), Qt::LeftButton);
    }

    // The transcript against the committed one, line by line, so a difference is easy to read.
    void compareWithGolden() {
#ifdef Q_OS_WIN
        const QString path = QStringLiteral(SCYTHORN_SOURCE_DIR "/tests/fixtures/golden/session-windows.txt");
#else
        const QString path = QStringLiteral(SCYTHORN_SOURCE_DIR "/tests/fixtures/golden/session.txt");
#endif
        const QByteArray actual = transcript.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (qEnvironmentVariableIsSet("SCYTHORN_REGENERATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(actual), actual.size());
            qWarning("golden transcript written to %s", qPrintable(path));
            return;
        }
        QFile in(path);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray expected = in.readAll();
        const QList<QByteArray> want = expected.split('\n');
        const QList<QByteArray> got = actual.split('\n');
        for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i) {
            QVERIFY2(want[i] == got[i],
                     qPrintable(QStringLiteral("line %1:\n  expected: %2\n  actual:   %3")
                                    .arg(i + 1)
                                    .arg(QString::fromUtf8(want[i]), QString::fromUtf8(got[i]))));
        }
        QCOMPARE(got.size(), want.size());
        QVERIFY(actual == expected);
    }

  private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() {
        f.init();
        transcript.clear();
        messagesSeen = 0;
        questionsSeen = 0;
    }
    void cleanup() {
        f.cleanup();
    }

    void wholeSession() {
        MainWindow& w = mainWindow();
        // The options file as the first-run window leaves it, with a master password set.
        f.load(1, QStringLiteral("geheim"));
        checkpoint(QStringLiteral("loaded, German, master password, no job"));
        // No job yet: no countdown; behind the master password every command is shut.
        QVERIFY(!tickCountdown(&w));
        QVERIFY(!button(w, "cmd_JOB_New")->isEnabled() && !button(w, "cmd_Einstellungen")->isEnabled());
        answerPassword(QStringLiteral("geheim"));
        QVERIFY(!tickCountdown(&w));
        QVERIFY(button(w, "cmd_JOB_New")->isEnabled() && button(w, "cmd_Einstellungen")->isEnabled());
        checkpoint(QStringLiteral("manual mode"));

        // Target folders that need not exist: the editor only refuses protected ones, and
        // fixed paths keep the transcript the same on every machine.
        // Windows has a transcript of its own: its folders have a drive and backslashes.
#ifdef Q_OS_WIN
        const QString logs = QStringLiteral("C:\\srv\\scythorn\\Logs");
        const QString temp = QStringLiteral("C:\\srv\\scythorn\\Temp");
#else
        const QString logs = QStringLiteral("/srv/scythorn/Logs");
        const QString temp = QStringLiteral("/srv/scythorn/Temp");
#endif
        newJob(QStringLiteral("Protokolle"), logs, 24, QStringLiteral("pw1"));
        newJob(QStringLiteral("Temp Dateien"), temp, 2, QString());
        checkpoint(QStringLiteral("two new jobs"));
        QCOMPARE(jobList(w)->count(), 2);
        QCOMPARE(QDir(f.path(QStringLiteral("Jobs"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("Job3.svd"), QStringLiteral("Job4.svd")}));
        // The options file's second line: the next job number.
        QCOMPARE(f.bytes(QStringLiteral("Ops/Option.fda")).split('\n').at(1), QByteArray("5\r"));
        const int protectedLine = f.lineOf(QStringLiteral("Job3.svd"));
        QVERIFY(lines(w)[protectedLine].endsWith(QStringLiteral("24 Stunden; Geschützt")));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job4.svd"))].endsWith(
            QStringLiteral("2 Stunden; ungeschützt")));

        // Editing the protected job needs its password; the threshold goes to 12 hours.
        jobList(w)->setCurrentRow(protectedLine);
        {
            ModalDriver prompt(QStringLiteral("frm_Passwort"), [this](QWidget* p) {
                describe(QStringLiteral("asking for the job's password"), p);
                answerPrompt(p, QStringLiteral("pw1"));
            });
            ModalDriver editor(QStringLiteral("frm_JOB"), [this](QWidget* e) {
                describe(QStringLiteral("opened for editing"), e);
                child<QComboBox>(e, "cbo_Zeit")->setCurrentIndex(11);
                describe(QStringLiteral("threshold changed"), e);
                click(e, "cmd_Universal");
            });
            QTest::mouseClick(button(w, "cmd_JOB_Work"), Qt::LeftButton);
        }
        checkpoint(QStringLiteral("protected job edited"));
        QVERIFY(
            lines(w)[f.lineOf(QStringLiteral("Job3.svd"))].endsWith(QStringLiteral("12 Stunden; Geschützt")));

        // English, and no master password any more.
        options(2, QString());
        checkpoint(QStringLiteral("English, no master password"));
        QCOMPARE(button(w, "cmd_Einstellungen")->text(), QStringLiteral("Setup"));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job3.svd"))].endsWith(QStringLiteral("12 hours; Safety")));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job4.svd"))].endsWith(QStringLiteral("2 hours; unsafety")));
        // No master password: the options file's last line is the scrambled "FRESH".
        QCOMPARE(f.bytes(QStringLiteral("Ops/Option.fda")).split('\n').at(4), QByteArray("[OXNU\r"));
        // A master password again.
        options(2, QStringLiteral("neu"));
        checkpoint(QStringLiteral("master password set again"));
        // "neu" scrambled with 29.
        QCOMPARE(f.bytes(QStringLiteral("Ops/Option.fda")).split('\n').at(4), QByteArray("sxh\r"));
        w.close();

        // Restart: the options and jobs come back from the files.
        const QString appPath = programState().programFolder;
        resetProgramState();
        Startup::Windows windows;
        windows.firstRun = [] { QFAIL("not a first start"); };
        windows.mainWindow = [] { mainWindow().showMain(); };
        Startup::run(appPath, windows);
        checkpoint(QStringLiteral("restarted"));
        const Options& options = programState().options;
        QCOMPARE(options.language, Language::English);
        QCOMPARE(options.jobCounter, 5);
        QCOMPARE(options.masterPassword, std::optional<QString>(QStringLiteral("neu")));
        QCOMPARE(jobList(w)->count(), 2);
        QVERIFY(!button(w, "cmd_JOB_New")->isEnabled());
        // The countdown asks for the master password; a wrong one lets the count go on.
        answerPassword(QStringLiteral("geheim"));
        checkpoint(QStringLiteral("wrong master password"));
        QCOMPARE(f.fake->messages.size(), 1);
        QCOMPARE(f.fake->messages[0].title, QStringLiteral("Access denied. "));
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QVERIFY(!w.close()); // the count holds the window

        // The count runs out: every job runs and the program ends. Both target folders are
        // missing, so both jobs are skipped and the status says so.
        std::optional<int> status;
        for (int tick = 0; tick < 20 && !status; ++tick) {
            status = nextSecond();
            if (!status) {
                describe(QStringLiteral("tick %1").arg(tick + 1), &w);
            }
        }
        QCOMPARE(status, std::optional<int>(1));
        checkpoint(QStringLiteral("scheduled run ended with status %1").arg(*status));

        compareWithGolden();
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
