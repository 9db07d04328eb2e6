#include "ui/startup/FirstRunDialog.h"

#include "core/DataFiles.h"
#include "core/Maker.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Startup.h"
#include "core/Translation.h"
#include "ui/common/Pictures.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Resources.h"
#include "ui/common/Saving.h"
#include "ui/common/Twips.h"
#include "ui/startup/FitText.h"
#include "ui/startup/ShapedWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryFile>

namespace {

QLabel* makeText(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QFrame* makeLine(QWidget* parent, const char* name, int left, int right, int y) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setGeometry(left, y, right - left, 1);
    return line;
}

QLabel* makeFlag(QWidget* parent, const char* name, const QRect& geometry) {
    auto* flag = new QLabel(parent);
    flag->setObjectName(QLatin1String(name));
    flag->setGeometry(geometry);
    flag->setAlignment(Qt::AlignCenter);
    flag->setCursor(Qt::PointingHandCursor);
    flag->setFocusPolicy(Qt::StrongFocus);
    flag->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted palette(window-text); }"));
    return flag;
}

// The flag straight from the embedded picture: the program folder may not be writable,
// and the choice must be offered all the same.
void loadFlag(QLabel* flag, int resource) {
    flag->setPixmap(QPixmap::fromImage(Pictures::read(resourceFile(resource))));
}

// Whether the options file can be written where it belongs: its folder is a folder and
// takes a new file.
bool optionsFolderWritable() {
    const QString ops = dataPath(QStringLiteral("Ops"));
    if (!QFileInfo(ops).isDir()) {
        return false;
    }
    QTemporaryFile probe(ops + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString FirstRunDialog::warningGerman() {
    return QStringLiteral("WARNUNG: Wir übernehmen keine Verantwortung bei Benutzung dieses Programmes. Die "
                          "Verantwortung liegt ganz auf Ihrer ") +
           QStringLiteral("Seite. Beachten Sie, dass das Programm in einer Automatik fungiert, die in den "
                          "angegeben JOB´s vorhandene Daten löscht. Diese ") +
           QStringLiteral("werden NICHT zwischengespeichert sondern direkt gelöscht. ");
}

QString FirstRunDialog::instructionGerman() {
    return QStringLiteral(
               "Wählen Sie die von Ihnen gewüschte Sprache. Legen Sie im Anschluß den gewünschten JOB "
               "an und ") +
           QStringLiteral(
               "geben Sie ein Passwort zum Schutz zur Bearbeitung dieses oder aller JOB´s. Sollten Sie "
               "Fragen haben, wenden ") +
           QStringLiteral("Sie sich mit einer E-Mail unter ") + Maker::supportEmail +
           QStringLiteral(" oder besuchen unsere Webseite ") + Maker::webAddress;
}

QString FirstRunDialog::warningEnglish() {
    return QStringLiteral(
               "WARNING: We do not take responsibility when using this program. The responsibility "
               "lies completely on your ") +
           QStringLiteral(
               "side. Note that the program have a automatic function, which deletes existing data in "
               "indicated the JOB´s. This ") +
           QStringLiteral("are deleted directly not buffered but. ");
}

QString FirstRunDialog::instructionEnglish() {
    return QStringLiteral(
               "Select the language they what you want. Put on in the connection the desired JOB and ") +
           QStringLiteral("you give a password to the protection for the treatment of this or all JOB´s. You "
                          "should questions have, turn ") +
           QStringLiteral("You with a E-Mail under ") + Maker::supportEmail +
           QStringLiteral(" or visit yourselves our web page ") + Maker::webAddress;
}

FirstRunDialog::FirstRunDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_STARTUP"));
    ProgramStyle::apply(this);
    setWindowIcon(ProgramStyle::programIcon());
    setFixedSize(Twips::toPixels(8520), Twips::toPixels(5250));

    // Made in tab order; labels take no focus, so the keyboard goes from flag to flag.
    warningLabel = makeText(this, "lbl_Warnhinweis", Twips::rect(240, 240, 7935, 735));
    instructionLabel = makeText(this, "lbl_Einweisung", Twips::rect(240, 1080, 7935, 615));
    germanFlag = makeFlag(this, "pic_GERMAN", Twips::rect(2280, 3720, 1935, 975));
    englishFlag = makeFlag(this, "pic_ENGLISH", Twips::rect(4680, 3720, 1935, 975));
    copyrightWordLabel = new QLabel(this);
    copyrightWordLabel->setObjectName(QStringLiteral("lbl_Copyright3"));
    copyrightSignLabel = new QLabel(this);
    copyrightSignLabel->setObjectName(QStringLiteral("lbl_Copyright"));
    makerLabel = new QLabel(this);
    makerLabel->setObjectName(QStringLiteral("Label1"));
    instructionLabelEnglish = makeText(this, "lbl_Einweisung_ENG", Twips::rect(240, 2880, 7935, 615));
    warningLabelEnglish = makeText(this, "lbl_Warnhinweis_ENG", Twips::rect(240, 2040, 7935, 735));
    setTabOrder(germanFlag, englishFlag);
    germanFlag->installEventFilter(this);
    englishFlag->installEventFilter(this);

    // The double line between the German and the English texts; kept apart by at least
    // one pixel so it stays double on any screen.
    const int left = Twips::toPixels(240);
    const int right = Twips::toPixels(8280);
    const int first = Twips::toPixels(1920);
    upperLine = makeLine(this, "line_1", left, right, first);
    lowerLine = makeLine(this, "line_2", left, right, qMax(first + 2, Twips::toPixels(1942)));

    // The maker's line, centred below the flags.
    copyrightWordLabel->setText(QStringLiteral("Copyright"));
    copyrightSignLabel->setText(QStringLiteral("\u00a9"));
    makerLabel->setText(Maker::year + QLatin1Char(' ') + Maker::name);
    const QFontMetrics metrics(font());
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    int total = -space;
    for (QLabel* part : {copyrightWordLabel, copyrightSignLabel, makerLabel})
        total += metrics.horizontalAdvance(part->text()) + space;
    int x = (width() - total) / 2;
    const int top = Twips::toPixels(4800);
    for (QLabel* part : {copyrightWordLabel, copyrightSignLabel, makerLabel}) {
        const int w = metrics.horizontalAdvance(part->text());
        part->setGeometry(x, top, qMax(w, metrics.boundingRect(part->text()).width()) + 1, metrics.height());
        x += w + space;
    }
}

void FirstRunDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        load();
    QDialog::showEvent(event);
}

