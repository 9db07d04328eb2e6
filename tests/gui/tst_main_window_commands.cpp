// The main window's job commands in manual mode: running the selected job, deleting it
// behind its password and the question, and the commands that open the job editor, each
// followed by the job list reload and the buttons it sets.
#include "Controls.h"
#include "MainWindowFixture.h"
#include "core/RunLogReader.h"
#include "core/RunRecord.h"
#include "ui/preview/PreviewTexts.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The run message: its fixed text, then a line with what went.
RecordedMessage runMessageDe(const QString& deleted) {
    return {MessageIcon::Information, QStringLiteral("JOB Erfolgreich beendet."),
            QStringLiteral("Der von Ihnen ausgewählte JOB wurde \rerfolgreich durchgeführt.  "
                           "         \n") +
                deleted};
}
RecordedMessage runMessageEn(const QString& deleted) {
    return {MessageIcon::Information, QStringLiteral("JOB has been finished."),
            QStringLiteral("The job you are select, has been finished. \r \n") + deleted};
}
const RecordedMessage kRunDe = runMessageDe(QStringLiteral("1 Datei (1 Byte) gelöscht."));
const RecordedMessage kRunEn = runMessageEn(QStringLiteral("1 file (1 byte) deleted."));
// The delete question names the job on a line of its own.
RecordedMessage deleteQuestion(int language, const QString& name) {
    if (language == 1) {
        return {MessageIcon::None, QStringLiteral("Sicherheitsabfrage"),
                QStringLiteral("Wollen Sie den markierten JOB wirklich löschen?\r") + name};
    }
    return {MessageIcon::None, QStringLiteral("Safety question"),
            QStringLiteral("Do you want to really delete the marked JOB?\r") + name};
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Opens the job list's context menu at pos (in the list's viewport) as a right click does.
// Returns the captions it showed (none: no menu came) and triggers the entry named trigger
// once the menu has closed (none: it is just closed).
QStringList contextMenu(MainWindow& w, const QPoint& pos, const char* trigger = nullptr) {
    QStringList shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        poll.stop();
        QCOMPARE(menu->objectName(), QStringLiteral("mnu_JOB"));
        for (const QAction* a : menu->actions()) {
            shown << a->text();
        }
        QAction* chosen = trigger ? child<QAction>(menu, trigger) : nullptr;
        menu->close();
        if (chosen) {
            chosen->trigger();
        }
    });
    poll.start();
    QWidget* viewport = jobList(w)->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    return shown;
}
} // namespace

class TestMainWindowCommands : public QObject {
    Q_OBJECT
    MainFixture f;

    // Manual mode with the two jobs, the job in file selected as a user's click would.
    void manualWith(int language, const QString& file) {
        f.twoJobs();
        f.load(language);
        f.goManual();
        jobList(mainWindow())->setCurrentRow(f.lineOf(file));
        QCOMPARE(markedLine(), f.lineOf(file));
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // Running the selected job: no password, even for a protected job; its old files go,
    // nothing else changes; the run message in the current language.
    void runSelectedJob_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<RecordedMessage>>("messages");
        QTest::newRow("de, unprotected") << 1 << "Job1.svd" << QList<RecordedMessage>{kRunDe};
        QTest::newRow("en, unprotected") << 2 << "Job1.svd" << QList<RecordedMessage>{kRunEn};
        QTest::newRow("de, protected") << 1 << "Job2.svd" << QList<RecordedMessage>{kRunDe};
        QTest::newRow("en, protected") << 2 << "Job2.svd" << QList<RecordedMessage>{kRunEn};
        QTest::newRow("language 3: German") << 3 << "Job2.svd" << QList<RecordedMessage>{kRunDe};
    }
    void runSelectedJob() {
        QFETCH(int, language);
        QFETCH(QString, file);
        QFETCH(QList<RecordedMessage>, messages);
        manualWith(language, file);
        MainWindow& w = mainWindow();
        const QStringList before = lines(w);
        {
            NoModal none;
            QTest::mouseClick(button(w, "cmd_JOB_ToDo"), Qt::LeftButton);
        }
        QCOMPARE(f.fake->messages, messages);
        const QString ran = file == QLatin1String("Job1.svd") ? QStringLiteral("A") : QStringLiteral("B");
        const QString other = ran == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        QVERIFY(!QFile::exists(f.path(ran + QStringLiteral("/old.txt"))));
        QVERIFY(QFile::exists(f.path(ran + QStringLiteral("/young.txt"))));
        QVERIFY(QFile::exists(f.path(other + QStringLiteral("/old.txt"))));
        QCOMPARE(lines(w), before);
        QCOMPARE(markedLine(), f.lineOf(file));
        QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/") + file)));
    }

    // The message is shown whether or not a file went.
    void runWithNothingToDelete() {
        manualWith(1, QStringLiteral("Job1.svd"));
        QVERIFY(QFile::remove(f.path(QStringLiteral("A/old.txt"))));
        QTest::mouseClick(button(mainWindow(), "cmd_JOB_ToDo"), Qt::LeftButton);
        QCOMPARE(f.fake->messages,
                 QList<RecordedMessage>{runMessageDe(QStringLiteral("0 Dateien (0 Byte) gelöscht."))});
    }

