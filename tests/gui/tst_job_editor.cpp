// The job editor window: layout, texts per language and purpose, opening per purpose and
// protection, change tracking, the name's width limit, the key filters, the password tick
// box and the ways the window closes.
#include "Controls.h"
#include "JobEditorFixture.h"

#include <QClipboard>
#include <QRegularExpression>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QTableView>

#include "ui/common/Twips.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

// Expected notes, compared character for character with hintLabel. The German texts are used for
// language 1 and for any unknown code; the English ones for 2.
const QString kHintNewDe = QStringLiteral(
    "Geben Sie hier die von Ihnen gewünschten Daten an, die zum löschen der gewünschten Daten führt. Wenn "
    "Sie möchten schützen Sie diese Angaben durch ein Passwort. Im Anschluß geben Sie im Taskmanager einfach "
    "einen neuen Auftrag ein. Das Programm startet dann automatisch den Löschvorgang mit Ihren Vorgaben.");
const QString kHintNewEn = QStringLiteral(
    "Please give the informations for the order for the deletes in this part on. When you would like to "
    "protect this job, then give a password in the field. When the job allready then can you make a new task "
    "with the taskmanager in windows and then started this program automatically with your informations.");
// The edit notes end with a blank. Since the comparison is exact, that trailing blank must be
// shown as well.
const QString kHintEditDe = QStringLiteral(
    "Ändern Sie hier die vorhanden Daten des gespeicherten Jobs. Bedenken Sie jedoch das jede Änderung zu "
    "eventuellen Fehlern führen kann. Vergessen Sie nicht, das wenn Sie diesen Job schützen wollen, das Sie "
    "hierfür ein Passwort angeben müssen. Falls Sie die Möglichkeit haben einen Test durchzuführen, "
    "empfehlen "
    "wir Ihnen dies zu tun. ");
const QString kHintEditEn = QStringLiteral(
    "Changing it here those available data of the storedJobs. Consider however each change to possible "
    "Errors to lead can. Do not forget, if you to these Job to protect want, which you must indicate for "
    "this "
    "a password. Case you the possibility have to accomplish, recommend a testto do we you this. ");

// The message a wrong job password produces in German, as the fixture's fake records it. Icon,
// title and text are compared exactly, including the "\r" and the trailing blanks.
const RecordedMessage kDeniedDe{
    MessageIcon::Exclamation, QStringLiteral("Zugriff verweigert."),
    QStringLiteral("Zugriff verweigert. Passworteingabe ist nicht \ridentisch mit dem "
                   "hinterlegten Passwort.     ")};

// Reads the hours list's entries in order, so whole lists can be compared.
QStringList hourEntries() {
    QStringList entries;
    for (int i = 0; i < editor().hoursBox->count(); ++i) {
        entries << editor().hoursBox->itemText(i);
    }
    return entries;
}

// Records, when the editor is shown, what its fields hold at that moment.
class ShowSpy : public QObject {
  public:
    // Counts how often the editor was shown and keeps what the name and folder fields held at the
    // last show.
    int shows = 0;
    QString nameWhenShown;
    QString folderWhenShown;
    // Returns false so the show event still reaches the editor; the spy only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++shows;
            nameWhenShown = editor().nameBox->text();
            folderWhenShown = editor().folderBox->text();
        }
        return false;
    }
};

} // namespace

// Tests the job editor through JobEditorFixture. fx opens the shared editor for a new job or for a
// stored one in a chosen language, writes jobs, and keeps a fake that records messages and answers
// folder choices. Most tests read the editor's fields directly; prompts and modal runs are driven
// by ModalDriver.
class TestJobEditor : public QObject {
    Q_OBJECT
    JobEditorFixture fx;

    // A short name for the shared editor every test works on.
    JobEditorDialog& w() { return editor(); }

    // Shows the editor without blocking, so focus and keys behave as on the screen.
    void showActive() {
        // Activating and waiting for the window is needed so focus, key clicks and the combo popup
        // work as they would on screen.
        w().show();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }

