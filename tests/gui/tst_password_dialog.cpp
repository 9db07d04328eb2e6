// The password prompt driven as a user would: texts per language and purpose, the exact
// comparison, the attempts per purpose, the ways to cancel, the messages. A purpose is given
// as a number in the tables: 0 the master password, 2 a job to edit, 3 a job to delete.
#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "core/Maker.h"
#include "core/ProgramState.h"
#include "ui/access/PasswordDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <memory>

namespace {

const QString kMaster = QStringLiteral("Geheim 1");
const QString kJob = QStringLiteral("JobPw");

const QString kHintJobDe =
    QStringLiteral("Geben Sie hier das für diesen Job hinterlegte Passwort ein. Sollten Sie "
                   "das Passwort vergessen haben, wenden Sie sich an ") +
    Maker::supportEmail + QStringLiteral(".");
const QString kHintMasterDe =
    QStringLiteral("Geben Sie das Programm-Passwort ein um vollen Zugriff auf das Programm und dessen "
                   "Funktionen zu erhalten. Sollten Sie das Passwort vergessen haben, wenden Sie sich an ") +
    Maker::supportEmail + QStringLiteral(".");
const QString kHintJobEn =
    QStringLiteral("Giving it here the password deposited for this job. You should have "
                   "forgotten the password, turn itself to ") +
    Maker::supportEmail + QStringLiteral(".");
const QString kHintMasterEn =
    QStringLiteral("Giving it the program password around full access to the programand received all "
                   "functions. If you should have forgotten the password, turn itself at ") +
    Maker::supportEmail + QStringLiteral(".");

const RecordedMessage kDeniedDe{
    MessageIcon::Exclamation, QStringLiteral("Zugriff verweigert."),
    QStringLiteral("Zugriff verweigert. Passworteingabe ist nicht \ridentisch mit dem "
                   "hinterlegten Passwort.     ")};
const RecordedMessage kDeniedEn{MessageIcon::Exclamation, QStringLiteral("Access denied. "),
                                QStringLiteral("Access denied. Password input is not \ridentically to the "
                                               "deposited password.     ")};

// The prompt under test: made at its first use in a test function, deleted in cleanup().
std::unique_ptr<PasswordDialog> gPrompt;
PasswordDialog& prompt() {
    if (!gPrompt) {
        gPrompt = std::make_unique<PasswordDialog>();
    }
    return *gPrompt;
}
QLineEdit* box(QWidget* w) {
    return w->findChild<QLineEdit*>(QStringLiteral("txt_Passwort"));
}

// Types text into the entry (after emptying it) and presses OK.
void submit(QWidget* w, const QString& text) {
    box(w)->clear();
    QTest::keyClicks(box(w), text);
    QTest::mouseClick(child<QPushButton>(w, "cmd_Universal"), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(RecordedMessage)

class TestPasswordDialog : public QObject {
    Q_OBJECT
    FakePlatform* fake = nullptr;

    int code_ = 0;

    // The language, and the purpose the next load or question takes.
    void prepare(int language, int code) {
        programState().options.language = languageFromCode(language);
        code_ = code;
        prompt().prepare(purpose(), code == 0 ? kMaster : kJob);
    }
    PasswordDialog::Purpose purpose() const {
        return code_ == 0   ? PasswordDialog::Purpose::MasterPassword
               : code_ == 3 ? PasswordDialog::Purpose::DeleteJob
                            : PasswordDialog::Purpose::EditJob;
    }
    // Shows the prompt for the prepared purpose; whether the password was given.
    bool ask() { return prompt().ask(purpose(), code_ == 0 ? kMaster : kJob); }

  private slots:
    void init() {
        resetProgramState();
        fake = new FakePlatform;
        // A text given an address it has no place for makes Qt complain on stderr.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^QString::arg")));
    }
    void cleanup() {
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete fake;
        QVERIFY2(visibleTopLevelWindows().isEmpty(), qPrintable(visibleTopLevelWindows().join(", ")));
        gPrompt.reset();
    }

    void texts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        const QString de[] = {QStringLiteral("Passwort: "), QStringLiteral("OK"),
                              QStringLiteral("Abbrechen")};
        const QString en[] = {QStringLiteral("Password: "), QStringLiteral("OK"), QStringLiteral("Cancel")};
        QTest::newRow("de master") << 1 << 0 << kHintMasterDe << de[0] << de[1] << de[2];
        QTest::newRow("de edit") << 1 << 2 << kHintJobDe << de[0] << de[1] << de[2];
        QTest::newRow("de delete") << 1 << 3 << kHintJobDe << de[0] << de[1] << de[2];
        QTest::newRow("en master") << 2 << 0 << kHintMasterEn << en[0] << en[1] << en[2];
        QTest::newRow("en edit") << 2 << 2 << kHintJobEn << en[0] << en[1] << en[2];
        QTest::newRow("en delete") << 2 << 3 << kHintJobEn << en[0] << en[1] << en[2];
        // Neither language stored (a hand-edited file): the prompt speaks German.
        QTest::newRow("language 0") << 0 << 0 << kHintMasterDe << de[0] << de[1] << de[2];
        QTest::newRow("language 3") << 3 << 2 << kHintJobDe << de[0] << de[1] << de[2];
        QTest::newRow("language -1") << -1 << 3 << kHintJobDe << de[0] << de[1] << de[2];
    }
    void texts() {
        QFETCH(int, language);
        QFETCH(int, code);
        QFETCH(QString, hint);
        QFETCH(QString, label);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        // An opening in the other language first, so texts left over from it would show up.
        prepare(language == 2 ? 1 : 2, 0);
        prompt().show();
        prompt().hide();
        prepare(language, code);
        prompt().show();
        QCOMPARE(prompt().windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(child<QLabel>(&prompt(), "lbl_Hinweis")->text(), hint);
        QCOMPARE(child<QLabel>(&prompt(), "lbl_Passwort")->text(), label);
        QCOMPARE(child<QPushButton>(&prompt(), "cmd_Universal")->text(), ok);
        QCOMPARE(child<QPushButton>(&prompt(), "cmd_Abbrechen")->text(), cancel);
        QCOMPARE(child<QLineEdit>(&prompt(), "txt_Passwort")->text(), QString());
        prompt().hide();
    }

    // The hint (wrapped) and the caption are fully visible with the real fonts.
    void textsFit_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::newRow("de master") << 1 << 0;
        QTest::newRow("de job") << 1 << 2;
        QTest::newRow("en master") << 2 << 0;
        QTest::newRow("en job") << 2 << 2;
    }
    void textsFit() {
        QFETCH(int, language);
        QFETCH(int, code);
        prepare(language, code);
        PasswordDialog& p = prompt();
        p.show();
        const QLabel* hint = child<QLabel>(&p, "lbl_Hinweis");
        QVERIFY(hint->fontMetrics()
                    .boundingRect(QRect(0, 0, hint->width(), 10000), Qt::TextWordWrap, hint->text())
                    .height() <= hint->height());
        QVERIFY(child<QLabel>(&p, "lbl_Passwort")
                    ->fontMetrics()
                    .horizontalAdvance(child<QLabel>(&p, "lbl_Passwort")->text().trimmed()) <=
                child<QLabel>(&p, "lbl_Passwort")->width());
        for (const QPushButton* b :
             {child<QPushButton>(&p, "cmd_Universal"), child<QPushButton>(&p, "cmd_Abbrechen")}) {
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) + 12 <= b->width());
        }
        p.hide();
    }

