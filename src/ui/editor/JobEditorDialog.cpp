#include "ui/editor/JobEditorDialog.h"
#include "ui/common/StarEcho.h"
#include "ui/preview/PreviewDialog.h"

#include "core/CodePage1252.h"
#include "core/DataFiles.h"
#include "core/ProgramState.h"
#include "core/Twips.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/ProgramStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <iterator>

namespace {

struct TextRow {
    frm_JOB::Text id;
    const char16_t* german;
    const char16_t* english;
};

using T = frm_JOB::Text;

// The texts of the window and its messages. Trailing blanks and the carriage returns that
// separate the lines of a message are part of the texts.
constexpr TextRow kTexts[] = {
    {T::HinweisNew,
     u"Geben Sie hier die von Ihnen gewünschten Daten an, die zum löschen der gewünschten Daten führt. "
     u"Wenn Sie möchten schützen Sie diese Angaben durch ein Passwort. Im Anschluß geben Sie im "
     u"Taskmanager einfach einen neuen Auftrag ein. Das Programm startet dann automatisch den "
     u"Löschvorgang mit Ihren Vorgaben.",
     u"Please give the informations for the order for the deletes in this part on. When you would like "
     u"to protect this job, then give a password in the field. When the job allready then can you make a "
     u"new task with the taskmanager in windows and then started this program automatically with your "
     u"informations."},
    {T::HinweisEdit,
     u"Ändern Sie hier die vorhanden Daten des gespeicherten Jobs. Bedenken Sie jedoch das jede "
     u"Änderung zu eventuellen Fehlern führen kann. Vergessen Sie nicht, das wenn Sie diesen Job "
     u"schützen wollen, das Sie hierfür ein Passwort angeben müssen. Falls Sie die Möglichkeit haben "
     u"einen Test durchzuführen, empfehlen wir Ihnen dies zu tun. ",
     u"Changing it here those available data of the storedJobs. Consider however each change to "
     u"possible Errors to lead can. Do not forget, if you to these Job to protect want, which you must "
     u"indicate for this a password. Case you the possibility have to accomplish, recommend a testto "
     u"do we you this. "},
    {T::JobName, u"JOB-Bezeichnung:", u"Name of JOB:"},
    {T::AuswahlOrdner, u"Zielordner:", u"Folder of delete:"},
    {T::AuswahlZeit, u"Dateien älter als ...", u"Files older then ..."},
    {T::Passwort, u"Passwortvergabe:", u"Password activate"},
    {T::UniversalNew, u"Speichern", u"Save"},
    {T::UniversalEdit, u"Ändern", u"OK"},
    {T::Abbrechen, u"Abbrechen", u"Cancel"},
    {T::HourOne, u" 1 Stunde", u" 1 hour"},
    {T::HoursMany, u" %1 Stunden", u" %1 hours"},
    {T::NameMissingTitle, u"Bezeichnung fehlt.", u"Missing designation. "},
    {T::NameMissingText,
     u"Zum Speichern eines Jobs wird eine eindeutige Bezeichnung benötigt. \r"
     u"Diese erleichtert eine spätere Zuordnung oder Bearbeitung.     ",
     u"For save a job is needed a clear designation.     \r"
     u"This facilitates a later allocation or treatment.     "},
    {T::FolderMissingTitle, u"Zielordner fehlt.", u"goal files is missing. "},
    {T::FolderMissingText,
     u"Es wurde kein Ordner angegeben in dem sich die zu löschenden  \r"
     u"Dateien befinden. Bitte geben Sie diesen nun an.              ",
     u"It is no folder indicated into itself those which can be deleted   \r"
     u"Files find. Please you indicate to these now.                      "},
    {T::NoPasswordTitle, u"Achtung: Sicherheitsrisiko!", u"Note: Safety risk! "},
    {T::NoPasswordText,
     u"Möchten Sie diesen JOB wirklich ohne Passwort anlegen? Es besteht daraufhin die Gefahr das "
     u"unbefugte Änderungen vornehmen können!",
     u"Would you like to really put on this JOB without password? It exists thereupon the danger "
     u"unauthorized changes make can! "},
    {T::FurtherJobText, u"Möchten Sie einen weiteren JOB anlegen?",
     u"Would you like a further JOB to input on? "},
    {T::BrowseTitle, u"Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien befinden.",
     u"Please search the folder for the files to delete."},
    {T::SystemWarningTitle, u"SYSTEMWARNUNG", u"SYSTEM WARNING"},
    {T::SystemWarningText,
     u"Der von Ihnen ausgewählte Ordner ist ein   \r"
     u"Systemordner oder das Systemlaufwerk, \r"
     u"bitte wählen Sie ein anderen Ordner aus.  ",
     u"The selected folder by you is a System folder         \r"
     u"or system drive, please you select another folder."},
    // A job file keeps only Windows-1252 characters: any other folder could not be stored.
    {T::FolderNotStorableTitle, u"Ordner nicht verwendbar.", u"Folder not usable. "},
    {T::FolderNotStorableText,
     u"Der Pfad des ausgewählten Ordners enthält Zeichen, die nicht gespeichert werden  \r"
     u"können. Bitte wählen Sie einen anderen Ordner aus.  ",
     u"The path of the selected folder contains characters, which cannot be stored.  \r"
     u"Please you select another folder."},
};

// A job password must be enterable again at the prompt, so it holds only characters that the
// job file can store.
class CodePage1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return CodePage1252::representable(input) ? Acceptable : Invalid;
    }
};

} // namespace