    // The second line counts the files that went and their size: one file or many, bytes
    // below 1 KB, then KB, MB and GB (1 KB = 1024 bytes) with one decimal in the language's way.
    void runMessageCounts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QList<qint64>>("sizes"); // old files in the job's folder
        QTest::addColumn<QString>("line");
        QTest::newRow("de, 1 file, bytes") << 1 << QList<qint64>{512} << "1 Datei (512 Byte) gelöscht.";
        QTest::newRow("en, 1 file, bytes") << 2 << QList<qint64>{512} << "1 file (512 bytes) deleted.";
        QTest::newRow("de, 2 files, KB") << 1 << QList<qint64>{1024, 536} << "2 Dateien (1,5 KB) gelöscht.";
        QTest::newRow("en, 2 files, KB") << 2 << QList<qint64>{1024, 536} << "2 files (1.5 KB) deleted.";
        QTest::newRow("de, 4 files, MB")
            << 1 << QList<qint64>{314573, 314573, 314573, 314574} << "4 Dateien (1,2 MB) gelöscht.";
        QTest::newRow("en, 4 files, MB")
            << 2 << QList<qint64>{314573, 314573, 314573, 314574} << "4 files (1.2 MB) deleted.";
        QTest::newRow("en, 1 file, GB") << 2 << QList<qint64>{qint64(5) << 30} << "1 file (5.0 GB) deleted.";
        QTest::newRow("de, 0 files") << 1 << QList<qint64>{} << "0 Dateien (0 Byte) gelöscht.";
        // A job whose files go to the trash says so.
        QTest::newRow("de, 1 file, to the trash")
            << 1 << QList<qint64>{512} << "1 Datei (512 Byte) in den Papierkorb verschoben.";
        QTest::newRow("en, 2 files, to the trash")
            << 2 << QList<qint64>{1024, 536} << "2 files (1.5 KB) moved to trash.";
        QTest::newRow("en, 0 files, to the trash")
            << 2 << QList<qint64>{} << "0 files (0 bytes) moved to trash.";
    }
    void runMessageCounts() {
        QFETCH(int, language);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, line);
        const bool toTrash =
            line.contains(QStringLiteral("Papierkorb")) || line.contains(QStringLiteral("trash"));
#ifdef Q_OS_WIN
        // Wine's shell has no file operation to move a file into the recycle bin.
        if (toTrash && GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
            QSKIP("Wine has no recycle bin (its shell's file operation is not implemented)");
        }
