// The folder choice: the dialog's title, the guard against system folders (the Windows rules
// with a scripted system folder, the Linux list, the program's own folders), folders a job
// file cannot keep, and the previous folder put back after a cancel or a refusal.
#include "JobEditorFixture.h"

#include "core/DataFiles.h"
#include "ui/common/QtPlatform.h"
#include "ui/editor/FolderChoice.h"

#include <QFileDialog>

namespace {

const QString kSystemDir = QStringLiteral("C:\\WINDOWS\\system32");

// Expected critical message for a refused system folder. Language 1 gets the German text and any
// other value the English one. The result is compared against what the fake records, so the
// padding blanks and the \r breaks must match character for character.
RecordedMessage systemWarning(int language) {
    if (language == 1) {
        return {MessageIcon::Critical, QStringLiteral("SYSTEMWARNUNG"),
                QStringLiteral("Der von Ihnen ausgewählte Ordner ist ein") + QString(3, ' ') +
                    QStringLiteral(
                        "\rSystemordner oder das Systemlaufwerk, \rbitte wählen Sie ein anderen Ordner "
                        "aus.") +
                    QString(2, ' ')};
    }
    return {MessageIcon::Critical, QStringLiteral("SYSTEM WARNING"),
            QStringLiteral("The selected folder by you is a System folder") + QString(9, ' ') +
                QStringLiteral("\ror system drive, please you select another folder.")};
}

// Expected exclamation message when the path holds characters a job file cannot keep. Language 1
// is German and anything else English. The English title ends in a blank that must match too.
RecordedMessage notStorable(int language) {
    if (language == 1) {
        return {MessageIcon::Exclamation, QStringLiteral("Ordner nicht verwendbar."),
                QStringLiteral(
                    "Der Pfad des ausgewählten Ordners enthält Zeichen, die nicht gespeichert werden  \r"
                    "können. Bitte wählen Sie einen anderen Ordner aus.  ")};
    }
    return {MessageIcon::Exclamation, QStringLiteral("Folder not usable. "),
            QStringLiteral("The path of the selected folder contains characters, which cannot be stored.  \r"
                           "Please you select another folder.")};
}

// Expected exclamation message when the job file would read the name back as a different folder.
// It shares its titles with notStorable and differs only in the text.
RecordedMessage storedAsAnotherMessage(int language) {
    if (language == 1) {
        return {MessageIcon::Exclamation, QStringLiteral("Ordner nicht verwendbar."),
                QStringLiteral(
                    "Der Name des ausgewählten Ordners enthält ein Steuerzeichen oder endet mit einem  \r"
                    "Leerzeichen und würde als anderer Ordner gespeichert. Bitte wählen Sie einen "
                    "anderen Ordner aus.  ")};
    }
    return {MessageIcon::Exclamation, QStringLiteral("Folder not usable. "),
            QStringLiteral("The name of the selected folder holds a control character or ends in a blank  \r"
                           "and would be stored as another folder. Please select another folder.")};
}

// What choose expects from one choice. Accepted with an empty chosen folder stands for a cancel:
// no message, and the field keeps its previous text.
enum Outcome { Accepted, SystemRefused, NotStorableRefused, StoredAsAnotherRefused };

} // namespace

// Registering the enum lets QTest::addColumn<Outcome> and QFETCH carry it through the data rows.
Q_DECLARE_METATYPE(Outcome)

class TestJobEditorFolder : public QObject {
    Q_OBJECT
    JobEditorFixture fx;

    JobEditorDialog& w() { return editor(); }

