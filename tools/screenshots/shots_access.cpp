// The password prompt (master password and a job's password) and the options window, in
// both languages.

#include "Screenshots.h"
#include "core/ProgramState.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QImage passwordShot(int language, PasswordDialog::Purpose purpose) {
    programState().options.language = languageFromCode(language);
    PasswordDialog window;
    window.prepare(purpose, QStringLiteral("Geheim"));
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("txt_Passwort"))->setText(QStringLiteral("geheim"));
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

// A master password set, the countdown at 10 seconds.
QImage optionsShot(int language) {
    Options& options = programState().options;
    options.language = languageFromCode(language);
    options.jobCounter = 5;
    options.countdownSeconds = 10;
    options.masterPassword = QStringLiteral("Geheim");
    OptionsDialog window;
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

// No master password: the box is grey.
QImage optionsFreshShot(int language) {
    Options& options = programState().options;
    options.language = languageFromCode(language);
    options.jobCounter = 1;
    options.countdownSeconds = 1;
    options.masterPassword.reset();
    OptionsDialog window;
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

const Screenshots::Registration passwordDe(QStringLiteral("password-de"), [](Screenshots::Context&) {
    return passwordShot(1, PasswordDialog::Purpose::MasterPassword);
});
const Screenshots::Registration passwordEn(QStringLiteral("password-en"), [](Screenshots::Context&) {
    return passwordShot(2, PasswordDialog::Purpose::MasterPassword);
});
const Screenshots::Registration passwordJobDe(QStringLiteral("password-job-de"), [](Screenshots::Context&) {
    return passwordShot(1, PasswordDialog::Purpose::EditJob);
});
const Screenshots::Registration passwordJobEn(QStringLiteral("password-job-en"), [](Screenshots::Context&) {
    return passwordShot(2, PasswordDialog::Purpose::EditJob);
});
const Screenshots::Registration optionsDe(QStringLiteral("options-de"),
                                          [](Screenshots::Context&) { return optionsShot(1); });
const Screenshots::Registration optionsEn(QStringLiteral("options-en"),
                                          [](Screenshots::Context&) { return optionsShot(2); });
const Screenshots::Registration optionsFreshDe(QStringLiteral("options-nopassword-de"),
                                               [](Screenshots::Context&) { return optionsFreshShot(1); });
const Screenshots::Registration optionsFreshEn(QStringLiteral("options-nopassword-en"),
                                               [](Screenshots::Context&) { return optionsFreshShot(2); });

} // namespace
