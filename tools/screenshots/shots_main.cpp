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
#include <QPushButton>
#include <QTimer>

namespace {

struct StoredJob {
    const char* file;
    Job job;
};

void storeJobs(int language) {
    const bool de = language == 1;
    const StoredJob jobs[] = {
        {"Job1.svd",
         {de ? QStringLiteral("Temporäre Dateien") : QStringLiteral("Temporary files"),
          QStringLiteral("/home/anna/tmp"), 24, std::nullopt}},
        {"Job2.svd",
         {de ? QStringLiteral("Protokolle") : QStringLiteral("Logs"), QStringLiteral("/var/log/scanner"), 1,
          QStringLiteral("Geheim")}},
        {"Job3.svd",
         {de ? QStringLiteral("Kamera-Uploads") : QStringLiteral("Camera uploads"),
          QStringLiteral("/home/anna/Bilder/Kamera/Automatische Uploads/2010"), 48, std::nullopt, true}},
        {"Job4.svd",
         {QStringLiteral("Downloads"), QStringLiteral("/home/anna/Downloads"), 12, QStringLiteral("x")}},
    };
    for (const StoredJob& stored : jobs) {
        DataFiles::writeJob(jobFilePath(QString::fromLatin1(stored.file)), stored.job);
    }
}

// The main window loaded with the jobs; the countdown three seconds on, or manual mode
// with the second job selected.
void loadMain(MainWindow& window, int language, bool manual,
              const std::optional<QString>& master = std::nullopt) {
    Options& options = programState().options;
    options.language = languageFromCode(language);
    options.jobCounter = 5;
    options.countdownSeconds = 10;
    options.masterPassword = master;
    storeJobs(language);
    window.showMain();
    // The picture's seconds are made by hand: the countdown's timer fires three times.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("tr_Start_Automatik"));
    for (int i = 0; i < 3; ++i) {
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    }
    if (manual) {
        window.findChild<QPushButton*>(QStringLiteral("cmd_Manuell"))->click();
        window.findChild<QListWidget*>(QStringLiteral("list_JOBS"))->setCurrentRow(1);
    }
}

QImage mainShot(int language, bool manual) {
    MainWindow window;
    loadMain(window, language, manual);
    return Screenshots::framed(&window);
}

// The master-password prompt centred over the counting main window.
QImage passwordShot(int language) {
    MainWindow window;
    loadMain(window, language, false, QStringLiteral("Geheim"));
    QImage picture = Screenshots::framed(&window);
    PasswordDialog prompt;
    prompt.prepare(PasswordDialog::Purpose::MasterPassword, QStringLiteral("Geheim"));
    prompt.show();
    prompt.findChild<QLineEdit*>(QStringLiteral("txt_Passwort"))->setText(QStringLiteral("geheim"));
    const QImage over = Screenshots::framed(&prompt);
    prompt.hide();
    QPainter p(&picture);
    p.drawImage((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over);
    p.end();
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