#endif
        manualWith(language, QStringLiteral("Job1.svd"));
        const QString data = f.path(QStringLiteral("data"));
        if (toTrash) {
            // The job's fifth line; the trash in a data folder of the test's own.
            QFile job(jobFilePath(QStringLiteral("Job1.svd")));
            QVERIFY(job.open(QIODevice::Append));
            job.write("True\r\n");
            job.close();
            qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        }
        QVERIFY(QFile::remove(f.path(QStringLiteral("A/old.txt"))));
        for (int i = 0; i < sizes.size(); ++i) {
            const QString file = f.path(QStringLiteral("A/old%1.bin").arg(i));
            f.agedFile(file, 30, sizes.at(i));
        }
        QTest::mouseClick(button(mainWindow(), "cmd_JOB_ToDo"), Qt::LeftButton);
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(f.fake->messages,
                 QList<RecordedMessage>{language == 1 ? runMessageDe(line) : runMessageEn(line)});
        for (int i = 0; i < sizes.size(); ++i) {
            QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old%1.bin").arg(i))));
#ifndef Q_OS_WIN
            QCOMPARE(QFile::exists(data + QStringLiteral("/Trash/files/old%1.bin").arg(i)), toTrash);
#endif
        }
    }

    // A run that could not be done is not reported as a success.
    void runThatCouldNotBeDone_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<RecordedMessage>("message");
        QTest::newRow("de") << 1
                            << RecordedMessage{
                                   MessageIcon::Exclamation,
                                   QStringLiteral("JOB nicht vollständig durchgeführt."),
                                   QStringLiteral("Der von Ihnen ausgewählte JOB wurde nicht vollständig "
                                                  "durchgeführt.\rDer Zielordner existiert nicht.")};
        QTest::newRow("en") << 2
                            << RecordedMessage{MessageIcon::Exclamation,
                                               QStringLiteral("Job not completely done."),
                                               QStringLiteral("The job you selected has not been completely "
                                                              "done.\rThe target folder does not exist.")};
    }
    void runThatCouldNotBeDone() {
        QFETCH(int, language);
        QFETCH(RecordedMessage, message);
        manualWith(language, QStringLiteral("Job1.svd"));
        QVERIFY(QDir(f.path(QStringLiteral("A"))).removeRecursively());
        QTest::mouseClick(button(mainWindow(), "cmd_JOB_ToDo"), Qt::LeftButton);
        QCOMPARE(f.fake->messages, QList<RecordedMessage>{message});
        QVERIFY(mainWindow().isVisible());
    }

    // Deleting the selected job: its password first when it has one, then the question;
    // only the job file goes, and the list is rebuilt with the first line selected.
    void deleteJob_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<QString>>("password"); // typed into the prompt; none: cancel
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("answer"); // -1: no question expected, 0: No, 1: Yes
        QTest::addColumn<QList<RecordedMessage>>("questions");
        QTest::addColumn<QString>("deniedTitle"); // the prompt's message, if any
        QTest::addColumn<bool>("deleted");
        const std::optional<QString> none;
        const std::optional<QString> right(QStringLiteral("BetaPw"));
        const std::optional<QString> wrong(QStringLiteral("betapw"));
        const QList<RecordedMessage> deAlpha{deleteQuestion(1, QStringLiteral("Alpha"))};
        const QList<RecordedMessage> enAlpha{deleteQuestion(2, QStringLiteral("Alpha"))};
        const QList<RecordedMessage> deBeta{deleteQuestion(1, QStringLiteral("Beta"))};
        const QList<RecordedMessage> enBeta{deleteQuestion(2, QStringLiteral("Beta"))};
        QTest::newRow("de, unprotected, yes")
            << 1 << "Job1.svd" << none << false << 1 << deAlpha << "" << true;
        QTest::newRow("en, unprotected, no")
            << 2 << "Job1.svd" << none << false << 0 << enAlpha << "" << false;
        QTest::newRow("de, protected, right, yes")
            << 1 << "Job2.svd" << right << true << 1 << deBeta << "" << true;
        QTest::newRow("en, protected, right, no")
            << 2 << "Job2.svd" << right << true << 0 << enBeta << "" << false;
        QTest::newRow("de, protected, wrong") << 1 << "Job2.svd" << wrong << true << -1
                                              << QList<RecordedMessage>{} << "Zugriff verweigert." << false;
        QTest::newRow("en, protected, cancelled")
            << 2 << "Job2.svd" << none << true << -1 << QList<RecordedMessage>{} << "" << false;
        // A damaged options line: German, and the password is checked all the same.
        QTest::newRow("language 3, protected, right, yes")
            << 3 << "Job2.svd" << right << true << 1 << deBeta << "" << true;
        QTest::newRow("language 3, protected, wrong")
            << 3 << "Job2.svd" << wrong << true << -1 << QList<RecordedMessage>{} << "Zugriff verweigert."
            << false;
        QTest::newRow("language 3, unprotected, no")
            << 3 << "Job1.svd" << none << false << 0 << deAlpha << "" << false;
    }
    void deleteJob() {
        QFETCH(int, language);
        QFETCH(QString, file);
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, prompt);
        QFETCH(int, answer);
        QFETCH(QList<RecordedMessage>, questions);
        QFETCH(QString, deniedTitle);
        QFETCH(bool, deleted);
        manualWith(language, file);
        MainWindow& w = mainWindow();
        const QString shown = f.lineText(file);
        const QString other =
            file == QLatin1String("Job1.svd") ? QStringLiteral("Job2.svd") : QStringLiteral("Job1.svd");
        if (answer >= 0) {
            f.fake->answerYesNo(answer == 1);
        }
        QString hintInPrompt;
        if (prompt) {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                hintInPrompt = p->findChild<QLabel*>(QStringLiteral("lbl_Hinweis"))->text();
                answerPrompt(p, password);
            });
            QTest::mouseClick(button(w, "cmd_JOB_Delete"), Qt::LeftButton);
        } else {
            NoModal none;
            QTest::mouseClick(button(w, "cmd_JOB_Delete"), Qt::LeftButton);
        }
        if (prompt) {
            // The job's password is asked for, not the master password.
            QVERIFY2(hintInPrompt.contains(language == 2
                                               ? QStringLiteral("password deposited for this job")
                                               : QStringLiteral("für diesen Job hinterlegte Passwort")),
                     qPrintable(hintInPrompt));
        }
        QCOMPARE(f.fake->questions, questions);
        QCOMPARE(f.fake->messages.size(), deniedTitle.isEmpty() ? 0 : 1);
        if (!deniedTitle.isEmpty()) {
            QCOMPARE(f.fake->messages[0].title, deniedTitle);
        }
        QCOMPARE(QFile::exists(f.path(QStringLiteral("Jobs/") + file)), !deleted);
        QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/") + other)));
        // The target folders are never touched.
        for (const char* target : {"A/old.txt", "A/young.txt", "B/old.txt", "B/young.txt"}) {
            QVERIFY(QFile::exists(f.path(QLatin1String(target))));
        }
        QCOMPARE(lines(w).contains(shown), !deleted);
        QCOMPARE(jobList(w)->count(), deleted ? 1 : 2);
        // A refusal or No stops before the list is rebuilt: the marked line stays where it was.
        const bool reloaded = answer == 1;
        QCOMPARE(markedLine(), reloaded ? 0 : f.lineOf(file));
        QCOMPARE(jobList(w)->currentRow(), markedLine());
        QCOMPARE(commandsEnabled(w), QStringLiteral("11111"));
        QVERIFY(w.isVisible());
    }

    // A click beside the lines or Ctrl with a click on the marked line leaves that line
    // marked, and the commands act on the job the user sees marked.
    void markedLineStaysMarked_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("command");
        for (const char* gesture : {"click beside the lines", "ctrl+click on the marked line"}) {
            for (const char* command : {"delete", "run"}) {
                QTest::addRow("%s, %s", gesture, command) << gesture << command;
            }
        }
    }
    void markedLineStaysMarked() {
        QFETCH(QString, gesture);
        QFETCH(QString, command);
        f.twoJobs();
        const QString c = f.folder(QStringLiteral("C"));
        f.writeJob(QStringLiteral("Job3.svd"), QStringLiteral("Gamma"), c, QStringLiteral("5"));
        f.agedFile(c + QStringLiteral("/old.txt"), 6);
        f.load(1);
        f.goManual();
        MainWindow& w = mainWindow();
        QListWidget* list = jobList(w);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
        if (gesture.startsWith(QLatin1String("click"))) {
            const QRect last = list->visualItemRect(list->item(2));
            const QPoint below(last.center().x(), last.bottom() + 10);
            QVERIFY(!list->indexAt(below).isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(2)).center());
        }
        // The line the commands act on is the one shown marked.
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
        QVERIFY(list->item(2)->text().startsWith(QLatin1String("Gamma")));
        if (command == QLatin1String("delete")) {
            f.fake->answerYesNo(true);
            QTest::mouseClick(button(w, "cmd_JOB_Delete"), Qt::LeftButton);
            QCOMPARE(f.fake->questions, QList<RecordedMessage>{deleteQuestion(1, QStringLiteral("Gamma"))});
            QVERIFY(!QFile::exists(f.path(QStringLiteral("Jobs/Job3.svd"))));
            QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/Job1.svd"))));
            QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/Job2.svd"))));
        } else {
            QTest::mouseClick(button(w, "cmd_JOB_ToDo"), Qt::LeftButton);
            QCOMPARE(f.fake->messages, QList<RecordedMessage>{kRunDe});
            QVERIFY(!QFile::exists(c + QStringLiteral("/old.txt")));
            QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
            QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        }
    }

    // Deleting the only job empties the list and greys out edit, delete and run.
    void deleteTheOnlyJob() {
        f.writeJob(QStringLiteral("Job7.svd"), QStringLiteral("Solo"), f.folder(QStringLiteral("S")),
                   QStringLiteral("3"));
        f.load(2);
        f.goManual();
        f.fake->answerYesNo(true);
        QTest::mouseClick(button(mainWindow(), "cmd_JOB_Delete"), Qt::LeftButton);
        MainWindow& w = mainWindow();
        QVERIFY(!QFile::exists(f.path(QStringLiteral("Jobs/Job7.svd"))));
        QCOMPARE(jobList(w)->count(), 0);
        QCOMPARE(markedLine(), -1);
        QCOMPARE(commandsEnabled(w), QStringLiteral("10001"));
        // With nothing selected, the commands on the selected job do nothing.
        NoModal none;
        QTest::mouseClick(button(w, "cmd_JOB_ToDo"), Qt::LeftButton);
        QTest::mouseClick(button(w, "cmd_JOB_Delete"), Qt::LeftButton);
        QTest::mouseClick(button(w, "cmd_JOB_Work"), Qt::LeftButton);
        QCOMPARE(f.fake->messages.size(), 0);
    }

    // A job file that cannot be deleted is reported calmly; the program goes on and the
    // list is rebuilt. One that is already gone is no failure.
    void deleteThatFails_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("vanish"); // false: a folder takes the file's place
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("de, cannot be deleted") << 1 << false << QStringLiteral("Fehler beim Löschen.")
                                               << QStringLiteral("Der JOB konnte nicht gelöscht werden:\r");
        QTest::newRow("en, cannot be deleted") << 2 << false << QStringLiteral("Error while deleting.")
                                               << QStringLiteral("The job could not be deleted:\r");
        QTest::newRow("de, already gone") << 1 << true << QString() << QString();
    }
    void deleteThatFails() {
        QFETCH(int, language);
        QFETCH(bool, vanish);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        manualWith(language, QStringLiteral("Job2.svd"));
        const QString job = f.path(QStringLiteral("Jobs/Job2.svd"));
        f.fake->answerYesNo(true);
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                // While the prompt shows, something else takes the file away or blocks it.
                QVERIFY(QFile::remove(job));
                if (!vanish) {
                    QVERIFY(QDir().mkpath(job + QStringLiteral("/inside")));
                }
                answerPrompt(p, QStringLiteral("BetaPw"));
            });
            QCOMPARE(
                endStatus([&] { QTest::mouseClick(button(mainWindow(), "cmd_JOB_Delete"), Qt::LeftButton); }),
                std::nullopt);
        }
        MainWindow& w = mainWindow();
        if (vanish) {
            QCOMPARE(f.fake->messages.size(), 0);
        } else {
            QCOMPARE(f.fake->messages.size(), 1);
            QCOMPARE(f.fake->messages[0].icon, MessageIcon::Critical);
            QCOMPARE(f.fake->messages[0].title, title);
            QVERIFY2(f.fake->messages[0].text.startsWith(textStart), qPrintable(f.fake->messages[0].text));
            QVERIFY(f.fake->messages[0].text.size() > textStart.size());
        }
        QVERIFY(w.isVisible());
        // Rebuilt: only ordinary files are jobs; a folder in a job file's place shows after
        // them as "?", with a tip saying why.
        QStringList expected{f.lineText(QStringLiteral("Job1.svd"))};
        if (!vanish) {
            expected << JobLines::damagedLine(QStringLiteral("Job2.svd"), measureInFont(jobList(w)->font()));
        }
        QCOMPARE(lines(w), expected);
        if (!vanish) {
            QCOMPARE(jobList(w)->item(1)->toolTip(),
                     language == 1
                         ? QStringLiteral("Diese JOB-Datei wird nie gelesen: sie ist keine gewöhnliche "
                                          "Datei (ein Ordner, versteckt oder schreibgeschützt).")
                         : QStringLiteral("This job file is never read: it is not an ordinary file (a "
                                          "folder, hidden or read-only)."));
        }
    }

    // New job: the editor opens for a new job; afterwards the list is rebuilt, the first job
    // is selected and edit, delete and run are enabled.
    void newFirstJob() {
        f.load(1);
        f.goManual();
        MainWindow& w = mainWindow();
        QCOMPARE(commandsEnabled(w), QStringLiteral("10001"));
        const QString target = f.folder(QStringLiteral("N"));
        f.fake->answerFolder(target);
        f.fake->answerYesNo(true);  // no password: store it anyway
        f.fake->answerYesNo(false); // no further job
        QString saveCaption;
        {
            ModalDriver d(QStringLiteral("frm_JOB"), [&](QWidget* e) {
                saveCaption = e->findChild<QPushButton*>(QStringLiteral("cmd_Universal"))->text();
                auto* name = e->findChild<QLineEdit*>(QStringLiteral("txt_JOB_Name"));
                QTest::keyClicks(name, QStringLiteral("Neu"));
                QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("cmd_Ordner")), Qt::LeftButton);
                e->findChild<QComboBox*>(QStringLiteral("cbo_Zeit"))->setCurrentIndex(4);
                QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("cmd_Universal")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(button(w, "cmd_JOB_New"), Qt::LeftButton);
        }
        QCOMPARE(saveCaption, QStringLiteral("Speichern")); // opened for a new job
        QCOMPARE(lines(w), QStringList{f.lineText(QStringLiteral("Job3.svd"))});
        QCOMPARE(jobList(w)->count(), 1);
        QVERIFY(jobList(w)->item(0)->text().startsWith(QStringLiteral("Neu ")));
        QVERIFY(jobList(w)->item(0)->text().endsWith(QStringLiteral("5 Stunden; ungeschützt")));
        QCOMPARE(jobList(w)->currentRow(), 0);
        QCOMPARE(markedLine(), 0);
        QCOMPARE(commandsEnabled(w), QStringLiteral("11111"));
    }

    // New job cancelled with jobs stored: the list is rebuilt all the same.
    void newCancelledReloads() {
        manualWith(2, QStringLiteral("Job2.svd"));
        MainWindow& w = mainWindow();
        f.writeJob(QStringLiteral("Job9.svd"), QStringLiteral("Outside"), f.folder(QStringLiteral("O")),
                   QStringLiteral("7"));
        {
            ModalDriver d(QStringLiteral("frm_JOB"), [](QWidget* e) {
                QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(button(w, "cmd_JOB_New"), Qt::LeftButton);
        }
        QCOMPARE(jobList(w)->count(), 3);
        QCOMPARE(markedLine(), 0);
        QCOMPARE(jobList(w)->currentRow(), 0);
    }

    // Edit job, by button or double click: the editor opens with the selected job; a
    // protected one asks for its password inside the editor; afterwards the
    // list is rebuilt with the first line selected and the buttons untouched.
    void editJob_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<std::optional<QString>>("password"); // none: cancel the prompt
        QTest::addColumn<bool>("editorShown");
        QTest::newRow("unprotected, button") << "Job1.svd" << false << std::optional<QString>() << true;
        QTest::newRow("unprotected, double click") << "Job1.svd" << true << std::optional<QString>() << true;
        QTest::newRow("protected, right password")
            << "Job2.svd" << false << std::optional<QString>(QStringLiteral("BetaPw")) << true;
        QTest::newRow("protected, cancelled") << "Job2.svd" << true << std::optional<QString>() << false;
    }
    void editJob() {
        QFETCH(QString, file);
        QFETCH(bool, doubleClick);
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, editorShown);
        f.twoJobs();
        f.load(1);
        f.goManual();
        MainWindow& w = mainWindow();
        const QString expectedName =
            file == QLatin1String("Job1.svd") ? QStringLiteral("Alpha") : QStringLiteral("Beta");
        const bool isProtected = file == QLatin1String("Job2.svd");
        QString nameShown;
        QString saveCaption;
        bool prompted = false;
        {
            std::unique_ptr<ModalDriver> promptDriver;
            if (isProtected) {
                promptDriver = std::make_unique<ModalDriver>(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                    prompted = true;
                    answerPrompt(p, password);
                });
            }
            std::unique_ptr<ModalDriver> editorDriver;
            if (editorShown) {
                editorDriver = std::make_unique<ModalDriver>(QStringLiteral("frm_JOB"), [&](QWidget* e) {
                    saveCaption = e->findChild<QPushButton*>(QStringLiteral("cmd_Universal"))->text();
                    nameShown = e->findChild<QLineEdit*>(QStringLiteral("txt_JOB_Name"))->text();
                    QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")),
                                      Qt::LeftButton);
                });
            }
            const int line = f.lineOf(file);
            if (doubleClick) {
                const QRect rect = jobList(w)->visualItemRect(jobList(w)->item(line));
                QTest::mouseClick(jobList(w)->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(jobList(w)->viewport(), Qt::LeftButton, {}, rect.center());
            } else {
                jobList(w)->setCurrentRow(line);
                QTest::mouseClick(button(w, "cmd_JOB_Work"), Qt::LeftButton);
            }
            if (!editorShown) {
                // The editor closes itself right after the refused prompt.
                QTRY_VERIFY(!QApplication::activeModalWidget());
            }
        }
        QCOMPARE(prompted, isProtected);
        if (editorShown) {
            QCOMPARE(saveCaption, QStringLiteral("Ändern")); // opened for a stored job
            QCOMPARE(nameShown, expectedName);
        }
        QCOMPARE(jobList(w)->count(), 2);
        QCOMPARE(markedLine(), 0);
        QCOMPARE(jobList(w)->currentRow(), 0);
        QCOMPARE(commandsEnabled(w), QStringLiteral("11111"));
        QCOMPARE(f.fake->messages.size(), 0);
    }
    // Settings: the options window opens without a password;
    // afterwards, OK or cancel, the main window's texts follow the language and the list is
    // rebuilt, with edit, delete and run enabled when jobs exist.
    void settings_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("newJob"); // "New Job" or "Neuen Job erstellen"
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QString>("mode");
        QTest::newRow("OK with English") << true << "New Job"
                                         << "24 hours; unsafety"
                                         << "Modus: Automatic";
        QTest::newRow("cancel") << false << "Neuen Job erstellen"
                                << "24 Stunden; ungeschützt"
                                << "Modus: Automatik";
    }
    void settings() {
        QFETCH(bool, ok);
        QFETCH(QString, newJob);
        QFETCH(QString, lineEnd);
        QFETCH(QString, mode);
        f.load(1);
        f.goManual();
        MainWindow& w = mainWindow();
        QCOMPARE(commandsEnabled(w), QStringLiteral("10001"));
        // A job stored meanwhile shows once the window has closed.
        f.writeJob(QStringLiteral("Job1.svd"), QStringLiteral("Alpha"), f.folder(QStringLiteral("A")),
                   QStringLiteral("24"));
        if (ok) {
            f.fake->answerYesNo(true); // leave the program without a master password
        }
        bool opened = false;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* o) {
                opened = true;
                if (ok) {
                    o->findChild<QComboBox*>(QStringLiteral("cbo_Sprache"))->setCurrentIndex(1);
                    QTest::mouseClick(o->findChild<QPushButton*>(QStringLiteral("cmd_Universal")),
                                      Qt::LeftButton);
                } else {
                    QTest::mouseClick(o->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")),
                                      Qt::LeftButton);
                }
            });
            QTest::mouseClick(button(w, "cmd_Einstellungen"), Qt::LeftButton);
        }
        QVERIFY(opened);
        // OK stores the language; cancel stores nothing.
        QCOMPARE(f.bytes(QStringLiteral("Ops/Option.fda")).left(3),
                 ok ? QByteArray("2\r\n") : QByteArray("<mi"));
        QCOMPARE(button(w, "cmd_JOB_New")->text(), newJob);
        QCOMPARE(modeCaption(w), mode);
        QCOMPARE(jobList(w)->count(), 1);
        QVERIFY2(jobList(w)->item(0)->text().endsWith(lineEnd), qPrintable(jobList(w)->item(0)->text()));
        QCOMPARE(jobList(w)->currentRow(), 0);
        QCOMPARE(markedLine(), 0);
        QCOMPARE(commandsEnabled(w), QStringLiteral("11111"));
    }

    // A language changed behind the window shows after the options window was cancelled.
    void settingsCancelledStillAppliesTheLanguage() {
        manualWith(1, QStringLiteral("Job1.svd"));
        MainWindow& w = mainWindow();
        programState().options.language = Language::English;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [](QWidget* o) {
                QTest::mouseClick(o->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(button(w, "cmd_Einstellungen"), Qt::LeftButton);
        }
        QCOMPARE(w.windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(button(w, "cmd_Einstellungen")->text(), QStringLiteral("Setup"));
        QVERIFY(jobList(w)
                    ->item(f.lineOf(QStringLiteral("Job2.svd")))
                    ->text()
                    .endsWith(QStringLiteral("2 hours; Safety")));
    }

    // The start of manual mode after an unattended run (the countdown's or --run) that skipped
    // a job or left a file: the question says so and Yes opens the history. After a run that
    // went well, or the user's own run, nothing is asked.
    void lastRunProblemsOffered_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("source"); // RunRecord::Source
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("said"); // the middle line of the question; "" for none
        const int countdown = int(RunRecord::Source::Automatic);
        const int cli = int(RunRecord::Source::CommandLine);
        QTest::newRow("de, countdown skipped, Ja")
            << 1 << countdown << true << 0 << true << "1 JOB übersprungen.";
        QTest::newRow("de, --run skipped and failed, Nein")
            << 1 << cli << true << 2 << false << "1 JOB übersprungen, 2 Dateien nicht gelöscht.";
        QTest::newRow("en, --run failed, Yes") << 2 << cli << false << 1 << true << "1 file not deleted.";
        QTest::newRow("en, went well") << 2 << countdown << false << 0 << true << "";
        QTest::newRow("de, Job todo failed") << 1 << int(RunRecord::Source::Job) << true << 0 << true << "";
        QTest::newRow("en, mode button failed")
            << 2 << int(RunRecord::Source::Manual) << true << 1 << true << "";
    }
    void lastRunProblemsOffered() {
        QFETCH(int, language);
        QFETCH(int, source);
        QFETCH(bool, skipped);
        QFETCH(int, failed);
        QFETCH(bool, answer);
        QFETCH(QString, said);
        {
            RunRecord record(RunRecord::defaultPath(), RunRecord::Source(source),
                             [] { return MainFixture::kNow; });
            Job job;
            job.name = QStringLiteral("Fotos");
            job.folder = f.folder(QStringLiteral("Fotos"));
            job.hours = 24;
            engine::RunOptions options;
            record.beginJob(1, job, options);
            engine::JobReport report;
            report.skipped = skipped;
            report.skipReason = skipped ? engine::SkipReason::Missing : engine::SkipReason::None;
            if (!skipped) {
                options.onOpened(job.folder.toStdString());
                for (int i = 0; i < failed; ++i) {
                    options.onFailed("locked" + std::to_string(i), "Operation not permitted");
                }
                report.failed = std::uint64_t(failed);
            }
            record.endJob(report);
            if (skipped && failed > 0) {
                engine::RunOptions more;
                Job second = job;
                second.name = QStringLiteral("Logs");
                record.beginJob(2, second, more);
                more.onOpened(job.folder.toStdString());
                for (int i = 0; i < failed; ++i) {
                    more.onFailed("locked" + std::to_string(i), "Operation not permitted");
                }
                engine::JobReport secondReport;
                secondReport.failed = std::uint64_t(failed);
                record.endJob(secondReport);
            }
            record.end(skipped || failed > 0 ? 1 : 0);
        }
        f.twoJobs();
        f.load(language);
        MainWindow& w = mainWindow();
        // No history link while the countdown holds the window.
        QVERIFY(!child<QLabel>(&w, "lbl_Verlauf")->isVisible());
        bool historyShown = false;
        std::unique_ptr<ModalDriver> history;
        if (!said.isEmpty()) {
            f.fake->answerYesNo(answer);
            if (answer) {
                history = std::make_unique<ModalDriver>(QStringLiteral("frm_Verlauf"), [&](QWidget* h) {
                    historyShown = true;
                    click(h, "cmd_Universal");
                });
            }
        }
        f.goManual();
        QVERIFY(child<QLabel>(&w, "lbl_Verlauf")->isVisible());
        if (said.isEmpty()) {
            QCOMPARE(f.fake->questions, QList<RecordedMessage>{});
            return;
        }
        const Language lang = languageFromCode(language);
        const QString when = PreviewTexts::dateText(MainFixture::kNow, lang);
        const RecordedMessage question =
            lang == Language::English
                ? RecordedMessage{MessageIcon::None, QStringLiteral("Last run not complete"),
                                  QStringLiteral("The last unattended run (") + when +
                                      QStringLiteral(") was not complete:\r") + said +
                                      QStringLiteral("\rShow the history now?")}
                : RecordedMessage{MessageIcon::None, QStringLiteral("Letzter Lauf nicht vollständig"),
                                  QStringLiteral("Der letzte unbeaufsichtigte Lauf (") + when +
                                      QStringLiteral(") war nicht vollständig:\r") + said +
                                      QStringLiteral("\rDen Verlauf jetzt anzeigen?")};
        QCOMPARE(f.fake->questions, QList<RecordedMessage>{question});
        if (history) {
            QVERIFY(history->done());
        }
        QCOMPARE(historyShown, answer);
    }

    // The record tells the countdown's run of every job from the one the mode button starts
    // in manual mode.
    void everyJobRunSaysWhoStartedIt_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("source");
        QTest::newRow("countdown") << false << "auto";
        QTest::newRow("Modus: Automatik") << true << "manual";
    }
    void everyJobRunSaysWhoStartedIt() {
        QFETCH(bool, manual);
        QFETCH(QString, source);
        f.twoJobs();
        f.load(1, std::nullopt, 1);
        std::optional<int> status;
        if (manual) {
            f.goManual();
            status =
                endStatus([] { QTest::mouseClick(button(mainWindow(), "cmd_Automatik"), Qt::LeftButton); });
        } else {
            for (int i = 0; i < 5 && !status; ++i) {
                status = nextSecond();
            }
        }
        QCOMPARE(status, std::optional<int>(0));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        RunLogReader reader(RunRecord::defaultPath());
        const std::vector<RecordedRun> runs = reader.olderRuns(2);
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().source, source);
    }

    // In manual mode the history is one click on the link below the mode button.
    void historyLinkOpensHistory_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("de") << 1 << "Verlauf ...";
        QTest::newRow("en") << 2 << "History ...";
    }
    void historyLinkOpensHistory() {
        QFETCH(int, language);
        QFETCH(QString, caption);
        f.twoJobs();
        f.load(language);
        f.goManual();
        auto* link = child<QLabel>(&mainWindow(), "lbl_Verlauf");
        QVERIFY(link->isVisible());
        QCOMPARE(link->text(), caption);
        // The whole caption fits its place, clear of the mode button above it.
        QVERIFY(link->fontMetrics().horizontalAdvance(caption) <= link->width());
        QVERIFY(link->geometry().top() >= button(mainWindow(), "cmd_Automatik")->geometry().bottom());
        bool shown = false;
        ModalDriver history(QStringLiteral("frm_Verlauf"), [&](QWidget* h) {
            shown = true;
            click(h, "cmd_Universal");
        });
        const QPoint onText(link->width() - link->fontMetrics().horizontalAdvance(caption) / 2,
                            link->height() / 2);
        QTest::mouseClick(link, Qt::LeftButton, {}, onText);
        QVERIFY(history.done());
        QVERIFY(shown);
    }

    // The context menu offers a job's preview on its line and the history anywhere (also
    // below the lines), but only in manual mode.
    void previewMenuGate_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("onLine");
        QTest::addColumn<QStringList>("captions"); // empty: no menu
        QTest::newRow("countdown") << 1 << false << true << QStringList();
        QTest::newRow("manual, de") << 1 << true << true << QStringList{"Vorschau ...", "Verlauf ..."};
        QTest::newRow("manual, en") << 2 << true << true << QStringList{"Preview ...", "History ..."};
        QTest::newRow("manual, below the lines") << 2 << true << false << QStringList{"History ..."};
    }
    void previewMenuGate() {
        QFETCH(int, language);
        QFETCH(bool, manual);
        QFETCH(bool, onLine);
        QFETCH(QStringList, captions);
        f.twoJobs();
        f.load(language);
        if (manual) {
            f.goManual();
        }
        MainWindow& w = mainWindow();
        const int row = f.lineOf(QStringLiteral("Job2.svd"));
        const QPoint pos = onLine ? jobList(w)->visualItemRect(jobList(w)->item(row)).center()
                                  : QPoint(5, jobList(w)->viewport()->height() - 3);
        QCOMPARE(contextMenu(w, pos), captions);
        // Only a click on a line marks it.
        if (!captions.isEmpty() && onLine) {
            QCOMPARE(markedLine(), row);
        } else {
            QCOMPARE(jobList(w)->currentRow(), 0);
        }
    }

    // The preview of a protected job asks nothing, lists its old file and deletes nothing.
    void previewFromMenu() {
        manualWith(2, QStringLiteral("Job1.svd"));
        MainWindow& w = mainWindow();
        const int row = f.lineOf(QStringLiteral("Job2.svd"));
        QStringList listed;
        {
            ModalDriver d(QStringLiteral("frm_Vorschau"), [&listed](QWidget* preview) {
                listed = columnTexts(child<QTableView>(preview, "list_Dateien"));
                click(preview, "cmd_Universal");
            });
            const QStringList shown =
                contextMenu(w, jobList(w)->visualItemRect(jobList(w)->item(row)).center(), "mnu_Vorschau");
            QCOMPARE(shown.size(), 2);
        }
        QCOMPARE(listed, QStringList{QStringLiteral("old.txt")});
        QVERIFY(f.fake->messages.isEmpty());
        QVERIFY(f.fake->questions.isEmpty());
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
    }
};

QTEST_MAIN(TestMainWindowCommands)
#include "tst_main_window_commands.moc"