    // One choice in a window whose folder field holds previous; checks the field and messages.
    void choose(int language, const QString& previous, const QString& chosen, Outcome outcome) {
        fx.openNew(language);
        w().folderBox->setText(previous);
        // The fake returns this answer to the next folder dialog; an empty string plays the user's
        // cancel.
        fx.fake->answerFolder(chosen);
        // The folder button's handler is called directly. The expected messages built below say
        // which verdict it must reach.
        w().chooseFolder();
        // Accepted appends nothing, so an accepted choice expects no message at all.
        QList<RecordedMessage> expected;
        if (outcome == SystemRefused) {
            expected << systemWarning(language);
        } else if (outcome == NotStorableRefused) {
            expected << notStorable(language);
        } else if (outcome == StoredAsAnotherRefused) {
            expected << storedAsAnotherMessage(language);
        }
        // Comparing the whole list checks both which message appears and that exactly one, or
        // none, was shown.
        QCOMPARE(fx.fake->messages, expected);
        // A cancel (empty answer) and a refusal both put the previous folder back.
        // The folder is shown with the system's separators (\ on Windows).
        QCOMPARE(w().folderBox->text(),
                 outcome == Accepted && !chosen.isEmpty() ? QDir::toNativeSeparators(chosen) : previous);
    }

    // Builds the four columns and crosses each case with two previous values (empty and D:\Alt)
    // and two languages. That gives four rows per case, for example 9 Windows cases become 36
    // rows.
    void addRows(const QList<std::pair<QString, Outcome>>& cases) {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<Outcome>("outcome");
        for (const auto& [chosen, outcome] : cases) {
            for (const QString& previous : {QString(), QStringLiteral("D:\\Alt")}) {
                for (int language : {1, 2}) {
                    // Row names such as "C:\WINDOWS, folder before, en" keep every row unique.
                    // qPrintable is needed because newRow takes a const char*.
                    const QString row = QStringLiteral("%1, %2, %3")
                                            .arg(chosen,
                                                 previous.isEmpty() ? QStringLiteral("empty before")
                                                                    : QStringLiteral("folder before"),
                                                 language == 1 ? QStringLiteral("de") : QStringLiteral("en"));
                    // The values are streamed in the same order as the addColumn calls above.
                    QTest::newRow(qPrintable(row)) << language << previous << chosen << outcome;
                }
            }
        }
    }

