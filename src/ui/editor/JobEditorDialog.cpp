/*
 * Builds and runs the job editor window: buildControls makes the widgets and wires their signals,
 * resetControls blanks them with their signals blocked, and load fills them from what prepare
 * recorded, asking first for a protected job's password. While the window is open, each field's
 * signal runs trackChange, which for a stored job compares the field with job_ and enables the
 * accept button only while some field differs; the folder and hours also decide whether the
 * preview may run. An event filter on the name, folder and hours controls turns each key press
 * into a character code and discards it when that field's filter returns 0. All shown texts come
 * from kTexts by their Text id and are built again when the installed language changes.
 */
#include "ui/editor/JobEditorDialog.h"
#include "ui/common/NumberSearch.h"
#include "ui/common/StarEcho.h"
#include "ui/common/StorableText.h"
#include "ui/preview/PreviewDialog.h"

#include "core/DataFiles.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace {

// One row of kTexts: the German source text, marked for translation under the context
// JobEditorDialog and looked up by id in text().
struct TextRow {
    JobEditorDialog::Text id;
    const char* german;
};

using T = JobEditorDialog::Text;

// The texts of the window and its messages. Trailing blanks and the carriage returns that
// separate the lines of a message are part of the texts.
constexpr TextRow kTexts[] = {
    {T::HintNew,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Geben Sie hier die von Ihnen gewünschten Daten an, die zum löschen der gewünschten "
                       "Daten führt. Wenn Sie möchten schützen Sie diese Angaben durch ein Passwort. Im "
                       "Anschluß geben Sie im Taskmanager einfach einen neuen Auftrag ein. Das Programm "
                       "startet dann automatisch den Löschvorgang mit Ihren Vorgaben.")},
    {T::HintEdit,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Ändern Sie hier die vorhanden Daten des gespeicherten Jobs. Bedenken Sie jedoch das "
                       "jede Änderung zu eventuellen Fehlern führen kann. Vergessen Sie nicht, das wenn Sie "
                       "diesen Job schützen wollen, das Sie hierfür ein Passwort angeben müssen. Falls Sie "
                       "die Möglichkeit haben einen Test durchzuführen, empfehlen wir Ihnen dies zu tun. ")},
    {T::JobName, QT_TRANSLATE_NOOP("JobEditorDialog", "JOB-Bezeichnung:")},
    {T::FolderCaption, QT_TRANSLATE_NOOP("JobEditorDialog", "Zielordner:")},
    {T::HoursCaption, QT_TRANSLATE_NOOP("JobEditorDialog", "Dateien älter als ...")},
    {T::PasswordCaption, QT_TRANSLATE_NOOP("JobEditorDialog", "Passwortvergabe:")},
    {T::TrashCaption, QT_TRANSLATE_NOOP("JobEditorDialog", "In den Papierkorb")},
    {T::TrashTip,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Die alten Dateien dieses Jobs werden in den Papierkorb verschoben statt gelöscht; "
                       "von dort lassen sie sich wiederherstellen. Eine Datei, die nicht in den Papierkorb "
                       "kann, bleibt, wo sie ist, und wird als Fehler gemeldet.")},
    {T::SaveNew, QT_TRANSLATE_NOOP("JobEditorDialog", "Speichern")},
    {T::SaveEdit, QT_TRANSLATE_NOOP("JobEditorDialog", "Ändern")},
    {T::Cancel, QT_TRANSLATE_NOOP("JobEditorDialog", "Abbrechen")},
    {T::HourOne, QT_TRANSLATE_NOOP("JobEditorDialog", " 1 Stunde")},
    {T::HoursMany, QT_TRANSLATE_NOOP("JobEditorDialog", " %1 Stunden")},
    {T::NameMissingTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "Bezeichnung fehlt.")},
    {T::NameMissingText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Zum Speichern eines Jobs wird eine eindeutige Bezeichnung benötigt. \rDiese "
                       "erleichtert eine spätere Zuordnung oder Bearbeitung.     ")},
    {T::FolderMissingTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "Zielordner fehlt.")},
    {T::FolderMissingText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Es wurde kein Ordner angegeben in dem sich die zu löschenden  \rDateien befinden. "
                       "Bitte geben Sie diesen nun an.              ")},
    {T::NoPasswordTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "Achtung: Sicherheitsrisiko!")},
    {T::NoPasswordText,
     QT_TRANSLATE_NOOP("JobEditorDialog", "Möchten Sie diesen JOB wirklich ohne Passwort anlegen? Es besteht "
                                          "daraufhin die Gefahr das unbefugte Änderungen vornehmen können!")},
    {T::FurtherJobText, QT_TRANSLATE_NOOP("JobEditorDialog", "Möchten Sie einen weiteren JOB anlegen?")},
    {T::BrowseTitle,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien befinden.")},
    {T::SystemWarningTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "SYSTEMWARNUNG")},
    {T::SystemWarningText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Der von Ihnen ausgewählte Ordner ist ein   \rSystemordner oder das Systemlaufwerk, "
                       "\rbitte wählen Sie ein anderen Ordner aus.  ")},
    // A job file keeps only Windows-1252 characters: any other folder could not be stored.
    {T::FolderNotStorableTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "Ordner nicht verwendbar.")},
    {T::FolderNotStorableText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Der Pfad des ausgewählten Ordners enthält Zeichen, die nicht gespeichert werden  "
                       "\rkönnen. Bitte wählen Sie einen anderen Ordner aus.  ")},
    // A control character or a trailing blank: the job file would name another folder.
    {T::FolderNotStoredExactlyText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Der Name des ausgewählten Ordners enthält ein Steuerzeichen oder endet mit einem  "
                       "\rLeerzeichen und würde als anderer Ordner gespeichert. Bitte wählen Sie einen "
                       "anderen Ordner aus.  ")},
    // A home folder itself holds the user's own files: asked once, No preselected.
    {T::HomeFolderTitle, QT_TRANSLATE_NOOP("JobEditorDialog", "Achtung: Home-Ordner!")},
    {T::HomeFolderText,
     QT_TRANSLATE_NOOP("JobEditorDialog",
                       "Der Zielordner %1 ist ein Home-Ordner. \rDieser JOB würde darin jetzt %2 "
                       "Datei(en) löschen. \rMöchten Sie ihn wirklich so speichern?")},
};

} // namespace