frm_JOB& frm_JOB::instance() {
    static frm_JOB* window = new frm_JOB;
    return *window;
}

frm_JOB::frm_JOB() {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_JOB"));
    setWindowFlags(ProgramStyle::kDialogFlags);
    setWindowTitle(versionCaption());
    setFixedSize(Twips::toPixels(7095), Twips::toPixels(4110));
    buildControls();
    resetControls();
}

void frm_JOB::buildControls() {
    auto label = [this](QLabel*& member, const char* name, QRect geometry) {
        member = new QLabel(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(geometry);
    };
    auto lineEdit = [this](QLineEdit*& member, const char* name, QRect geometry) {
        member = new QLineEdit(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(geometry);
    };
    auto button = [this](QPushButton*& member, const char* name, QRect geometry) {
        member = new QPushButton(this);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(geometry);
        // Enter and Escape mean nothing in this window.
        member->setAutoDefault(false);
        member->setDefault(false);
    };

    // The note is one line of text wrapped by the label; it is made a little taller than its
    // design so that the longest note keeps its last line with the wider fonts of Linux.
    label(lbl_Hinweis, "lbl_Hinweis", Twips::rect(120, 120, 6615, 1020));
    lbl_Hinweis->setWordWrap(true);
    lbl_Hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(lbl_JOB_Name, "lbl_JOB_Name", Twips::rect(120, 1200, 1935, 195));
    lineEdit(txt_JOB_Name, "txt_JOB_Name", Twips::rect(2400, 1200, 4455, 375));
    txt_JOB_Name->setMaxLength(kNameMaxLength);
    label(lbl_Auswahl_Ordner, "lbl_Auswahl_Ordner", Twips::rect(105, 1830, 1935, 195));
    lineEdit(txt_Ordner, "txt_Ordner", Twips::rect(2385, 1755, 3735, 375));
    // The folder comes only from the folder choice: no typing, Delete, paste or drop.
    txt_Ordner->setReadOnly(true);
    button(cmd_Ordner, "cmd_Ordner", Twips::rect(6360, 1755, 495, 375));
    cmd_Ordner->setText(QStringLiteral("..."));
    label(lbl_Auswahl_Zeit, "lbl_Auswahl_Zeit", Twips::rect(105, 2505, 1935, 195));
    cbo_Zeit = new QComboBox(this);
    cbo_Zeit->setObjectName(QStringLiteral("cbo_Zeit"));
    cbo_Zeit->setGeometry(Twips::rect(2385, 2400, 1455, 315));
    cbo_Zeit->setEditable(false);
    // Beside the hours list, in the free space to the right of it.
    button(cmd_Vorschau, "cmd_Vorschau", Twips::rect(3960, 2400, 1455, 315));
    cmd_Vorschau->setEnabled(false);
    chk_Passwort = new QCheckBox(this);
    chk_Passwort->setObjectName(QStringLiteral("chk_Passwort"));
    chk_Passwort->setGeometry(Twips::rect(105, 3060, 1935, 200));
    lineEdit(txt_Auswahl_Passwort, "txt_Auswahl_Passwort", Twips::rect(2385, 2955, 2415, 375));
    useStarEcho(txt_Auswahl_Passwort);
    txt_Auswahl_Passwort->setMaxLength(32767);
    txt_Auswahl_Passwort->setValidator(new CodePage1252Validator(txt_Auswahl_Passwort));
    button(cmd_Universal, "cmd_Universal", Twips::rect(2985, 3510, 1860, 375));
    button(cmd_Abbrechen, "cmd_Abbrechen", Twips::rect(5025, 3510, 1860, 375));
    label(lbl_Laenge, "lbl_Laenge", Twips::rect(120, 3480, 780, 195));
    lbl_Laenge->setVisible(false);

    timer_UNLOAD = new QTimer(this);
    timer_UNLOAD->setObjectName(QStringLiteral("timer_UNLOAD"));
    timer_UNLOAD->setInterval(10);

    setTabOrder(txt_JOB_Name, txt_Ordner);
    setTabOrder(txt_Ordner, cmd_Ordner);
    setTabOrder(cmd_Ordner, cbo_Zeit);
    setTabOrder(cbo_Zeit, cmd_Vorschau);
    setTabOrder(cmd_Vorschau, chk_Passwort);
    setTabOrder(chk_Passwort, txt_Auswahl_Passwort);
    setTabOrder(txt_Auswahl_Passwort, cmd_Universal);
    setTabOrder(cmd_Universal, cmd_Abbrechen);

    // Changes made by the program raise the handlers as a user's edits do.
    connect(txt_JOB_Name, &QLineEdit::textChanged, this, &frm_JOB::txt_JOB_Name_Change);
    connect(txt_Ordner, &QLineEdit::textChanged, this, &frm_JOB::txt_Ordner_Change);
    connect(cbo_Zeit, &QComboBox::currentIndexChanged, this, &frm_JOB::cbo_Zeit_Click);
    connect(txt_Auswahl_Passwort, &QLineEdit::textChanged, this, &frm_JOB::txt_Auswahl_Passwort_Change);
    connect(chk_Passwort, &QCheckBox::toggled, this, &frm_JOB::chk_Passwort_Click);
    connect(cmd_Universal, &QPushButton::clicked, this, &frm_JOB::cmd_Universal_Click);
    connect(cmd_Ordner, &QPushButton::clicked, this, &frm_JOB::cmd_Ordner_Click);
    connect(cmd_Vorschau, &QPushButton::clicked, this, &frm_JOB::cmd_Vorschau_Click);
    connect(cmd_Abbrechen, &QPushButton::clicked, this, &frm_JOB::cmd_Abbrechen_Click);
    connect(timer_UNLOAD, &QTimer::timeout, this, &frm_JOB::timer_UNLOAD_Timer);

    txt_JOB_Name->installEventFilter(this);
    txt_Ordner->installEventFilter(this);
    cbo_Zeit->installEventFilter(this);
    cbo_Zeit->view()->installEventFilter(this);
}

std::optional<QString> frm_JOB::text(Text id) {
    const Language language = ::language();
    if (language == Language::Unset) {
        return std::nullopt;
    }
    const auto row =
        std::find_if(std::begin(kTexts), std::end(kTexts), [id](const TextRow& r) { return r.id == id; });
    if (row == std::end(kTexts)) {
        return std::nullopt;
    }
    return QString::fromUtf16(language == Language::German ? row->german : row->english);
}

void frm_JOB::setTextIfAny(QWidget* control, Text id) {
    const auto t = text(id);
    if (!t) {
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(*t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(*t);
    }
}

void frm_JOB::prepare(Purpose purpose, const Job& job, const QString& fileName) {
    purpose_ = purpose;
    job_ = job;
    fileName_ = fileName;
}

void frm_JOB::showForNewJob() {
    prepare(Purpose::NewJob);
    showModal();
}

void frm_JOB::showForJob(const Job& job, const QString& fileName) {
    prepare(Purpose::EditJob, job, fileName);
    showModal();
}

void frm_JOB::showModal() {
    Form_Load();
    ProgramStyle::centreOnOwner(this);
    exec();
}

void frm_JOB::resetControls() {
    const QList<QObject*> controls{txt_JOB_Name, txt_Ordner, cbo_Zeit, chk_Passwort, txt_Auswahl_Passwort};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* c : controls) {
        blockers.push_back(std::make_unique<QSignalBlocker>(c));
    }
    timer_UNLOAD->stop();
    for (QLabel* l : {lbl_Hinweis, lbl_JOB_Name, lbl_Auswahl_Ordner, lbl_Auswahl_Zeit, lbl_Laenge}) {
        l->clear();
    }
    chk_Passwort->setText(QString());
    cmd_Universal->setText(QString());
    cmd_Abbrechen->setText(QString());
    cmd_Vorschau->setText(QString());
    cmd_Vorschau->setEnabled(false);
    txt_JOB_Name->clear();
    txt_Ordner->clear();
    cbo_Zeit->clear();
    chk_Passwort->setChecked(false);
    txt_Auswahl_Passwort->clear();
    txt_Auswahl_Passwort->setEnabled(false);
    setPasswordBackground(true);
    cmd_Universal->setEnabled(true);
    txt_JOB_Name->setFocus();
}

void frm_JOB::setPasswordBackground(bool grey) {
    const QPalette app = QApplication::palette();
    // Grey: the system's grey-text colour; otherwise the normal background of a text field.
    const QColor colour =
        grey ? app.color(QPalette::Disabled, QPalette::Text) : app.color(QPalette::Active, QPalette::Base);
    QPalette p = txt_Auswahl_Passwort->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, colour);
    }
    txt_Auswahl_Passwort->setPalette(p);
}

