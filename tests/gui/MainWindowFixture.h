#pragma once
// The main window's tests share this: a program folder with Ops and Jobs in a temporary
// folder, job files written by the program's own writer, aged target files, and the main
// window loaded in a chosen language with or without a master password.

#include "FakePlatform.h"
#include "ModalDriver.h"
#include "PromptAnswer.h"
#include "TestFiles.h"
#include "WindowTestFolder.h"
#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/ProgramState.h"
#include "ui/common/FontMeasure.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(RecordedMessage)

// The main window under test, as start-up owns it: made at its first use in a test
// function, deleted (with its dialogs) in the fixture's cleanup().
inline std::unique_ptr<MainWindow> gMainWindow;
inline MainWindow& mainWindow() {
    if (!gMainWindow) {
        gMainWindow = std::make_unique<MainWindow>();
    }
    return *gMainWindow;
}

// The five job commands' enabled state as "1"/"0": New, Work, Delete, ToDo, Settings.
inline QString commandsEnabled(const MainWindow& w) {
    QString s;
    for (const QPushButton* b :
         {w.newJobButton, w.editJobButton, w.deleteJobButton, w.runJobButton, w.optionsButton}) {
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return s;
}

// The job list's lines as shown.
inline QStringList lines(const MainWindow& w) {
    QStringList all;
    for (int i = 0; i < w.jobList->count(); ++i) {
        all << w.jobList->item(i)->text();
    }
    return all;
}

// The highlighted line of the job list (-1: none).
inline int markedLine() {
    const QList<QListWidgetItem*> marked = mainWindow().jobList->selectedItems();
    return marked.size() == 1 ? mainWindow().jobList->row(marked.first()) : -1;
}

// The status the program ended with, or nothing when it did not end.
template <typename F> std::optional<int> endStatus(F&& action) {
    try {
        action();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

struct MainFixture : WindowTestFolder {
    static constexpr std::int64_t kNow = 1'700'000'000;

    void init() { setUpFolder(kNow); }

    // Leaves no window open and every queued answer used.
    void cleanup() {
        MainWindow& w = mainWindow();
        w.countdownTimer->stop();
        w.hide(); // the close box may be refused
        tearDownFolder();
        gMainWindow.reset();
    }

    QString path(const QString& relative) const { return app->filePath(relative); }
    QByteArray bytes(const QString& relative) const { return readBytes(path(relative)); }

    // A job file as the editor stores it: name, folder and password scrambled.
    void writeJob(const QString& file, const QString& name, const QString& folder, const QString& hours,
                  const std::optional<QString>& password = std::nullopt) {
        ::writeJob(jobFilePath(file), name, folder, hours.toInt(), password);
    }

    // A target folder below the program folder.
    QString folder(const QString& name) const {
        QDir(app->path()).mkpath(name);
        return QDir::toNativeSeparators(app->filePath(name));
    }

    // A file last changed hoursOld hours before the fake clock's now.
    // size: its length (sparse beyond the first bytes, so a large size costs no disk).
    void agedFile(const QString& file, double hoursOld, qint64 size = 1) {
        QVERIFY(makeAgedFile(file, 0, kNow));
        QVERIFY(QFile::resize(file, size));
        QVERIFY(setFileAge(file, static_cast<std::int64_t>(hoursOld * 3600.0), kNow));
    }

    // Two jobs: "Alpha" (24 h) over folder A and "Beta" (2 h, password "BetaPw") over B,
    // each with one old and one young file.
    void twoJobs() {
        const QString a = folder(QStringLiteral("A"));
        const QString b = folder(QStringLiteral("B"));
        writeJob(QStringLiteral("Job1.svd"), QStringLiteral("Alpha"), a, QStringLiteral("24"));
        writeJob(QStringLiteral("Job2.svd"), QStringLiteral("Beta"), b, QStringLiteral("2"),
                 QStringLiteral("BetaPw"));
        agedFile(a + QStringLiteral("/old.txt"), 30);
        agedFile(a + QStringLiteral("/young.txt"), 20);
        agedFile(b + QStringLiteral("/old.txt"), 3);
        agedFile(b + QStringLiteral("/young.txt"), 1);
    }

    // Loads and shows the main window as start-up does.
    void load(int language, const std::optional<QString>& master = std::nullopt, int countdown = 10) {
        Options& options = programState().options;
        options.language = languageFromCode(language);
        options.jobCounter = 3;
        options.countdownSeconds = countdown;
        options.masterPassword = master;
        mainWindow().showMain();
    }

    // Leaves the countdown for manual mode (no master password set): the count stops and
    // the commands open up.
    void goManual() {
        MainWindow& w = mainWindow();
        w.enterManualMode();
        QVERIFY(!w.countdownTimer->isActive());
        QVERIFY(w.newJobButton->isEnabled());
        QVERIFY(w.optionsButton->isEnabled());
    }

    // The line the job in the job file shows as in the list now ("" when there is no file).
    static QString lineText(const QString& file) {
        const std::optional<Job> job = JobList::readJob(file);
        return job ? JobList::composeLine(*job, language(), measureInFont(mainWindow().jobList->font()))
                   : QString();
    }
    // The list line that shows the job in file (-1: none).
    static int lineOf(const QString& file) {
        const QString text = lineText(file);
        return text.isEmpty() ? -1 : static_cast<int>(lines(mainWindow()).indexOf(text));
    }
};