// Both dialogs are held by reference, so they must outlive this window. resetControls needs the
// widgets, so buildControls runs first; the texts stay empty until load calls retranslate.
JobEditorDialog::JobEditorDialog(PasswordDialog& passwordDialog, PreviewDialog& previewDialog,
                                 QWidget* parent)
    : QDialog(parent), passwordDialog_(passwordDialog), previewDialog_(previewDialog) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_JOB"));
    setWindowFlags(ProgramStyle::kDialogFlags);
    setWindowTitle(versionCaption());
    // The window has a fixed size of 7095 by 4110 twips, and every control below sits at a fixed
    // twip position inside it.
    setFixedSize(Twips::toPixels(7095), Twips::toPixels(4110));
    buildControls();
    resetControls();
}

// The three lambdas each create a child of the dialog and give it an objectName and a geometry;
// the button lambda also takes away the default-button role.
void JobEditorDialog::buildControls() {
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
    label(hintLabel, "lbl_Hinweis", Twips::rect(120, 120, 6615, 1020));
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(nameLabel, "lbl_JOB_Name", Twips::rect(120, 1200, 1935, 195));
    lineEdit(nameBox, "txt_JOB_Name", Twips::rect(2400, 1200, 4455, 375));
    // The length is capped at kNameMaxLength (50) characters; the width limit checked in
    // filterNameKey can stop typing earlier.
    nameBox->setMaxLength(kNameMaxLength);
    nameBox->setValidator(new StorableTextValidator(StorableTextValidator::Characters::Any, nameBox));
    label(folderLabel, "lbl_Auswahl_Ordner", Twips::rect(105, 1830, 1935, 195));
    lineEdit(folderBox, "txt_Ordner", Twips::rect(2385, 1755, 3735, 375));
    // The folder comes only from the folder choice: no typing, Delete, paste or drop.
    folderBox->setReadOnly(true);
    button(folderButton, "cmd_Ordner", Twips::rect(6360, 1755, 495, 375));
    folderButton->setText(QStringLiteral("..."));
    label(hoursLabel, "lbl_Auswahl_Zeit", Twips::rect(105, 2505, 1935, 195));
    // Not editable: a threshold is only chosen from the list that retranslate fills with 1 to 48
    // hours.
    hoursBox = new QComboBox(this);
    hoursBox->setObjectName(QStringLiteral("cbo_Zeit"));
    hoursBox->setGeometry(Twips::rect(2385, 2400, 1455, 315));
    hoursBox->setEditable(false);
    // Beside the hours list, in the free space to the right of it.
    button(previewButton, "cmd_Vorschau", Twips::rect(3960, 2400, 1455, 315));
    // Stays disabled until enablePreview finds a folder and a chosen hours entry.
    previewButton->setEnabled(false);
    passwordCheck = new QCheckBox(this);
    passwordCheck->setObjectName(QStringLiteral("chk_Passwort"));
    passwordCheck->setGeometry(Twips::rect(105, 3060, 1935, 200));
    lineEdit(passwordBox, "txt_Auswahl_Passwort", Twips::rect(2385, 2955, 2415, 375));
    useStarEcho(passwordBox);
    passwordBox->setMaxLength(32767);
    // A job password must be enterable again at the prompt: only characters the job file
    // stores as they are.
    passwordBox->setValidator(
        new StorableTextValidator(StorableTextValidator::Characters::CodePage1252, passwordBox));
    // In the free space left of the two buttons, as wide as it is (the German caption needs
    // all of it): no other control moves for it. Last in the tab order, after the buttons.
    trashCheck = new QCheckBox(this);
    trashCheck->setObjectName(QStringLiteral("chk_Papierkorb"));
    trashCheck->setGeometry(Twips::rect(45, 3570, 2910, 255));
    button(acceptButton, "cmd_Universal", Twips::rect(2985, 3510, 1860, 375));
    button(cancelButton, "cmd_Abbrechen", Twips::rect(5025, 3510, 1860, 375));
    label(widthProbeLabel, "lbl_Laenge", Twips::rect(120, 3480, 780, 195));
    widthProbeLabel->setVisible(false);

    // Started only by load when a protected job's password is refused; its timeout closes the
    // window once exec is running.
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("timer_UNLOAD"));
    closeTimer->setInterval(10);

    setTabOrder(nameBox, folderBox);
    setTabOrder(folderBox, folderButton);
    setTabOrder(folderButton, hoursBox);
    setTabOrder(hoursBox, previewButton);
    setTabOrder(previewButton, passwordCheck);
    setTabOrder(passwordCheck, passwordBox);
    setTabOrder(passwordBox, acceptButton);
    setTabOrder(acceptButton, cancelButton);
    setTabOrder(cancelButton, trashCheck);

    // Changes made by the program raise the handlers as a user's edits do.
    connect(nameBox, &QLineEdit::textChanged, this, &JobEditorDialog::nameEdited);
    connect(folderBox, &QLineEdit::textChanged, this, &JobEditorDialog::folderEdited);
    connect(hoursBox, &QComboBox::currentIndexChanged, this, &JobEditorDialog::hoursChosen);
    connect(passwordBox, &QLineEdit::textChanged, this, &JobEditorDialog::passwordEdited);
    connect(passwordCheck, &QCheckBox::toggled, this, &JobEditorDialog::passwordTicked);
    connect(trashCheck, &QCheckBox::toggled, this, &JobEditorDialog::trashTicked);
    connect(acceptButton, &QPushButton::clicked, this, &JobEditorDialog::save);
    connect(folderButton, &QPushButton::clicked, this, &JobEditorDialog::chooseFolder);
    connect(previewButton, &QPushButton::clicked, this, &JobEditorDialog::previewJob);
    connect(cancelButton, &QPushButton::clicked, this, &JobEditorDialog::cancel);
    connect(closeTimer, &QTimer::timeout, this, &JobEditorDialog::closeAfterRefusal);

    // The dialog sees these key presses before the controls do, and eventFilter decides for each
    // control. The open list of the hours box is a separate widget, so its view is watched as
    // well.
    nameBox->installEventFilter(this);
    folderBox->installEventFilter(this);
    hoursBox->installEventFilter(this);
    hoursBox->view()->installEventFilter(this);
    // 48 entries: a screenful would be too many; typed numbers pick an entry.
    hoursBox->setMaxVisibleItems(12);
    new NumberSearch(hoursBox);
}

