#include "ui/access/OptionsDialog.h"
#include "ui/common/NumberSearch.h"
#include "ui/common/PasswordRepeat.h"
#include "ui/common/Saving.h"
#include "ui/common/StarEcho.h"
#include "ui/common/StorableText.h"

#include "core/DataFiles.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace {

// Language texts: control, German, English.
struct Text {
    const char* control;
    const char* german;
};

const Text kTexts[] = {
    {"lbl_Hinweis",
     QT_TRANSLATE_NOOP("OptionsDialog",
                       "Hier können Sie das Programm nach Ihren Bedürfnissen einstellen. Stellen Sie hier "
                       "die Sprache ein, und geben Sie dem Automatik-Modus Ihre Zeit vor, in der Sie die "
                       "Möglichkeit haben auf den Manuellen Modus zu zugreifen. Sie können den Manuellen "
                       "Modus durch Eingabe eines Master-Passwortes schützen. ")},
    {"lbl_Sprache", QT_TRANSLATE_NOOP("OptionsDialog", "Sprache: ")},
    {"lbl_AutomatischeZeit", QT_TRANSLATE_NOOP("OptionsDialog", "Wartezeit für Manuellen Modus: ")},
    {"chk_MasterPasswort", QT_TRANSLATE_NOOP("OptionsDialog", "Master-Passwort (empfohlen): ")},
    {"lbl_Zusatz",
     QT_TRANSLATE_NOOP("OptionsDialog", "ACHTUNG! Kein Passwort erlaubt jedem Benutzer Zugriff!")},
    {"cmd_Universal", QT_TRANSLATE_NOOP("OptionsDialog", "OK")},
    {"cmd_Abbrechen", QT_TRANSLATE_NOOP("OptionsDialog", "Abbrechen")},
    {"cbo_Zeit_1", QT_TRANSLATE_NOOP("OptionsDialog", " Sekunde")},
    {"cbo_Zeit_n", QT_TRANSLATE_NOOP("OptionsDialog", " Sekunden")},
    {"msg_Frage",
     QT_TRANSLATE_NOOP("OptionsDialog", "Möchten Sie das Programm wirklich ohne Passwortschutz starten?")},
    {"msg_Titel", QT_TRANSLATE_NOOP("OptionsDialog", "Achtung: Sicherheitsrisiko!")},
};

QString text(const char* key, Language language) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, key) == 0) {
            return Translation::text(language, "OptionsDialog", t.german);
        }
    }
    return QString();
}

// The list entry nearest to a stored value; a hand-edited options file may hold any number.
int languageEntry(Language language) {
    return language == Language::English ? 1 : 0;
}
int countdownEntry(int seconds) {
    return std::clamp(seconds, 1, 59) - 1;
}

// The window font, or a smaller one when text would not fit into width pixels (DejaVu Sans
// is wider than the face the layout was made for); reserved pixels go to a tick box's mark.
void fitFont(QWidget* control, const QString& text, int width, int reserved = 0) {
    QFont font = ProgramStyle::windowFont();
    QString shown = text;
    while (shown.endsWith(QLatin1Char(' '))) {
        shown.chop(1);
    }
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(shown) + reserved > width) {
        font.setPointSize(font.pointSize() - 1);
    }
    control->setFont(font);
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Optionen"));
    setFixedSize(Twips::rect(0, 0, 6225, 3945).size());

    auto label = [this](const char* name, QRect geometry) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
        return l;
    };
    auto button = [this](const char* name, QRect geometry) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        // Neither is a default button: Enter presses nothing.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto combo = [this](const char* name, QRect geometry) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(geometry);
        c->setMaxVisibleItems(12);
        c->installEventFilter(this);
        return c;
    };

    // Labels first, so the lists lie above the captions they overlap.
    hintLabel = label("lbl_Hinweis", Twips::rect(240, 240, 5655, 975));
    languageLabel = label("lbl_Sprache", Twips::rect(360, 1440, 1695, 255));
    countdownLabel = label("lbl_AutomatischeZeit", Twips::rect(360, 1920, 3015, 375));
    // Wider than designed, under the password box, so the warning fits on one line, and a
    // little less tall, so it stays clear of the buttons.
    warningLabel = label("lbl_Zusatz", Twips::rect(360, 2880, 5715, 465));

    languageBox = combo("cbo_Sprache", Twips::rect(1560, 1395, 1455, 315));
    // Wider than designed, so " 59 Sekunden" fits.
    countdownBox = combo("cbo_Zeit", Twips::rect(3000, 1875, 1815, 315));
    new NumberSearch(countdownBox); // typed numbers pick an entry

    masterPasswordCheck = new QCheckBox(this);
    masterPasswordCheck->setObjectName(QStringLiteral("chk_MasterPasswort"));
    // Up to the password box, a little wider than designed.
    masterPasswordCheck->setGeometry(Twips::rect(360, 2520, 3000, 255));

    masterPasswordBox = new QLineEdit(this);
    masterPasswordBox->setObjectName(QStringLiteral("txt_MasterPasswort"));
    masterPasswordBox->setGeometry(Twips::rect(3360, 2490, 2715, 375));
    masterPasswordBox->setMaxLength(kMaxPasswordLength);
    masterPasswordBox->setValidator(
        new StorableTextValidator(StorableTextValidator::Characters::CodePage1252, masterPasswordBox));
    useStarEcho(masterPasswordBox);
    masterPasswordBox->installEventFilter(this);
    boxPalette_ = masterPasswordBox->palette();

    acceptButton = button("cmd_Universal", Twips::rect(2160, 3360, 1860, 375));
    cancelButton = button("cmd_Abbrechen", Twips::rect(4200, 3360, 1860, 375));

    setTabOrder(languageBox, countdownBox);
    setTabOrder(countdownBox, masterPasswordCheck);
    setTabOrder(masterPasswordCheck, masterPasswordBox);
    setTabOrder(masterPasswordBox, acceptButton);
    setTabOrder(acceptButton, cancelButton);

    // The program's own changes raise the same handlers as the user's.
    connect(languageBox, &QComboBox::currentIndexChanged, this, &OptionsDialog::languageChosen);
    connect(countdownBox, &QComboBox::currentIndexChanged, this, &OptionsDialog::countdownChosen);
    connect(masterPasswordCheck, &QCheckBox::toggled, this, &OptionsDialog::masterPasswordTicked);
    connect(masterPasswordBox, &QLineEdit::textChanged, this, &OptionsDialog::masterPasswordEdited);
    connect(acceptButton, &QPushButton::clicked, this, &OptionsDialog::applyOptions);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::cancel);
}

