// Saving a job: the checks in their order with their exact messages, the stored bytes of a
// new and of an edited job, the job counter and the options file, the question for a further
// job, and a new job never replacing a stored one.
#include "JobEditorFixture.h"

namespace {

// The chosen folder as the editor shows and stores it, with the system's separators.
const QString kFolder = QDir::toNativeSeparators(QStringLiteral("/srv/daten/alt"));

// German unless English (2): no language and a damaged one (0, 3) speak German.
RecordedMessage nameMissing(int language) {
    if (language != 2) {
        return {MessageIcon::Exclamation, QStringLiteral("Bezeichnung fehlt."),
                QStringLiteral("Zum Speichern eines Jobs wird eine eindeutige Bezeichnung benötigt. \r"
                               "Diese erleichtert eine spätere Zuordnung oder Bearbeitung.") +
                    QString(5, ' ')};
    }
    return {MessageIcon::Exclamation, QStringLiteral("Missing designation. "),
            QStringLiteral("For save a job is needed a clear designation.") + QString(5, ' ') +
                QStringLiteral("\rThis facilitates a later allocation or treatment.") + QString(5, ' ')};
}

RecordedMessage folderMissing(int language) {
    if (language != 2) {
        return {MessageIcon::Exclamation, QStringLiteral("Zielordner fehlt."),
                QStringLiteral("Es wurde kein Ordner angegeben in dem sich die zu löschenden") +
                    QString(2, ' ') + QStringLiteral("\rDateien befinden. Bitte geben Sie diesen nun an.") +
                    QString(14, ' ')};
    }
    return {MessageIcon::Exclamation, QStringLiteral("goal files is missing. "),
            QStringLiteral("It is no folder indicated into itself those which can be deleted") +
                QString(3, ' ') + QStringLiteral("\rFiles find. Please you indicate to these now.") +
                QString(22, ' ')};
}

RecordedMessage noPasswordQuestion(int language) {
    if (language == 1) {
        return {
            MessageIcon::None, QStringLiteral("Achtung: Sicherheitsrisiko!"),
            QStringLiteral("Möchten Sie diesen JOB wirklich ohne Passwort anlegen? Es besteht daraufhin die "
                           "Gefahr das unbefugte Änderungen vornehmen können!")};
    }
    return {
        MessageIcon::None, QStringLiteral("Note: Safety risk! "),
        QStringLiteral("Would you like to really put on this JOB without password? It exists thereupon the "
                       "danger unauthorized changes make can! ")};
}

RecordedMessage furtherJobQuestion(int language) {
    return {MessageIcon::None, QString(),
            language == 1 ? QStringLiteral("Möchten Sie einen weiteren JOB anlegen?")
                          : QStringLiteral("Would you like a further JOB to input on? ")};
}

QString browseTitle(int language) {
    return language != 2
               ? QStringLiteral("Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien "
                                "befinden.")
               : QStringLiteral("Please search the folder for the files to delete.");
}

// The four lines of a job file as the program must write them.
QByteArray jobBytes(const QString& name, const QString& folder, int hours, const QString& password) {
    return scrambledBytes(name, 22) + "\r\n" + scrambledBytes(folder, 25) + "\r\n" +
           QByteArray::number(hours) + "\r\n" + scrambledBytes(password, 27) + "\r\n";
}

QByteArray optionsBytes(int language, int counter) {
    return QByteArray::number(language) + "\r\n" + QByteArray::number(counter) + "\r\n10\r\nFalse\r\n" +
           scrambledBytes(QStringLiteral("FRESH"), 29) + "\r\n";
}

} // namespace

class TestJobEditorSaving : public QObject {
    Q_OBJECT
    JobEditorFixture fx;

    JobEditorDialog& w() { return editor(); }

    // Fills the new-job window as a user would: name typed, folder chosen, hours entry,
    // and a password typed when there is one.
    void fill(const QString& name, const QString& folder, int hours, const std::optional<QString>& password) {
        w().nameBox->setText(name);
        if (!folder.isEmpty()) {
            fx.fake->answerFolder(folder);
            w().chooseFolder();
            QCOMPARE(w().folderBox->text(), folder);
        }
        w().hoursBox->setCurrentIndex(hours - 1);
        if (password) {
            w().passwordCheck->setChecked(true);
            w().passwordBox->setText(*password);
        }
    }