// Searches kTexts linearly by id; every Text value has a row. The context passed to translate must
// match the one given to QT_TRANSLATE_NOOP, or the German text comes back untranslated.
QString JobEditorDialog::text(Text id) {
    const auto row =
        std::find_if(std::begin(kTexts), std::end(kTexts), [id](const TextRow& r) { return r.id == id; });
    Q_ASSERT(row != std::end(kTexts));
    return QCoreApplication::translate("JobEditorDialog", row->german);
}

// Only labels and buttons (tick boxes included) take a text; any other control is left as it is.
void JobEditorDialog::setText(QWidget* control, Text id) {
    if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(text(id));
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(text(id));
    }
}

// Only records what the next load shows; the controls themselves change at load.
void JobEditorDialog::prepare(Purpose purpose, const Job& job, const QString& fileName) {
    purpose_ = purpose;
    job_ = job;
    fileName_ = fileName;
}

void JobEditorDialog::showForNewJob() {
    prepare(Purpose::NewJob);
    showModal();
}

void JobEditorDialog::showForJob(const Job& job, const QString& fileName) {
    prepare(Purpose::EditJob, job, fileName);
    showModal();
}

// load runs before exec, so a refused password has already started closeTimer by the time the
// modal loop begins.
void JobEditorDialog::showModal() {
    load();
    ProgramStyle::centreOnOwner(this);
    exec();
}