  private slots:
    // QtTest calls init before and cleanup after every test function run, once per data row, so
    // each row starts from the fixture's fresh state.
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // Language 1 expects the German title, 2 the English one.
    void dialogTitle_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("de") << 1
                            << QStringLiteral(
                                   "Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien "
                                   "befinden.");
        QTest::newRow("en") << 2 << QStringLiteral("Please search the folder for the files to delete.");
    }
    void dialogTitle() {
        QFETCH(int, language);
        QFETCH(QString, title);
        fx.openNew(language);
        fx.fake->answerFolder(QStringLiteral("/srv/a"));
        // Clicking the real button, rather than calling chooseFolder, also checks that the button
        // is wired to the chooser.
        QTest::mouseClick(w().folderButton, Qt::LeftButton);
        // Every title the fake dialog was opened with is recorded, so a one-element list means
        // exactly one dialog per click.
        QCOMPARE(fx.fake->folderDialogTitles, QStringList{title});
        // toNativeSeparators leaves "/srv/a" as it is on Linux and gives "\srv\a" on Windows.
        QCOMPARE(w().folderBox->text(), QDir::toNativeSeparators(QStringLiteral("/srv/a")));
    }

    // Without a language (or with a damaged one) the folder dialog asks in German.
    void noLanguageAsksInGerman() {
        // Language 0 stands for no language.
        fx.openNew(0);
        fx.fake->answerFolder(QStringLiteral("/srv/a"));
        w().chooseFolder();
        QCOMPARE(fx.fake->folderDialogTitles,
                 QStringList{QStringLiteral(
                     "Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien befinden.")});
        QCOMPARE(w().folderBox->text(), QDir::toNativeSeparators(QStringLiteral("/srv/a")));
    }

    // The Windows rules with the system folder C:\WINDOWS\system32: the folder itself, its
    // first 10 and first 3 characters, by exact comparison only.
    void windowsGuard_data() {
        addRows({
            {kSystemDir, SystemRefused},
            {QStringLiteral("C:\\WINDOWS"), SystemRefused},
            {QStringLiteral("C:\\"), SystemRefused},
            {QStringLiteral("C:\\WINDOWS\\Temp"), Accepted},
            {QStringLiteral("C:\\WINDOWS\\system32\\drivers"), Accepted},
            // Every drive's root, and the system and Windows folders in any spelling.
            {QStringLiteral("D:\\"), SystemRefused},
            {QStringLiteral("c:\\windows\\system32"), SystemRefused},
            {QStringLiteral("C:\\Windows"), SystemRefused},
            {QStringLiteral("C:/Windows/"), SystemRefused},
        });
    }
    void windowsGuard() {
        QFETCH(int, language);
        QFETCH(QString, previous);
        QFETCH(QString, chosen);
        QFETCH(Outcome, outcome);
        // Forcing the Windows style runs the Windows rules on any system. The fake then supplies
        // the system folder those rules compare against.
        w().guardStyle = engine::GuardStyle::Windows;
        fx.fake->systemDir = kSystemDir;
        choose(language, previous, chosen, outcome);
        QVERIFY(fx.fake->systemDirCalls > 0); // the system folder is asked for afresh
    }

    // The rules of this system (Linux): the root and the system folders of the hierarchy.
    void linuxGuard_data() {
        addRows({
            {QStringLiteral("/"), SystemRefused},
            {QStringLiteral("/usr"), SystemRefused},
            {QStringLiteral("/etc/"), SystemRefused},
            {QStringLiteral("/usr/bin"), SystemRefused},
            {QStringLiteral("/home"), Accepted},
            {QStringLiteral("/tmp"), Accepted},
            // The system's trees are refused as a whole, not only their tops.
            {QStringLiteral("/usr/local"), SystemRefused},
            {QStringLiteral("/usr/lib/x86_64-linux-gnu"), SystemRefused},
            {QStringLiteral("/var/lib"), SystemRefused},
            {QStringLiteral("/var/tmp"), Accepted},
        });
    }
    // The data columns are fetched before the skip, so the skip happens per row.
    void linuxGuard() {
        QFETCH(int, language);
        QFETCH(QString, previous);
        QFETCH(QString, chosen);
        QFETCH(Outcome, outcome);
#ifdef Q_OS_WIN
        QSKIP("the Linux rules apply on Linux");
#endif
        // Unlike windowsGuard, no guardStyle is set here, so the rows test the style the dialog
        // uses on its own.
        choose(language, previous, chosen, outcome);
    }

    // The program's own folder and its Ops and Jobs folders are refused everywhere.
    void programFolders_data() {
        // relative is appended to the program folder. An empty string means the program folder
        // itself.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("refused");
        QTest::newRow("program folder") << "" << true;
        QTest::newRow("Ops") << "/Ops" << true;
        QTest::newRow("Jobs") << "/Jobs" << true;
        // A trailing separator still names the Jobs folder and is refused. "/Jobs/alt" below is
        // accepted, so only these folders are guarded, not their subfolders.
        QTest::newRow("Jobs with separator") << "/Jobs/" << true;
        QTest::newRow("another folder inside") << "/Daten" << false;
        QTest::newRow("below Jobs") << "/Jobs/alt" << false;
    }
    void programFolders() {
        QFETCH(QString, relative);
        QFETCH(bool, refused);
        // Plain concatenation: a program folder "/opt/app" with "/Ops" gives "/opt/app/Ops".
        const QString chosen = programState().programFolder + relative;
        // Always German with a previous folder, so a refusal must put "/srv/vorher" back and show
        // the system warning.
        choose(1, QStringLiteral("/srv/vorher"), chosen, refused ? SystemRefused : Accepted);
    }

    // A folder whose path a job file cannot keep is refused; one within Windows-1252 is not.
    void codePage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<Outcome>("outcome");
        // Two CJK ideographs, which Windows-1252 has no bytes for.
        const QString cjk = QStringLiteral("/srv/") + QChar(0x65E5) + QChar(0x672C);
        // Ł is a Latin letter but is not in Windows-1252 either, so it is refused like the CJK
        // name.
        const QString polish = QStringLiteral("/srv/") + QChar(0x0141) + QStringLiteral("odz");
        const QString broken = QStringLiteral("/srv/") + QChar(0xFFFD); // a name that is not UTF-8
        QTest::newRow("de chinese, empty before") << 1 << QString() << cjk << NotStorableRefused;
        QTest::newRow("en chinese, folder before")
            << 2 << QStringLiteral("/srv/alt") << cjk << NotStorableRefused;
        QTest::newRow("de polish, folder before")
            << 1 << QStringLiteral("/srv/alt") << polish << NotStorableRefused;
        QTest::newRow("en not UTF-8") << 2 << QString() << broken << NotStorableRefused;
        // ü, ß and € all have Windows-1252 bytes (€ is 0x80), so this path is accepted.
        QTest::newRow("de umlauts and euro") << 1 << QString() << QStringLiteral("/srv/Grüße €") << Accepted;
        QTest::newRow("en accents") << 2 << QStringLiteral("/srv/alt") << QStringLiteral("/srv/café")
                                    << Accepted;
    }
    void codePage() {
        QFETCH(int, language);
        QFETCH(QString, previous);
        QFETCH(QString, chosen);
        QFETCH(Outcome, outcome);
        choose(language, previous, chosen, outcome);
    }

    // A folder the job file would read back as another folder is refused: a character that
    // scrambles to a line break splits the file, a trailing blank is dropped.
    void storedAsAnother_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<Outcome>("outcome");
        // The literal is split after \x13 because C++ would otherwise read "\x13b" as a single hex
        // escape 0x13B.
        QTest::newRow("de U+0013 (line feed), folder before") << 1 << QStringLiteral("/srv/alt")
                                                              << QStringLiteral("/srv/a\x13"
                                                                                "b")
                                                              << StoredAsAnotherRefused;
        QTest::newRow("en U+0014 (carriage return), empty before") << 2 << QString()
                                                                   << QStringLiteral("/srv/a\x14"
                                                                                     "b")
                                                                   << StoredAsAnotherRefused;
        // Even one trailing blank refuses the folder.
        QTest::newRow("de trailing blank")
            << 1 << QStringLiteral("/srv/alt") << QStringLiteral("/srv/docs ") << StoredAsAnotherRefused;
        QTest::newRow("en two trailing blanks")
            << 2 << QString() << QStringLiteral("/srv/docs  ") << StoredAsAnotherRefused;
        QTest::newRow("de blank inside the path")
            << 1 << QString() << QStringLiteral("/srv/my docs/x") << Accepted;
        // Only a blank at the very end of the path counts; a blank ending an inner folder name is
        // kept.
        QTest::newRow("en blank at a folder's end, not the path's")
            << 2 << QString() << QStringLiteral("/srv/docs /x") << Accepted;
        // A tab is a control character too, yet this row expects it to be accepted.
        QTest::newRow("de tab (stored as it is)")
            << 1 << QString() << QStringLiteral("/srv/a\tb") << Accepted;
    }
    void storedAsAnother() {
        QFETCH(int, language);
        QFETCH(QString, previous);
        QFETCH(QString, chosen);
        QFETCH(Outcome, outcome);
        choose(language, previous, chosen, outcome);
        // Only accepted rows are written out. A refused row leaves the previous text in the field,
        // and that text is not the chosen path.
        if (outcome == Accepted) {
            // What the field shows is what the job file gives back.
            Job job;
            job.name = QStringLiteral("J");
            job.folder = w().folderBox->text();
            // Any valid hour count works; only the folder line is checked.
            job.hours = 1;
            const QString file = fx.jobPath(QStringLiteral("Job1.svd"));
            QVERIFY(DataFiles::writeJob(file, job));
            // The folder read back must equal the chosen path with native separators, proving the
            // field's text survives the write and the read unchanged.
            QCOMPARE(DataFiles::readJob(file)->folder, QDir::toNativeSeparators(chosen));
        }
    }

    // The real folder dialog opens at the desktop folder (the home folder without one), never
    // at the working folder, with nothing typed into its name field.
    void dialogStartFolder_data() {
        // With no Desktop folder in the fake home, the dialog must open at the home folder itself.
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop folder there") << true;
        QTest::newRow("no desktop folder") << false;
    }
    void dialogStartFolder() {
        QFETCH(bool, desktop);
#ifdef Q_OS_WIN
        // The skip sits after QFETCH so every row reports it.
        QSKIP("the desktop folder comes from the user's profile, which HOME does not move on Windows");
#endif
        // A temporary directory serves as HOME and is removed when the test function returns.
        QTemporaryDir home;
        // Both variables are saved so they can be put back after the dialog has been dismissed.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldDesktop = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // Pointing XDG_CONFIG_HOME at an empty .config in the fake home means no user-dirs.dirs
        // can move the desktop away from HOME/Desktop.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        if (desktop) {
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
        }
        const QString expected = desktop ? home.filePath(QStringLiteral("Desktop")) : home.path();
        // Started from the program's own folder: the dialog must not open there.
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fx.app->path()));
        QString shownFolder;
        // These markers tell "never seen" apart from an empty value, so a dialog that never
        // appeared fails the compares.
        QString typedName = QStringLiteral("<not shown>");
        QString answer = QStringLiteral("<not returned>");
        {
            // The real platform is used, not the fake. The inner scope ends the driver and the
            // platform before the environment is restored.
            QtPlatform real;
            // The callback gets the modal dialog once it is up. It records what is shown and
            // rejects the dialog, which lets browseForFolder return.
            ModalDriver d(QString(), [&](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                // On failure QVERIFY returns from the lambda only; shownFolder then keeps its
                // empty value and the later compare fails.
                QVERIFY(files != nullptr);
                shownFolder = files->directory().absolutePath();
                // fileNameEdit is the object name of the name field in Qt's own file dialog. If it
                // is not found, typedName keeps its marker and fails the compare.
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    typedName = name->text();
                }
                files->reject();
            });
            answer = real.browseForFolder(QStringLiteral("Ordner"));
        }
        // Restoring before the QCOMPAREs matters: a failing compare returns at once and would
        // otherwise leave the working folder and environment changed.
        QDir::setCurrent(working);
        qputenv("HOME", oldHome);
        // qgetenv returns a null array for an unset variable, so null means unset it again, not
        // set it to empty.
        if (oldDesktop.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldDesktop);
        }
        QCOMPARE(shownFolder, expected);
        QCOMPARE(typedName, QString());
        QCOMPARE(answer, QString()); // cancelled
    }

    // A cancelled dialog keeps the folder chosen before, or leaves the field empty.
    void cancel_data() {
        QTest::addColumn<QString>("previous");
        QTest::newRow("folder before") << "/srv/alt";
        QTest::newRow("empty before") << "";
    }
    void cancel() {
        QFETCH(QString, previous);
        // An empty answer with Accepted means no message is expected and the field must still show
        // previous.
        choose(2, previous, QString(), Accepted);
        QCOMPARE(w().folderBox->text(), previous);
    }

    // In edit mode a refused or cancelled choice leaves the folder unchanged for tracking.
    void editModeKeepsTracking() {
        // The default LoadedJob is the stored job, so its folder is what every refused or
        // cancelled answer must leave in the field.
        fx.openEdit(LoadedJob{});
#ifdef Q_OS_WIN
        fx.fake->systemDir = kSystemDir;
        const QString systemFolder = QStringLiteral("C:\\");
#else
        const QString systemFolder = QStringLiteral("/");
#endif
        // The three answers are a cancel, a system folder and a path with a CJK character that
        // cannot be stored.
        for (const QString& answer : {QString(), systemFolder, QStringLiteral("/srv/") + QChar(0x65E5)}) {
            fx.fake->answerFolder(answer);
            w().chooseFolder();
            QCOMPARE(w().folderBox->text(), LoadedJob{}.folder);
            // The button stays disabled because nothing differs from the loaded job.
            QVERIFY(!w().acceptButton->isEnabled());
        }
        // The cancel shows nothing, so only the system warning and the not-storable message are
        // recorded.
        QCOMPARE(fx.fake->messages.size(), 2);
        fx.fake->answerFolder(QStringLiteral("/srv/neu"));
        w().chooseFolder();
        // A storable new folder differs from the loaded one and enables saving.
        QVERIFY(w().acceptButton->isEnabled());
    }

    // A new job whose only choice was the system drive: the field stays empty, and saving
    // then asks for the folder again.
    void refusedInNewJobThenSave() {
        w().guardStyle = engine::GuardStyle::Windows;
        fx.fake->systemDir = kSystemDir;
        fx.openNew(1);
        w().nameBox->setText(QStringLiteral("Job"));
        fx.fake->answerFolder(QStringLiteral("C:\\"));
        w().chooseFolder();
        QCOMPARE(w().folderBox->text(), QString());
        // This empty answer goes to the folder dialog that the save opens when the field is empty,
        // so the save ends with the folder-missing message.
        fx.fake->answerFolder(QString());
        w().save();
        // The first message is the warning from the choice, the second the refusal from the save.
        QCOMPARE(fx.fake->messages.size(), 2);
        QCOMPARE(fx.fake->messages.at(0), systemWarning(1));
        QCOMPARE(fx.fake->messages.at(1).title, QStringLiteral("Zielordner fehlt."));
        QVERIFY(fx.jobFiles().isEmpty());
    }

    // The judgement alone, as the save relies on it.
    void judge() {
        using FolderChoice::Verdict;
        fx.fake->systemDir = kSystemDir;
        // An empty path, as a cancel returns, is judged Accepted, so a cancel is never treated as
        // a refusal.
        QCOMPARE(FolderChoice::judge(QString(), engine::GuardStyle::Windows), Verdict::Accepted);
        QCOMPARE(FolderChoice::judge(QStringLiteral("C:\\WINDOWS"), engine::GuardStyle::Windows),
                 Verdict::SystemFolder);
        QCOMPARE(FolderChoice::judge(QStringLiteral("E:\\") + QChar(0x65E5), engine::GuardStyle::Windows),
                 Verdict::NotStorable);
        QCOMPARE(FolderChoice::judge(QStringLiteral("/usr"), engine::GuardStyle::Posix),
                 Verdict::SystemFolder);
        // /usr/share/doc lies inside the /usr tree and is refused, while /var/log/app is accepted.
        QCOMPARE(FolderChoice::judge(QStringLiteral("/usr/share/doc"), engine::GuardStyle::Posix),
                 Verdict::SystemFolder);
        QCOMPARE(FolderChoice::judge(QStringLiteral("/var/log/app"), engine::GuardStyle::Posix),
                 Verdict::Accepted);
        // The same accepted path with a trailing blank becomes NotStoredExactly.
        QCOMPARE(FolderChoice::judge(QStringLiteral("/var/log/app "), engine::GuardStyle::Posix),
                 Verdict::NotStoredExactly);
        QCOMPARE(FolderChoice::judge(QStringLiteral("E:\\a\x13"), engine::GuardStyle::Windows),
                 Verdict::NotStoredExactly);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestJobEditorFolder)
#include "tst_job_editor_folder.moc"
