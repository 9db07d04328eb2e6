#pragma once
// The main window's tests share this: a program folder with Ops and Jobs in a temporary
// folder, job files written by the program's own writer, aged target files, and the main
// window loaded in a chosen language with or without a master password.

#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "PromptAnswer.h"
#include "TestFiles.h"
#include "WindowTestFolder.h"
#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/common/FontMeasure.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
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

// The main window's controls, by their objectNames.
inline QPushButton* button(const MainWindow& w, const char* name) {
    return child<QPushButton>(&w, name);
}
inline QListWidget* jobList(const MainWindow& w) {
    return child<QListWidget>(&w, "list_JOBS");
}
// The mode button's caption: "Modus: Automatik (9)" while counting.
inline QString modeCaption(const MainWindow& w) {
    return button(w, "cmd_Automatik")->text();
}

// The five job commands' enabled state as "1"/"0": New, Work, Delete, ToDo, Settings.
inline QString commandsEnabled(const MainWindow& w) {
    QString s;
    for (const char* name :
         {"cmd_JOB_New", "cmd_JOB_Work", "cmd_JOB_Delete", "cmd_JOB_ToDo", "cmd_Einstellungen"}) {
        s += button(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return s;
}

// The job list's lines as shown.
inline QStringList lines(const MainWindow& w) {
    QStringList all;
    const QListWidget* list = jobList(w);
    for (int i = 0; i < list->count(); ++i) {
        all << list->item(i)->text();
    }
    return all;
}

// The highlighted line of the job list (-1: none).
inline int markedLine() {
    const QListWidget* list = jobList(mainWindow());
    const QList<QListWidgetItem*> marked = list->selectedItems();
    return marked.size() == 1 ? list->row(marked.first()) : -1;
}

// The status the program ends with after action (the main window's finished signal), or
// nothing when it does not end.
template <typename F> std::optional<int> endStatus(F&& action) {
    QSignalSpy ended(&mainWindow(), &MainWindow::finished);
    action();
    if (ended.isEmpty()) {
        return std::nullopt;
    }
    return ended.first().first().toInt();
}

// One second of the countdown; the status the program ends with, or nothing.
inline std::optional<int> nextSecond() {
    return endStatus([] { tickCountdown(&mainWindow()); });
}

// The language changed while the window shows: the installed translators follow and the
// window retranslates itself, as on a change of the stored language.
inline void changeLanguage(Language language) {
    programState().options.language = language;
    Translation::follow(language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
// The texts set anew in language: through the other language and back.
inline void retranslateIn(Language language) {
    changeLanguage(shownLanguage(language) == Language::English ? Language::German : Language::English);
    changeLanguage(language);
}

struct MainFixture : WindowTestFolder {
    static constexpr std::int64_t kNow = 1'700'000'000;

    void init() { setUpFolder(kNow); }

    // Leaves no window open and every queued answer used.
    void cleanup() {
        MainWindow& w = mainWindow();
        w.hide(); // the close box may be refused
        tearDownFolder();
        gMainWindow.reset();
    }

    QString path(const QString& relative) const { return app->filePath(relative); }
    QByteArray bytes(const QString& relative) const { return readBytes(path(relative)); }

    // A job file as the editor stores it: name, folder and password scrambled.
    void writeJob(const QString& file, const QString& name, const QString& folder, const QString& hours,
                  const std::optional<QString>& password = std::nullopt) {
        ::writeJob(jobFilePath(file), Job{name, folder, hours.toInt(), password});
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
        QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
        QVERIFY(!tickCountdown(&w));
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QVERIFY(button(w, "cmd_JOB_New")->isEnabled());
        QVERIFY(button(w, "cmd_Einstellungen")->isEnabled());
    }

    // The line the job in the job file shows as in the list now ("" when there is no file).
    static QString lineText(const QString& file) {
        const std::optional<Job> job = JobList::readJob(file);
        return job ? JobLines::composeLine(*job, language(), measureInFont(jobList(mainWindow())->font()))
                   : QString();
    }
    // The list line that shows the job in file (-1: none).
    static int lineOf(const QString& file) {
        const QString text = lineText(file);
        return text.isEmpty() ? -1 : static_cast<int>(lines(mainWindow()).indexOf(text));
    }
};