void frm_JOB::Form_Load() {
    resetControls();
    // A password held back in an earlier opening must not turn up in another job.
    st_TEMP_Passwort.clear();
    changed_ = {};

    const bool newJob = purpose_ == Purpose::NewJob;
    const bool editJob = purpose_ == Purpose::EditJob;
    int hours = 0;
    if (newJob) {
        setWindowTitle(versionCaption());
        txt_JOB_Name->clear();
        txt_Ordner->clear();
        txt_Auswahl_Passwort->clear();
        setPasswordBackground(true);
    } else if (editJob) {
        const bool protectedJob = job_.password.has_value();
        if (protectedJob) {
            if (!frm_Passwort::instance().ask(frm_Passwort::Purpose::EditJob, *job_.password)) {
                // Nothing of the job is shown; the window closes itself right after it appears.
                timer_UNLOAD->start();
                return;
            }
        }
        txt_JOB_Name->setText(job_.name);
        txt_Ordner->setText(job_.folder);
        hours = job_.hours;
        if (protectedJob) {
            chk_Passwort->setChecked(true);
            txt_Auswahl_Passwort->setText(*job_.password);
        } else {
            txt_Auswahl_Passwort->clear();
            setPasswordBackground(true);
        }
        setWindowTitle(versionCaption());
    }

    Einstellung_Sprache_JOB();

    // A threshold outside the list (a damaged file) keeps the first entry rather than none,
    // so a save never stores a threshold of 0 hours.
    if (editJob && hours >= 1 && hours <= cbo_Zeit->count()) {
        cbo_Zeit->setCurrentIndex(hours - 1);
    }
    enablePreview();
}