// The blockers live until the function returns, so none of the clears and unticks below reach
// nameEdited, passwordTicked or the other handlers.
void JobEditorDialog::resetControls() {
    const QList<QObject*> controls{nameBox, folderBox, hoursBox, passwordCheck, passwordBox, trashCheck};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* c : controls) {
        blockers.push_back(std::make_unique<QSignalBlocker>(c));
    }
    closeTimer->stop();
    for (QLabel* l : {hintLabel, nameLabel, folderLabel, hoursLabel, widthProbeLabel}) {
        l->clear();
    }
    passwordCheck->setText(QString());
    trashCheck->setText(QString());
    trashCheck->setToolTip(QString());
    trashCheck->setChecked(false);
    acceptButton->setText(QString());
    cancelButton->setText(QString());
    previewButton->setText(QString());
    previewButton->setEnabled(false);
    nameBox->clear();
    folderBox->clear();
    hoursBox->clear();
    passwordCheck->setChecked(false);
    passwordBox->clear();
    passwordBox->setEnabled(false);
    // Grey because the tick box is now cleared and the password field disabled.
    setPasswordBackground(true);
    acceptButton->setEnabled(true);
    nameBox->setFocus();
}

// Sets the Base colour in all three colour groups, so the disabled field shows the chosen colour
// instead of the style's own disabled background.
void JobEditorDialog::setPasswordBackground(bool grey) {
    const QPalette app = QApplication::palette();
    // Grey: the system's grey-text colour; otherwise the normal background of a text field.
    const QColor colour =
        grey ? app.color(QPalette::Disabled, QPalette::Text) : app.color(QPalette::Active, QPalette::Base);
    QPalette p = passwordBox->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, colour);
    }
    passwordBox->setPalette(p);
}