void FirstRunDialog::load() {
    languageChosen_ = false;
    retranslate();
    loadFlag(germanFlag, kResGerman);
    loadFlag(englishFlag, kResEnglish);
    warningLabel->setText(warningGerman());
    instructionLabel->setText(instructionGerman());
    warningLabelEnglish->setText(warningEnglish());
    instructionLabelEnglish->setText(instructionEnglish());
    fitTexts();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The texts keep their boxes; where the platform's font is too wide for them, all four
// get the same smaller size, so every word stays visible.
void FirstRunDialog::fitTexts() {
    QFont common = font();
    for (QLabel* label : {warningLabel, instructionLabel, warningLabelEnglish, instructionLabelEnglish}) {
        const QFont fitting = FitText::fittingFont(common, label->size(), label->text(), true);
        if (fitting.pointSizeF() < common.pointSizeF())
            common = fitting;
    }
    for (QLabel* label : {warningLabel, instructionLabel, warningLabelEnglish, instructionLabelEnglish})
        label->setFont(common);
}

void FirstRunDialog::retranslate() {
    // The same in both languages: no language has been chosen yet.
    setWindowTitle(versionCaption());
}

void FirstRunDialog::chooseLanguage(Language language) {
    Options& options = programState().options;
    options = Options{};
    options.language = language;
    // Without the options file every start would be a first start again: the program says
    // where it cannot write and ends, not set up (a failed write has been reported by the
    // writer already).
    if (!optionsFolderWritable() || !Saving::writeOptions(optionsFilePath(), options)) {
        const QString folder = QDir::toNativeSeparators(programState().programFolder);
        // The language just chosen is stored nowhere yet: its texts are asked for directly.
        platform().messageBox(
            MessageIcon::Critical,
            Translation::text(language, "FirstRunDialog",
                              QT_TRANSLATE_NOOP("FirstRunDialog", "Programmordner nicht beschreibbar.")),
            Translation::text(language, "FirstRunDialog",
                              QT_TRANSLATE_NOOP("FirstRunDialog",
                                                "Das Programm kann seine Einstellungen nicht in seinem "
                                                "Ordner speichern:\r%1\rBitte kopieren Sie es in einen "
                                                "Ordner, in dem Sie schreiben dürfen, und starten Sie es "
                                                "dort. Das Programm wird beendet."))
                .arg(folder));
        endStatus_ = Startup::kExitNotSetUp;
        QDialog::reject();
        return;
    }
    languageChosen_ = true;
    accept();
}

void FirstRunDialog::reject() {
    if (!languageChosen_ && !endStatus_)
        endStatus_ = 0;
    QDialog::reject();
}

bool FirstRunDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == germanFlag || watched == englishFlag) {
        bool clicked = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            clicked = mouse->button() == Qt::LeftButton &&
                      static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            clicked = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (clicked) {
            chooseLanguage(watched == germanFlag ? Language::German : Language::English);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<int> runFirstRunWindow() {
    FirstRunDialog window;
    window.exec();
    return window.endStatus();
}