void frm_JOB::Einstellung_Sprache_JOB() {
    if (language() == Language::Unset) {
        return;
    }
    const bool editJob = purpose_ == Purpose::EditJob;
    setTextIfAny(lbl_Hinweis, editJob ? Text::HinweisEdit : Text::HinweisNew);
    setTextIfAny(lbl_JOB_Name, Text::JobName);
    setTextIfAny(lbl_Auswahl_Ordner, Text::AuswahlOrdner);
    setTextIfAny(lbl_Auswahl_Zeit, Text::AuswahlZeit);
    setTextIfAny(chk_Passwort, Text::Passwort);
    setTextIfAny(cmd_Universal, editJob ? Text::UniversalEdit : Text::UniversalNew);
    setTextIfAny(cmd_Abbrechen, Text::Abbrechen);
    cmd_Vorschau->setText(frm_Vorschau::commandCaption());

    cbo_Zeit->clear();
    cbo_Zeit->addItem(*text(Text::HourOne));
    const QString many = *text(Text::HoursMany);
    for (int n = 2; n <= 48; ++n) {
        cbo_Zeit->addItem(many.arg(n));
    }
    cbo_Zeit->setCurrentIndex(0);
}

// ---- Change tracking -------------------------------------------------------------------

void frm_JOB::trackChange(Field field) {
    if (purpose_ == Purpose::EditJob) {
        changed_[static_cast<std::size_t>(field)] = Verfolgung_JOB(field);
    }
    Aenderungsfreigabe_JOB();
}

void frm_JOB::txt_JOB_Name_Change() {
    trackChange(Field::Name);
}
void frm_JOB::txt_Ordner_Change() {
    trackChange(Field::Folder);
    enablePreview();
}
void frm_JOB::cbo_Zeit_Click() {
    trackChange(Field::Hours);
    enablePreview();
}

void frm_JOB::enablePreview() {
    cmd_Vorschau->setEnabled(!txt_Ordner->text().isEmpty() && cbo_Zeit->currentIndex() >= 0);
}

// Shows what the job as it stands in the window would delete now; asks nothing, changes nothing.
void frm_JOB::cmd_Vorschau_Click() {
    if (!cmd_Vorschau->isEnabled()) {
        return;
    }
    frm_Vorschau::instance().showFor(txt_Ordner->text(), QString::number(cbo_Zeit->currentIndex() + 1));
}
void frm_JOB::txt_Auswahl_Passwort_Change() {
    trackChange(Field::Password);
}

