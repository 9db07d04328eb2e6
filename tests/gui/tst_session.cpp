// A whole session as a user has it, through the real windows: manual mode behind the master
// password, two new jobs, editing the protected one, the language changed, the master
// password removed and set again, and a restart that reads it all back.
#include "tst_frm_main_fixture.h"

#include "app/pim_MAIN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

namespace {
QStringList lines(const frm_MAIN& w) {
    QStringList out;
    for (int i = 0; i < w.list_JOBS->count(); ++i) {
        out << w.list_JOBS->item(i)->text();
    }
    return out;
}
template <typename T> T* child(QWidget* window, const char* name) {
    T* c = window->findChild<T*>(QLatin1String(name));
    if (c == nullptr) {
        qFatal("no control %s", name);
    }
    return c;
}
void click(QWidget* window, const char* name) {
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}
} // namespace

class TestSession : public QObject {
    Q_OBJECT
    MainFixture f;

    // A new job through the editor; a password ticks the box, none confirms "no password".
    void newJob(const QString& name, const QString& folder, int hours, const QString& password) {
        f.fake->answerFolder(folder);
        if (password.isEmpty()) {
            f.fake->answerYesNo(true); // store it without a password
        }
        f.fake->answerYesNo(false); // no further job
        ModalDriver d(QStringLiteral("frm_JOB"), [&](QWidget* e) {
            QTest::keyClicks(child<QLineEdit>(e, "txt_JOB_Name"), name);
            click(e, "cmd_Ordner");
            child<QComboBox>(e, "cbo_Zeit")->setCurrentIndex(hours - 1);
            if (!password.isEmpty()) {
                child<QCheckBox>(e, "chk_Passwort")->setChecked(true);
                QTest::keyClicks(child<QLineEdit>(e, "txt_Auswahl_Passwort"), password);
            }
            click(e, "cmd_Universal");
        });
        QTest::mouseClick(mainWindow().cmd_JOB_New, Qt::LeftButton);
    }

    // The options window: language (1, 2), and the master password (empty: none).
    void options(int language, const QString& master) {
        if (master.isEmpty()) {
            f.fake->answerYesNo(true); // really without password protection
        }
        ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* o) {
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
            click(o, "cmd_Universal");
        });
        QTest::mouseClick(mainWindow().cmd_Einstellungen, Qt::LeftButton);
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void wholeSession() {
        frm_MAIN& w = mainWindow();
        f.load(1, QStringLiteral("geheim"));
        // No job yet: no countdown; behind the master password every command is shut.
        QVERIFY(!w.tr_Start_Automatik->isActive());
        QVERIFY(!w.cmd_JOB_New->isEnabled() && !w.cmd_Einstellungen->isEnabled());
        {
            ModalDriver d(QStringLiteral("frm_Passwort"),
                          [](QWidget* p) { answerPrompt(p, QStringLiteral("geheim")); });
            QTest::mouseClick(w.cmd_Manuell, Qt::LeftButton);
        }
        QVERIFY(!idb_GLOBAL.b_Automatikmodus);
        QVERIFY(w.cmd_JOB_New->isEnabled() && w.cmd_Einstellungen->isEnabled());

        const QString logs = f.folder(QStringLiteral("Logs"));
        const QString temp = f.folder(QStringLiteral("Temp"));
        newJob(QStringLiteral("Protokolle"), logs, 24, QStringLiteral("pw1"));
        newJob(QStringLiteral("Temp Dateien"), temp, 2, QString());
        QCOMPARE(w.list_JOBS->count(), 2);
        QStringList files = w.list_Temp;
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("Job3.svd"), QStringLiteral("Job4.svd")}));
        QCOMPARE(idb_GLOBAL.l_JobZaehler, 5);
        const int protectedLine = f.lineOf(QStringLiteral("Job3.svd"));
        QVERIFY(lines(w)[protectedLine].endsWith(QStringLiteral("24 Stunden; Geschützt")));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job4.svd"))].endsWith(
            QStringLiteral("2 Stunden; ungeschützt")));

        // Editing the protected job needs its password; the threshold goes to 12 hours.
        w.list_JOBS->setCurrentRow(protectedLine);
        {
            ModalDriver prompt(QStringLiteral("frm_Passwort"),
                               [](QWidget* p) { answerPrompt(p, QStringLiteral("pw1")); });
            ModalDriver editor(QStringLiteral("frm_JOB"), [](QWidget* e) {
                child<QComboBox>(e, "cbo_Zeit")->setCurrentIndex(11);
                click(e, "cmd_Universal");
            });
            QTest::mouseClick(w.cmd_JOB_Work, Qt::LeftButton);
        }
        QVERIFY(
            lines(w)[f.lineOf(QStringLiteral("Job3.svd"))].endsWith(QStringLiteral("12 Stunden; Geschützt")));

        // English, and no master password any more.
        options(2, QString());
        QCOMPARE(w.cmd_Einstellungen->text(), QStringLiteral("Setup"));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job3.svd"))].endsWith(QStringLiteral("12 hours; Safety")));
        QVERIFY(lines(w)[f.lineOf(QStringLiteral("Job4.svd"))].endsWith(QStringLiteral("2 hours; unsafety")));
        QCOMPARE(idb_GLOBAL.st_MasterPasswort, kNoMasterPassword);
        // A master password again.
        options(2, QStringLiteral("neu"));
        QCOMPARE(idb_GLOBAL.st_MasterPasswort, QStringLiteral("neu"));
        w.close();

        // Restart: the options and jobs come back from the files.
        const QString appPath = idb_GLOBAL.st_AppPath;
        resetGlobalState();
        StartupWindows windows;
        windows.firstRun = [] { QFAIL("not a first start"); };
        windows.mainWindow = [] { mainWindow().showMain(); };
        pim_MAIN::Main(appPath, windows);
        const GlobalState& g = idb_GLOBAL;
        QCOMPARE(g.l_Sprache, 2);
        QCOMPARE(g.l_JobZaehler, 5);
        QCOMPARE(g.st_MasterPasswort, QStringLiteral("neu"));
        QCOMPARE(w.list_JOBS->count(), 2);
        QVERIFY(w.tr_Start_Automatik->isActive());
        QVERIFY(!w.cmd_JOB_New->isEnabled());
        // The countdown asks for the master password; a wrong one lets the count go on.
        bool asked = false;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&asked](QWidget* p) {
                asked = true;
                answerPrompt(p, QStringLiteral("geheim"));
            });
            QTest::mouseClick(w.cmd_Manuell, Qt::LeftButton);
        }
        QVERIFY(asked);
        QCOMPARE(f.fake->messages.size(), 1);
        QCOMPARE(f.fake->messages[0].title, QStringLiteral("Access denied. "));
        QVERIFY(w.tr_Start_Automatik->isActive());
        QVERIFY(!w.cmd_Manuell->isEnabled());
        QVERIFY(idb_GLOBAL.b_Automatikmodus);
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
