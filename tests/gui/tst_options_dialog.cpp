// The options window driven as a user would: texts after the chosen language, the
// countdown list, change tracking, OK with and without a master password, the options file
// byte for byte, cancel, and stored values a hand-edited file may hold.
#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "core/CodePage1252.h"
#include "core/ProgramState.h"
#include "ui/access/OptionsDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the options window with Qt Test as a user would and checks its texts, layout, change
// tracking, saving on OK, the ways of leaving without saving, and the options file written into a
// temporary program folder. Each test function puts options into the shared program state with
// store(). It then either shows the window directly or runs it modally under a ModalDriver, whose
// callback plays a script through step() and closes the window. init() gives every test a fresh
// program state, a fake platform that records questions and messages and hands out queued yes/no
// answers, and a folder whose options file holds kOldFile, so an unchanged file shows nothing was
// saved. cleanup() checks the fake, hides and deletes the shared window, and fails if any
// top-level window is still visible.
const QString kFresh = QStringLiteral("FRESH");
// The options file's content before every test. A file still equal to it afterwards shows the
// window wrote nothing, as after Cancel, Escape or a No answer in ok().
const QByteArray kOldFile = "OLD\r\n";

// The question the fake is expected to record when OK is pressed without a password while the
// stored language is German. An ok() row lists it once for each time it is asked, and it is asked
// in the stored language even when English was chosen in the window.
const RecordedMessage kQuestionDe{
    MessageIcon::None, QStringLiteral("Achtung: Sicherheitsrisiko!"),
    QStringLiteral("Möchten Sie das Programm wirklich ohne Passwortschutz starten?")};
// English counterpart of the question. The trailing blank in its text is part of the exact
// comparison made in ok().
const RecordedMessage kQuestionEn{MessageIcon::None, QStringLiteral("Note: Safety risk!"),
                                  QStringLiteral("Would you like really start the program without password "
                                                 "protection? ")};

// The window under test: made at its first use in a test function, deleted in cleanup().
std::unique_ptr<OptionsDialog> gWindow;
// Made lazily and reused within a test, so loadState(), cancel() and reopenedFresh() can reopen
// the same object and see what a second opening shows. cleanup() resets the pointer, so the next
// test gets a new window.
OptionsDialog& window() {
    if (!gWindow) {
        gWindow = std::make_unique<OptionsDialog>();
    }
    return *gWindow;
}

// Types text as key presses; characters without a key of their own come as text alone, as
// from an input method.
void typeText(QWidget* target, const QString& text) {
    // Characters below 0x80 go through keyClick with the char, which QTest maps to a key. Anything
    // higher, such as 'ü', '€' or the U+1F600 typed in passwordBox(), goes as Key_unknown with the
    // character as the event text. fromUcs4 turns a character beyond 16 bits into a surrogate pair
    // in that text.
    CodePage1252::forEachChar(text, [target](char32_t c) {
        if (c < 0x80) {
            QTest::keyClick(target, char(c));
        } else {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                Qt::NoModifier);
        }
    });
}