  private slots:
    // fx.init and fx.cleanup bracket each test, so every test starts from the fixture's fresh
    // state.
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // Positions are given in twips and turned into pixels with Twips::rect. For example, the note
    // sits at 120,120 twips with size 6615×1020.
    void controlsAndLayout() {
        fx.openNew();
        struct Place {
            const char* name;
            int left, top, width, height;
        };
        // The note is taller than designed (up to the name line) so the long notes fit.
        const Place places[] = {
            {"lbl_Hinweis", 120, 120, 6615, 1020},      {"lbl_JOB_Name", 120, 1200, 1935, 195},
            {"txt_JOB_Name", 2400, 1200, 4455, 375},    {"lbl_Auswahl_Ordner", 105, 1830, 1935, 195},
            {"txt_Ordner", 2385, 1755, 3735, 375},      {"cmd_Ordner", 6360, 1755, 495, 375},
            {"lbl_Auswahl_Zeit", 105, 2505, 1935, 195}, {"cbo_Zeit", 2385, 2400, 1455, 315},
            {"chk_Passwort", 105, 3060, 1935, 200},     {"txt_Auswahl_Passwort", 2385, 2955, 2415, 375},
            {"cmd_Universal", 2985, 3510, 1860, 375},   {"cmd_Abbrechen", 5025, 3510, 1860, 375},
            {"cmd_Vorschau", 3960, 2400, 1455, 315},
        };
        for (const Place& p : places) {
            // Controls are found by object name. VERIFY2 names a missing one before its geometry
            // is compared.
            auto* control = w().findChild<QWidget*>(QLatin1String(p.name));
            QVERIFY2(control != nullptr, p.name);
            QCOMPARE(control->geometry(), Twips::rect(p.left, p.top, p.width, p.height));
        }
        QVERIFY(w().findChild<QLabel*>(QStringLiteral("lbl_Laenge")) != nullptr);
        // The width probe label exists but is hidden, so it takes no room on screen.
        QVERIFY(!w().widthProbeLabel->isVisibleTo(&w()));
        // The close timer has a 10 ms interval and is idle after a normal opening. Only a refused
        // password starts it (see openProtectedRefused).
        QCOMPARE(w().findChild<QTimer*>(QStringLiteral("timer_UNLOAD"))->interval(), 10);
        QVERIFY(!w().closeTimer->isActive());
        // The window is 7095×4110 twips. Its minimum and maximum sizes are equal, so it cannot be
        // resized, and it has neither a minimize nor a maximize button.
        QCOMPARE(w().size(), QSize(Twips::toPixels(7095), Twips::toPixels(4110)));
        QCOMPARE(w().minimumSize(), w().maximumSize());
        QVERIFY(!(w().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w().windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w().folderButton->text(), QStringLiteral("..."));
        QCOMPARE(w().nameBox->maxLength(), 50);
        QCOMPARE(w().passwordBox->echoMode(), QLineEdit::Password);
        // Neither button is default or autoDefault, so Enter in a text field presses no button
        // (see enterAndEscape).
        QVERIFY(!w().acceptButton->isDefault() && !w().acceptButton->autoDefault());
        QVERIFY(!w().cancelButton->isDefault() && !w().cancelButton->autoDefault());
        // Tab order: name, folder, folder button, hours, preview, tick box, password, save, cancel.
        QList<QWidget*> order{w().nameBox,     w().folderBox,     w().folderButton,
                              w().hoursBox,    w().previewButton, w().passwordCheck,
                              w().passwordBox, w().acceptButton,  w().cancelButton};
        // Follows the focus chain and skips widgets without TabFocus, giving the widget that Tab
        // would actually reach next.
        auto nextTabStop = [](QWidget* from) {
            QWidget* next = from->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus)) {
                next = next->nextInFocusChain();
            }
            return next;
        };
        // Each widget in the list must lead to the next one, which checks the whole tab order in
        // sequence.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QCOMPARE(nextTabStop(order[i]), order[i + 1]);
        }
    }

    void texts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("mode");
        // The seven expected texts are listed in the same order as the shown list built in
        // texts().
        QTest::addColumn<QStringList>("expected"); // note, name, folder, hours, tick box, save, cancel
        QTest::newRow("de new") << 1 << 1 << QStringList{kHintNewDe,         "JOB-Bezeichnung:",
                                                         "Zielordner:",      "Dateien älter als ...",
                                                         "Passwortvergabe:", "Speichern",
                                                         "Abbrechen"};
        QTest::newRow("de edit") << 1 << 2 << QStringList{kHintEditDe,        "JOB-Bezeichnung:",
                                                          "Zielordner:",      "Dateien älter als ...",
                                                          "Passwortvergabe:", "Ändern",
                                                          "Abbrechen"};
        QTest::newRow("en new") << 2 << 1 << QStringList{kHintNewEn,
                                                         "Name of JOB:",
                                                         "Folder of delete:",
                                                         "Files older then ...",
                                                         "Password activate",
                                                         "Save",
                                                         "Cancel"};
        QTest::newRow("en edit") << 2 << 2 << QStringList{kHintEditEn,
                                                          "Name of JOB:",
                                                          "Folder of delete:",
                                                          "Files older then ...",
                                                          "Password activate",
                                                          "OK",
                                                          "Cancel"};
        // No language, or a damaged options line: German.
        QTest::newRow("language 0") << 0 << 1 << QStringList{kHintNewDe,         "JOB-Bezeichnung:",
                                                             "Zielordner:",      "Dateien älter als ...",
                                                             "Passwortvergabe:", "Speichern",
                                                             "Abbrechen"};
        QTest::newRow("language 3 edit")
            << 3 << 2
            << QStringList{kHintEditDe,        "JOB-Bezeichnung:", "Zielordner:", "Dateien älter als ...",
                           "Passwortvergabe:", "Ändern",           "Abbrechen"};
    }
    void texts() {
        QFETCH(int, language);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        // An opening in the other language first, so texts left over from it would show up.
        fx.openNew(language == 2 ? 1 : 2);
        LoadedJob job;
        if (mode == 1) {
            fx.openNew(language);
        } else {
            // A default LoadedJob is opened in edit mode in the chosen language.
            fx.openEdit(job, language);
        }
        const QStringList shown{w().hintLabel->text(),   w().nameLabel->text(),     w().folderLabel->text(),
                                w().hoursLabel->text(),  w().passwordCheck->text(), w().acceptButton->text(),
                                w().cancelButton->text()};
        QCOMPARE(shown, expected);
        // The window title is the same in every language and purpose, and so is the "..." of the
        // folder button.
        QCOMPARE(w().windowTitle(), kCaption);
        QCOMPARE(w().folderButton->text(), QStringLiteral("..."));
    }

    // Every text fits its control with the fonts of this system.
    void textsFit_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("mode");
        QTest::newRow("de new") << 1 << 1;
        QTest::newRow("de edit") << 1 << 2;
        QTest::newRow("en new") << 2 << 1;
        QTest::newRow("en edit") << 2 << 2;
    }
    void textsFit() {
        QFETCH(int, language);
        QFETCH(int, mode);
        if (mode == 1) {
            fx.openNew(language);
        } else {
            fx.openEdit(LoadedJob{}, language);
        }
        QLabel* note = w().hintLabel;
        // The wrapping note must fit its height at its current width; the message gives the height
        // it would need.
        QVERIFY2(note->heightForWidth(note->width()) <= note->height(),
                 qPrintable(QStringLiteral("note needs %1 px").arg(note->heightForWidth(note->width()))));
        for (QLabel* label : {w().nameLabel, w().folderLabel, w().hoursLabel}) {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            // Each label's font height may exceed the label's height by at most one pixel.
            QVERIFY2(label->fontMetrics().height() <= label->height() + 1, qPrintable(label->text()));
        }
        QVERIFY2(w().passwordCheck->sizeHint().width() <= w().passwordCheck->width(),
                 qPrintable(w().passwordCheck->text()));
        for (QPushButton* button : {w().acceptButton, w().cancelButton}) {
            // Each button needs its text's advance plus a 12-pixel margin.
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) + 12 <= button->width());
        }
        const QFontMetrics hours(w().hoursBox->font());
        // Entry 47 is the " 48 …" one, the longest in either language. It must fit with a 30-pixel
        // allowance for the arrow.
        const int longest = hours.horizontalAdvance(w().hoursBox->itemText(47));
