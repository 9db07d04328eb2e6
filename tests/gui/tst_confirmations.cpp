// The questions that keep a slip from costing files or locking the user out: a job on a home
// folder itself is confirmed (No preselected, naming what it would delete now), and a new job
// or master password is typed twice before it is stored.

#include "JobEditorFixture.h"
#include "TestFiles.h"
#include "core/DataFiles.h"
#include "ui/access/OptionsDialog.h"
#include "ui/common/PasswordRepeat.h"
#include "ui/editor/FolderChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr std::int64_t kHour = 3600;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

RecordedMessage homeQuestion(int language, const QString& folder, int files) {
    if (language == 2) {
        return {MessageIcon::None, QStringLiteral("Caution: home folder!"),
                QStringLiteral("The target folder %1 is a home folder. \rThis JOB would now delete %2 "
                               "file(s) in it. \rDo you really want to save it like this?")
                    .arg(folder)
                    .arg(files)};
    }
    return {MessageIcon::None, QStringLiteral("Achtung: Home-Ordner!"),
            QStringLiteral("Der Zielordner %1 ist ein Home-Ordner. \rDieser JOB würde darin jetzt %2 "
                           "Datei(en) löschen. \rMöchten Sie ihn wirklich so speichern?")
                .arg(folder)
                .arg(files)};
}

RecordedMessage mismatch(int language) {
    if (language == 2) {
        return {MessageIcon::Exclamation, QStringLiteral("Passwords differ."),
                QStringLiteral("The two entries do not match. \rThe password was not stored.     ")};
    }
    return {MessageIcon::Exclamation, QStringLiteral("Passwörter verschieden."),
            QStringLiteral("Die beiden Eingaben stimmen nicht überein. \rDas Passwort wurde nicht "
                           "gespeichert.     ")};
}

} // namespace

class TestConfirmations : public QObject {
    Q_OBJECT
    JobEditorFixture fx;
    QByteArray savedHome;

    JobEditorDialog& w() { return editor(); }

    // A new job over folder, 2 hours, with password (none: the no-password question is
    // answered Yes).
    void fillNew(int language, const QString& folder, const std::optional<QString>& password) {
        fx.openNew(language);
        w().nameBox->setText(QStringLiteral("Aufräumen"));
        w().folderBox->setText(folder);
        w().hoursBox->setCurrentIndex(1);
        w().passwordCheck->setChecked(password.has_value());
        w().passwordBox->setText(password.value_or(QString()));
    }

  private slots:
    void init() {
        savedHome = qgetenv("HOME");
        fx.init();
    }
    void cleanup() {
        qputenv("HOME", savedHome);
        fx.cleanup();
    }