void OptionsDialog::showModal() {
    ProgramStyle::centreOnOwner(this);
    languageBox->setFocus();
    exec();
}

void OptionsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        load();
    }
    QDialog::showEvent(event);
}

void OptionsDialog::load() {
    const Options& stored = programState().options;

    // Back to the state of a fresh window, quietly: no handler runs for this.
    {
        const QSignalBlocker b1(languageBox), b2(countdownBox), b3(masterPasswordCheck),
            b4(masterPasswordBox);
        languageBox->clear();
        countdownBox->clear();
        masterPasswordCheck->setChecked(false);
        masterPasswordBox->clear();
        masterPasswordBox->setEnabled(true);
        setPasswordBoxGrey(false);
        // A longer password from a hand-edited file is shown whole, not cut.
        masterPasswordBox->setMaxLength(
            std::max<int>(kMaxPasswordLength, stored.masterPassword.value_or(QString()).size()));
    }
    heldPassword_.clear();

    chosenLanguage_ = stored.language;
    chosenCountdown_ = stored.countdownSeconds;
    changed_ = {};

    if (stored.masterPassword) {
        masterPasswordCheck->setChecked(true);
        masterPasswordBox->setText(*stored.masterPassword);
    } else {
        masterPasswordBox->setText(QString());
    }
    if (!masterPasswordCheck->isChecked()) {
        setPasswordBoxGrey(true); // stays enabled; its key filter discards the typing
    }
    warningLabel->setVisible(masterPasswordBox->text().isEmpty());

    languageBox->addItems({QStringLiteral("Deutsch"), QStringLiteral("Englisch")});
    languageBox->setCurrentIndex(languageEntry(stored.language));
    retranslate();
    enableOkWhenChanged();
}

Language OptionsDialog::chosenLanguage() const {
    return languageFromCode(languageBox->currentIndex() + 1);
}

void OptionsDialog::retranslate() {
    Translation::follow(::language());
    const Language language = chosenLanguage();
    setWindowTitle(versionCaption());
    hintLabel->setText(text("lbl_Hinweis", language));
    languageLabel->setText(text("lbl_Sprache", language));
    countdownLabel->setText(text("lbl_AutomatischeZeit", language));
    masterPasswordCheck->setText(text("chk_MasterPasswort", language));
    warningLabel->setText(text("lbl_Zusatz", language));
    acceptButton->setText(text("cmd_Universal", language));
    cancelButton->setText(text("cmd_Abbrechen", language));
    // The countdown caption runs under the list; only the part left of it is seen.
    fitFont(countdownLabel, countdownLabel->text(), countdownBox->x() - countdownLabel->x());
    const QStyle* style = masterPasswordCheck->style();
    fitFont(masterPasswordCheck, masterPasswordCheck->text(), masterPasswordCheck->width(),
            style->pixelMetric(QStyle::PM_IndicatorWidth) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2);

    countdownBox->clear();
    for (int seconds = 1; seconds <= 59; ++seconds) {
        countdownBox->addItem(QLatin1Char(' ') + QString::number(seconds) +
                              text(seconds == 1 ? "cbo_Zeit_1" : "cbo_Zeit_n", language));
    }
    // Back to the stored countdown, not one chosen here and not yet saved.
    countdownBox->setCurrentIndex(countdownEntry(programState().options.countdownSeconds));
}