  private slots:
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // The refusals, in their order: a missing name is reported before the folder is looked at.
    void refusals_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<bool>("nameRefused");
        for (int language : {1, 2, 3}) {
            const QByteArray l = language == 1 ? "de " : language == 2 ? "en " : "damaged language ";
            QTest::newRow(l + "empty name, empty folder") << language << QString() << false << true;
            QTest::newRow(l + "empty name") << language << QString() << true << true;
            QTest::newRow(l + "name of blanks") << language << QStringLiteral("   ") << true << true;
            QTest::newRow(l + "empty folder") << language << QStringLiteral("Job") << false << false;
        }
    }
    void refusals() {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(bool, withFolder);
        QFETCH(bool, nameRefused);
        fx.openNew(language);
        w().show();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        fill(name, withFolder ? kFolder : QString(), 1, std::nullopt);
        w().acceptButton->setFocus();
        if (!nameRefused) {
            fx.fake->answerFolder(QString()); // the folder choice opens at once; cancelled
        }
        w().save();
        if (nameRefused) {
            QCOMPARE(fx.fake->messages, QList<RecordedMessage>{nameMissing(language)});
            QVERIFY(w().nameBox->hasFocus());
            QCOMPARE(fx.fake->folderDialogTitles.size(), withFolder ? 1 : 0);
        } else {
            QCOMPARE(fx.fake->messages, QList<RecordedMessage>{folderMissing(language)});
            QCOMPARE(fx.fake->folderDialogTitles, QStringList{browseTitle(language)});
            QCOMPARE(w().folderBox->text(), QString());
        }
        QVERIFY(fx.fake->questions.isEmpty());
        QVERIFY(fx.jobFiles().isEmpty());
        QVERIFY(!QFile::exists(fx.optionsPath()));
        // No options file is written: the next new job's number would show a used-up one.
        QCOMPARE(programState().options.jobCounter, 1);
        QVERIFY(w().isVisible());
        w().reject();
    }

    // A folder chosen from the missing-folder message is in the field, but nothing is saved
    // until the button is pressed again.
    void folderChosenAfterRefusal() {
        fx.openNew(1);
        fill(QStringLiteral("Job"), QString(), 1, QStringLiteral("pw"));
        fx.fake->answerFolder(kFolder);
        w().save();
        QCOMPARE(w().folderBox->text(), kFolder);
        QVERIFY(fx.jobFiles().isEmpty());
        fx.fake->answerYesNo(false); // no further job
        w().save();
        QCOMPARE(fx.jobFiles(), QStringList{QStringLiteral("Job1.svd")});
    }

    // Without a password the question comes; No ticks the box and stores nothing.
    void noPasswordAnsweredNo_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("password");
        QTest::newRow("de new, box cleared") << 1 << 1 << false << QString();
        QTest::newRow("en new, box cleared") << 2 << 1 << false << QString();
        QTest::newRow("de new, ticked, empty") << 1 << 1 << true << QString();
        QTest::newRow("en new, ticked, blanks only") << 2 << 1 << true << QStringLiteral("   ");
        QTest::newRow("de edit, box cleared") << 1 << 2 << false << QString();
        QTest::newRow("en edit, ticked, empty") << 2 << 2 << true << QString();
    }
    void noPasswordAnsweredNo() {
        QFETCH(int, language);
        QFETCH(int, mode);
        QFETCH(bool, ticked);
        QFETCH(QString, password);
        LoadedJob job;
        const QByteArray before = "unchanged\r\n";
        writeBytes(fx.jobPath(job.file), before);
        if (mode == 1) {
            fx.openNew(language);
            fill(QStringLiteral("Job"), kFolder, 3, std::nullopt);
        } else {
            fx.openEdit(job, language);
            w().nameBox->setText(QStringLiteral("Anders"));
        }
        // A password typed and held back by clearing the box comes back with the tick.
        w().passwordCheck->setChecked(true);
        w().passwordBox->setText(ticked ? password : QStringLiteral("held"));
        if (!ticked) {
            w().passwordCheck->setChecked(false);
        }
        fx.fake->answerYesNo(false);
        w().save();
        QCOMPARE(fx.fake->questions, QList<RecordedMessage>{noPasswordQuestion(language)});
        QVERIFY(fx.fake->messages.isEmpty());
        QVERIFY(w().passwordCheck->isChecked());
        QVERIFY(w().passwordBox->isEnabled());
        QCOMPARE(w().passwordBox->text(), ticked ? password : QStringLiteral("held"));
        QCOMPARE(fx.jobFiles(), QStringList{job.file});
        QCOMPARE(readBytes(fx.jobPath(job.file)), before);
        QVERIFY(!QFile::exists(fx.optionsPath()));
        // No options file is written: the next new job's number would show a used-up one.
        QCOMPARE(programState().options.jobCounter, 1);
    }

    // The bytes of a new job file and of the options file written after it.
    void newJobBytes_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("password"); // empty: none (the question is answered Yes)
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("24 hours, no password")
            << 1 << "Mein Job" << kFolder << 24 << QString()
            << jobBytes(QStringLiteral("Mein Job"), kFolder, 24, QStringLiteral("ZeroPw"));
        QTest::newRow("1 hour, password")
            << 2 << "Logs" << QDir::toNativeSeparators("/var/tmp/logs") << 1 << "Geheim"
            << jobBytes("Logs", QDir::toNativeSeparators("/var/tmp/logs"), 1, QStringLiteral("Geheim"));
        // Windows-1252 bytes: ü FC, ß DF, Ä C4, € 80.
        QTest::newRow("48 hours, umlauts and euro")
            << 1 << "Grüße" << QDir::toNativeSeparators("/srv/Ärger") << 48 << "Paßwort€"
            << (xorBytes("Gr\xfc\xdf"
                         "e",
                         22) +
                "\r\n" + xorBytes(QDir::toNativeSeparators("/srv/").toLatin1() + "\xc4rger", 25) +
                "\r\n48\r\n" + xorBytes("Pa\xdfwort\x80", 27) + "\r\n");
        QTest::newRow("trailing blanks dropped")
            << 1 << "Job  " << QDir::toNativeSeparators("/srv/a b") << 2 << "pw  "
            << jobBytes(QStringLiteral("Job"), QDir::toNativeSeparators("/srv/a b"), 2, QStringLiteral("pw"));
        QTest::newRow("password ZeroPw is no password")
            << 2 << "J" << kFolder << 5 << "ZeroPw"
            << jobBytes(QStringLiteral("J"), kFolder, 5, QStringLiteral("ZeroPw"));
        QTest::newRow("name outside the code page stored as ?")
            << 1 << QStringLiteral("Job ") + QChar(0x4E2D) << kFolder << 3 << "x"
            << jobBytes(QStringLiteral("Job ?"), kFolder, 3, QStringLiteral("x"));
    }
    void newJobBytes() {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(int, hours);
        QFETCH(QString, password);
        QFETCH(QByteArray, expected);
        fx.openNew(language);
        fill(name, folder, hours, password.isEmpty() ? std::nullopt : std::optional<QString>(password));
        if (password.isEmpty()) {
            fx.fake->answerYesNo(true); // store without password
        }
        fx.fake->answerYesNo(false); // no further job
        {
            ModalDriver d(QStringLiteral("frm_JOB"), [](QWidget* window) {
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmd_Universal")),
                                  Qt::LeftButton);
            });
            w().exec();
        }
        QCOMPARE(w().result(), int(QDialog::Accepted));
        QList<RecordedMessage> asked;
        if (password.isEmpty()) {
            asked << noPasswordQuestion(language);
        }
        asked << furtherJobQuestion(language);
        QCOMPARE(fx.fake->questions, asked);
        QVERIFY(fx.fake->messages.isEmpty());
        QCOMPARE(fx.jobFiles(), QStringList{QStringLiteral("Job1.svd")});
        QCOMPARE(readBytes(fx.jobPath(QStringLiteral("Job1.svd"))), expected);
        QCOMPARE(readBytes(fx.optionsPath()), optionsBytes(language, 2));
    }

    // The tick box "In den Papierkorb" / "Move to trash": off for a new job, its
    // tip says what it does; ticked, the job file gets a fifth line "True".
    void trashChoiceOfNewJob_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::newRow("German")
            << 1 << "In den Papierkorb"
            << "Die alten Dateien dieses Jobs werden in den Papierkorb verschoben statt "
               "gelöscht; von dort lassen sie sich wiederherstellen. Eine Datei, die nicht "
               "in den Papierkorb kann, bleibt, wo sie ist, und wird als Fehler gemeldet.";
        QTest::newRow("English")
            << 2 << "Move to trash"
            << "This job moves its old files to the trash instead of deleting them; they "
               "can be restored from there. A file that cannot go to the trash stays where "
               "it is and is reported as a failure.";
    }
    void trashChoiceOfNewJob() {
        QFETCH(int, language);
        fx.openNew(language);
        QCOMPARE(w().trashCheck->objectName(), QStringLiteral("chk_Papierkorb"));
        QTEST(w().trashCheck->text(), "caption");
        QTEST(w().trashCheck->toolTip(), "tip");
        QVERIFY(!w().trashCheck->isChecked());
        // Shown whole, inside the window, over no other control.
        QVERIFY(w().rect().contains(w().trashCheck->geometry()));
        QVERIFY(w().trashCheck->sizeHint().width() <= w().trashCheck->width());
        for (QWidget* other : w().findChildren<QWidget*>()) {
            if (other != w().trashCheck && other->parent() == &w() && other->isVisible()) {
                QVERIFY2(!other->geometry().intersects(w().trashCheck->geometry()),
                         qPrintable(other->objectName()));
            }
        }
        fill(QStringLiteral("Papierkorb"), kFolder, 24, QStringLiteral("pw"));
        QTest::mouseClick(w().trashCheck, Qt::LeftButton, {}, QPoint(8, w().trashCheck->height() / 2));
        QVERIFY(w().trashCheck->isChecked());
        fx.fake->answerYesNo(false); // no further job
        w().save();
        QCOMPARE(readBytes(fx.jobPath(QStringLiteral("Job1.svd"))),
                 jobBytes(QStringLiteral("Papierkorb"), kFolder, 24, QStringLiteral("pw")) + "True\r\n");
    }

    // A stored trash job shows the tick; changing it alone enables saving, and unticked the
    // job is stored in four lines again.
    void trashChoiceOfStoredJob() {
        LoadedJob job;
        job.file = QStringLiteral("Job4.svd");
        job.toTrash = true;
        writeBytes(fx.jobPath(job.file), jobBytes(job.name, job.folder, 24, job.password) + "True\r\n");
        fx.openEdit(job, 1);
        QVERIFY(w().trashCheck->isChecked());
        QVERIFY(!w().acceptButton->isEnabled());
        w().trashCheck->setChecked(false);
        QVERIFY(w().acceptButton->isEnabled());
        w().trashCheck->setChecked(true);
        QVERIFY(!w().acceptButton->isEnabled());
        w().trashCheck->setChecked(false);
        fx.fake->answerYesNo(true); // no password: store anyway
        w().save();
        QCOMPARE(w().result(), int(QDialog::Accepted));
        QCOMPARE(readBytes(fx.jobPath(job.file)),
                 jobBytes(job.name, job.folder, 24, QStringLiteral("ZeroPw")));
    }

    // Editing rewrites the job's own file; no counter, no options file, no further question.
    void editJobBytes_data() {
        QTest::addColumn<QString>("password"); // of the stored job
        QTest::addColumn<QString>("typed");    // in the password field at saving; empty: none
        QTest::newRow("renamed, no password") << "ZeroPw" << QString();
        QTest::newRow("renamed, password kept") << "Alt"
                                                << "Alt";
        QTest::newRow("password changed") << "Alt"
                                          << "Neu";
        QTest::newRow("password set") << "ZeroPw"
                                      << "Neu";
    }
    void editJobBytes() {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        LoadedJob job;
        job.password = password;
        job.file = QStringLiteral("Job7.svd");
        writeBytes(fx.jobPath(job.file), jobBytes(job.name, job.folder, 24, job.password));
        writeBytes(fx.jobPath(QStringLiteral("Job8.svd")), "other\r\n");
        programState().options.jobCounter = 9;
        fx.openEdit(job, 2);
        w().nameBox->setText(QStringLiteral("Umbenannt"));
        w().hoursBox->setCurrentIndex(11);
        if (!typed.isEmpty()) {
            w().passwordCheck->setChecked(true);
            w().passwordBox->setText(typed);
        } else {
            fx.fake->answerYesNo(true);
        }
        QVERIFY(w().acceptButton->isEnabled());
        w().save();
        QCOMPARE(w().result(), int(QDialog::Accepted));
        QCOMPARE(fx.fake->questions.size(), typed.isEmpty() ? 1 : 0);
        if (typed.isEmpty()) {
            QCOMPARE(fx.fake->questions.first(), noPasswordQuestion(2)); // same wording as for a new job
        }
        QCOMPARE(readBytes(fx.jobPath(job.file)),
                 jobBytes(QStringLiteral("Umbenannt"), job.folder, 12,
                          typed.isEmpty() ? QStringLiteral("ZeroPw") : typed));
        QCOMPARE(fx.jobFiles(), (QStringList{QStringLiteral("Job7.svd"), QStringLiteral("Job8.svd")}));
        QCOMPARE(readBytes(fx.jobPath(QStringLiteral("Job8.svd"))), QByteArray("other\r\n"));
        // No options file is written: the next new job's number would show a used-up one.
        QCOMPARE(programState().options.jobCounter, 9);
        QVERIFY(!QFile::exists(fx.optionsPath()));
    }

    // Yes to a further job clears the window and keeps it open; the next job gets the next
    // number, also under the same name.
    void furtherJob() {
        fx.openNew(1);
        w().show();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        fill(QStringLiteral("Gleich"), kFolder, 10, QStringLiteral("pw"));
        fx.fake->answerYesNo(true);
        w().acceptButton->setFocus();
        w().save();
        QVERIFY(w().isVisible());
        QCOMPARE(w().nameBox->text(), QString());
        QCOMPARE(w().folderBox->text(), QString());
        QCOMPARE(w().hoursBox->currentIndex(), 0);
        QCOMPARE(w().hoursBox->currentText(), QStringLiteral(" 1 Stunde"));
        QCOMPARE(w().passwordBox->text(), QString());
        QVERIFY(!w().passwordCheck->isChecked());
        QVERIFY(!w().passwordBox->isEnabled());
        QVERIFY(w().nameBox->hasFocus());
        QVERIFY(w().acceptButton->isEnabled());
        QCOMPARE(w().acceptButton->text(), QStringLiteral("Speichern"));
        // Ticking again does not bring back the saved job's password.
        w().passwordCheck->setChecked(true);
        QCOMPARE(w().passwordBox->text(), QString());
        w().passwordCheck->setChecked(false);

        fill(QStringLiteral("Gleich"), kFolder, 2, QStringLiteral("pw2"));
        fx.fake->answerYesNo(false);
        w().save();
        QVERIFY(!w().isVisible());
        QCOMPARE(fx.jobFiles(), (QStringList{QStringLiteral("Job1.svd"), QStringLiteral("Job2.svd")}));
        QCOMPARE(readBytes(fx.jobPath(QStringLiteral("Job1.svd"))),
                 jobBytes(QStringLiteral("Gleich"), kFolder, 10, QStringLiteral("pw")));
        QCOMPARE(readBytes(fx.jobPath(QStringLiteral("Job2.svd"))),
                 jobBytes(QStringLiteral("Gleich"), kFolder, 2, QStringLiteral("pw2")));
        QCOMPARE(readBytes(fx.optionsPath()), optionsBytes(1, 3));
        QCOMPARE(fx.fake->questions, (QList<RecordedMessage>{furtherJobQuestion(1), furtherJobQuestion(1)}));
    }

    // A job file left from before (the options file made anew) is never replaced.
    void counterSkipsExistingFiles_data() {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("written");
        QTest::newRow("free") << 4 << QStringList{"Job1.svd", "Job2.svd"} << "Job4.svd";
        QTest::newRow("one taken") << 1 << QStringList{"Job1.svd"} << "Job2.svd";
        QTest::newRow("three taken, a gap after")
            << 1 << QStringList{"Job1.svd", "Job2.svd", "Job3.svd", "Job5.svd"} << "Job4.svd";
        QTest::newRow("a folder of that name") << 2 << QStringList{"Job2.svd/"} << "Job3.svd";
    }
    void counterSkipsExistingFiles() {
        QFETCH(int, counter);
        QFETCH(QStringList, existing);
        QFETCH(QString, written);
        for (const QString& file : existing) {
            if (file.endsWith('/')) {
                QVERIFY(QDir().mkpath(fx.jobPath(file)));
            } else {
                writeBytes(fx.jobPath(file), file.toLatin1());
            }
        }
        programState().options.jobCounter = counter;
        fx.openNew(2);
        fill(QStringLiteral("Neu"), kFolder, 6, QStringLiteral("pw"));
        fx.fake->answerYesNo(false);
        w().save();
        for (const QString& file : existing) {
            if (!file.endsWith('/')) {
                QCOMPARE(readBytes(fx.jobPath(file)), file.toLatin1());
            }
        }
        QCOMPARE(readBytes(fx.jobPath(written)),
                 jobBytes(QStringLiteral("Neu"), kFolder, 6, QStringLiteral("pw")));
        const int next = written.mid(3, written.size() - 7).toInt() + 1;
        QCOMPARE(readBytes(fx.optionsPath()), optionsBytes(2, next));
    }

    // A job file that cannot be written is reported, and nothing is lost: the window stays
    // open with what was typed, no job number is used up, no options are written.
    void writeFailureKeepsTheWindow_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new job") << false;
        QTest::newRow("edited job") << true;
    }
    void writeFailureKeepsTheWindow() {
        QFETCH(bool, editing);
        LoadedJob job;
        if (editing) {
            fx.openEdit(job); // a job without password: the no-password question comes
            w().nameBox->setText(QStringLiteral("Neu"));
            fx.fake->answerYesNo(true);
        } else {
            fx.openNew(1);
            fill(QStringLiteral("Neu"), kFolder, 1, QStringLiteral("pw"));
        }
        QVERIFY(QDir(fx.app->path() + QStringLiteral("/Jobs")).removeRecursively());
        const QByteArray optionsBefore = readBytes(fx.optionsPath());
        w().show();
        w().save();
        QCOMPARE(fx.fake->messages.size(), 1);
        QCOMPARE(fx.fake->messages.first().icon, MessageIcon::Critical);
        QCOMPARE(fx.fake->messages.first().title, QStringLiteral("Fehler beim Speichern."));
        QVERIFY(w().isVisible());
        QCOMPARE(w().nameBox->text(), QStringLiteral("Neu"));
        // No options file is written: the next new job's number would show a used-up one.
        QCOMPARE(programState().options.jobCounter, 1);
        QCOMPARE(readBytes(fx.optionsPath()), optionsBefore);
        if (editing) {
            // Still compared against the stored job: the name stays a change, and putting it
            // back shows there is nothing to save.
            QVERIFY(w().acceptButton->isEnabled());
            w().nameBox->setText(job.name);
            QVERIFY(!w().acceptButton->isEnabled());
        }
        w().close();
    }

    // A damaged options line (language 3) saves as a German session does: asked in German,
    // stored with the same bytes.
    void damagedLanguageSavesInGerman() {
        fx.openNew(3);
        fill(QStringLiteral("Job"), kFolder, 2, std::nullopt);
        fx.fake->answerYesNo(true);  // without password
        fx.fake->answerYesNo(false); // no further job
        w().save();
        QCOMPARE(fx.fake->questions.size(), 2);
        QCOMPARE(fx.fake->questions.at(0).title, QStringLiteral("Achtung: Sicherheitsrisiko!"));
        QCOMPARE(fx.fake->questions.at(1).text, QStringLiteral("Möchten Sie einen weiteren JOB anlegen?"));
        QCOMPARE(fx.jobFiles(), QStringList{QStringLiteral("Job1.svd")});
    }
};

QTEST_MAIN(TestJobEditorSaving)
#include "tst_job_editor_saving.moc"
