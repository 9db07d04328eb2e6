// The main window with a few jobs: during the countdown, in manual mode, and with the
// master-password prompt over it, in both languages.

#include "Screenshots.h"
#include "core/DataFiles.h"
#include "core/ProgramState.h"
#include "ui/access/PasswordDialog.h"
#include "ui/main/MainWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

namespace {

struct Job {
    const char* file;
    QString name;
    QString folder;
    const char* hours;
    QString password;
};

void storeJobs(int language) {
    const bool de = language == 1;
    const Job jobs[] = {
        {"Job1.svd", de ? QStringLiteral("Temporäre Dateien") : QStringLiteral("Temporary files"),
         QStringLiteral("/home/anna/tmp"), "24", kNoJobPassword},
        {"Job2.svd", de ? QStringLiteral("Protokolle") : QStringLiteral("Logs"),
         QStringLiteral("/var/log/scanner"), "1", QStringLiteral("Geheim")},
        {"Job3.svd", de ? QStringLiteral("Kamera-Uploads") : QStringLiteral("Camera uploads"),
         QStringLiteral("/home/anna/Bilder/Kamera/Automatische Uploads/2010"), "48", kNoJobPassword},
        {"Job4.svd", QStringLiteral("Downloads"), QStringLiteral("/home/anna/Downloads"), "12",
         QStringLiteral("x")},
    };
    GlobalState& g = idb_GLOBAL;
    for (const Job& job : jobs) {
        g.st_JOB_Name = TEXT_SCRAMBLE(job.name, kEncode, ScrambleKey::kJobName);
        g.st_JOB_Ordner = TEXT_SCRAMBLE(job.folder, kEncode, ScrambleKey::kJobFolder);
        g.st_JOB_Zeit = QString::fromLatin1(job.hours);
        g.st_JOB_Passwort = TEXT_SCRAMBLE(job.password, kEncode, ScrambleKey::kJobPassword);
        FILE_WRITE_LINES(appDataPath(QStringLiteral("Jobs"), QString::fromLatin1(job.file)), kJobFile);
    }
}

// The main window loaded with the jobs; the countdown three seconds on, or manual mode
// with the second job selected.
frm_MAIN& loadMain(int language, bool manual, const QString& master = kNoMasterPassword) {
    GlobalState& g = idb_GLOBAL;
    g.l_Sprache = language;
    g.l_JobZaehler = 5;
    g.l_Autotimer = 10;
    g.st_MasterPasswort = master;
    storeJobs(language);
    frm_MAIN& window = frm_MAIN::instance();
    window.Form_Load();
    window.show();
    window.tr_Start_Automatik->stop(); // the picture's ticks are made by hand
    for (int i = 0; i < 3; ++i) {
        window.tr_Start_Automatik_Timer();
    }
    if (manual) {
        window.cmd_Manuell_Click();
        window.list_JOBS->setCurrentRow(1);
    }
    return window;
}

QImage mainShot(int language, bool manual) {
    frm_MAIN& window = loadMain(language, manual);
    const QImage picture = Screenshots::framed(&window);
    idb_GLOBAL.b_Automatikmodus = false;
    window.hide();
    return picture;
}

// The master-password prompt centred over the counting main window.
QImage passwordShot(int language) {
    frm_MAIN& window = loadMain(language, false, QStringLiteral("Geheim"));
    QImage picture = Screenshots::framed(&window);
    idb_GLOBAL.l_Fenstermodus = kModusNone;
    frm_Passwort& prompt = frm_Passwort::instance();
    prompt.Form_Load();
    prompt.txt_Passwort->setText(QStringLiteral("geheim"));
    prompt.show();
    const QImage over = Screenshots::framed(&prompt);
    prompt.hide();
    QPainter p(&picture);
    p.drawImage((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over);
    p.end();
    idb_GLOBAL.b_Automatikmodus = false;
    window.hide();
    return picture;
}

const Screenshots::Registration countdownDe(QStringLiteral("main-countdown-de"),
                                            [](Screenshots::Context&) { return mainShot(1, false); });
const Screenshots::Registration countdownEn(QStringLiteral("main-countdown-en"),
                                            [](Screenshots::Context&) { return mainShot(2, false); });
const Screenshots::Registration manualDe(QStringLiteral("main-manual-de"),
                                         [](Screenshots::Context&) { return mainShot(1, true); });
const Screenshots::Registration manualEn(QStringLiteral("main-manual-en"),
                                         [](Screenshots::Context&) { return mainShot(2, true); });
const Screenshots::Registration passwordDe(QStringLiteral("main-password-de"),
                                           [](Screenshots::Context&) { return passwordShot(1); });
const Screenshots::Registration passwordEn(QStringLiteral("main-password-en"),
                                           [](Screenshots::Context&) { return passwordShot(2); });

} // namespace