// For a new job the fields stay blank and the accept button stays enabled. For a stored job the
// fields are filled with their signals live, so trackChange compares each one with job_ and finds
// no difference.
void JobEditorDialog::load() {
    resetControls();
    // A password held back in an earlier opening must not turn up in another job.
    heldPassword_.clear();
    changed_ = {};

    const bool newJob = purpose_ == Purpose::NewJob;
    const bool editJob = purpose_ == Purpose::EditJob;
    int hours = 0;
    if (newJob) {
        setWindowTitle(versionCaption());
        nameBox->clear();
        folderBox->clear();
        passwordBox->clear();
        setPasswordBackground(true);
    } else if (editJob) {
        const bool protectedJob = job_.password.has_value();
        if (protectedJob) {
            if (!passwordDialog_.ask(PasswordDialog::Purpose::EditJob, *job_.password)) {
                // Nothing of the job is shown; the window closes itself right after it appears.
                closeTimer->start();
                return;
            }
        }
        nameBox->setText(job_.name);
        folderBox->setText(job_.folder);
        hours = job_.hours;
        trashCheck->setChecked(job_.toTrash);
        if (protectedJob) {
            // Ticking runs passwordTicked first, which enables the field and fills it with the
            // empty held password; only then is the stored password written, so that text is not
            // overwritten.
            passwordCheck->setChecked(true);
            passwordBox->setText(*job_.password);
        } else {
            passwordBox->clear();
            setPasswordBackground(true);
        }
        setWindowTitle(versionCaption());
    }

    // retranslate rebuilds the hours list and chooses its first entry, so the stored threshold can
    // only be set after it.
    retranslate();

    // A threshold outside the list (a damaged file) keeps the first entry rather than none,
    // so a save never stores a threshold of 0 hours.
    if (editJob && hours >= 1 && hours <= hoursBox->count()) {
        // The entry index is the hours minus one: a stored 24 selects index 23, the entry " 24
        // Stunden".
        hoursBox->setCurrentIndex(hours - 1);
    }
    enablePreview();
}

// textsLanguage_ records the language the texts were built in; changeEvent compares the new
// language against it to decide whether to rebuild them.
void JobEditorDialog::retranslate() {
    textsLanguage_ = shownLanguage(language());
    Translation::follow(language());
    const bool editJob = purpose_ == Purpose::EditJob;
    setText(hintLabel, editJob ? Text::HintEdit : Text::HintNew);
    setText(nameLabel, Text::JobName);
    setText(folderLabel, Text::FolderCaption);
    setText(hoursLabel, Text::HoursCaption);
    setText(passwordCheck, Text::PasswordCaption);
    setText(trashCheck, Text::TrashCaption);
    trashCheck->setToolTip(text(Text::TrashTip));
    setText(acceptButton, editJob ? Text::SaveEdit : Text::SaveNew);
    setText(cancelButton, Text::Cancel);
    previewButton->setText(PreviewDialog::commandCaption());

    // These changes are not blocked, so hoursChosen runs for each of them; refilling the list
    // always leaves the first entry (1 hour) chosen.
    hoursBox->clear();
    hoursBox->addItem(text(Text::HourOne));
    const QString many = text(Text::HoursMany);
    // Entries 2 to 48 share one text with the count filled in, so n = 5 gives " 5 Stunden".
    // Together with the HourOne entry the list holds 48 entries, with n hours at index n-1.
    for (int n = 2; n <= 48; ++n) {
        hoursBox->addItem(many.arg(n));
    }
    hoursBox->setCurrentIndex(0);
}

// ---- Change tracking -------------------------------------------------------------------