// Runs one step of a little script on the window:
// lang:N, countdown:N (choose list entry N), tick, untick (click the tick box), type:TEXT,
// back (one backspace), clear (select all, backspace), ok.
void step(QWidget* w, const QString& s) {
    // The box and the tick box are looked up on every call, whatever the step, so each step sees
    // the window's current children.
    auto* box = child<QLineEdit>(w, "txt_MasterPasswort");
    auto* chk = child<QCheckBox>(w, "chk_MasterPasswort");
    // section from field 1 to the end gives everything after the first colon, blanks included:
    // "type:   " yields three blanks, and a step without a colon yields an empty argument.
    const QString arg = s.section(QLatin1Char(':'), 1);
    if (s.startsWith(QLatin1String("lang:"))) {
        // Script entries count from 1, so "lang:2" selects index 1, the second language entry,
        // which texts() shows is "Englisch".
        child<QComboBox>(w, "cbo_Sprache")->setCurrentIndex(arg.toInt() - 1);
    } else if (s.startsWith(QLatin1String("countdown:"))) {
        // "countdown:N" selects index N-1, which texts() shows holds N seconds, so "countdown:10"
        // matches a stored countdown of 10.
        child<QComboBox>(w, "cbo_Zeit")->setCurrentIndex(arg.toInt() - 1);
    } else if (s == QLatin1String("tick") || s == QLatin1String("untick")) {
        // "tick" requires the box to be unticked and "untick" requires it ticked, so a script that
        // has lost track of the box fails here instead of toggling it the wrong way.
        QCOMPARE(chk->isChecked(), s == QLatin1String("untick"));
        // The click lands 6 pixels from the left edge at mid height, where the tick mark sits.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
    } else if (s.startsWith(QLatin1String("type:"))) {
        // Focus first, then the cursor goes to the end without selecting, so typed text is
        // appended: a stored "abc" plus "type:d" gives "abcd".
        box->setFocus();
        box->end(false);
        typeText(box, arg);
    } else if (s == QLatin1String("back")) {
        // Removes the last character, so "abc" becomes "ab".
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (s == QLatin1String("clear")) {
        // Empties the box with real key input, passing through the box's own handling as typing
        // does, rather than by setting its text.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (s == QLatin1String("ok")) {
        // A click on a disabled OK does nothing, which the tracking and No-answer rows rely on.
        QTest::mouseClick(child<QPushButton>(w, "cmd_Universal"), Qt::LeftButton);
    } else {
        // Any unknown step fails with its own text in the message.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + s));
    }
}

// The password box greyed out (no password in use): its background the disabled text colour.
bool looksGrey(const QLineEdit* box) {
    // The box stays enabled while grey, as loadState() checks. Its active base colour is compared
    // with the application's disabled text colour, and passwordBox() shows the disabled base
    // matches it once the box is disabled.
    return box->palette().color(QPalette::Active, QPalette::Base) ==
           QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

// kFresh stands for "no master password" in the tables.
std::optional<QString> masterOf(const QString& master) {
    // Maps a table value to Options::masterPassword: kFresh becomes no password, and any other
    // string, blanks included, becomes a set password.
    return master == kFresh ? std::nullopt : std::optional<QString>(master);
}

} // namespace

// A Qt Test class whose private slots run as test functions: each slot with a _data partner runs
// once per row, with init() before and cleanup() after every run.
class TestOptionsDialog : public QObject {
    Q_OBJECT
    FakePlatform* fake = nullptr;
    // Made in init() and deleted in cleanup(); deleting it removes the folder together with the
    // options file the test wrote.
    QTemporaryDir* dir = nullptr;

    // Sets the options the window reads when it opens. The job counter 4 and the reserve flag are
    // fixed, so ok() can see them written back unchanged as the "4" and "True" lines.
    void store(int language, int countdown, const QString& master) {
        Options& options = programState().options;
        options.language = languageFromCode(language);
        options.jobCounter = 4;
        options.countdownSeconds = countdown;
        options.reserved = true;
        options.masterPassword = masterOf(master);
    }
    // Reads the whole options file. "<missing>" stands in when the file cannot be opened, so a
    // comparison against expected bytes fails instead of matching an empty array.
    QByteArray optionsFile() const {
        QFile f(optionsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

  private slots:
    // The program state is reset before programFolder is set, and the folder is set before
    // optionsFilePath() is used, so the file is written into this test's own folder.
    void init() {
        resetProgramState();
        fake = new FakePlatform;
        dir = new QTemporaryDir;
        // Stops the test at once if the temporary folder could not be made.
        QVERIFY(dir->isValid());
        QDir(dir->path()).mkpath(QStringLiteral("Ops"));
        QDir(dir->path()).mkpath(QStringLiteral("Jobs"));
        programState().programFolder = dir->path();
        QFile f(optionsFilePath());
        // Every test starts from the same known file, kOldFile.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kOldFile);
    }
    void cleanup() {
        // Runs the fake's check while the fake still exists, before it is deleted.
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete fake;
        delete dir;
        // The window a test opened itself (without its modal loop) closes here; nothing else
        // may stay open.
        if (gWindow) {
            // Without hiding, a window shown by show() in a test would still count as visible in
            // the check below.
            gWindow->hide();
        }
        // The failure message lists the names of any windows still open.
        QVERIFY2(visibleTopLevelWindows().isEmpty(), qPrintable(visibleTopLevelWindows().join(", ")));
        // Deletes the window, so the next test's window() builds a new one.
        gWindow.reset();
    }

    void controlsAndLayout() {
        OptionsDialog& w = window();
        // ModalDriver finds the window by this object name in the modal tests below.
        QCOMPARE(w.objectName(), QStringLiteral("frm_Optionen"));
        for (const char* name :
             {"lbl_Hinweis", "cbo_Sprache", "cbo_Zeit", "chk_MasterPasswort", "txt_MasterPasswort",
              "cmd_Universal", "cmd_Abbrechen", "lbl_Sprache", "lbl_AutomatischeZeit", "lbl_Zusatz"}) {
            // The missing name is the failure message.
            QVERIFY2(w.findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
        }
        // Minimum equal to maximum means the window cannot be resized from 415 by 263.
        QCOMPARE(w.size(), QSize(415, 263));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->geometry(), QRect(104, 93, 97, 21));
        QCOMPARE(child<QLineEdit>(&w, "txt_MasterPasswort")->geometry(), QRect(224, 166, 181, 25));
        QCOMPARE(child<QPushButton>(&w, "cmd_Universal")->geometry(), QRect(144, 224, 124, 25));
        // Password echo, so displayText() shows asterisks, as passwordBox() checks.
        QCOMPARE(child<QLineEdit>(&w, "txt_MasterPasswort")->echoMode(), QLineEdit::Password);
        // Neither button is default or auto-default, so Enter presses nothing
        // (enterPressesNothing()).
        QVERIFY(!child<QPushButton>(&w, "cmd_Universal")->isDefault() &&
                !child<QPushButton>(&w, "cmd_Universal")->autoDefault());
        QVERIFY(!child<QPushButton>(&w, "cmd_Abbrechen")->isDefault() &&
                !child<QPushButton>(&w, "cmd_Abbrechen")->autoDefault());
    }

    // The texts follow the language chosen in the window, not the stored one; the countdown
    // list is rebuilt in that language and set back to the stored countdown.
    void texts_data() {
        // Codes 1 for German and 2 for English, used both as stored codes and as 1-based list
        // entries.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("chosen");
        QTest::newRow("German stays German") << 1 << 1;
        QTest::newRow("German, English chosen") << 1 << 2;
        QTest::newRow("English, German chosen") << 2 << 1;
        QTest::newRow("English stays English") << 2 << 2;
    }
    void texts() {
        QFETCH(int, stored);
        QFETCH(int, chosen);
        // A stored countdown of 17 makes the reset of the countdown list visible.
        store(stored, 17, kFresh);
        OptionsDialog& w = window();
        w.show();
        // A countdown chosen but not saved is dropped when another language is chosen (its
        // list is written anew); with the same language it stays as chosen.
        child<QComboBox>(&w, "cbo_Zeit")->setCurrentIndex(2);
        // Choosing the entry already shown emits no change in QComboBox, so with the same language
        // the list is not rebuilt and index 2 survives.
        child<QComboBox>(&w, "cbo_Sprache")->setCurrentIndex(chosen - 1);
        const bool de = chosen == 1;
        // The title is the same in both languages.
        QCOMPARE(w.windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(child<QLabel>(&w, "lbl_Hinweis")->text(),
                 de ? QStringLiteral(
                          "Hier können Sie das Programm nach Ihren Bedürfnissen einstellen. Stellen Sie hier "
                          "die Sprache ein, und geben Sie dem Automatik-Modus Ihre Zeit vor, in der Sie die "
                          "Möglichkeit haben auf den Manuellen Modus zu zugreifen. Sie können den Manuellen "
                          "Modus durch Eingabe eines Master-Passwortes schützen. ")
                    : QStringLiteral(
                          "Here you can setup the program after your needs. Places you here the language, "
                          "and give you to the mechanism mode your time,in that you the possibility have "
                          "to access the manual mode. They can the manual mode by input of a master "
                          "password protect. "));
        QCOMPARE(child<QLabel>(&w, "lbl_Sprache")->text(),
                 de ? QStringLiteral("Sprache: ") : QStringLiteral("Language: "));
        QCOMPARE(child<QLabel>(&w, "lbl_AutomatischeZeit")->text(),
                 de ? QStringLiteral("Wartezeit für Manuellen Modus: ")
                    : QStringLiteral("Wait for Time of manuely Modus: "));
        QCOMPARE(child<QCheckBox>(&w, "chk_MasterPasswort")->text(),
                 de ? QStringLiteral("Master-Passwort (empfohlen): ")
                    : QStringLiteral("Master-Password (recommended): "));
        QCOMPARE(child<QLabel>(&w, "lbl_Zusatz")->text(),
                 de ? QStringLiteral("ACHTUNG! Kein Passwort erlaubt jedem Benutzer Zugriff!")
                    : QStringLiteral("NOTE! No Password allowed all user access!"));
        QCOMPARE(child<QPushButton>(&w, "cmd_Universal")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(&w, "cmd_Abbrechen")->text(),
                 de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
        // The language list always has two entries, both named in German.
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->count(), 2);
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->itemText(0), QStringLiteral("Deutsch"));
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->itemText(1), QStringLiteral("Englisch"));

        // One entry per second from 1 to 59, each with a leading blank; only the entry for 1 is
        // singular.
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->count(), 59);
        const QString one = de ? QStringLiteral(" Sekunde") : QStringLiteral(" Second");
        const QString many = de ? QStringLiteral(" Sekunden") : QStringLiteral(" Seconds");
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->itemText(0), QStringLiteral(" 1") + one);
        for (int i = 2; i <= 59; ++i) {
            QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->itemText(i - 1),
                     QLatin1Char(' ') + QString::number(i) + many);
        }
        // Stored 1 and chosen 2: the list is rebuilt in English and set back to the stored 17,
        // giving " 17 Seconds". Stored and chosen both 1: the earlier pick stays, giving " 3
        // Sekunden".
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentText(),
                 (stored != chosen ? QStringLiteral(" 17") : QStringLiteral(" 3")) + many);
        // Something differs from the stored options either way: the language, or the countdown.
        QVERIFY(child<QPushButton>(&w, "cmd_Universal")->isEnabled());
    }

    // Every text is fully visible with the real fonts: captions left of the lists, the
    // tick box's text beside its mark, the warning and the hint within their labels, and the
    // longest countdown entry within its list.
    void textsFit_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }
    void textsFit() {
        QFETCH(int, language);
        // A stored countdown of 59 shows the longest entry.
        store(language, 59, kFresh);
        OptionsDialog& w = window();
        w.show();
        // Trimmed because captions end in a blank, such as "Sprache: ".
        auto width = [](const QWidget* c, const QString& t) {
            return c->fontMetrics().horizontalAdvance(t.trimmed());
        };
        // The height the text needs when wrapped to the label's width, inside a rect tall enough
        // never to cut it off.
        auto wrappedHeight = [](const QLabel* l) {
            return l->fontMetrics()
                .boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text())
                .height();
        };
        // A caption fits when its width is at most the gap between its left edge and its list's
        // left edge.
        QVERIFY(width(child<QLabel>(&w, "lbl_Sprache"), child<QLabel>(&w, "lbl_Sprache")->text()) <=
                child<QComboBox>(&w, "cbo_Sprache")->x() - child<QLabel>(&w, "lbl_Sprache")->x());
        QVERIFY(width(child<QLabel>(&w, "lbl_AutomatischeZeit"),
                      child<QLabel>(&w, "lbl_AutomatischeZeit")->text()) <=
                child<QComboBox>(&w, "cbo_Zeit")->x() - child<QLabel>(&w, "lbl_AutomatischeZeit")->x());
        const QStyle* style = child<QCheckBox>(&w, "chk_MasterPasswort")->style();
        // The space the tick mark and its gap take before the text starts.
        const int mark = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        QVERIFY(width(child<QCheckBox>(&w, "chk_MasterPasswort"),
                      child<QCheckBox>(&w, "chk_MasterPasswort")->text()) +
                    mark <=
                child<QCheckBox>(&w, "chk_MasterPasswort")->width());
        // The tick box must end before the password box starts.
        QVERIFY(child<QCheckBox>(&w, "chk_MasterPasswort")->geometry().right() <
                child<QLineEdit>(&w, "txt_MasterPasswort")->x());
        QVERIFY(wrappedHeight(child<QLabel>(&w, "lbl_Hinweis")) <=
                child<QLabel>(&w, "lbl_Hinweis")->height());
        QVERIFY(wrappedHeight(child<QLabel>(&w, "lbl_Zusatz")) <= child<QLabel>(&w, "lbl_Zusatz")->height());
        // The warning must end above the OK button.
        QVERIFY(child<QLabel>(&w, "lbl_Zusatz")->geometry().bottom() <
                child<QPushButton>(&w, "cmd_Universal")->y());
        // itemText(58) is the 59-seconds entry; 30 pixels are left for the list's arrow and frame.
        QVERIFY(width(child<QComboBox>(&w, "cbo_Zeit"), child<QComboBox>(&w, "cbo_Zeit")->itemText(58)) +
                    30 <=
                child<QComboBox>(&w, "cbo_Zeit")->width());
        // "Englisch" is the longer of the two language entries.
        QVERIFY(width(child<QComboBox>(&w, "cbo_Sprache"), QStringLiteral("Englisch")) + 30 <=
                child<QComboBox>(&w, "cbo_Sprache")->width());
    }

    // What the window shows when it opens, also for values a hand-edited file may hold:
    // the nearest list entry, and OK enabled only when the shown value differs.
    void loadState_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("master");
        // List indexes expected when the window opens, counted from 0.
        QTest::addColumn<int>("languageEntry");
        QTest::addColumn<int>("countdownEntry");
        QTest::addColumn<bool>("okEnabled");
        // Countdown 10 shows at index 9; matching values leave OK disabled.
        QTest::newRow("German, 10, no password") << 1 << 10 << kFresh << 0 << 9 << false;
        QTest::newRow("English, 1, password") << 2 << 1 << QStringLiteral("abc") << 1 << 0 << false;
        QTest::newRow("German, 59, 30 characters")
            << 1 << 59 << QString(30, QLatin1Char('x')) << 0 << 58 << false;
        // A stored 40-character password comes back in full, although typing in the box stops at
        // 30 (passwordBox()).
        QTest::newRow("password of 40 from a hand-edited file")
            << 1 << 10 << QString(40, QLatin1Char('y')) << 0 << 9 << false;
        // A language code outside 1 and 2 shows German, and OK is enabled because the shown code
        // differs from the stored one.
        QTest::newRow("language 0") << 0 << 10 << kFresh << 0 << 9 << true;
        QTest::newRow("language 3") << 3 << 10 << kFresh << 0 << 9 << true;
        QTest::newRow("language -8") << -8 << 10 << kFresh << 0 << 9 << true;
        // Countdowns below 1 show the 1-second entry and 60 shows the 59-second entry; OK is
        // enabled since the shown value differs.
        QTest::newRow("countdown 0") << 1 << 0 << kFresh << 0 << 0 << true;
        QTest::newRow("countdown 60") << 2 << 60 << kFresh << 1 << 58 << true;
        QTest::newRow("countdown -3") << 2 << -3 << QStringLiteral("pw") << 1 << 0 << true;
    }
    void loadState() {
        QFETCH(int, language);
        QFETCH(int, countdown);
        QFETCH(QString, master);
        QFETCH(int, languageEntry);
        QFETCH(int, countdownEntry);
        QFETCH(bool, okEnabled);
        store(language, countdown, master);
        OptionsDialog& w = window();
        // Leftovers of an earlier opening and of the job editor's flags.
        w.show();
        // One minus the index turns 0 into 1 and 1 into 0, so the language always differs from
        // what was shown.
        child<QComboBox>(&w, "cbo_Sprache")
            ->setCurrentIndex(1 - child<QComboBox>(&w, "cbo_Sprache")->currentIndex());
        child<QCheckBox>(&w, "chk_MasterPasswort")
            ->setChecked(!child<QCheckBox>(&w, "chk_MasterPasswort")->isChecked());
        // Hidden and shown again, as a second opening.
        w.hide();

        // Opened again: nothing of the earlier opening shows.
        w.show();
        // A password is in use exactly when the table gave one.
        const bool set = master != kFresh;
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->currentIndex(), languageEntry);
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentIndex(), countdownEntry);
        QCOMPARE(child<QCheckBox>(&w, "chk_MasterPasswort")->isChecked(), set);
        QCOMPARE(child<QLineEdit>(&w, "txt_MasterPasswort")->text(), set ? master : QString());
        // Grey only while no password is stored; the box stays enabled, unlike after unticking by
        // hand, which disables it.
        QCOMPARE(looksGrey(child<QLineEdit>(&w, "txt_MasterPasswort")), !set);
        QVERIFY(child<QLineEdit>(&w, "txt_MasterPasswort")->isEnabled());
        // For example, the "language 3" row shows entry 0, code 1, which differs from the stored
        // 3, so OK is enabled.
        QCOMPARE(child<QPushButton>(&w, "cmd_Universal")->isEnabled(), okEnabled);
        // Nothing is stored by opening. The options held for this run are checked as well:
        // the main window follows them, and no text says whether opening changed them.
        QCOMPARE(programState().options.language, languageFromCode(language));
        // Showing the window must not clamp the stored countdown: 60 and -3 stay as they were.
        QCOMPARE(programState().options.countdownSeconds, countdown);
        QCOMPARE(programState().options.masterPassword, masterOf(master));
        QCOMPARE(optionsFile(), kOldFile);
    }

    // Change tracking field by field, there and back: OK after each step ("1" enabled),
    // enabled while any field differs from the stored options.
    void tracking_data() {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QStringList>("steps");
        // One character per step, "1" when OK is enabled after that step.
        QTest::addColumn<QString>("okAfterEachStep");
        const QString abc = QStringLiteral("abc");
        QTest::newRow("language there and back") << kFresh << QStringList{"lang:2", "lang:1"} << "10";
        QTest::newRow("countdown there and back")
            << abc << QStringList{"countdown:5", "countdown:10"} << "10";
        // The language change rebuilds the list and sets it back to the stored 10, dropping the 5,
        // so going back to German leaves nothing changed: "110".
        QTest::newRow("countdown dropped by a language change")
            << abc << QStringList{"countdown:5", "lang:2", "lang:1"} << "110";
        // "abc" then back gives "ab" (1), typing c gives "abc" again (0), and typing d gives
        // "abcd" (1).
        QTest::newRow("password shortened and mended")
            << abc << QStringList{"back", "type:c", "type:d"} << "101";
        QTest::newRow("password unticked and ticked again") << abc << QStringList{"untick", "tick"} << "10";
        // Tracking compares without trimming, so "abc " differs from "abc", though ok() shows
        // trailing blanks are dropped on saving.
        QTest::newRow("trailing blank is a change") << abc << QStringList{"type: "} << "1";
        // The empty box after clear already differs (1), and "ABC" differs from "abc" (1).
        QTest::newRow("other case is a change") << abc << QStringList{"clear", "type:ABC"} << "11";
        // With no stored password, a ticked but empty box counts as no change: tick 0, x 1, back
        // to empty 0.
        QTest::newRow("no password: ticking alone is no change")
            << kFresh << QStringList{"tick", "type:x", "back"} << "010";
        // Typing "FRESH" is a change (1), and so is "FRES" after the backspace (1).
        QTest::newRow("no password: FRESH typed is a change")
            << kFresh << QStringList{"tick", "type:FRESH", "back"} << "011";
        // A box holding only blanks counts as no password, so nothing changes.
        QTest::newRow("no password: blanks are none") << kFresh << QStringList{"tick", "type:   "} << "00";
        // Typing into the grey box is ignored (0), ticking alone is no change (0), and only typing
        // after the tick counts (1).
        QTest::newRow("no password: grey box ignores typing")
            << kFresh << QStringList{"type:abc", "tick", "type:abc"} << "001";
        // Each of the first four steps leaves at least one field different; only the final
        // language step restores everything: "111110".
        QTest::newRow("all three, then back one by one")
            << abc << QStringList{"lang:2", "countdown:30", "type:x", "back", "countdown:10", "lang:1"}
            << "111110";
    }
    void tracking() {
        QFETCH(QString, master);
        QFETCH(QStringList, steps);
        QFETCH(QString, okAfterEachStep);
        // German, 10 seconds and the row's password are the options every row starts from.
        store(1, 10, master);
        OptionsDialog& w = window();
        QString seen;
        {
            // The callback gets the window once it is shown modally; showModal() returns only
            // after the window closes.
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                for (const QString& s : steps) {
                    step(dialog, s);
                    seen += child<QPushButton>(&w, "cmd_Universal")->isEnabled() ? QLatin1Char('1')
                                                                                 : QLatin1Char('0');
                }
                // Escape leaves without saving, so the file must still be kOldFile.
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            w.showModal();
        }
        QCOMPARE(seen, okAfterEachStep);
        QCOMPARE(optionsFile(), kOldFile);
    }

    // OK: the no-password question, its answers, the program state and the options file
    // byte for byte (job counter 4 and the reserve flag True are written back unchanged).
    void ok_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QStringList>("steps");
        // One character per question, used in order: Y answers Yes, N answers No.
        QTest::addColumn<QString>("answers"); // Y and N in order
        QTest::addColumn<QList<RecordedMessage>>("questions");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<bool>("tickedAfter");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("newLanguage");
        QTest::addColumn<int>("newCountdown");
        QTest::addColumn<QString>("newMaster");
        QTest::addColumn<QByteArray>("file");
        using Q = QList<RecordedMessage>;
        const QString abc = QStringLiteral("abc");
        const QByteArray abcLine = "|\x7f~\r\n"; // "abc" scrambled with 29
        // The password line written when no password is stored, compared byte for byte.
        const QByteArray freshLine = "[OXNU\r\n";

        // The file holds language, job counter, countdown, reserve flag and password line, each
        // ended by CR LF: here "2", "4", "10", "True".
        QTest::newRow("password kept, language changed: no question")
            << 1 << 10 << abc << QStringList{"lang:2", "ok"} << "" << Q{} << false << true << abc << 2 << 10
            << abc << ("2\r\n4\r\n10\r\nTrue\r\n" + abcLine);
        QTest::newRow("password kept, countdown changed: no question")
            << 2 << 10 << abc << QStringList{"countdown:59", "ok"} << "" << Q{} << false << true << abc << 2
            << 59 << abc << ("2\r\n4\r\n59\r\nTrue\r\n" + abcLine);
        // Unticking and pressing OK asks the German question; Yes stores no password and leaves
        // the box unticked and empty.
        QTest::newRow("unticked, Yes stores FRESH")
            << 1 << 10 << abc << QStringList{"untick", "ok"} << "Y" << Q{kQuestionDe} << false << false << ""
            << 1 << 10 << kFresh << ("1\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        // No keeps the window open with the box ticked again and showing "abc"; nothing is stored
        // and the file stays kOldFile.
        QTest::newRow("unticked, No ticks again with the password")
            << 1 << 10 << abc << QStringList{"untick", "ok"} << "N" << Q{kQuestionDe} << true << true << abc
            << 1 << 10 << abc << kOldFile;
        QTest::newRow("English, unticked, Yes")
            << 2 << 10 << abc << QStringList{"untick", "countdown:3", "ok"} << "Y" << Q{kQuestionEn} << false
            << false << "" << 2 << 3 << kFresh << ("2\r\n4\r\n3\r\nTrue\r\n" + freshLine);
        // English was chosen, but the question comes in the stored language, German.
        QTest::newRow("no password, language changed: asked in the stored language")
            << 1 << 10 << kFresh << QStringList{"lang:2", "ok"} << "Y" << Q{kQuestionDe} << false << false
            << "" << 2 << 10 << kFresh << ("2\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        QTest::newRow("no password, English, German chosen")
            << 2 << 10 << kFresh << QStringList{"lang:1", "ok"} << "Y" << Q{kQuestionEn} << false << false
            << "" << 1 << 10 << kFresh << ("1\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        // With no stored password, No ticks the box and keeps the window open with an empty box;
        // the countdown of 20 is not stored.
        QTest::newRow("no password, No ticks the box and stays")
            << 1 << 10 << kFresh << QStringList{"countdown:20", "ok"} << "N" << Q{kQuestionDe} << true << true
            << "" << 1 << 10 << kFresh << kOldFile;
        // The first OK is answered No and the window stays; the second is answered Yes and saves
        // 20 seconds without a password, though the box stays ticked.
        QTest::newRow("ticked but empty, No stays, Yes saves")
            << 1 << 10 << kFresh << QStringList{"tick", "countdown:20", "ok", "ok"} << "NY"
            << Q{kQuestionDe, kQuestionDe} << false << true << "" << 1 << 20 << kFresh
            << ("1\r\n4\r\n20\r\nTrue\r\n" + freshLine);
        // A new password is saved without a question.
        QTest::newRow("new password: no question")
            << 1 << 10 << kFresh << QStringList{"tick", "type:Geheim", "ok"} << "" << Q{} << false << true
            << "Geheim" << 1 << 10 << "Geheim" << QByteArray("1\r\n4\r\n10\r\nTrue\r\nZxuxtp\r\n");
        // Six characters give six bytes before CR LF; the non-ASCII ones are written as one byte
        // each.
        QTest::newRow("password with umlauts and euro")
            << 1 << 10 << kFresh << QStringList{"tick", "type:Grüße€", "ok"} << "" << Q{} << false << true
            << "Grüße€" << 1 << 10 << "Grüße€" << QByteArray("1\r\n4\r\n10\r\nTrue\r\nZo\xE1\xC2x\x9D\r\n");
        // Blanks alone count as no password, so the question comes; after Yes the box still shows
        // the three blanks while no password is stored.
        QTest::newRow("blanks only, Yes stores FRESH")
            << 2 << 10 << abc << QStringList{"clear", "type:   ", "ok"} << "Y" << Q{kQuestionEn} << false
            << true << "   " << 2 << 10 << kFresh << ("2\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        QTest::newRow("blanks only, No stays")
            << 1 << 10 << abc << QStringList{"clear", "type:  ", "ok"} << "N" << Q{kQuestionDe} << true
            << true << "  " << 1 << 10 << abc << kOldFile;
        // "FRESH" typed is stored as no password, the same line as freshLine, without any
        // question.
        QTest::newRow("FRESH typed: no question, stored as no password")
            << 1 << 10 << kFresh << QStringList{"tick", "type:FRESH", "ok"} << "" << Q{} << false << true
            << kFresh << 1 << 10 << kFresh << ("1\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        // "abc  " in the box is stored as "abc", both in the program state and in the file.
        QTest::newRow("trailing blanks dropped, in this run as in the file")
            << 1 << 10 << abc << QStringList{"type:  ", "ok"} << "" << Q{} << false << true << "abc  " << 1
            << 10 << "abc" << ("1\r\n4\r\n10\r\nTrue\r\n" + abcLine);
        // Thirty identical characters give thirty identical bytes on the password line.
        QTest::newRow("30 characters")
            << 1 << 10 << kFresh << QStringList{"tick", "type:" + QString(30, QLatin1Char('a')), "ok"} << ""
            << Q{} << false << true << QString(30, QLatin1Char('a')) << 1 << 10
            << QString(30, QLatin1Char('a')) << ("1\r\n4\r\n10\r\nTrue\r\n" + QByteArray(30, '|') + "\r\n");
        // Code 7 shows German, asks in German, and is saved as 1.
        QTest::newRow("language 7 from the file: German shown, asked in it, stored as 1")
            << 7 << 10 << kFresh << QStringList{"ok"} << "Y" << Q{kQuestionDe} << false << false << "" << 1
            << 10 << kFresh << ("1\r\n4\r\n10\r\nTrue\r\n" + freshLine);
        QTest::newRow("language 0 from the file: stored as 1")
            << 0 << 10 << abc << QStringList{"ok"} << "" << Q{} << false << true << abc << 1 << 10 << abc
            << ("1\r\n4\r\n10\r\nTrue\r\n" + abcLine);
        // A countdown of 0 is saved as 1 and one of 75 as 59, the ends of the list.
        QTest::newRow("countdown 0 from the file: stored as 1")
            << 1 << 0 << abc << QStringList{"ok"} << "" << Q{} << false << true << abc << 1 << 1 << abc
            << ("1\r\n4\r\n1\r\nTrue\r\n" + abcLine);
        QTest::newRow("countdown 75 from the file: stored as 59")
            << 2 << 75 << abc << QStringList{"ok"} << "" << Q{} << false << true << abc << 2 << 59 << abc
            << ("2\r\n4\r\n59\r\nTrue\r\n" + abcLine);
    }
    void ok() {
        QFETCH(int, language);
        QFETCH(int, countdown);
        QFETCH(QString, master);
        QFETCH(QStringList, steps);
        QFETCH(QString, answers);
        QFETCH(QList<RecordedMessage>, questions);
        QFETCH(bool, staysOpen);
        QFETCH(bool, tickedAfter);
        QFETCH(QString, boxAfter);
        QFETCH(int, newLanguage);
        QFETCH(int, newCountdown);
        QFETCH(QString, newMaster);
        QFETCH(QByteArray, file);
        store(language, countdown, master);
        // Answers are queued before the window opens, one per character.
        for (QChar a : answers) {
            fake->answerYesNo(a == QLatin1Char('Y'));
        }
        OptionsDialog& w = window();
        bool openAfter = false;
        bool ticked = false;
        QString box;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                for (const QString& s : steps) {
                    step(dialog, s);
                }
                // Read before Cancel: after a Yes or no question OK has closed the window; after a
                // No it is still open.
                openAfter = dialog->isVisible();
                ticked = child<QCheckBox>(&w, "chk_MasterPasswort")->isChecked();
                box = child<QLineEdit>(&w, "txt_MasterPasswort")->text();
                if (openAfter) {
                    // Cancel closes a window left open, so showModal() returns.
                    child<QPushButton>(&w, "cmd_Abbrechen")->click();
                }
            });
            w.showModal();
        }
        // The questions asked, in order and in their language.
        QCOMPARE(fake->questions, questions);
        QCOMPARE(openAfter, staysOpen);
        QCOMPARE(ticked, tickedAfter);
        QCOMPARE(box, boxAfter);
        const Options& options = programState().options;
        QCOMPARE(options.language, languageFromCode(newLanguage));
        QCOMPARE(options.countdownSeconds, newCountdown);
        QCOMPARE(options.masterPassword, masterOf(newMaster));
        // Job counter and reserve flag keep the values store() gave them.
        QCOMPARE(options.jobCounter, 4);
        QVERIFY(options.reserved);
        QCOMPARE(optionsFile(), file);
        // No other message was shown, such as a write error.
        QVERIFY(fake->messages.isEmpty());
    }

    // Cancel, Esc and the close box store nothing, whatever was changed.
    void cancel_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("button") << "button";
        QTest::newRow("esc") << "esc";
        QTest::newRow("close box") << "close box";
    }
    void cancel() {
        QFETCH(QString, way);
        store(1, 10, QStringLiteral("abc"));
        OptionsDialog& w = window();
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // All three fields are changed before leaving, so each way of leaving must drop
                // them all.
                for (const char* s : {"lang:2", "countdown:30", "untick"}) {
                    step(dialog, QLatin1String(s));
                }
                if (way == QLatin1String("button")) {
                    QTest::mouseClick(child<QPushButton>(&w, "cmd_Abbrechen"), Qt::LeftButton);
                } else if (way == QLatin1String("esc")) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                } else {
                    // Closing the window as the close box does.
                    dialog->close();
                }
            });
            w.showModal();
        }
        QCOMPARE(optionsFile(), kOldFile);
        QVERIFY(fake->questions.isEmpty());
        // Opened again, the window shows the options as they were, with nothing to save.
        w.show();
        QCOMPARE(child<QLabel>(&w, "lbl_Sprache")->text(), QStringLiteral("Sprache: "));
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentText(), QStringLiteral(" 10 Sekunden"));
        QVERIFY(child<QCheckBox>(&w, "chk_MasterPasswort")->isChecked());
        QCOMPARE(child<QLineEdit>(&w, "txt_MasterPasswort")->text(), QStringLiteral("abc"));
        QVERIFY(!child<QPushButton>(&w, "cmd_Universal")->isEnabled());
    }

    // Enter presses no button, even with OK enabled.
    void enterPressesNothing() {
        store(1, 10, QStringLiteral("abc"));
        OptionsDialog& w = window();
        bool openAfterEnter = false;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // Adding "d" makes the password differ, so OK is enabled when Enter is pressed.
                step(dialog, QStringLiteral("type:d"));
                // Return in the password box and Enter on the countdown list must both leave the
                // window open.
                QTest::keyClick(child<QLineEdit>(&w, "txt_MasterPasswort"), Qt::Key_Return);
                QTest::keyClick(child<QComboBox>(&w, "cbo_Zeit"), Qt::Key_Enter);
                openAfterEnter = dialog->isVisible();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            w.showModal();
        }
        QVERIFY(openAfterEnter);
        QCOMPARE(optionsFile(), kOldFile);
    }

    // Digits typed in quick succession pick that many seconds, in the closed list and in the
    // open one; the list shows a dozen entries, not a screenful.
    void typedNumbersPickSeconds_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("seconds");
        QTest::newRow("closed, 24") << false << "24" << 24;
        QTest::newRow("closed, 59") << false << "59" << 59;
        QTest::newRow("closed, 3") << false << "3" << 3;
        // "6" finds 6 seconds; no entry starts with "60", so the choice stays at 6.
        QTest::newRow("closed, 60: no 60, the 0 alone finds nothing after the 6") << false << "60" << 6;
        QTest::newRow("open, 45") << true << "45" << 45;
    }
    void typedNumbersPickSeconds() {
        QFETCH(bool, open);
        QFETCH(QString, typed);
        QFETCH(int, seconds);
        store(1, 10, QStringLiteral("abc"));
        OptionsDialog& w = window();
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // At most a dozen entries show in the open list.
                QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->maxVisibleItems(), 12);
                child<QComboBox>(&w, "cbo_Zeit")->setFocus();
                if (open) {
                    child<QComboBox>(&w, "cbo_Zeit")->showPopup();
                    // Waits until the popup is really on screen before typing into it.
                    QTRY_VERIFY(child<QComboBox>(&w, "cbo_Zeit")->view()->isVisible());
                    QTest::keyClicks(child<QComboBox>(&w, "cbo_Zeit")->view(), typed);
                    QTest::keyClick(child<QComboBox>(&w, "cbo_Zeit")->view(), Qt::Key_Return);
                    // Return picks the entry and closes the popup.
                    QTRY_VERIFY(!child<QComboBox>(&w, "cbo_Zeit")->view()->isVisible());
                } else {
                    QTest::keyClicks(child<QComboBox>(&w, "cbo_Zeit"), typed);
                }
                // German texts, since the stored language is 1.
                QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentText(),
                         QStringLiteral(" %1 Sekunden").arg(seconds));
                // OK saves the picked countdown and closes the window.
                QTest::mouseClick(child<QPushButton>(&w, "cmd_Universal"), Qt::LeftButton);
                Q_UNUSED(dialog);
            });
            w.showModal();
        }
        // "abc" scrambled with 29 on the last line.
        QCOMPARE(optionsFile(), "1\r\n4\r\n" + QByteArray::number(seconds) + "\r\nTrue\r\n|\x7f~\r\n");
    }

    // Ticking the master password box (mouse or space key) moves the focus to the password.
    void tickMovesFocusToPassword_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("mouse") << false;
        QTest::newRow("space key") << true;
    }
    void tickMovesFocusToPassword() {
        QFETCH(bool, byKey);
        // English, no password: the box starts unticked.
        store(2, 10, kFresh);
        OptionsDialog& w = window();
        bool focusOnBox = false;
        QString typed;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // Keys go to the focus, which only an active window has (slow under load).
                if (!QTest::qWaitForWindowActive(dialog)) {
                    // Without an active window the keys would go nowhere; Escape is sent straight
                    // to the window so the modal loop ends, and focusOnBox stays false so the
                    // check below fails.
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(dialog, &escape);
                    return;
                }
                if (byKey) {
                    child<QCheckBox>(&w, "chk_MasterPasswort")->setFocus();
                    QTest::keyClick(child<QCheckBox>(&w, "chk_MasterPasswort"), Qt::Key_Space);
                } else {
                    step(dialog, QStringLiteral("tick"));
                }
                focusOnBox = child<QLineEdit>(&w, "txt_MasterPasswort")->hasFocus();
                // Typed into whatever holds the focus; the box gets "pw" only if the tick moved
                // the focus there.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
                typed = child<QLineEdit>(&w, "txt_MasterPasswort")->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            w.showModal();
        }
        QVERIFY(focusOnBox);
        QCOMPARE(typed, QStringLiteral("pw"));
    }

    // Letters and blanks typed into the lists pick nothing; only the list itself chooses.
    void listsIgnoreTyping() {
        store(1, 10, kFresh);
        OptionsDialog& w = window();
        w.show();
        // "E" does not pick "Englisch", and "x " does not move the countdown.
        QTest::keyClicks(child<QComboBox>(&w, "cbo_Sprache"), QStringLiteral("E"));
        QTest::keyClicks(child<QComboBox>(&w, "cbo_Zeit"), QStringLiteral("x "));
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentIndex(), 9);
        QVERIFY(!child<QPushButton>(&w, "cmd_Universal")->isEnabled());
        // The arrow keys still move through the list, as in any list.
        QTest::keyClick(child<QComboBox>(&w, "cbo_Zeit"), Qt::Key_Down);
        QCOMPARE(child<QComboBox>(&w, "cbo_Zeit")->currentIndex(), 10);
        QVERIFY(child<QPushButton>(&w, "cmd_Universal")->isEnabled());
    }

    // The password box: at most 30 characters, only what the options file can hold, grey
    // and deaf while no password is in use, disabled once unticked.
    void passwordBox() {
        store(1, 10, kFresh);
        OptionsDialog& w = window();
        w.show();
        QLineEdit* box = child<QLineEdit>(&w, "txt_MasterPasswort");
        // The grey base colour, captured while no password is in use.
        const QColor grey = box->palette().color(QPalette::Active, QPalette::Base);
        QVERIFY(looksGrey(box));
        child<QCheckBox>(&w, "chk_MasterPasswort")->setChecked(true);
        QVERIFY(!looksGrey(box));
        QVERIFY(box->isEnabled());
        QVERIFY(box->palette().color(QPalette::Active, QPalette::Base) != grey);
        // Only a, b, c and d are kept: the other three characters are dropped as typed.
        typeText(box, QStringLiteral("a\u0100b\U0001F600c\u4E2Dd"));
        QCOMPARE(box->text(), QStringLiteral("abcd"));
        // An insertion holding any character the box refuses is dropped whole, the 'x' with it.
        box->insert(QStringLiteral("\u0100x"));
        QCOMPARE(box->text(), QStringLiteral("abcd"));
        // The same for a carriage return inside the insertion.
        box->insert(QStringLiteral("x\ry"));
        QCOMPARE(box->text(), QStringLiteral("abcd"));
        // A paste with one refused character adds nothing at all.
        QApplication::clipboard()->setText(QStringLiteral("Zürich \u0100"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("abcd"));
        // This text is pasted in full, 'ü' and 'Š' included.
        QApplication::clipboard()->setText(QStringLiteral("Zürich Š"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("abcdZürich Š"));
        // "abcdZürich Š" has 12 characters, so only 18 of the 40 nines fit in the 30.
        QTest::keyClicks(box, QString(40, QLatin1Char('9')));
        QCOMPARE(box->text().size(), 30);
        QCOMPARE(box->displayText(), QString(30, QLatin1Char('*')));

        // Unticked: emptied, grey and disabled; ticked again: the text comes back.
        child<QCheckBox>(&w, "chk_MasterPasswort")->setChecked(false);
        QVERIFY(looksGrey(box));
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), grey);
        QCOMPARE(box->text(), QString());
        child<QCheckBox>(&w, "chk_MasterPasswort")->setChecked(true);
        // Ticking again brings back all 30 characters.
        QCOMPARE(box->text().size(), 30);
    }

    void greyBoxRefusesPasting() {
        store(2, 10, kFresh);
        OptionsDialog& w = window();
        w.show();
        // No password: the box is grey but still enabled, so it receives the keys below.
        QVERIFY(looksGrey(child<QLineEdit>(&w, "txt_MasterPasswort")));
        QVERIFY(child<QLineEdit>(&w, "txt_MasterPasswort")->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        // Ctrl+V as a keyboard sends it: a control character as its text.
        QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(&w, "txt_MasterPasswort"), Qt::Key_V,
                            QString(QChar(0x16)), Qt::ControlModifier);
        QTest::keyClicks(child<QLineEdit>(&w, "txt_MasterPasswort"), QStringLiteral("typed"));
        // Neither the paste nor the typing reaches the grey box, so OK stays disabled.
        QCOMPARE(child<QLineEdit>(&w, "txt_MasterPasswort")->text(), QString());
        QVERIFY(!child<QPushButton>(&w, "cmd_Universal")->isEnabled());
    }

    // Each opening starts from the stored options, not from what the last one left.
    void reopenedFresh() {
        store(1, 10, kFresh);
        OptionsDialog& w = window();
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // Changes every field, including text typed and then unticked, before leaving with
                // Escape.
                for (const char* s : {"tick", "type:secret", "untick", "lang:2", "countdown:3"}) {
                    step(dialog, QLatin1String(s));
                }
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            w.showModal();
        }
        QString boxAfterTick = QStringLiteral("<not shown>");
        QString language;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                // Read before any step: the language must be back to the stored one.
                language = child<QComboBox>(&w, "cbo_Sprache")->currentText();
                step(dialog, QStringLiteral("tick"));
                // The second opening's box is empty when ticked; "secret" from the first opening
                // does not return.
                boxAfterTick = child<QLineEdit>(&w, "txt_MasterPasswort")->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            w.showModal();
        }
        QCOMPARE(language, QStringLiteral("Deutsch"));
        QCOMPARE(boxAfterTick, QString());
    }

    // A failed write is reported by the writer; the window closes all the same and the new
    // values hold for this run.
    void writeFailure() {
        store(1, 10, QStringLiteral("abc"));
        // The folder does not exist, so writing the options file fails.
        programState().programFolder = dir->path() + QStringLiteral("/missing");
        OptionsDialog& w = window();
        bool openAfter = true;
        {
            ModalDriver d(QStringLiteral("frm_Optionen"), [&](QWidget* dialog) {
                step(dialog, QStringLiteral("lang:2"));
                step(dialog, QStringLiteral("ok"));
                openAfter = dialog->isVisible();
            });
            w.showModal();
        }
        // The window closed although the write failed.
        QVERIFY(!openAfter);
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages.at(0).icon, MessageIcon::Critical);
        // The error title is German, the stored language when OK was pressed, although English was
        // chosen.
        QCOMPARE(fake->messages.at(0).title, QStringLiteral("Fehler beim Speichern."));
        // Opened again in this run, the window is English.
        w.show();
        QCOMPARE(child<QLabel>(&w, "lbl_Sprache")->text(), QStringLiteral("Language: "));
        // English is now the stored language, so the window opens on it and OK is disabled.
        QCOMPARE(child<QComboBox>(&w, "cbo_Sprache")->currentIndex(), 1);
        QVERIFY(!child<QPushButton>(&w, "cmd_Universal")->isEnabled());
    }
};

// QTEST_MAIN builds main(), which makes the QApplication and runs every test function of the
// class.
QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
