#include "ui/common/PasswordRepeat.h"

#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/StarEcho.h"
#include "ui/common/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString text(const char* german) {
    return QCoreApplication::translate("PasswordRepeat", german);
}

} // namespace

PasswordRepeat::PasswordRepeat(QWidget* parent) : QDialog(parent, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_PasswortWiederholen"));
    setWindowTitle(versionCaption());
    setFixedSize(Twips::rect(0, 0, 5400, 1755).size());

    hintLabel_ = new QLabel(this);
    hintLabel_->setObjectName(QStringLiteral("lbl_Hinweis"));
    hintLabel_->setGeometry(Twips::rect(120, 120, 5160, 495));
    hintLabel_->setWordWrap(true);
    hintLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintLabel_->setText(
        text(QT_TRANSLATE_NOOP("PasswordRepeat", "Bitte geben Sie das neue Passwort zur Bestätigung noch "
                                                 "einmal ein.")));

    passwordBox_ = new QLineEdit(this);
    passwordBox_->setObjectName(QStringLiteral("txt_Passwort"));
    passwordBox_->setGeometry(Twips::rect(120, 720, 5160, 375));
    useStarEcho(passwordBox_);

    // No default button: Enter in the box presses nothing, as in every window.
    acceptButton_ = new QPushButton(text(QT_TRANSLATE_NOOP("PasswordRepeat", "OK")), this);
    acceptButton_->setObjectName(QStringLiteral("cmd_Universal"));
    acceptButton_->setGeometry(Twips::rect(1440, 1260, 1860, 375));
    acceptButton_->setAutoDefault(false);
    cancelButton_ = new QPushButton(text(QT_TRANSLATE_NOOP("PasswordRepeat", "Abbrechen")), this);
    cancelButton_->setObjectName(QStringLiteral("cmd_Abbrechen"));
    cancelButton_->setGeometry(Twips::rect(3420, 1260, 1860, 375));
    cancelButton_->setAutoDefault(false);

    setTabOrder(passwordBox_, acceptButton_);
    setTabOrder(acceptButton_, cancelButton_);
    connect(acceptButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> PasswordRepeat::ask(QWidget* owner) {
    PasswordRepeat prompt(owner);
    ProgramStyle::centreOnOwner(&prompt);
    prompt.passwordBox_->setFocus();
    if (prompt.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return prompt.passwordBox_->text();
}

bool PasswordRepeat::confirm(const QString& password) {
    const std::optional<QString> typed = platform().repeatPassword(password);
    if (!typed) {
        return false;
    }
    if (*typed != password) {
        platform().messageBox(
            MessageIcon::Exclamation, text(QT_TRANSLATE_NOOP("PasswordRepeat", "Passwörter verschieden.")),
            text(QT_TRANSLATE_NOOP("PasswordRepeat", "Die beiden Eingaben stimmen nicht überein. \rDas "
                                                     "Passwort wurde nicht gespeichert.     ")));
        return false;
    }
    return true;
}