    // Which folders are a home folder itself: the user's (however written, or reached by a
    // link), another account's in /home, /root; never one inside a home.
    void homeFolders_data() {
        QTest::addColumn<QString>("relative"); // below the test's base folder; "/..." absolute
        QTest::addColumn<bool>("home");
        QTest::newRow("HOME") << "homes/me" << true;
        QTest::newRow("HOME with a separator") << "homes/me/" << true;
        QTest::newRow("HOME through a link") << "link-to-me" << true;
        QTest::newRow("HOME written with ..") << "homes/me/Documents/.." << true;
        QTest::newRow("beside it, not in /home") << "homes/other" << false;
        QTest::newRow("/root") << "/root" << true;
        QTest::newRow("/home/someone") << "/home/someone" << true;
        QTest::newRow("inside HOME") << "homes/me/Documents" << false;
        QTest::newRow("the folder of the homes") << "homes" << false;
        QTest::newRow("/home itself") << "/home" << false;
        QTest::newRow("/home/someone/Downloads") << "/home/someone/Downloads" << false;
        QTest::newRow("elsewhere") << "elsewhere" << false;
        QTest::newRow("/") << "/" << false;
    }
    void homeFolders() {
        QFETCH(QString, relative);
        QFETCH(bool, home);
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("homes/me/Documents")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("homes/other")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("homes/me")),
                            base.filePath(QStringLiteral("link-to-me"))));
        qputenv("HOME", QFile::encodeName(base.filePath(QStringLiteral("homes/me"))));
        const QString folder = relative.startsWith(u'/') ? relative : base.path() + u'/' + relative;
        QCOMPARE(FolderChoice::isHomeFolder(native(folder)), home);
    }

    // Saving a job on a home folder asks once, No preselected, with the number of files it
    // would delete now; No stores nothing and keeps the window, Yes saves as usual.
    void homeFolderAsks_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("yes");
        QTest::newRow("de, No") << 1 << false;
        QTest::newRow("de, Yes") << 1 << true;
        QTest::newRow("en, No") << 2 << false;
        QTest::newRow("en, Yes") << 2 << true;
    }
    void homeFolderAsks() {
        QFETCH(int, language);
        QFETCH(bool, yes);
        QTemporaryDir base;
        const QString home = base.filePath(QStringLiteral("me"));
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        const std::int64_t now = fx.fake->now;
        QVERIFY(makeAgedFile(home + QStringLiteral("/old1.txt"), 5 * kHour, now));
        QVERIFY(makeAgedFile(home + QStringLiteral("/old2.txt"), 3 * kHour, now));
        QVERIFY(makeAgedFile(home + QStringLiteral("/young.txt"), kHour / 2, now));
        fillNew(language, native(home), QStringLiteral("pw"));
        fx.fake->answerYesNo(yes);
        if (yes) {
            fx.fake->answerYesNo(false); // no further job
        }
        w().save();
        const RecordedMessage question = homeQuestion(language, native(home), 2);
        QCOMPARE(fx.fake->questions.value(0), question);
        QCOMPARE(fx.fake->noPreselected, QStringList{question.text});
        QCOMPARE(fx.jobFiles(), yes ? QStringList{QStringLiteral("Job1.svd")} : QStringList{});
        QVERIFY(QFile::exists(home + QStringLiteral("/old1.txt")));
    }

    // A folder that is no home folder saves without the question.
    void otherFolderAsksNothing() {
        QTemporaryDir target;
        fillNew(1, native(target.path()), QStringLiteral("pw"));
        fx.fake->answerYesNo(false); // no further job
        w().save();
        QCOMPARE(fx.fake->noPreselected, QStringList{});
        QCOMPARE(fx.jobFiles(), QStringList{QStringLiteral("Job1.svd")});
    }

    // A new job password is typed again: the same saves it, another says so and stores
    // nothing, Cancel stores nothing silently. A stored job whose password stays is not asked.
    void jobPasswordRepeated_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<std::optional<QString>>("repeated");
        QTest::newRow("de, the same") << 1 << std::optional<QString>(QStringLiteral("Geheim"));
        QTest::newRow("de, another") << 1 << std::optional<QString>(QStringLiteral("Geheim "));
        QTest::newRow("en, another") << 2 << std::optional<QString>(QStringLiteral("geheim"));
        QTest::newRow("de, cancelled") << 1 << std::optional<QString>();
    }
    void jobPasswordRepeated() {
        QFETCH(int, language);
        QFETCH(std::optional<QString>, repeated);
        QTemporaryDir target;
        fillNew(language, native(target.path()), QStringLiteral("Geheim"));
        fx.fake->answerPasswordRepeat(repeated);
        const bool same = repeated == QStringLiteral("Geheim");
        if (same) {
            fx.fake->answerYesNo(false); // no further job
        }
        w().save();
        QCOMPARE(fx.fake->passwordRepeats, 1);
        QCOMPARE(fx.jobFiles(), same ? QStringList{QStringLiteral("Job1.svd")} : QStringList{});
        QCOMPARE(fx.fake->messages,
                 repeated && !same ? QList<RecordedMessage>{mismatch(language)} : QList<RecordedMessage>{});
        if (!same) {
            QVERIFY(!QFile::exists(fx.optionsPath()));
            QCOMPARE(w().passwordBox->selectedText(), QStringLiteral("Geheim"));
        }
    }
    void unchangedJobPasswordIsNotAsked() {
        LoadedJob job;
        job.password = QStringLiteral("Alt");
        job.folder = native(QDir::tempPath());
        fx.openEdit(job);
        w().nameBox->setText(QStringLiteral("Anders"));
        w().save();
        QCOMPARE(fx.fake->passwordRepeats, 0);
        QCOMPARE(fx.jobFiles(), QStringList{job.file});
    }

    // The options window: the warning about no password shows only while the box is empty;
    // a new master password is typed again before it is stored.
    void masterPasswordWarning() {
        programState().options.language = Language::German;
        OptionsDialog options;
        auto* warning = options.findChild<QLabel*>(QStringLiteral("lbl_Zusatz"));
        auto* box = options.findChild<QLineEdit*>(QStringLiteral("txt_MasterPasswort"));
        auto* tick = options.findChild<QCheckBox*>(QStringLiteral("chk_MasterPasswort"));
        options.show();
        QVERIFY(warning->isVisible());
        tick->setChecked(true);
        QTest::keyClicks(box, QStringLiteral("ab"));
        QVERIFY(!warning->isVisible());
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(!warning->isVisible());
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(warning->isVisible());
        options.hide();
    }
    void masterPasswordRepeated_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("repeated");
        QTest::addColumn<bool>("asked");
        using O = std::optional<QString>;
        QTest::newRow("new, the same") << O() << "Neu1" << O("Neu1") << true;
        QTest::newRow("new, another") << O() << "Neu1" << O("Neu2") << true;
        QTest::newRow("new, cancelled") << O() << "Neu1" << O() << true;
        QTest::newRow("changed, another") << O("Alt") << "Neu1" << O("neu1") << true;
        QTest::newRow("unchanged") << O("Alt") << "Alt" << O() << false;
    }
    void masterPasswordRepeated() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, repeated);
        QFETCH(bool, asked);
        Options& state = programState().options;
        state.language = Language::German;
        state.masterPassword = stored;
        const QByteArray before = "OLD\r\n";
        writeBytes(fx.optionsPath(), before);
        OptionsDialog options;
        options.show();
        options.findChild<QCheckBox*>(QStringLiteral("chk_MasterPasswort"))->setChecked(true);
        auto* box = options.findChild<QLineEdit*>(QStringLiteral("txt_MasterPasswort"));
        box->setText(typed);
        // Something to store even when the password stays.
        options.findChild<QComboBox*>(QStringLiteral("cbo_Zeit"))->setCurrentIndex(4);
        if (asked) {
            fx.fake->answerPasswordRepeat(repeated);
        }
        options.findChild<QPushButton*>(QStringLiteral("cmd_Universal"))->click();
        QCOMPARE(fx.fake->passwordRepeats, asked ? 1 : 0);
        const bool stores = !asked || repeated == typed;
        QCOMPARE(programState().options.masterPassword, stores ? std::optional<QString>(typed) : stored);
        QCOMPARE(readBytes(fx.optionsPath()) == before, !stores);
        QCOMPARE(fx.fake->messages, asked && repeated && repeated != typed
                                        ? QList<RecordedMessage>{mismatch(1)}
                                        : QList<RecordedMessage>{});
    }

    // The prompt itself: the box is masked; OK hands back what was typed, Cancel nothing, and
    // Return in the box presses neither button.
    void repeatPrompt_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void repeatPrompt() {
        QFETCH(bool, ok);
        std::optional<QString> answer;
        {
            ModalDriver d(QStringLiteral("frm_PasswortWiederholen"), [&](QWidget* p) {
                auto* box = p->findChild<QLineEdit*>(QStringLiteral("txt_Passwort"));
                QCOMPARE(box->echoMode(), QLineEdit::Password);
                QVERIFY(box->hasFocus());
                QTest::keyClicks(box, QStringLiteral("Wieder"));
                QTest::keyClick(box, Qt::Key_Return);
                QVERIFY(p->isVisible());
                QTest::mouseClick(p->findChild<QPushButton*>(ok ? QStringLiteral("cmd_Universal")
                                                                : QStringLiteral("cmd_Abbrechen")),
                                  Qt::LeftButton);
            });
            answer = PasswordRepeat::ask(nullptr);
        }
        QCOMPARE(answer, ok ? std::optional<QString>(QStringLiteral("Wieder")) : std::nullopt);
    }
};

QTEST_MAIN(TestConfirmations)
#include "tst_confirmations.moc"