void JobEditorDialog::trackChange(Field field) {
    // A new job keeps changed_ all false; only a stored job is compared.
    if (purpose_ == Purpose::EditJob) {
        changed_[static_cast<std::size_t>(field)] = differsFromStored(field);
    }
    enableSaveWhenChanged();
}

void JobEditorDialog::nameEdited() {
    trackChange(Field::Name);
}
void JobEditorDialog::folderEdited() {
    trackChange(Field::Folder);
    enablePreview();
}
void JobEditorDialog::hoursChosen() {
    trackChange(Field::Hours);
    enablePreview();
}

void JobEditorDialog::enablePreview() {
    // An empty combo box reports index -1, as it does between clear and refill in retranslate, and
    // that keeps the preview disabled.
    previewButton->setEnabled(!folderBox->text().isEmpty() && hoursBox->currentIndex() >= 0);
}

// Shows what the job as it stands in the window would delete now; asks nothing, changes nothing.
void JobEditorDialog::previewJob() {
    // The slot is public, so a direct call while the button is disabled does nothing.
    if (!previewButton->isEnabled()) {
        return;
    }
    previewDialog_.showFor(jobFromFields());
}
void JobEditorDialog::passwordEdited() {
    trackChange(Field::Password);
}
void JobEditorDialog::trashTicked() {
    trackChange(Field::Trash);
}

// Compares the field's current value with job_, the job as it was loaded.
bool JobEditorDialog::differsFromStored(Field field) {
    switch (field) {
    case Field::Name:
        return nameBox->text() != job_.name;
    case Field::Folder:
        return folderBox->text() != job_.folder;
    case Field::Hours:
        // The index plus one is the threshold in hours: index 0 against a stored 1 counts as no
        // change.
        return hoursBox->currentIndex() + 1 != job_.hours;
    case Field::Password:
        if (!job_.password) {
            // Typing what would be stored as "no password" changes nothing either.
            const QString typed = passwordBox->text();
            return !typed.isEmpty() && DataFiles::storedJobPassword(typed).has_value();
        }
        // Unticking clears the field, so removing a stored password counts as a change.
        return passwordBox->text() != *job_.password;
    case Field::Trash:
        return trashCheck->isChecked() != job_.toTrash;
    }
    return false;
}

// hours is the index plus one, so 1 to 48 while an entry is chosen. The password goes through
// storedJobPassword, and nullopt means the job would be stored without one.
Job JobEditorDialog::jobFromFields() const {
    Job job;
    job.name = nameBox->text();
    job.folder = folderBox->text();
    job.hours = hoursBox->currentIndex() + 1;
    job.password = DataFiles::storedJobPassword(passwordBox->text());
    job.toTrash = trashCheck->isChecked();
    return job;
}

bool JobEditorDialog::anyChanged() const {
    // changed_ holds one flag per Field, set by trackChange. A field that is changed and then
    // changed back clears its own flag, so the accept button turns off again.
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

void JobEditorDialog::enableSaveWhenChanged() {
    // For a new job the accept button stays enabled throughout, and save checks the fields itself.
    if (purpose_ != Purpose::EditJob) {
        return;
    }
    acceptButton->setEnabled(anyChanged());
}

// ---- Key filters -----------------------------------------------------------------------

int JobEditorDialog::typedCharacterCode(const QKeyEvent* event) {
    // Backspace gives 8 so that the filters can let it through. Delete, Tab and Backtab count as
    // typing nothing, so they pass unfiltered.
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
        // Ctrl+A gives 1 and Ctrl+Z gives 26, whatever text the event carries.
        return key - Qt::Key_A + 1;
    }
    const QString typed = event->text();
    // Otherwise the first UTF-16 unit of the typed text is returned; keys without text, such as
    // arrows, give -1.
    return typed.isEmpty() ? -1 : typed.at(0).unicode();
}