    void controlsAndLayout() {
        PasswordDialog& p = prompt();
        QCOMPARE(p.objectName(), QStringLiteral("frm_Passwort"));
        for (const char* name :
             {"lbl_Hinweis", "txt_Passwort", "cmd_Universal", "cmd_Abbrechen", "lbl_Passwort"}) {
            QVERIFY2(p.findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
        }
        QCOMPARE(p.size(), QSize(531, 146));
        QCOMPARE(p.minimumSize(), p.maximumSize());
        QCOMPARE(child<QLineEdit>(&p, "txt_Passwort")->geometry(), QRect(88, 64, 425, 25));
        QCOMPARE(child<QPushButton>(&p, "cmd_Universal")->geometry(), QRect(251, 111, 124, 25));
        QCOMPARE(child<QPushButton>(&p, "cmd_Abbrechen")->geometry(), QRect(387, 111, 124, 25));
        QVERIFY(!(p.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(p.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Every character shows as "*".
        QCOMPARE(child<QLineEdit>(&p, "txt_Passwort")->echoMode(), QLineEdit::Password);
        child<QLineEdit>(&p, "txt_Passwort")->setText(QStringLiteral("aB c"));
        QCOMPARE(child<QLineEdit>(&p, "txt_Passwort")->displayText(), QStringLiteral("****"));
        QVERIFY(!child<QPushButton>(&p, "cmd_Universal")->isDefault() &&
                !child<QPushButton>(&p, "cmd_Universal")->autoDefault());
        QVERIFY(!child<QPushButton>(&p, "cmd_Abbrechen")->isDefault() &&
                !child<QPushButton>(&p, "cmd_Abbrechen")->autoDefault());
    }

    // One entry and OK: what is compared, the outcome, whether the window stays open.
    void oneEntry_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("master right") << 1 << 0 << kMaster << true << false;
        QTest::newRow("master: job password refused, closes") << 1 << 0 << kJob << false << false;
        QTest::newRow("master: other case") << 2 << 0 << QStringLiteral("geheim 1") << false << false;
        QTest::newRow("master: leading blank") << 1 << 0 << (QStringLiteral(" ") + kMaster) << false << false;
        QTest::newRow("master: trailing blank")
            << 1 << 0 << (kMaster + QStringLiteral(" ")) << false << false;
        QTest::newRow("master: inner blank dropped") << 1 << 0 << QStringLiteral("Geheim1") << false << false;
        QTest::newRow("master: empty") << 2 << 0 << QString() << false << false;
        QTest::newRow("edit right") << 1 << 2 << kJob << true << false;
        QTest::newRow("edit: master refused, stays") << 2 << 2 << kMaster << false << true;
        QTest::newRow("edit: other case, stays") << 1 << 2 << QStringLiteral("jobpw") << false << true;
        QTest::newRow("edit: empty, stays") << 1 << 2 << QString() << false << true;
        QTest::newRow("delete right") << 2 << 3 << kJob << true << false;
        QTest::newRow("delete: trailing blank, closes")
            << 1 << 3 << (kJob + QStringLiteral(" ")) << false << false;
        QTest::newRow("delete: empty, closes") << 2 << 3 << QString() << false << false;
        // A damaged options line checks as German does: the wrong entry never passes.
        QTest::newRow("no language, master: wrong refused")
            << 0 << 0 << QStringLiteral("wrong") << false << false;
        QTest::newRow("no language, master right") << 0 << 0 << kMaster << true << false;
        QTest::newRow("language 3, delete: wrong refused")
            << 3 << 3 << QStringLiteral("wrong") << false << false;
        QTest::newRow("language 7, edit: wrong, stays") << 7 << 2 << QStringLiteral("wrong") << false << true;
        QTest::newRow("language -1, edit right") << -1 << 2 << kJob << true << false;
    }
    void oneEntry() {
        QFETCH(int, language);
        QFETCH(int, code);
        QFETCH(QString, typed);
        QFETCH(bool, access);
        QFETCH(bool, staysOpen);
        prepare(language, code);
        bool given = false;
        bool openAfter = false;
        QString textAfter;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                submit(w, typed);
                openAfter = w->isVisible();
                textAfter = box(w)->text();
                if (openAfter) {
                    QTest::mouseClick(child<QPushButton>(w, "cmd_Abbrechen"), Qt::LeftButton);
                }
            });
            given = ask();
        }
        QCOMPARE(given, access);
        QCOMPARE(openAfter, staysOpen);
        if (staysOpen) {
            QCOMPARE(textAfter, typed); // kept for another try
        }
        const RecordedMessage denied = language == 2 ? kDeniedEn : kDeniedDe;
        QCOMPARE(fake->messages, access ? QList<RecordedMessage>{} : QList<RecordedMessage>{denied});
    }

