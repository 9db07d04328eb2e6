#include "ui/access/PasswordDialog.h"
#include "ui/common/StarEcho.h"

#include "core/Maker.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <limits>

namespace {

// Language texts: control, German, English.
struct Text {
    const char* control;
    const char* german;
};

const Text kTexts[] = {
    {"lbl_Hinweis_Job",
     QT_TRANSLATE_NOOP("PasswordDialog", "Geben Sie hier das für diesen Job hinterlegte Passwort ein. "
                                         "Sollten Sie das Passwort vergessen haben, wenden Sie sich an %1.")},
    {"lbl_Hinweis_Master",
     QT_TRANSLATE_NOOP(
         "PasswordDialog",
         "Geben Sie das Programm-Passwort ein um vollen Zugriff auf das Programm und dessen Funktionen zu "
         "erhalten. Sollten Sie das Passwort vergessen haben, wenden Sie sich an %1.")},
    {"lbl_Passwort", QT_TRANSLATE_NOOP("PasswordDialog", "Passwort: ")},
    {"cmd_Universal", QT_TRANSLATE_NOOP("PasswordDialog", "OK")},
    {"cmd_Abbrechen", QT_TRANSLATE_NOOP("PasswordDialog", "Abbrechen")},
    {"msg_Text",
     QT_TRANSLATE_NOOP(
         "PasswordDialog",
         "Zugriff verweigert. Passworteingabe ist nicht \ridentisch mit dem hinterlegten Passwort.     ")},
    {"msg_Titel", QT_TRANSLATE_NOOP("PasswordDialog", "Zugriff verweigert.")},
};

// The text of key in the installed language.
QString text(const char* key) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, key) == 0) {
            const QString shown = QCoreApplication::translate("PasswordDialog", t.german);
            // Only the texts that name the support address hold a place for it.
            return shown.contains(QLatin1String("%1")) ? shown.arg(Maker::supportEmail) : shown;
        }
    }
    return QString();
}

} // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Passwort"));
    setFixedSize(Twips::rect(0, 0, 7965, 2190).size());

    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("lbl_Hinweis"));
    hintLabel->setGeometry(Twips::rect(120, 120, 7575, 615));
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("txt_Passwort"));
    passwordBox->setGeometry(Twips::rect(1320, 960, 6375, 375));
    passwordBox->setMaxLength(std::numeric_limits<int>::max());
    useStarEcho(passwordBox);

    // Neither button is a default button: Enter in the box presses nothing (EnterKey).
    acceptButton = new QPushButton(this);
    acceptButton->setObjectName(QStringLiteral("cmd_Universal"));
    acceptButton->setGeometry(Twips::rect(3765, 1665, 1860, 375));
    acceptButton->setAutoDefault(false);
    acceptButton->setDefault(false);

    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cmd_Abbrechen"));
    cancelButton->setGeometry(Twips::rect(5805, 1665, 1860, 375));
    cancelButton->setAutoDefault(false);
    cancelButton->setDefault(false);

    passwordLabel = new QLabel(this);
    passwordLabel->setObjectName(QStringLiteral("lbl_Passwort"));
    passwordLabel->setGeometry(Twips::rect(120, 1035, 975, 255));

    setTabOrder(passwordBox, acceptButton);
    setTabOrder(acceptButton, cancelButton);

    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(1000);
    connect(idleTimer_, &QTimer::timeout, this, &PasswordDialog::checkIdleTime);
    for (QWidget* w : std::initializer_list<QWidget*>{passwordBox, acceptButton, cancelButton}) {
        w->installEventFilter(this);
    }

    connect(acceptButton, &QPushButton::clicked, this, &PasswordDialog::checkPassword);
    connect(cancelButton, &QPushButton::clicked, this, &PasswordDialog::cancel);
}

void PasswordDialog::prepare(Purpose purpose, const QString& expected) {
    purpose_ = purpose;
    expected_ = expected;
    // The master password's prompt counts as passed until an answer says otherwise.
    granted_ = purpose == Purpose::MasterPassword;
}

bool PasswordDialog::ask(Purpose purpose, const QString& expected, int giveUpAfterSeconds) {
    prepare(purpose, expected);
    ProgramStyle::centreOnOwner(this);
    passwordBox->setFocus();
    giveUpAfterSeconds_ = giveUpAfterSeconds;
    lastKeySeconds_ = platform().nowSeconds();
    if (giveUpAfterSeconds_ > 0) {
        idleTimer_->start();
    }
    exec();
    idleTimer_->stop();
    giveUpAfterSeconds_ = 0;
    return granted_;
}

void PasswordDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        load();
    }
    QDialog::showEvent(event);
}

void PasswordDialog::checkIdleTime() {
    if (giveUpAfterSeconds_ > 0 && isVisible() &&
        platform().nowSeconds() - lastKeySeconds_ >= giveUpAfterSeconds_) {
        cancel();
    }
}

bool PasswordDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        lastKeySeconds_ = platform().nowSeconds();
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordDialog::load() {
    // Loaded anew each time: nothing of an earlier opening is shown.
    hintLabel->clear();
    passwordLabel->clear();
    acceptButton->setText(QString());
    cancelButton->setText(QString());
    passwordBox->clear();
    retranslate();
}

void PasswordDialog::retranslate() {
    textsLanguage_ = shownLanguage(language());
    Translation::follow(language());
    setWindowTitle(versionCaption());
    hintLabel->setText(text(purpose_ == Purpose::MasterPassword ? "lbl_Hinweis_Master" : "lbl_Hinweis_Job"));
    passwordLabel->setText(text("lbl_Passwort"));
    acceptButton->setText(text("cmd_Universal"));
    cancelButton->setText(text("cmd_Abbrechen"));
    passwordBox->setText(QString());
}

void PasswordDialog::checkPassword() {
    const bool oneAttempt = purpose_ != Purpose::EditJob;
    // Exact: case-sensitive, nothing trimmed.
    if (passwordBox->text() == expected_) {
        granted_ = true;
        done(QDialog::Accepted);
        return;
    }
    platform().messageBox(MessageIcon::Exclamation, text("msg_Titel"), text("msg_Text"));
    passwordBox->setFocus();
    // The next try types over the wrong one.
    passwordBox->selectAll();
    granted_ = false;
    if (oneAttempt) {
        done(QDialog::Rejected);
    }
}

void PasswordDialog::cancel() {
    granted_ = false;
    done(QDialog::Rejected);
}

void PasswordDialog::reject() {
    cancel();
}

void PasswordDialog::changeEvent(QEvent* event) {
    if (Translation::needsRetranslate(event, textsLanguage_)) {
        retranslate();
    }
    QDialog::changeEvent(event);
}