bool frm_JOB::Verfolgung_JOB(Field field) {
    switch (field) {
    case Field::Name:
        return txt_JOB_Name->text() != job_.name;
    case Field::Folder:
        return txt_Ordner->text() != job_.folder;
    case Field::Hours:
        return cbo_Zeit->currentIndex() + 1 != job_.hours;
    case Field::Password:
        if (!job_.password) {
            // Typing what would be stored as "no password" changes nothing either.
            const QString typed = txt_Auswahl_Passwort->text();
            return !typed.isEmpty() && DataFiles::storedJobPassword(typed).has_value();
        }
        return txt_Auswahl_Passwort->text() != *job_.password;
    }
    return false;
}

bool frm_JOB::anyChanged() const {
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

void frm_JOB::Aenderungsfreigabe_JOB() {
    if (purpose_ != Purpose::EditJob) {
        return;
    }
    cmd_Universal->setEnabled(anyChanged());
}

// ---- Key filters -----------------------------------------------------------------------

int frm_JOB::keyAsciiOf(const QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    default:
        break;
    }
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return key - Qt::Key_A + 1;
    }
    const QString typed = event->text();
    return typed.isEmpty() ? -1 : typed.at(0).unicode();
}

int frm_JOB::txt_JOB_Name_KeyPress(int keyAscii) {
    if (keyAscii == 8) {
        return keyAscii;
    }
    AktuelleLaengeermitteln();
    return l_Spezial == 99 ? 0 : keyAscii;
}

void frm_JOB::AktuelleLaengeermitteln() {
    // Measured without the character being typed, so the name may end one character wider.
    lbl_Laenge->setFont(txt_JOB_Name->font());
    lbl_Laenge->setText(txt_JOB_Name->text());
    lbl_Laenge->adjustSize();
    const int width = Twips::textWidth(txt_JOB_Name->font(), txt_JOB_Name->text());
    l_Spezial = width > kNameWidthLimitTwips ? 99 : 0;
}

int frm_JOB::txt_Ordner_KeyPress(int) {
    return 0;
}
int frm_JOB::cbo_Zeit_KeyPress(int) {
    return 0;
}

bool frm_JOB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int keyAscii = keyAsciiOf(keyEvent);
    if (keyAscii < 0) {
        return QDialog::eventFilter(watched, event);
    }
    int result = keyAscii;
    if (watched == txt_JOB_Name) {
        result = txt_JOB_Name_KeyPress(keyAscii);
    } else if (watched == txt_Ordner) {
        result = txt_Ordner_KeyPress(keyAscii);
    } else if (watched == cbo_Zeit) {
        result = cbo_Zeit_KeyPress(keyAscii);
    } else if (watched == cbo_Zeit->view() && keyAscii >= 32 && keyAscii != 127) {
        // In the open list only characters (which would jump to an entry) are discarded;
        // Enter and Escape still close it.
        result = cbo_Zeit_KeyPress(keyAscii);
    }
    if (result != 0) {
        return QDialog::eventFilter(watched, event);
    }
    return true; // discarded
}

void frm_JOB::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept(); // no default or cancel button
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// ---- Password tick box and closing -----------------------------------------------------

void frm_JOB::chk_Passwort_Click() {
    if (!chk_Passwort->isChecked()) {
        setPasswordBackground(true);
        txt_Auswahl_Passwort->setEnabled(false);
        st_TEMP_Passwort = txt_Auswahl_Passwort->text();
        txt_Auswahl_Passwort->clear();
    } else {
        setPasswordBackground(false);
        txt_Auswahl_Passwort->setEnabled(true);
        if (purpose_ == Purpose::NewJob) {
            txt_Auswahl_Passwort->setFocus();
        }
        txt_Auswahl_Passwort->setText(st_TEMP_Passwort);
    }
}

void frm_JOB::clearForFurtherJob() {
    txt_JOB_Name->clear();
    txt_Ordner->clear();
    if (cbo_Zeit->count() > 0) {
        cbo_Zeit->setCurrentIndex(0);
    }
    txt_Auswahl_Passwort->clear();
    chk_Passwort->setChecked(false);
    txt_JOB_Name->setFocus();
}

void frm_JOB::cmd_Abbrechen_Click() {
    reject();
}

void frm_JOB::timer_UNLOAD_Timer() {
    timer_UNLOAD->stop();
    reject();
}