int JobEditorDialog::filterNameKey(int code) {
    // Backspace always passes, so a name at the width limit can still shrink.
    if (code == 8) {
        return code;
    }
    measureName();
    return nameAtWidthLimit_ ? 0 : code;
}

void JobEditorDialog::measureName() {
    // Measured without the character being typed, so the name may end one character wider.
    widthProbeLabel->setFont(nameBox->font());
    widthProbeLabel->setText(nameBox->text());
    widthProbeLabel->adjustSize();
    const int width = Twips::textWidth(nameBox->font(), nameBox->text());
    // The width is measured in twips against kNameWidthLimitTwips (3520); the flag keeps this
    // result until the next key is typed.
    nameAtWidthLimit_ = width > kNameWidthLimitTwips;
}

// The folder field takes no typed character at all, Backspace and control codes such as Ctrl+V
// (22) included.
int JobEditorDialog::filterFolderKey(int) {
    return 0;
}
// The closed hours list takes no typed character either; arrow keys give -1 and so still pass.
int JobEditorDialog::filterHoursKey(int) {
    return 0;
}

// Only key presses that type a character (code 0 or more) go through a filter. Other keys, and any
// key a filter returns non-zero for, fall through to QDialog's handling so the control gets them;
// returning true stops the event before the control sees it.
bool JobEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int code = typedCharacterCode(keyEvent);
    if (code < 0) {
        return QDialog::eventFilter(watched, event);
    }
    int result = code;
    if (watched == nameBox) {
        result = filterNameKey(code);
    } else if (watched == folderBox) {
        result = filterFolderKey(code);
    } else if (watched == hoursBox) {
        result = filterHoursKey(code);
    } else if (watched == hoursBox->view() && code >= 32 && code != 127) {
        // In the open list only characters (which would jump to an entry) are discarded;
        // Enter and Escape still close it.
        result = filterHoursKey(code);
    }
    if (result != 0) {
        return QDialog::eventFilter(watched, event);
    }
    return true; // discarded
}

// Without this, QDialog would close on Escape and press a default button on Enter.
void JobEditorDialog::keyPressEvent(QKeyEvent* event) {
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

void JobEditorDialog::passwordTicked() {
    // Unticking moves the typed password into heldPassword_ and empties the field, and ticking
    // puts it back, so a password survives untick and retick within one opening.
    if (!passwordCheck->isChecked()) {
        setPasswordBackground(true);
        passwordBox->setEnabled(false);
        heldPassword_ = passwordBox->text();
        passwordBox->clear();
    } else {
        setPasswordBackground(false);
        passwordBox->setEnabled(true);
        // Only a new job moves the focus here; while load ticks the box for a stored job, the
        // focus stays where resetControls put it.
        if (purpose_ == Purpose::NewJob) {
            passwordBox->setFocus();
        }
        passwordBox->setText(heldPassword_);
    }
}

// Runs after a new job is saved when the user asks for another. The signals stay live, and the
// password is cleared before unticking, so passwordTicked holds an empty password and the saved
// job's password does not come back on the next tick.
void JobEditorDialog::clearForFurtherJob() {
    nameBox->clear();
    folderBox->clear();
    // After retranslate the list holds 48 entries; the check covers an empty list.
    if (hoursBox->count() > 0) {
        hoursBox->setCurrentIndex(0);
    }
    passwordBox->clear();
    passwordCheck->setChecked(false);
    trashCheck->setChecked(false);
    nameBox->setFocus();
}

void JobEditorDialog::cancel() {
    reject();
}

// The timer is stopped first so it fires only once.
void JobEditorDialog::closeAfterRefusal() {
    closeTimer->stop();
    reject();
}

// retranslate runs before the event is handed on, and only when Translation::needsRetranslate
// reports a change from textsLanguage_; refilling the hours list leaves its first entry chosen.
void JobEditorDialog::changeEvent(QEvent* event) {
    if (Translation::needsRetranslate(event, textsLanguage_)) {
        retranslate();
    }
    QDialog::changeEvent(event);
}