    // A job to edit: any number of attempts; the text stays and the focus
    // returns to the entry after each refusal.
    void manyAttempts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::newRow("de edit") << 1 << 2;
        QTest::newRow("en edit") << 2 << 2;
    }
    void manyAttempts() {
        QFETCH(int, language);
        QFETCH(int, code);
        prepare(language, code);
        QList<bool> openAfterWrong;
        QList<bool> focusAfterWrong;
        QList<QString> textAfterWrong;
        bool given = false;
        fake->onMessage = [](const RecordedMessage&) {
            // The real message box takes the focus while it shows.
            if (QWidget* f = QApplication::focusWidget()) {
                f->clearFocus();
            }
        };
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                for (const QString& wrong :
                     {QStringLiteral("a"), QStringLiteral("jobpw"), QStringLiteral("JobPw ")}) {
                    submit(w, wrong);
                    openAfterWrong << w->isVisible();
                    focusAfterWrong << box(w)->hasFocus();
                    textAfterWrong << box(w)->text();
                }
                submit(w, kJob);
            });
            given = ask();
        }
        QCOMPARE(openAfterWrong, (QList<bool>{true, true, true}));
        QCOMPARE(focusAfterWrong, (QList<bool>{true, true, true}));
        QCOMPARE(textAfterWrong, (QList<QString>{"a", "jobpw", "JobPw "}));
        const RecordedMessage denied = language == 1 ? kDeniedDe : kDeniedEn;
        QCOMPARE(fake->messages, (QList<RecordedMessage>{denied, denied, denied}));
        QVERIFY(given);
    }

    void cancelWays_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("way");
        for (int code : {0, 2, 3}) {
            for (const char* way : {"button", "esc", "close box"}) {
                QTest::addRow("purpose %d, %s", code, way) << code << QString::fromLatin1(way);
            }
        }
    }
    void cancelWays() {
        QFETCH(int, code);
        QFETCH(QString, way);
        prepare(1, code);
        bool given = true;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                QTest::keyClicks(box(w), code == 0 ? kMaster : kJob); // even the right one
                if (way == QLatin1String("button")) {
                    QTest::mouseClick(child<QPushButton>(w, "cmd_Abbrechen"), Qt::LeftButton);
                } else if (way == QLatin1String("esc")) {
                    QTest::keyClick(box(w), Qt::Key_Escape);
                } else {
                    w->close();
                }
            });
            given = ask();
        }
        QVERIFY(!given);
        QVERIFY(fake->messages.isEmpty());
    }

    // Enter and Return press no button, also with the right password typed.
    void enterPressesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterPressesNothing() {
        QFETCH(int, key);
        prepare(1, 0);
        bool openAfterEnter = false;
        bool focusAtStart = false;
        bool given = false;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                focusAtStart = box(w)->hasFocus();
                QTest::keyClicks(box(w), kMaster);
                QTest::keyClick(box(w), Qt::Key(key));
                QTest::keyClick(w, Qt::Key(key));
                openAfterEnter = w->isVisible();
                QTest::mouseClick(child<QPushButton>(w, "cmd_Universal"), Qt::LeftButton);
            });
            given = ask();
        }
        QVERIFY(focusAtStart);
        QVERIFY(openAfterEnter);
        QVERIFY(given); // by the OK button at the end
        QVERIFY(fake->messages.isEmpty());
    }

    // A hand-edited options file with neither language: the password is checked all the
    // same, and a wrong or empty entry is refused in German.
    void neitherLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("closesOnOk");
        QTest::newRow("0, master, wrong") << 0 << 0 << "wrong" << false << true;
        QTest::newRow("7, master, empty") << 7 << 0 << "" << false << true;
        QTest::newRow("3, master, right") << 3 << 0 << kMaster << true << true;
        QTest::newRow("3, delete, wrong") << 3 << 3 << "wrong" << false << true;
        QTest::newRow("7, edit, wrong") << 7 << 2 << "wrong" << false << false;
        QTest::newRow("-1, edit, right") << -1 << 2 << kJob << true << true;
    }
    void neitherLanguage() {
        QFETCH(int, language);
        QFETCH(int, code);
        QFETCH(QString, typed);
        QFETCH(bool, given);
        QFETCH(bool, closesOnOk);
        prepare(language, code);
        bool openAfterOk = false;
        bool answer = !given;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                submit(w, typed);
                openAfterOk = w->isVisible();
                if (openAfterOk) {
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            });
            answer = ask();
        }
        QCOMPARE(answer, given);
        QCOMPARE(openAfterOk, !closesOnOk);
        QCOMPARE(fake->messages, given ? QList<RecordedMessage>{} : QList<RecordedMessage>{kDeniedDe});
    }

    // Each opening starts with an empty entry.
    void entryEmptyAtEachOpening() {
        prepare(2, 2);
        QString atSecondOpening = QStringLiteral("<not shown>");
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [](QWidget* w) {
                QTest::keyClicks(box(w), QStringLiteral("half typed"));
                QTest::keyClick(w, Qt::Key_Escape);
            });
            ask();
        }
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) {
                atSecondOpening = box(w)->text();
                QTest::keyClick(w, Qt::Key_Escape);
            });
            ask();
        }
        QCOMPARE(atSecondOpening, QString());
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_password_dialog.moc"
