#include "ui/access/PasswordDialog.h"
#include "ui/common/StarEcho.h"

#include "core/Maker.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Twips.h"
#include "ui/common/ProgramStyle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

// Language texts: control, German, English.
struct Text {
    const char* control;
    QString german;
    QString english;
};

const Text kTexts[] = {
    {"lbl_Hinweis_Job",
     QStringLiteral("Geben Sie hier das für diesen Job hinterlegte Passwort ein. ") +
         QStringLiteral("Sollten Sie das Passwort vergessen haben, wenden Sie sich an ") +
         Maker::supportEmail + QStringLiteral("."),
     QStringLiteral("Giving it here the password deposited for this job. ") +
         QStringLiteral("You should have forgotten the password, turn itself to ") + Maker::supportEmail +
         QStringLiteral(".")},
    {"lbl_Hinweis_Master",
     QStringLiteral("Geben Sie das Programm-Passwort ein um vollen Zugriff auf das Programm ") +
         QStringLiteral(
             "und dessen Funktionen zu erhalten. Sollten Sie das Passwort vergessen haben, wenden Sie ") +
         QStringLiteral("sich an ") + Maker::supportEmail + QStringLiteral("."),
     QStringLiteral("Giving it the program password around full access to the program") +
         QStringLiteral("and received all functions. If you should have forgotten the password, turn ") +
         QStringLiteral("itself at ") + Maker::supportEmail + QStringLiteral(".")},
    {"lbl_Passwort", QStringLiteral("Passwort: "), QStringLiteral("Password: ")},
    {"cmd_Universal", QStringLiteral("OK"), QStringLiteral("OK")},
    {"cmd_Abbrechen", QStringLiteral("Abbrechen"), QStringLiteral("Cancel")},
    {"msg_Text",
     QStringLiteral("Zugriff verweigert. Passworteingabe ist nicht ") + QLatin1Char('\r') +
         QStringLiteral("identisch mit dem hinterlegten Passwort.     "),
     QStringLiteral("Access denied. Password input is not ") + QLatin1Char('\r') +
         QStringLiteral("identically to the deposited password.     ")},
    {"msg_Titel", QStringLiteral("Zugriff verweigert."), QStringLiteral("Access denied. ")},
};

// The text of key in language (German or English).
QString text(const char* key, Language language) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, key) == 0) {
            return language == Language::German ? t.german : t.english;
        }
    }
    return QString();
}

} // namespace

frm_Passwort& frm_Passwort::instance() {
    // Kept for the whole run and never deleted: widgets must not outlive the application
    // object, which a static object would.
    static frm_Passwort* window = new frm_Passwort;
    return *window;
}

frm_Passwort::frm_Passwort() : QDialog(nullptr, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Passwort"));
    setFixedSize(Twips::rect(0, 0, 7965, 2190).size());

    lbl_Hinweis = new QLabel(this);
    lbl_Hinweis->setObjectName(QStringLiteral("lbl_Hinweis"));
    lbl_Hinweis->setGeometry(Twips::rect(120, 120, 7575, 615));
    lbl_Hinweis->setWordWrap(true);
    lbl_Hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    txt_Passwort = new QLineEdit(this);
    txt_Passwort->setObjectName(QStringLiteral("txt_Passwort"));
    txt_Passwort->setGeometry(Twips::rect(1320, 960, 6375, 375));
    txt_Passwort->setMaxLength(std::numeric_limits<int>::max());
    useStarEcho(txt_Passwort);

    // Neither button is a default button: Enter presses nothing.
    cmd_Universal = new QPushButton(this);
    cmd_Universal->setObjectName(QStringLiteral("cmd_Universal"));
    cmd_Universal->setGeometry(Twips::rect(3765, 1665, 1860, 375));
    cmd_Universal->setAutoDefault(false);
    cmd_Universal->setDefault(false);

    cmd_Abbrechen = new QPushButton(this);
    cmd_Abbrechen->setObjectName(QStringLiteral("cmd_Abbrechen"));
    cmd_Abbrechen->setGeometry(Twips::rect(5805, 1665, 1860, 375));
    cmd_Abbrechen->setAutoDefault(false);
    cmd_Abbrechen->setDefault(false);

    lbl_Passwort = new QLabel(this);
    lbl_Passwort->setObjectName(QStringLiteral("lbl_Passwort"));
    lbl_Passwort->setGeometry(Twips::rect(120, 1035, 975, 255));

    setTabOrder(txt_Passwort, cmd_Universal);
    setTabOrder(cmd_Universal, cmd_Abbrechen);

    connect(cmd_Universal, &QPushButton::clicked, this, &frm_Passwort::cmd_Universal_Click);
    connect(cmd_Abbrechen, &QPushButton::clicked, this, &frm_Passwort::cmd_Abbrechen_Click);
}

void frm_Passwort::prepare(Purpose purpose, const QString& expected) {
    purpose_ = purpose;
    expected_ = expected;
    // The master password's prompt counts as passed until an answer says otherwise.
    granted_ = purpose == Purpose::MasterPassword;
}

bool frm_Passwort::ask(Purpose purpose, const QString& expected) {
    prepare(purpose, expected);
    Form_Load();
    ProgramStyle::centreOnOwner(this);
    txt_Passwort->setFocus();
    exec();
    return granted_;
}

void frm_Passwort::Form_Load() {
    // Loaded anew each time: nothing of an earlier opening is shown.
    lbl_Hinweis->clear();
    lbl_Passwort->clear();
    cmd_Universal->setText(QString());
    cmd_Abbrechen->setText(QString());
    txt_Passwort->clear();
    Einstellung_Sprache_PASSWORT();
}

void frm_Passwort::Einstellung_Sprache_PASSWORT() {
    setWindowTitle(versionCaption());
    const Language language = ::language();
    if (language == Language::Unset) {
        return;
    }
    lbl_Hinweis->setText(
        text(purpose_ == Purpose::MasterPassword ? "lbl_Hinweis_Master" : "lbl_Hinweis_Job", language));
    lbl_Passwort->setText(text("lbl_Passwort", language));
    cmd_Universal->setText(text("cmd_Universal", language));
    cmd_Abbrechen->setText(text("cmd_Abbrechen", language));
    txt_Passwort->setText(QString());
}

void frm_Passwort::cmd_Universal_Click() {
    const Language language = ::language();
    const bool oneAttempt = purpose_ != Purpose::EditJob;
    if (language != Language::Unset) {
        // Exact: case-sensitive, nothing trimmed.
        if (txt_Passwort->text() == expected_) {
            granted_ = true;
            done(QDialog::Accepted);
            return;
        }
        platform().messageBox(MessageIcon::Exclamation, text("msg_Titel", language),
                              text("msg_Text", language));
        txt_Passwort->setFocus();
        granted_ = false;
    }
    // With neither language (a hand-edited options file) nothing is compared and the
    // outcome stays as it was.
    if (oneAttempt) {
        done(QDialog::Rejected);
    }
}

void frm_Passwort::cmd_Abbrechen_Click() {
    granted_ = false;
    done(QDialog::Rejected);
}

void frm_Passwort::reject() {
    cmd_Abbrechen_Click();
}