void OptionsDialog::languageChosen() {
    if (languageBox->currentIndex() < 0) {
        return; // the list is being emptied
    }
    chosenLanguage_ = chosenLanguage();
    changed_[std::size_t(Field::Language)] = differsFromStored(Field::Language);
    enableOkWhenChanged();
    retranslate();
}

void OptionsDialog::countdownChosen() {
    if (countdownBox->currentIndex() < 0) {
        return; // the list is being emptied
    }
    chosenCountdown_ = countdownBox->currentIndex() + 1;
    changed_[std::size_t(Field::Countdown)] = differsFromStored(Field::Countdown);
    enableOkWhenChanged();
}

void OptionsDialog::masterPasswordTicked() {
    if (!masterPasswordCheck->isChecked()) {
        setPasswordBoxGrey(true);
        masterPasswordBox->setEnabled(false);
        heldPassword_ = masterPasswordBox->text();
        masterPasswordBox->setText(QString());
    } else {
        setPasswordBoxGrey(false);
        masterPasswordBox->setEnabled(true);
        masterPasswordBox->setText(heldPassword_);
        // Ticked by the user: the password is what comes next.
        if (isVisible()) {
            masterPasswordBox->setFocus();
        }
    }
}

void OptionsDialog::masterPasswordEdited() {
    // The warning is about no password: it goes while one is typed.
    warningLabel->setVisible(masterPasswordBox->text().isEmpty());
    changed_[std::size_t(Field::MasterPassword)] = differsFromStored(Field::MasterPassword);
    enableOkWhenChanged();
}

bool OptionsDialog::differsFromStored(Field field) {
    const Options& stored = programState().options;
    switch (field) {
    case Field::Language:
        return chosenLanguage_ != stored.language;
    case Field::Countdown:
        return chosenCountdown_ != stored.countdownSeconds;
    case Field::MasterPassword: {
        const QString box = masterPasswordBox->text();
        if (!stored.masterPassword) {
            // An empty box (or blanks) is no change.
            return !DataFiles::storedEmpty(box);
        }
        return box != *stored.masterPassword;
    }
    }
    return false;
}

void OptionsDialog::enableOkWhenChanged() {
    acceptButton->setEnabled(std::find(changed_.begin(), changed_.end(), true) != changed_.end());
}

void OptionsDialog::applyOptions() {
    Options& options = programState().options;
    const QString box = masterPasswordBox->text();
    // Blanks only count as no password: stored they would leave the fifth line empty.
    if (DataFiles::storedEmpty(box) || !masterPasswordCheck->isChecked()) {
        // Asked in the program's language, not yet the one chosen here.
        if (!platform().askYesNo(text("msg_Frage", options.language), text("msg_Titel", options.language))) {
            if (!masterPasswordCheck->isChecked()) {
                masterPasswordCheck->setChecked(true);
            }
            return;
        }
    }
    // Kept as the file keeps it (without trailing blanks), so the password asked for in this
    // run is the one asked for after a restart.
    const std::optional<QString> master = DataFiles::storedMasterPassword(box);
    // Typed masked, a new password is typed twice: a slip would lock the user out.
    if (master && master != options.masterPassword && !PasswordRepeat::confirm(box)) {
        masterPasswordBox->setFocus();
        masterPasswordBox->selectAll();
        return;
    }
    options.masterPassword = master;
    options.language = chosenLanguage();
    options.countdownSeconds = countdownBox->currentIndex() + 1;
    // A failed write is reported by the writer; the new values stay in force for this run.
    Saving::writeOptions(optionsFilePath(), options);
    done(QDialog::Accepted);
}

void OptionsDialog::cancel() {
    done(QDialog::Rejected);
}

void OptionsDialog::reject() {
    cancel();
}

void OptionsDialog::setPasswordBoxGrey(bool grey) {
    grey_ = grey;
    QPalette p = boxPalette_;
    if (grey) {
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    }
    masterPasswordBox->setPalette(p);
    // Read-only as well, so nothing gets in by pasting or dropping either.
    masterPasswordBox->setReadOnly(grey);
}

namespace {
// Typed characters would pick an entry by its first letter; only the list may choose.
bool typedCharacter(const QKeyEvent* event) {
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}
} // namespace

bool OptionsDialog::filterLanguageKey(QKeyEvent* event) {
    return typedCharacter(event);
}

bool OptionsDialog::filterCountdownKey(QKeyEvent* event) {
    return typedCharacter(event);
}

bool OptionsDialog::filterMasterPasswordKey(QKeyEvent* event) {
    return grey_ && typedCharacter(event);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == languageBox) {
            return filterLanguageKey(key);
        }
        if (watched == countdownBox) {
            return filterCountdownKey(key);
        }
        if (watched == masterPasswordBox) {
            return filterMasterPasswordKey(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}