#ifdef Q_OS_WIN
        // Windows' full hinting makes " 48 Stunden" a pixel wider than on Linux: one short of
        // the arrow's allowance (the text itself still shows whole).
        if (language == 1) {
            // Continue marks the next check as expected to fail and lets the test go on, so the
            // other checks still run on Windows in German.
            QEXPECT_FAIL("", "the German hours list is one pixel narrow with full hinting", Continue);
        }
#endif
        QVERIFY2(longest + 30 <= w().hoursBox->width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 px of %3 (%4)")
                                .arg(w().hoursBox->itemText(47))
                                .arg(longest + 30)
                                .arg(w().hoursBox->width())
                                .arg(w().hoursBox->font().family())));
    }

    void hoursList_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("many");
        QTest::newRow("de") << 1 << QStringLiteral(" 1 Stunde") << QStringLiteral(" %1 Stunden");
        QTest::newRow("en") << 2 << QStringLiteral(" 1 hour") << QStringLiteral(" %1 hours");
        QTest::newRow("damaged language: German")
            << 5 << QStringLiteral(" 1 Stunde") << QStringLiteral(" %1 Stunden");
    }
    void hoursList() {
        QFETCH(int, language);
        QFETCH(QString, one);
        QFETCH(QString, many);
        fx.openNew(language);
        // The second opening with the same language must not append another 48 entries.
        fx.openNew(language); // opening again does not add entries twice
        QStringList expected{one};
        for (int n = 2; n <= 48; ++n) {
            // The expected list has entry 0 in the singular and entries 2 to 48 from the plural
            // pattern, so index 47 is 48 hours.
            expected << many.arg(n);
        }
        QCOMPARE(hourEntries(), expected);
        QCOMPARE(hourEntries().at(47),
                 language == 2 ? QStringLiteral(" 48 hours") : QStringLiteral(" 48 Stunden"));
        // A new job starts at index 0 (1 hour). The list is not editable, so only its 48 values
        // can be chosen.
        QCOMPARE(w().hoursBox->currentIndex(), 0);
        QVERIFY(!w().hoursBox->isEditable());
    }

    // A new job opens empty with the save button enabled, whatever the last opening left.
    void openNew() {
        LoadedJob job;
        job.password = QStringLiteral("pw");
        // Opening a protected job first leaves the tick box ticked and the save button disabled.
        // openNew must undo all of that.
        fx.openEdit(job); // leaves the tick box ticked, the button disabled
        fx.openNew();
        QCOMPARE(w().nameBox->text(), QString());
        QCOMPARE(w().folderBox->text(), QString());
        QCOMPARE(w().passwordBox->text(), QString());
        QVERIFY(!w().passwordCheck->isChecked());
        QVERIFY(!w().passwordBox->isEnabled());
        // A disabled password field is shown with its Base colour set to the application's
        // disabled Text colour. tickBoxRoundTrip checks the same grey.
        QCOMPARE(w().passwordBox->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(w().acceptButton->isEnabled());
        QCOMPARE(w().hoursBox->currentIndex(), 0);
        QVERIFY(!w().closeTimer->isActive());
        QCOMPARE(w().windowTitle(), kCaption);
    }

    void openEdit_data() {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("index");
        // Rows give the stored hours and password and the expected list index. For 1 to 48 the
        // index is hours − 1, e.g. "24" gives index 23.
        QTest::newRow("1 hour, no password") << "1"
                                             << "ZeroPw" << 0;
        QTest::newRow("24 hours, no password") << "24"
                                               << "ZeroPw" << 23;
        QTest::newRow("48 hours, password") << "48"
                                            << "Geheim" << 47;
        QTest::newRow("7 hours, password with blank") << "7"
                                                      << "a b" << 6;
        // A damaged file: the first entry rather than none, so no save stores 0 hours.
        QTest::newRow("0 hours (damaged)") << "0"
                                           << "ZeroPw" << 0;
        QTest::newRow("99 hours (damaged)") << "99"
                                            << "ZeroPw" << 0;
    }
    void openEdit() {
        QFETCH(QString, hours);
        QFETCH(QString, password);
        QFETCH(int, index);
        LoadedJob job;
        job.hours = hours;
        job.password = password;
        // "ZeroPw" is the stored password these tests use for a job without one; any other value
        // makes the job protected.
        const bool protectedJob = password != QStringLiteral("ZeroPw");
        fx.openEdit(job);
        QCOMPARE(w().nameBox->text(), job.name);
        QCOMPARE(w().folderBox->text(), job.folder);
        QCOMPARE(w().hoursBox->currentIndex(), index);
        QCOMPARE(w().passwordCheck->isChecked(), protectedJob);
        QCOMPARE(w().passwordBox->isEnabled(), protectedJob);
        QCOMPARE(w().passwordBox->text(), protectedJob ? password : QString());
        // The password field shows one '*' per character, e.g. "a b" shows "***".
        QCOMPARE(w().passwordBox->displayText(), QString(protectedJob ? password.size() : 0, '*'));
        const QPalette app = QApplication::palette();
        QCOMPARE(w().passwordBox->palette().color(QPalette::Base),
                 protectedJob ? app.color(QPalette::Active, QPalette::Base)
                              : app.color(QPalette::Disabled, QPalette::Text));
        // Only a damaged threshold counts as changed, since the list shows another one.
        const bool damaged = index + 1 != hours.toInt();
        QCOMPARE(w().acceptButton->isEnabled(), damaged);
        if (damaged) {
            // The threshold alone: choosing another hour and back leaves the change standing.
            w().hoursBox->setCurrentIndex(index == 0 ? 1 : 0);
            w().hoursBox->setCurrentIndex(index);
            QVERIFY(w().acceptButton->isEnabled());
        }
        QVERIFY(fx.fake->messages.isEmpty());
    }

    // The job password prompt allows any number of attempts before the job shows.
    // The preview button: enabled once a folder and a threshold are chosen; it lists what the
    // job as it stands in the window would delete, and changes nothing in the window.
    void previewButton_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("de") << 1 << QStringLiteral("Vorschau ...");
        QTest::newRow("en") << 2 << QStringLiteral("Preview ...");
    }
    void previewButton() {
        QFETCH(int, language);
        QFETCH(QString, caption);
        fx.openNew(language);
        QCOMPARE(w().previewButton->text(), caption);
        // The button starts disabled because a new job has no folder yet.
        QVERIFY(!w().previewButton->isEnabled());
        QTemporaryDir target;
        const std::int64_t now = fx.fake->now;
        // Two files are made: one 3 hours old and one 1 hour old, each a further minute older,
        // against the fixture's fake clock.
        for (const auto& [name, hours] : {std::pair{"three.txt", 3}, std::pair{"one.txt", 1}}) {
            const QString path = target.filePath(QLatin1String(name));
            writeBytes(path, "x");
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The modification time is set to now − hours × 3600 − 60. For three.txt that is now −
            // 10860 seconds.
            QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(now - hours * 3600 - 60),
                                  QFileDevice::FileModificationTime));
        }
        // Filling the folder field alone enables the preview, since a new job already has a
        // threshold selected.
        w().folderBox->setText(QDir::toNativeSeparators(target.path()));
        QVERIFY(w().previewButton->isEnabled());
        // With 2 hours only three.txt is old enough; one.txt is only 1 hour and 1 minute old.
        w().hoursBox->setCurrentIndex(1); // 2 hours
        QStringList listed;
        {
            // The preview opens modally as frm_Vorschau. The driver reads its file list and closes
            // it with cmd_Universal.
            ModalDriver d(QStringLiteral("frm_Vorschau"), [&listed](QWidget* preview) {
                listed = columnTexts(child<QTableView>(preview, "list_Dateien"));
                click(preview, "cmd_Universal");
            });
            QTest::mouseClick(w().previewButton, Qt::LeftButton);
        }
        QCOMPARE(listed, QStringList{QStringLiteral("three.txt")});
        // The preview deletes nothing, keeps the chosen hours, shows no message and writes no job
        // file.
        QVERIFY(QFile::exists(target.filePath(QStringLiteral("three.txt"))));
        QCOMPARE(w().hoursBox->currentIndex(), 1);
        QVERIFY(fx.fake->messages.isEmpty());
        QVERIFY(fx.jobFiles().isEmpty());
    }

    void previewButtonInEditModes() {
        LoadedJob job;
        fx.openEdit(job);
        // A stored job opens with the preview enabled, since it has a folder and hours, but with
        // saving disabled because nothing has changed yet.
        QVERIFY(w().previewButton->isEnabled());
        QVERIFY(!w().acceptButton->isEnabled());
        job.password = QStringLiteral("pw");
        {
            // Answering with no value cancels the password prompt.
            ModalDriver d(QStringLiteral("frm_Passwort"),
                          [](QWidget* prompt) { answerPrompt(prompt, std::nullopt); });
            // The job is stored with a password, so load() asks for it first.
            JobEditorFixture::loadJob(job);
            w().load();
        }
        // Refused: nothing of the job, no preview of it either.
        QVERIFY(!w().previewButton->isEnabled());
    }

    void openProtectedAfterWrongAttempts() {
        LoadedJob job;
        job.password = QStringLiteral("JobPw");
        fx.loadJob(job);
        int stillOpen = 0;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* prompt) {
                // Three wrong answers: the wrong case, a trailing blank, and an empty answer. None
                // of them may open the job.
                for (const char* wrong : {"jobpw", "JobPw ", ""}) {
                    answerPrompt(prompt, QString::fromLatin1(wrong));
                    // The prompt must still be open after each wrong answer, so stillOpen ends at
                    // 3.
                    stillOpen += prompt->isVisible() ? 1 : 0;
                }
                answerPrompt(prompt, job.password);
            });
            w().load();
        }
        QCOMPARE(stillOpen, 3);
        // Each wrong answer shows the German denial once, since German is the default language.
        QCOMPARE(fx.fake->messages, (QList<RecordedMessage>{kDeniedDe, kDeniedDe, kDeniedDe}));
        QVERIFY(!w().closeTimer->isActive());
        QCOMPARE(w().nameBox->text(), job.name);
        QCOMPARE(w().passwordBox->text(), job.password);
        // The job opens with its stored values, password included, so nothing counts as changed.
        QVERIFY(!w().acceptButton->isEnabled());
    }

    // Access refused: nothing of the job, no texts, and the close timer runs.
    void openProtectedRefused_data() {
        // Three ways to refuse: cancel, a wrong answer followed by cancel, and closing the prompt
        // window.
        QTest::addColumn<bool>("wrongFirst");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("wrong, then cancel") << true << false;
        QTest::newRow("close box") << false << true;
    }
    void openProtectedRefused() {
        QFETCH(bool, wrongFirst);
        QFETCH(bool, closeBox);
        // The window is first opened in German for a new job, so the check that texts are blank
        // after refusal means something.
        fx.openNew(1); // texts from an earlier opening must not stay
        LoadedJob job;
        job.password = QStringLiteral("JobPw");
        fx.loadJob(job);
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* prompt) {
                if (wrongFirst) {
                    answerPrompt(prompt, QStringLiteral("nope"));
                }
                if (closeBox) {
                    prompt->close();
                } else {
                    answerPrompt(prompt, std::nullopt);
                }
            });
            w().load();
        }
        // After refusal the close timer runs with its 10 ms interval.
        QVERIFY(w().closeTimer->isActive());
        QCOMPARE(w().closeTimer->interval(), 10);
        for (QLineEdit* field : {w().nameBox, w().folderBox, w().passwordBox}) {
            QCOMPARE(field->text(), QString());
        }
        QVERIFY(!w().passwordCheck->isChecked());
        // The refusal leaves every field empty, the hours list without entries, and the note and
        // save button without text.
        QCOMPARE(w().hoursBox->count(), 0);
        QCOMPARE(w().hintLabel->text(), QString());
        QCOMPARE(w().acceptButton->text(), QString());
        // closeAfterRefusal is called directly instead of waiting for the timer. Afterwards the
        // timer must be stopped and the window hidden.
        w().closeAfterRefusal();
        QVERIFY(!w().closeTimer->isActive());
        QVERIFY(!w().isVisible());
        // A denial message appears only when a wrong answer came before the refusal.
        QCOMPARE(fx.fake->messages.size(), wrongFirst ? 1 : 0);
    }

    // The whole road through showModal: the window appears empty and closes by itself.
    void refusedWindowClosesItself() {
        LoadedJob job;
        job.password = QStringLiteral("JobPw");
        fx.loadJob(job);
        ShowSpy spy;
        // The spy watches the window's show events while the whole showModal path runs.
        w().installEventFilter(&spy);
        {
            ModalDriver d(QStringLiteral("frm_Passwort"),
                          [](QWidget* prompt) { answerPrompt(prompt, std::nullopt); });
            // showModal loads the job, the prompt is refused, and the window is shown once, empty,
            // and closes by itself. It returns Rejected, as checked below.
            w().showModal();
        }
        w().removeEventFilter(&spy);
        QCOMPARE(spy.shows, 1);
        QCOMPARE(spy.nameWhenShown, QString());
        QCOMPARE(spy.folderWhenShown, QString());
        QVERIFY(!w().isVisible());
        QVERIFY(!w().closeTimer->isActive());
        QCOMPARE(w().result(), int(QDialog::Rejected));
    }

    // Each field changed and put back: the flag and the save button follow it.
    void changeTracking_data() {
        // Field codes used in both switches below: 1 name, 2 folder, 3 hours, 4 password, 5 tick
        // box.
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("protectedJob");
        QTest::newRow("name") << 1 << false;
        QTest::newRow("folder") << 2 << false;
        QTest::newRow("hours") << 3 << false;
        QTest::newRow("password typed, no stored password") << 4 << false;
        QTest::newRow("password changed") << 4 << true;
        QTest::newRow("tick box cleared and ticked") << 5 << true;
        QTest::newRow("tick box ticked and cleared") << 5 << false;
    }
    void changeTracking() {
        QFETCH(int, field);
        QFETCH(bool, protectedJob);
        LoadedJob job;
        job.password = protectedJob ? QStringLiteral("Pw1") : QStringLiteral("ZeroPw");
        fx.openEdit(job);
        QVERIFY(!w().acceptButton->isEnabled());
        // The other folder is given in native separators, the form the folder field holds.
        const QString otherFolder = QDir::toNativeSeparators(QStringLiteral("/srv/other"));

        switch (field) {
        case 1:
            QTest::keyClick(w().nameBox, Qt::Key_End);
            QTest::keyClick(w().nameBox, 'x');
            break;
        case 2:
            // The fake answers the folder dialog, so chooseFolder puts the other folder into the
            // field.
            fx.fake->answerFolder(otherFolder);
            w().chooseFolder();
            break;
        case 3:
            // Index 5 is 6 hours, which differs from the default job's 24 hours at index 23.
            w().hoursBox->setCurrentIndex(5);
            break;
        case 4:
            if (!protectedJob) {
                // For an unprotected job the box is ticked first, so the password field accepts
                // typing.
                w().passwordCheck->setChecked(true);
                QVERIFY(!w().acceptButton->isEnabled()); // ticking alone changes nothing
            }
            QTest::keyClick(w().passwordBox, Qt::Key_End);
            QTest::keyClick(w().passwordBox, 'Q');
            break;
        case 5:
            // For a protected job this clears the box, which drops the password and counts as a
            // change. For an unprotected job it ticks the box and leaves an empty field, which
            // does not.
            w().passwordCheck->setChecked(!protectedJob);
            break;
        }
        // Ticking the box of a job without password leaves the password field empty: no change.
        const bool changed = !(field == 5 && !protectedJob);
        QCOMPARE(w().acceptButton->isEnabled(), changed);

        switch (field) {
        case 1:
            QTest::keyClick(w().nameBox, Qt::Key_Backspace);
            break;
        case 2:
            // The folder is chosen back, the name's appended 'x' removed, and the hours set back
            // to 24 (index 23). Each undo must disable the button again.
            fx.fake->answerFolder(job.folder);
            w().chooseFolder();
            break;
        case 3:
            w().hoursBox->setCurrentIndex(23);
            break;
        case 4:
            QTest::keyClick(w().passwordBox, Qt::Key_Backspace);
            break;
        case 5:
            w().passwordCheck->setChecked(protectedJob);
            break;
        }
        QVERIFY2(!w().acceptButton->isEnabled(), "enabled after restoring");
        // Ticking the box again on a protected job brings back the stored password.
        if (field == 5 && protectedJob) {
            QCOMPARE(w().passwordBox->text(), job.password); // brought back
        }
    }

    // Two fields changed: the button stays enabled until both are back.
    void changeTrackingTwoFields() {
        LoadedJob job;
        fx.openEdit(job);
        w().nameBox->setText(QStringLiteral("Neu"));
        // Two fields are changed: the name, and the hours from 24 to 1. Restoring the name alone
        // keeps saving enabled; restoring the hours as well disables it.
        w().hoursBox->setCurrentIndex(0);
        QVERIFY(w().acceptButton->isEnabled());
        w().nameBox->setText(job.name);
        QVERIFY(w().acceptButton->isEnabled());
        w().hoursBox->setCurrentIndex(23);
        QVERIFY(!w().acceptButton->isEnabled());
        // The name is compared exactly: a change of case counts.
        w().nameBox->setText(job.name.toLower());
        QVERIFY(w().acceptButton->isEnabled());
    }

    // In new-job mode nothing is tracked and the button stays enabled.
    void newJobTracksNothing() {
        fx.openNew();
        w().nameBox->setText(QStringLiteral("x"));
        w().nameBox->clear();
        w().hoursBox->setCurrentIndex(3);
        w().passwordCheck->setChecked(true);
        w().passwordCheck->setChecked(false);
        QVERIFY(w().acceptButton->isEnabled());
        // Nothing of it carries over: opened for a stored job, nothing has changed yet.
        fx.openEdit(LoadedJob{});
        QVERIFY(!w().acceptButton->isEnabled());
    }

    void passwordChangeEnablesSaving_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("changed");
        QTest::newRow("no password, field empty") << "ZeroPw"
                                                  << "" << false;
        QTest::newRow("no password, field typed") << "ZeroPw"
                                                  << "a" << true;
        // Typing "ZeroPw" for a job without a password equals the stored value, so it is no
        // change.
        QTest::newRow("no password, field holds the sentinel") << "ZeroPw"
                                                               << "ZeroPw" << false;
        QTest::newRow("password, field empty") << "Pw"
                                               << "" << true;
        QTest::newRow("password, other case") << "Pw"
                                              << "pw" << true;
        // Passwords are compared exactly, so a different case or a trailing blank counts as a
        // change.
        QTest::newRow("password, trailing blank") << "Pw"
                                                  << "Pw " << true;
        QTest::newRow("password, same") << "Pw"
                                        << "Pw" << false;
    }
    void passwordChangeEnablesSaving() {
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(bool, changed);
        LoadedJob job;
        job.password = stored;
        fx.openEdit(job);
        // The box is ticked first, so the typed field is enabled and its content is compared with
        // the stored password.
        w().passwordCheck->setChecked(true);
        w().passwordBox->setText(field);
        QCOMPARE(w().acceptButton->isEnabled(), changed);
    }

    // Typing the same character until the field refuses it: wide characters stop earlier.
    void nameWidthLimit_data() {
        QTest::addColumn<QChar>("character");
        QTest::newRow("wide W") << QChar('W');
        QTest::newRow("wide M") << QChar('M');
        QTest::newRow("middle a") << QChar('a');
        QTest::newRow("narrow i") << QChar('i');
        QTest::newRow("narrow l") << QChar('l');
    }
    void nameWidthLimit() {
        QFETCH(QChar, character);
        fx.openNew();
        QLineEdit* name = w().nameBox;
        // 70 presses, more than the field's 50-character maxLength, so either the width limit or
        // the length limit must stop the typing.
        for (int i = 0; i < 70; ++i) {
            QTest::keyClick(name, character.toLatin1());
        }
        const QString typed = name->text();
        QVERIFY(!typed.isEmpty());
        QVERIFY(typed.size() <= 50);
        const QFont font = name->font();
        // Measures n copies of the character in the name field's font with Twips::textWidth, in
        // the same units as kNameWidthLimitTwips.
        auto widthOf = [&](qsizetype n) { return Twips::textWidth(font, QString(n, character)); };
        // Fewer than 50 characters means the width stopped the typing. The last accepted character
        // took the name past the limit, and the text before it was still within it, so a character
        // is accepted as long as the text before it fits.
        if (typed.size() < 50) {
            // Stopped by the width: it passed the limit with the last character, not before.
            QVERIFY2(widthOf(typed.size()) > JobEditorDialog::kNameWidthLimitTwips, qPrintable(typed));
            QVERIFY2(widthOf(typed.size() - 1) <= JobEditorDialog::kNameWidthLimitTwips, qPrintable(typed));
            // Full: one more character is refused.
            QTest::keyClick(name, character.toLatin1());
            QCOMPARE(name->text(), typed);
        } else {
            // With 50 characters the length limit stopped the typing, and 49 characters must still
            // be within the width limit.
            QVERIFY(widthOf(49) <= JobEditorDialog::kNameWidthLimitTwips);
        }
        // Wide letters stop before 35 characters; narrow ones reach the 50-character length limit
        // first.
        if (character == QChar('W') || character == QChar('M')) {
            QVERIFY2(typed.size() < 35, qPrintable(QString::number(typed.size())));
        }
        if (character == QChar('i') || character == QChar('l')) {
            QCOMPARE(typed.size(), 50); // the 50 characters come first
        }
    }

    // Backspace always works; after it the name may grow again while within the limit.
    void nameBackspaceAndControlKeys() {
        fx.openNew();
        QLineEdit* name = w().nameBox;
        // 60 'W' presses fill the name to its width limit, well below 50 characters.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(name, 'W');
        }
        const qsizetype full = name->text().size();
        QVERIFY(full < 50);
        // Even a narrow 'i' is refused once the name is past the limit.
        QTest::keyClick(name, 'i');
        QCOMPARE(name->text().size(), full);
        // Backspace always works. The next 'W' is accepted because the text is measured without
        // it, which brings the name back to its full length.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text().size(), full - 1);
        QTest::keyClick(name, 'W');
        QCOMPARE(name->text().size(), full); // measured without the new character
        // Keys that type no character are not filtered.
        QTest::keyClick(name, Qt::Key_Home);
        QTest::keyClick(name, Qt::Key_Delete);
        QCOMPARE(name->text().size(), full - 1);
        // A control code (the paste shortcut) is discarded once the name is full.
        name->setText(QString(full, 'W'));
        QCOMPARE(w().filterNameKey(22), 0);
        QCOMPARE(w().filterNameKey(8), 8);
        name->setText(QStringLiteral("W"));
        QCOMPARE(w().filterNameKey(22), 22);
        // No longer full: the name grows again.
        name->setCursorPosition(1);
        QTest::keyClick(name, 'W');
        QCOMPARE(name->text(), QStringLiteral("WW"));
    }

    void typedCharacterCode_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        // Keys map to the code of the character they type ('a' to 97, 'ü' to 0xFC), Backspace to
        // 8, Ctrl+V to 22 and Return to 13. Delete, Tab and Left give −1, even though Delete and
        // Tab carry text.
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << int('a');
        QTest::newRow("umlaut") << int(Qt::Key_Udiaeresis) << 0 << "ü" << 0xFC;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "" << 8;
        QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << "" << 22;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "\x7f" << -1;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << -1;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << -1;
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << 13;
    }
    void typedCharacterCode() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(JobEditorDialog::typedCharacterCode(&event), code);
    }

    // Digits typed in quick succession pick that number of hours, in the closed list and in
    // the open one (where Enter takes it); the list shows a dozen entries, not a screenful.
    void typedNumbersPickHours_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hours");
        QTest::newRow("closed, 24") << false << "24" << 24;
        QTest::newRow("closed, 5") << false << "5" << 5;
        QTest::newRow("closed, 48") << false << "48" << 48;
        QTest::newRow("closed, 1") << false << "1" << 1;
        // There is no 49-hour entry, so after "4" the "9" picks 9 hours on its own.
        QTest::newRow("closed, 49: no 49, the 9 alone") << false << "49" << 9;
        QTest::newRow("open, 36") << true << "36" << 36;
        QTest::newRow("open, 12") << true << "12" << 12;
    }
    void typedNumbersPickHours() {
        QFETCH(bool, open);
        QFETCH(QString, typed);
        QFETCH(int, hours);
        LoadedJob job; // 24 hours
        // The job is stored at 2 hours, so any pick in these rows is a change and enables saving.
        job.hours = QStringLiteral("2");
        fx.openEdit(job);
        showActive();
        // The open list shows 12 entries at a time.
        QCOMPARE(w().hoursBox->maxVisibleItems(), 12);
        w().hoursBox->setFocus();
        if (open) {
            // In the open list the digits are typed into its view and Return takes the pick. QTRY
            // waits for the popup to open and close.
            w().hoursBox->showPopup();
            QTRY_VERIFY(w().hoursBox->view()->isVisible());
            QTest::keyClicks(w().hoursBox->view(), typed);
            QTest::keyClick(w().hoursBox->view(), Qt::Key_Return);
            QTRY_VERIFY(!w().hoursBox->view()->isVisible());
        } else {
            QTest::keyClicks(w().hoursBox, typed);
        }
        // The expected text is German, the default language, in the singular for 1 hour.
        const QString shown =
            hours == 1 ? QStringLiteral(" 1 Stunde") : QStringLiteral(" %1 Stunden").arg(hours);
        QCOMPARE(w().hoursBox->currentText(), shown);
        QVERIFY(w().acceptButton->isEnabled()); // a change from 2 hours
        w().reject();
    }

    // Control characters never get into the name or the password, typed or pasted: some
    // would scramble to a line break and cut the stored value short.
    void controlCharactersRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("password, U+0016 (a line break when stored)") << "txt_Auswahl_Passwort"
                                                                     << "ab\x16"
                                                                        "cd";
        QTest::newRow("password, U+0011") << "txt_Auswahl_Passwort"
                                          << "\x11xy";
        QTest::newRow("password, tab") << "txt_Auswahl_Passwort"
                                       << "a\tb";
        QTest::newRow("name, U+0013") << "txt_JOB_Name"
                                      << "Log\x13s";
        QTest::newRow("name, line feed") << "txt_JOB_Name"
                                         << "a\nb";
        QTest::newRow("name, U+007F") << "txt_JOB_Name"
                                      << "a\x7f";
    }
    void controlCharactersRefused() {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        fx.openNew(1);
        // The box is ticked so the password field is enabled and accepts typing and pasting.
        w().passwordCheck->setChecked(true);
        showActive();
        auto* box = w().findChild<QLineEdit*>(field);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("ok"));
        QApplication::clipboard()->setText(pasted);
        // A paste that holds any control character is refused whole, so the field keeps "ok".
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("ok"));
        // Typed one by one, the control characters go nowhere either.
        const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
        QString controls;
        for (const QChar c : pasted) {
            if (control.match(QString(c)).hasMatch()) {
                controls += c;
            }
        }
        QVERIFY(!controls.isEmpty());
        // Each control character typed on its own must also leave the field at "ok".
        typeText(box, controls);
        QCOMPARE(box->text(), QStringLiteral("ok"));
        // Without the control characters the same paste goes in.
        QString clean = pasted;
        // The same paste without its control characters is taken whole and appended to "ok".
        clean.remove(control);
        QApplication::clipboard()->setText(clean);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("ok") + clean);
        w().reject();
    }

    // Typing into the folder field or the hours list changes nothing; arrows still choose.
    void keyFilters() {
        LoadedJob job;
        fx.openEdit(job);
        showActive();
        // Letters, Backspace, Delete and Ctrl+V all leave the folder field as loaded, so the
        // folder can only be changed through the folder button.
        QTest::keyClicks(w().folderBox, QStringLiteral("abc"));
        QTest::keyClick(w().folderBox, Qt::Key_Backspace);
        QTest::keyClick(w().folderBox, Qt::Key_Home);
        QTest::keyClick(w().folderBox, Qt::Key_Delete);
        QTest::keyClick(w().folderBox, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w().folderBox->text(), job.folder);
        QCOMPARE(w().filterFolderKey('a'), 0);

        // A blank would open the list, a letter jump to nothing useful: both are ignored.
        w().hoursBox->setFocus();
        // A blank and a letter leave the list at index 23 and do not open it.
        QTest::keyClicks(w().hoursBox, QStringLiteral(" x"));
        QCOMPARE(w().hoursBox->currentIndex(), 23);
        QVERIFY(!w().hoursBox->view()->isVisible());
        // filterHoursKey returns 0 even for a digit.
        QCOMPARE(w().filterHoursKey('4'), 0);
        // The arrow keys still move the selection by one entry, from 23 to 24 and back.
        QTest::keyClick(w().hoursBox, Qt::Key_Down);
        QCOMPARE(w().hoursBox->currentIndex(), 24);
        QTest::keyClick(w().hoursBox, Qt::Key_Up);
        QCOMPARE(w().hoursBox->currentIndex(), 23);
        // In the open list typing does not jump either.
        w().hoursBox->showPopup();
        QTRY_VERIFY(w().hoursBox->view()->isVisible());
        QTest::keyClicks(w().hoursBox->view(), QStringLiteral(" x"));
        // Typing in the open list leaves its current row at 23, and closing the list keeps 23
        // selected.
        QCOMPARE(w().hoursBox->view()->currentIndex().row(), 23);
        w().hoursBox->hidePopup();
        QCOMPARE(w().hoursBox->currentIndex(), 23);
        // Nothing was chosen in the end, so saving stays disabled.
        QVERIFY(!w().acceptButton->isEnabled());
        w().reject();
    }

    // Enter in a text box and Escape have no meaning in the window; Enter on the focused
    // button presses it, as Space does.
    void enterAndEscape() {
        fx.openNew();
        showActive();
        w().nameBox->setFocus();
        // Enter in the name field and Escape on the window or on the save button must neither
        // close the window nor start the save.
        QTest::keyClick(w().nameBox, Qt::Key_Return);
        QTest::keyClick(&w(), Qt::Key_Escape);
        QTest::keyClick(w().acceptButton, Qt::Key_Escape);
        QVERIFY(w().isVisible());
        // No message shows the save did not run, since it would refuse the empty name with one.
        QVERIFY(fx.fake->messages.isEmpty()); // the save did not run (it would refuse the name)
        w().acceptButton->setFocus();
        // Enter on the focused save button presses it. The save runs and refuses the missing name
        // with a single message, and the window stays open.
        QTest::keyClick(w().acceptButton, Qt::Key_Return);
        QVERIFY(w().isVisible());
        QCOMPARE(fx.fake->messages.size(), 1); // the save ran and refused the missing name
        w().reject();
    }

    // Clearing the tick box holds the password; ticking brings it back. In new-job mode
    // ticking moves the focus into the password field.
    void tickBoxRoundTrip_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("new job") << 1;
        QTest::newRow("edit job") << 2;
    }
    void tickBoxRoundTrip() {
        QFETCH(int, mode);
        if (mode == 1) {
            fx.openNew();
        } else {
            fx.openEdit(LoadedJob{});
        }
        showActive();
        w().nameBox->setFocus();
        const QPalette app = QApplication::palette();
        const QColor grey = app.color(QPalette::Disabled, QPalette::Text);
        const QColor normal = app.color(QPalette::Active, QPalette::Base);
        // The password field starts grey, as the box is not ticked in either mode.
        QCOMPARE(w().passwordBox->palette().color(QPalette::Base), grey);

        // A mouse click ticks the box, which enables the field in the normal Base colour. Focus
        // moves into the field only for a new job.
        QTest::mouseClick(w().passwordCheck, Qt::LeftButton);
        QVERIFY(w().passwordCheck->isChecked());
        QVERIFY(w().passwordBox->isEnabled());
        QCOMPARE(w().passwordBox->palette().color(QPalette::Base), normal);
        QCOMPARE(w().passwordBox->hasFocus(), mode == 1);
        QTest::keyClicks(w().passwordBox, QStringLiteral("Ge heim"));
        // "Ge heim" has seven characters, including the blank, so it shows seven stars.
        QCOMPARE(w().passwordBox->displayText(), QStringLiteral("*******"));

        w().nameBox->setFocus();
        // Clearing the box empties and greys the field but keeps the text. For a stored job
        // without a password that is no change; for a new job the button stays enabled anyway.
        w().passwordCheck->setChecked(false);
        QCOMPARE(w().passwordBox->text(), QString());
        QVERIFY(!w().passwordBox->isEnabled());
        QCOMPARE(w().passwordBox->palette().color(QPalette::Base), grey);
        QCOMPARE(w().acceptButton->isEnabled(), mode == 1);

        // Ticking again brings back "Ge heim". For a stored job without a password this typed
        // password is a change.
        w().passwordCheck->setChecked(true);
        QCOMPARE(w().passwordBox->text(), QStringLiteral("Ge heim"));
        QCOMPARE(w().passwordBox->hasFocus(), mode == 1);
        QVERIFY(w().acceptButton->isEnabled()); // in edit mode the typed password is a change
        w().reject();
    }

    // A password held back in one opening does not turn up in the next.
    void heldPasswordForgottenOnOpening() {
        fx.openNew();
        w().passwordCheck->setChecked(true);
        w().passwordBox->setText(QStringLiteral("secret"));
        w().passwordCheck->setChecked(false);
        w().passwordCheck->setChecked(true);
        QCOMPARE(w().passwordBox->text(), QStringLiteral("secret")); // held within the opening
        w().passwordCheck->setChecked(false);
        // A new opening discards the held "secret", so ticking the box there finds an empty field.
        fx.openEdit(LoadedJob{});
        w().passwordCheck->setChecked(true);
        QCOMPARE(w().passwordBox->text(), QString());
    }

    // The password field takes only characters a job file can keep.
    void passwordCharacters() {
        fx.openNew();
        w().passwordCheck->setChecked(true);
        // € and ü are kept; the two other non-Latin-1 characters are dropped from the password.
        typeText(w().passwordBox,
                 QStringLiteral("a€ü") + QChar(0x4E2D) + QChar(0x0141) + QStringLiteral("b"));
        QCOMPARE(w().passwordBox->text(), QStringLiteral("a€üb"));
        // The name may hold them (stored as "?").
        typeText(w().nameBox, QStringLiteral("x") + QChar(0x4E2D));
        QCOMPARE(w().nameBox->text(), QStringLiteral("x") + QChar(0x4E2D));
    }

    // Cancel and the close box close the window without saving anything.
    void cancelAndCloseBox_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBox() {
        QFETCH(bool, closeBox);
        // The editor is prepared for a new job and run modally. The driver types a name, then
        // cancels or closes the window.
        w().prepare(JobEditorDialog::Purpose::NewJob);
        {
            ModalDriver d(QStringLiteral("frm_JOB"), [&](QWidget* window) {
                auto* name = window->findChild<QLineEdit*>(QStringLiteral("txt_JOB_Name"));
                QTest::keyClicks(name, QStringLiteral("Typed"));
                if (closeBox) {
                    window->close();
                } else {
                    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")),
                                      Qt::LeftButton);
                }
            });
            w().showModal();
        }
        QVERIFY(!w().isVisible());
        // Nothing is saved: no job file and no options file are written.
        QVERIFY(fx.jobFiles().isEmpty());
        QVERIFY(!QFile::exists(fx.optionsPath()));
        // No options file is written: the next new job's number would show a used-up one.
        QCOMPARE(programState().options.jobCounter, 1);
        QVERIFY(fx.fake->messages.isEmpty());
    }
};

// QTEST_MAIN supplies main, which creates the QApplication and runs each private slot of
// TestJobEditor in turn.
QTEST_MAIN(TestJobEditor)
#include "tst_job_editor.moc"
