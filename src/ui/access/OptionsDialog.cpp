#include "ui/access/OptionsDialog.h"
#include "ui/common/StarEcho.h"

#include "core/CodePage1252.h"
#include "core/DataFiles.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Twips.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/ProgramStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <algorithm>

namespace {

// Language texts: control, German, English.
struct Text {
    const char* control;
    QString german;
    QString english;
};

const Text kTexts[] = {
    {"lbl_Hinweis",
     QStringLiteral("Hier können Sie das Programm nach Ihren Bedürfnissen einstellen. ") +
         QStringLiteral(
             "Stellen Sie hier die Sprache ein, und geben Sie dem Automatik-Modus Ihre Zeit vor, ") +
         QStringLiteral(
             "in der Sie die Möglichkeit haben auf den Manuellen Modus zu zugreifen. Sie können ") +
         QStringLiteral("den Manuellen Modus durch Eingabe eines Master-Passwortes schützen. "),
     QStringLiteral("Here you can setup the program after your needs. ") +
         QStringLiteral("Places you here the language, and give you to the mechanism mode your time,") +
         QStringLiteral("in that you the possibility have to access the manual mode. They can ") +
         QStringLiteral("the manual mode by input of a master password protect. ")},
    {"lbl_Sprache", QStringLiteral("Sprache: "), QStringLiteral("Language: ")},
    {"lbl_AutomatischeZeit", QStringLiteral("Wartezeit für Manuellen Modus: "),
     QStringLiteral("Wait for Time of manuely Modus: ")},
    {"chk_MasterPasswort", QStringLiteral("Master-Passwort (empfohlen): "),
     QStringLiteral("Master-Password (recommended): ")},
    {"lbl_Zusatz", QStringLiteral("ACHTUNG! Kein Passwort erlaubt jedem Benutzer Zugriff!"),
     QStringLiteral("NOTE! No Password allowed all user access!")},
    {"cmd_Universal", QStringLiteral("OK"), QStringLiteral("OK")},
    {"cmd_Abbrechen", QStringLiteral("Abbrechen"), QStringLiteral("Cancel")},
    {"cbo_Zeit_1", QStringLiteral(" Sekunde"), QStringLiteral(" Second")},
    {"cbo_Zeit_n", QStringLiteral(" Sekunden"), QStringLiteral(" Seconds")},
    {"msg_Frage", QStringLiteral("Möchten Sie das Programm wirklich ohne Passwortschutz starten?"),
     QStringLiteral("Would you like really start the program without password protection? ")},
    {"msg_Titel", QStringLiteral("Achtung: Sicherheitsrisiko!"), QStringLiteral("Note: Safety risk!")},
};

QString text(const char* key, Language language) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, key) == 0) {
            return language == Language::German ? t.german : t.english;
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

// Blanks only count as no password: scrambled they would become an empty line and the
// options file would lose its fifth line.
bool noPassword(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

// Only characters the options file can hold: Windows-1252 and no control characters (one
// of those could scramble to a line break).
class StorablePassword : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (!CodePage1252::representable(input)) {
            return Invalid;
        }
        for (QChar c : input) {
            if (c.unicode() < 0x20) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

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

frm_Optionen& frm_Optionen::instance() {
    // Kept for the whole run and never deleted (see frm_Passwort::instance).
    static frm_Optionen* window = new frm_Optionen;
    return *window;
}

frm_Optionen::frm_Optionen() : QDialog(nullptr, ProgramStyle::kDialogFlags) {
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
        c->setMaxVisibleItems(16);
        c->installEventFilter(this);
        return c;
    };

    // Labels first, so the lists lie above the captions they overlap.
    lbl_Hinweis = label("lbl_Hinweis", Twips::rect(240, 240, 5655, 975));
    lbl_Sprache = label("lbl_Sprache", Twips::rect(360, 1440, 1695, 255));
    lbl_AutomatischeZeit = label("lbl_AutomatischeZeit", Twips::rect(360, 1920, 3015, 375));
    // Wider than designed, under the password box, so the warning fits on one line, and a
    // little less tall, so it stays clear of the buttons.
    lbl_Zusatz = label("lbl_Zusatz", Twips::rect(360, 2880, 5715, 465));

    cbo_Sprache = combo("cbo_Sprache", Twips::rect(1560, 1395, 1455, 315));
    // Wider than designed, so " 59 Sekunden" fits.
    cbo_Zeit = combo("cbo_Zeit", Twips::rect(3000, 1875, 1815, 315));

    chk_MasterPasswort = new QCheckBox(this);
    chk_MasterPasswort->setObjectName(QStringLiteral("chk_MasterPasswort"));
    // Up to the password box, a little wider than designed.
    chk_MasterPasswort->setGeometry(Twips::rect(360, 2520, 3000, 255));

    txt_MasterPasswort = new QLineEdit(this);
    txt_MasterPasswort->setObjectName(QStringLiteral("txt_MasterPasswort"));
    txt_MasterPasswort->setGeometry(Twips::rect(3360, 2490, 2715, 375));
    txt_MasterPasswort->setMaxLength(kMaxPasswordLength);
    txt_MasterPasswort->setValidator(new StorablePassword(txt_MasterPasswort));
    useStarEcho(txt_MasterPasswort);
    txt_MasterPasswort->installEventFilter(this);
    boxPalette_ = txt_MasterPasswort->palette();

    cmd_Universal = button("cmd_Universal", Twips::rect(2160, 3360, 1860, 375));
    cmd_Abbrechen = button("cmd_Abbrechen", Twips::rect(4200, 3360, 1860, 375));

    setTabOrder(cbo_Sprache, cbo_Zeit);
    setTabOrder(cbo_Zeit, chk_MasterPasswort);
    setTabOrder(chk_MasterPasswort, txt_MasterPasswort);
    setTabOrder(txt_MasterPasswort, cmd_Universal);
    setTabOrder(cmd_Universal, cmd_Abbrechen);

    // The program's own changes raise the same handlers as the user's.
    connect(cbo_Sprache, &QComboBox::currentIndexChanged, this, &frm_Optionen::cbo_Sprache_Click);
    connect(cbo_Zeit, &QComboBox::currentIndexChanged, this, &frm_Optionen::cbo_Zeit_Click);
    connect(chk_MasterPasswort, &QCheckBox::toggled, this, &frm_Optionen::chk_MasterPasswort_Click);
    connect(txt_MasterPasswort, &QLineEdit::textChanged, this, &frm_Optionen::txt_MasterPasswort_Change);
    connect(cmd_Universal, &QPushButton::clicked, this, &frm_Optionen::cmd_Universal_Click);
    connect(cmd_Abbrechen, &QPushButton::clicked, this, &frm_Optionen::cmd_Abbrechen_Click);
}

void frm_Optionen::showModal() {
    Form_Load();
    ProgramStyle::centreOnOwner(this);
    cbo_Sprache->setFocus();
    exec();
}

void frm_Optionen::Form_Load() {
    const Options& stored = programState().options;

    // Back to the state of a fresh window, quietly: no handler runs for this.
    {
        const QSignalBlocker b1(cbo_Sprache), b2(cbo_Zeit), b3(chk_MasterPasswort), b4(txt_MasterPasswort);
        cbo_Sprache->clear();
        cbo_Zeit->clear();
        chk_MasterPasswort->setChecked(false);
        txt_MasterPasswort->clear();
        txt_MasterPasswort->setEnabled(true);
        setPasswordBoxGrey(false);
        // A longer password from a hand-edited file is shown whole, not cut.
        txt_MasterPasswort->setMaxLength(
            std::max<int>(kMaxPasswordLength, stored.masterPassword.value_or(QString()).size()));
    }
    st_TEMP_PASS.clear();

    chosenLanguage_ = stored.language;
    chosenCountdown_ = stored.countdownSeconds;
    changed_ = {};

    if (stored.masterPassword) {
        chk_MasterPasswort->setChecked(true);
        txt_MasterPasswort->setText(*stored.masterPassword);
    } else {
        txt_MasterPasswort->setText(QString());
    }
    if (!chk_MasterPasswort->isChecked()) {
        setPasswordBoxGrey(true); // stays enabled; its key filter discards the typing
    }

    cbo_Sprache->addItems({QStringLiteral("Deutsch"), QStringLiteral("Englisch")});
    cbo_Sprache->setCurrentIndex(languageEntry(stored.language));
    Einstellung_Sprache_OPTIONEN();
    Aenderungsfreigabe_OPTIONEN();
}

Language frm_Optionen::chosenLanguage() const {
    return languageFromCode(cbo_Sprache->currentIndex() + 1);
}

void frm_Optionen::Einstellung_Sprache_OPTIONEN() {
    const Language language = chosenLanguage();
    if (language == Language::Unset) {
        return;
    }
    setWindowTitle(versionCaption());
    lbl_Hinweis->setText(text("lbl_Hinweis", language));
    lbl_Sprache->setText(text("lbl_Sprache", language));
    lbl_AutomatischeZeit->setText(text("lbl_AutomatischeZeit", language));
    chk_MasterPasswort->setText(text("chk_MasterPasswort", language));
    lbl_Zusatz->setText(text("lbl_Zusatz", language));
    cmd_Universal->setText(text("cmd_Universal", language));
    cmd_Abbrechen->setText(text("cmd_Abbrechen", language));
    // The countdown caption runs under the list; only the part left of it is seen.
    fitFont(lbl_AutomatischeZeit, lbl_AutomatischeZeit->text(), cbo_Zeit->x() - lbl_AutomatischeZeit->x());
    const QStyle* style = chk_MasterPasswort->style();
    fitFont(chk_MasterPasswort, chk_MasterPasswort->text(), chk_MasterPasswort->width(),
            style->pixelMetric(QStyle::PM_IndicatorWidth) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2);

    cbo_Zeit->clear();
    for (int seconds = 1; seconds <= 59; ++seconds) {
        cbo_Zeit->addItem(QLatin1Char(' ') + QString::number(seconds) +
                          text(seconds == 1 ? "cbo_Zeit_1" : "cbo_Zeit_n", language));
    }
    // Back to the stored countdown, not one chosen here and not yet saved.
    cbo_Zeit->setCurrentIndex(countdownEntry(programState().options.countdownSeconds));
}

void frm_Optionen::cbo_Sprache_Click() {
    if (cbo_Sprache->currentIndex() < 0) {
        return; // the list is being emptied
    }
    chosenLanguage_ = chosenLanguage();
    changed_[std::size_t(Field::Language)] = Verfolgung_OPTIONEN(Field::Language);
    Aenderungsfreigabe_OPTIONEN();
    Einstellung_Sprache_OPTIONEN();
}

void frm_Optionen::cbo_Zeit_Click() {
    if (cbo_Zeit->currentIndex() < 0) {
        return; // the list is being emptied
    }
    chosenCountdown_ = cbo_Zeit->currentIndex() + 1;
    changed_[std::size_t(Field::Countdown)] = Verfolgung_OPTIONEN(Field::Countdown);
    Aenderungsfreigabe_OPTIONEN();
}

void frm_Optionen::chk_MasterPasswort_Click() {
    if (!chk_MasterPasswort->isChecked()) {
        setPasswordBoxGrey(true);
        txt_MasterPasswort->setEnabled(false);
        st_TEMP_PASS = txt_MasterPasswort->text();
        txt_MasterPasswort->setText(QString());
    } else {
        setPasswordBoxGrey(false);
        txt_MasterPasswort->setEnabled(true);
        txt_MasterPasswort->setText(st_TEMP_PASS);
    }
}

void frm_Optionen::txt_MasterPasswort_Change() {
    changed_[std::size_t(Field::MasterPassword)] = Verfolgung_OPTIONEN(Field::MasterPassword);
    Aenderungsfreigabe_OPTIONEN();
}

bool frm_Optionen::Verfolgung_OPTIONEN(Field field) {
    const Options& stored = programState().options;
    switch (field) {
    case Field::Language:
        return chosenLanguage_ != stored.language;
    case Field::Countdown:
        return chosenCountdown_ != stored.countdownSeconds;
    case Field::MasterPassword: {
        const QString box = txt_MasterPasswort->text();
        if (!stored.masterPassword) {
            // An empty box (or blanks) is no change.
            return !noPassword(box);
        }
        return box != *stored.masterPassword;
    }
    }
    return false;
}

void frm_Optionen::Aenderungsfreigabe_OPTIONEN() {
    cmd_Universal->setEnabled(std::find(changed_.begin(), changed_.end(), true) != changed_.end());
}

void frm_Optionen::cmd_Universal_Click() {
    Options& options = programState().options;
    const QString box = txt_MasterPasswort->text();
    if (noPassword(box) || !chk_MasterPasswort->isChecked()) {
        // Asked in the program's language; a stored language that is neither (hand-edited
        // file) takes the one chosen here, so the question is never skipped.
        const Language language = options.language != Language::Unset ? options.language : chosenLanguage();
        if (!platform().askYesNo(text("msg_Frage", language), text("msg_Titel", language))) {
            if (!chk_MasterPasswort->isChecked()) {
                chk_MasterPasswort->setChecked(true);
            }
            return;
        }
    }
    // Kept as the file keeps it (without trailing blanks), so the password asked for in this
    // run is the one asked for after a restart.
    options.masterPassword = DataFiles::storedMasterPassword(box);
    options.language = chosenLanguage();
    options.countdownSeconds = cbo_Zeit->currentIndex() + 1;
    // A failed write is reported by the writer; the new values stay in force for this run.
    DataFiles::writeOptions(optionsFilePath(), options);
    done(QDialog::Accepted);
}

void frm_Optionen::cmd_Abbrechen_Click() {
    done(QDialog::Rejected);
}

void frm_Optionen::reject() {
    cmd_Abbrechen_Click();
}

void frm_Optionen::setPasswordBoxGrey(bool grey) {
    grey_ = grey;
    QPalette p = boxPalette_;
    if (grey) {
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    }
    txt_MasterPasswort->setPalette(p);
    // Read-only as well, so nothing gets in by pasting or dropping either.
    txt_MasterPasswort->setReadOnly(grey);
}

namespace {
// Typed characters would pick an entry by its first letter; only the list may choose.
bool typedCharacter(const QKeyEvent* event) {
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}
} // namespace

bool frm_Optionen::cbo_Sprache_KeyPress(QKeyEvent* event) {
    return typedCharacter(event);
}

bool frm_Optionen::cbo_Zeit_KeyPress(QKeyEvent* event) {
    return typedCharacter(event);
}

bool frm_Optionen::txt_MasterPasswort_KeyPress(QKeyEvent* event) {
    return grey_ && typedCharacter(event);
}

bool frm_Optionen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cbo_Sprache) {
            return cbo_Sprache_KeyPress(key);
        }
        if (watched == cbo_Zeit) {
            return cbo_Zeit_KeyPress(key);
        }
        if (watched == txt_MasterPasswort) {
            return txt_MasterPasswort_KeyPress(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}
