// The main window itself: layout, texts, the load step, the job list and the close rule.
// The run modes and the commands are in MainWindowCommands.cpp.
#include "ui/main/MainWindow.h"

#include "core/Maker.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/FontMeasure.h"
#include "ui/common/Pictures.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Resources.h"
#include "ui/common/TransparentDraw.h"
#include "ui/common/Twips.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/history/HistoryDialog.h"
#include "ui/main/JobLineDelegate.h"
#include "ui/preview/PreviewDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// The job lines are padded to fixed widths and end a few pixels short of the list's edge; a
// scroll bar of the usual width would hide their last letters once the list scrolls.
class NarrowScrollBarStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) {
            return std::min(QProxyStyle::pixelMetric(metric, option, widget), Twips::toPixels(150));
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The controls' texts in German; translated on the way to the window.
struct Text {
    const char* control;
    const char* german;
};

const Text kTexts[] = {
    {"lbl_Grundeinweisung",
     QT_TRANSLATE_NOOP(
         "MainWindow",
         "Dieses Tool ermöglicht es Ihnen mit einem von Ihnen angelegten sogenannten Job Daten mit "
         "bestimmten Bedingungen löschen zu lassen. Mit dem Windowseigenen Taskmanager können Sie dann in "
         "den von Ihnen eingestellen Zeitraum automatisch abarbeiten lassen.")},
    {"cmd_JOB_New", QT_TRANSLATE_NOOP("MainWindow", "Neuen Job erstellen")},
    {"lbl_Firma2", QT_TRANSLATE_NOOP("MainWindow", "Altes, nach Regel")},
    {"cmd_JOB_Work", QT_TRANSLATE_NOOP("MainWindow", "Job bearbeiten")},
    {"cmd_JOB_Delete", QT_TRANSLATE_NOOP("MainWindow", "Job löschen")},
    {"cmd_JOB_ToDo", QT_TRANSLATE_NOOP("MainWindow", "Job durchführen")},
    {"cmd_Einstellungen", QT_TRANSLATE_NOOP("MainWindow", "Einstellungen")},
    {"cmd_Manuell", QT_TRANSLATE_NOOP("MainWindow", "Modus: Manuell ")},
    // The mode button: "<mode>" alone, "<mode> " after load and after the count, and
    // "<mode> (<seconds>)" while counting.
    {"cmd_Automatik", QT_TRANSLATE_NOOP("MainWindow", "Modus: Automatik")},
    // Tips: the mode button's consequence, and what a job's password guards.
    {"tip_Automatik",
     QT_TRANSLATE_NOOP("MainWindow", "Führt jetzt jeden JOB aus und beendet danach das Programm.")},
    {"tip_Geschuetzt",
     QT_TRANSLATE_NOOP(
         "MainWindow",
         "Das Passwort schützt das Bearbeiten und Löschen dieses JOBs, nicht seine Ausführung.")},
};

const Text& textOf(const char* control) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, control) == 0) {
            return t;
        }
    }
    Q_UNREACHABLE();
}

// The text of control in the installed language.
QString text(const char* control) {
    return QCoreApplication::translate("MainWindow", textOf(control).german);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry) {
    // Design texts: the German ones, so a window loaded with an unknown language still
    // says what its buttons do.
    auto* button = new QPushButton(QString::fromUtf8(textOf(name).german), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

void setCaption(QWidget* window, const char* control, const QString& caption) {
    if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(control))) {
        label->setText(caption);
    } else if (auto* button = window->findChild<QPushButton*>(QString::fromLatin1(control))) {
        button->setText(caption);
    }
}

} // namespace

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_MAIN"));
    setWindowTitle(QStringLiteral("frm_MAIN-Hauptfenster"));
    setFixedSize(Twips::rect(0, 0, 9630, 4410).size());
    buildControls();

    countdownTimer = new QTimer(this);
    countdownTimer->setObjectName(QStringLiteral("tr_Start_Automatik"));
    countdownTimer->setInterval(1000);
    connect(countdownTimer, &QTimer::timeout, this, &MainWindow::countdownTick);

    connect(newJobButton, &QPushButton::clicked, this, &MainWindow::createJob);
    connect(editJobButton, &QPushButton::clicked, this, &MainWindow::editSelectedJob);
    connect(optionsButton, &QPushButton::clicked, this, &MainWindow::openOptions);
    connect(deleteJobButton, &QPushButton::clicked, this, &MainWindow::deleteSelectedJob);
    connect(runJobButton, &QPushButton::clicked, this, &MainWindow::runSelectedJob);
    connect(manualButton, &QPushButton::clicked, this, &MainWindow::enterManualMode);
    connect(automaticButton, &QPushButton::clicked, this, &MainWindow::runAllJobsAndEnd);
    // A click and a move with the arrow keys both change the selected line.
    connect(jobList, &QListWidget::currentRowChanged, this, &MainWindow::jobLineSelected);
    // A click marks its line after the current row has changed: the countdown puts the mark
    // back on the first line then too, so the marked line is the one the commands act on.
    connect(jobList, &QListWidget::itemSelectionChanged, this, &MainWindow::jobLineSelected);
    connect(jobList, &QListWidget::itemDoubleClicked, this, &MainWindow::jobLineDoubleClicked);
    // A click beside the lines or Ctrl with a click on the marked line would clear the mark
    // while the commands still act on that job: the marked line stays marked.
    connect(jobList, &QListWidget::itemSelectionChanged, this, &MainWindow::keepLineMarked);
    jobList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(jobList, &QListWidget::customContextMenuRequested, this, &MainWindow::showJobContextMenu);
    // The history also without the mouse; Ctrl+H, as in many programs' history.
    auto* historyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    historyKey->setObjectName(QStringLiteral("key_Verlauf"));
    connect(historyKey, &QShortcut::activated, this, &MainWindow::showHistory);
}

void MainWindow::buildControls() {
    introLabel = makeLabel(this, "lbl_Grundeinweisung", Twips::rect(120, 240, 9255, 735),
                           QString::fromUtf8(textOf("lbl_Grundeinweisung").german));
    introLabel->setWordWrap(true);

    newJobButton = makeButton(this, "cmd_JOB_New", Twips::rect(120, 1200, 2175, 375));
    editJobButton = makeButton(this, "cmd_JOB_Work", Twips::rect(2520, 1200, 2175, 375));
    deleteJobButton = makeButton(this, "cmd_JOB_Delete", Twips::rect(4920, 1200, 2175, 375));
    runJobButton = makeButton(this, "cmd_JOB_ToDo", Twips::rect(7320, 1200, 2175, 375));

    jobList = new QListWidget(this);
    jobList->setObjectName(QStringLiteral("list_JOBS"));
    jobList->setGeometry(Twips::rect(120, 1800, 9375, 1620));
    // Half a point smaller than the window: the columns are fixed in twips, and the wider
    // fonts of Linux would otherwise push the end of the longest lines past the list's edge.
    QFont listFont = ProgramStyle::windowFont();
    listFont.setPointSizeF(listFont.pointSizeF() - 0.5);
    jobList->setFont(listFont);
    jobList->setSelectionMode(QAbstractItemView::SingleSelection);
    lineWidths_ = std::make_shared<LineMeasure>(listFont);
    jobList->setItemDelegate(new JobLineDelegate(lineWidths_, jobList));
    jobList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* narrow = new NarrowScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
    narrow->setParent(jobList);
    jobList->setStyle(narrow);
    jobList->verticalScrollBar()->setStyle(narrow);
    jobList->horizontalScrollBar()->setStyle(narrow);

    optionsButton = makeButton(this, "cmd_Einstellungen", Twips::rect(120, 3630, 2175, 375));

    logoLabel = makeLabel(this, "pic_Firmenbild", Twips::rect(2400, 3405, 690, 930), QString());

    manualButton = makeButton(this, "cmd_Manuell", Twips::rect(4920, 3630, 2175, 375));
    automaticButton = makeButton(this, "cmd_Automatik", Twips::rect(7320, 3600, 2175, 375));

    // The maker's line. Where DejaVu Sans is wider than the face the layout was made for,
    // the labels grow to the right into free space, so every word shows.
    QFont bold = font();
    bold.setBold(true);
    makerNameLabel = makeLabel(this, "lbl_Firma1", Twips::rect(3285, 3555, 1575, 255), Maker::name);
    makerNameLabel->setFont(bold);
    makerLineLabel = makeLabel(this, "lbl_Firma2", Twips::rect(3255, 3780, 1605, 255),
                               QStringLiteral("Old files, by rule"));
    // The address is set a point smaller and starts a little further left, right of the
    // logo box, so it ends before the mode button.
    webLabel = makeLabel(this, "lbl_WWW", Twips::rect(3240, 4035, 1620, 255), Maker::webLabel);
    QFont link = font();
    link.setPointSize(7);
    link.setUnderline(true);
    webLabel->setFont(link);
    showWebLabelAsLink();
    webLabel->setCursor(Qt::PointingHandCursor);
    webLabel->installEventFilter(this);

    // Right-aligned under the mode button, clear of every control of the window.
    historyLink = makeLabel(this, "lbl_Verlauf", Twips::rect(7320, 4035, 2175, 255), QString());
    historyLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont underlined = font();
    underlined.setUnderline(true);
    historyLink->setFont(underlined);
    historyLink->setCursor(Qt::PointingHandCursor);
    historyLink->installEventFilter(this);
    historyLink->setPalette(webLabel->palette()); // the palette's link colour
    historyLink->hide();

    copyrightWordLabel =
        makeLabel(this, "lbl_Copyright3", Twips::rect(300, 4095, 870, 195), QStringLiteral("Copyright"));
    QFont large = font();
    large.setPointSize(12);
    copyrightSignLabel =
        makeLabel(this, "lbl_Copyright", Twips::rect(1185, 4035, 240, 300), QStringLiteral("©"));
    copyrightSignLabel->setFont(large);
    makerLabel = makeLabel(this, "Label1", Twips::rect(1425, 4095, 435, 195), Maker::year);

    // Tab order 1 to 7, then the settings button (11).
    setTabOrder(newJobButton, editJobButton);
    setTabOrder(editJobButton, deleteJobButton);
    setTabOrder(deleteJobButton, runJobButton);
    setTabOrder(runJobButton, automaticButton);
    setTabOrder(automaticButton, manualButton);
    setTabOrder(manualButton, jobList);
    setTabOrder(jobList, optionsButton);
}

void MainWindow::showMain() {
    load();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    activateWindow();
    if (programState().manualStart) {
        // After the window is up, so the prompt has its owner on screen.
        QTimer::singleShot(0, this, &MainWindow::enterManualMode);
    }
}

QString MainWindow::selectedJobFile() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= lines_.size() || !lines_.at(selectedIndex_).isJob()) {
        return QString();
    }
    return lines_.at(selectedIndex_).file;
}

QStringList MainWindow::jobFiles() const {
    QStringList files;
    for (const JobLines::Line& line : lines_) {
        if (line.isJob()) {
            files.append(line.file);
        }
    }
    return files;
}

bool MainWindow::hasJobs() const {
    return !lines_.isEmpty() && lines_.constFirst().isJob();
}

void MainWindow::load() {
    const Options& options = programState().options;
    // The window loads once a run; starting from the design state lets it load again.
    countdownTimer->stop();
    setWindowTitle(QStringLiteral("frm_MAIN-Hauptfenster"));
    for (const Text& t : kTexts) {
        setCaption(this, t.control, QString::fromUtf8(t.german));
    }
    countdownArmed_ = false;
    countdownStopped_ = false;
    manualGranted_ = false;
    for (QPushButton* b : {newJobButton, editJobButton, deleteJobButton, runJobButton, optionsButton,
                           manualButton, automaticButton}) {
        b->setEnabled(true);
    }
    {
        const QSignalBlocker quiet(jobList);
        jobList->clear();
    }
    lines_.clear();
    selectedIndex_ = -1;

    secondsLeft_ = options.countdownSeconds;
    fillJobList();
    drawLogo();
    automaticMode_ = true;
    retranslate();
    if (options.masterPassword || programState().manualStart) {
        for (QPushButton* b : {newJobButton, editJobButton, deleteJobButton, runJobButton, optionsButton}) {
            b->setEnabled(false);
        }
    }
    if (programState().manualStart) {
        // The menu's start: never a countdown; showMain asks for manual mode at once.
        countdownStopped_ = true;
        automaticMode_ = false;
    } else if (hasJobs()) {
        countdownArmed_ = true;
        countdownTimer->setInterval(1000);
        countdownTimer->start();
        countdownStopped_ = false;
    } else {
        countdownStopped_ = true;
        automaticMode_ = false;
    }
    setAutomaticCaption(true);
    updateHistoryLink();
}

// The logo is written out, loaded, drawn with white left out at the box's top-left corner
// and deleted again. The box keeps the drawing and cuts what lies outside it; a logo that
// cannot be written or read leaves the box empty.
void MainWindow::drawLogo() {
    const QString file = dataPath(QStringLiteral("Ops"), QStringLiteral("Logo.bmp"));
    writeResource(kResLogo, file);
    // The one-pass reader of the start-up pictures: Qt's image reader costs more to set up.
    const QImage logo = Pictures::read(file);
    QFile::remove(file);
    QPixmap drawing(logoLabel->size());
    drawing.fill(Qt::transparent);
    if (!logo.isNull()) {
        drawTransparent(&drawing, logo, QColor(255, 255, 255), 0, 0);
    }
    logoLabel->setPixmap(drawing);
}

void MainWindow::retranslate() {
    textsLanguage_ = shownLanguage(language());
    Translation::follow(language());
    setWindowTitle(versionCaption());
    for (const Text& t : kTexts) {
        setCaption(this, t.control, text(t.control));
    }
    automaticButton->setToolTip(text("tip_Automatik"));
    if (automaticMode_) {
        automaticButton->setText(text("cmd_Automatik") + QStringLiteral(" (") +
                                 QString::number(secondsLeft_) + QLatin1Char(')'));
    }
    updateHistoryLink();
}

void MainWindow::updateHistoryLink() {
    historyLink->setText(HistoryDialog::commandCaption());
    historyLink->setVisible(countdownStopped_ && !automaticMode_);
}

// "Modus: Automatik " (with the blank) or "Modus: Automatik".
void MainWindow::setAutomaticCaption(bool withBlank) {
    automaticButton->setText(text("cmd_Automatik") + (withBlank ? QStringLiteral(" ") : QString()));
}

void MainWindow::fillJobList() {
    showJobs();
    if (!hasJobs()) {
        editJobButton->setEnabled(false);
        deleteJobButton->setEnabled(false);
        runJobButton->setEnabled(false);
        newJobButton->setEnabled(true);
        optionsButton->setEnabled(true);
    } else {
        selectFirstLines();
    }
}

void MainWindow::showJobs() {
    // The tip says what a job's password guards, in the stored language like the lines,
    // whichever translator is in place yet.
    lines_ = JobLines::reload(language(), measureWith(lineWidths_),
                              Translation::text(language(), "MainWindow", textOf("tip_Geschuetzt").german));
    const QSignalBlocker quiet(jobList);
    jobList->clear();
    for (const JobLines::Line& line : lines_) {
        auto* item = new QListWidgetItem(line.text, jobList);
        item->setToolTip(line.tip);
    }
}

void MainWindow::reloadJobList() {
    {
        const QSignalBlocker quiet(jobList);
        jobList->clear();
    }
    lines_.clear();
    selectedIndex_ = -1;
    showJobs();
    if (hasJobs()) {
        selectFirstLines();
    }
}

void MainWindow::selectFirstLines() {
    selectedIndex_ = hasJobs() ? 0 : -1;
    {
        const QSignalBlocker quiet(jobList);
        jobList->setCurrentRow(hasJobs() ? 0 : -1);
    }
    jobLineSelected();
}

void MainWindow::jobLineSelected() {
    // Putting the selection back must not land here again.
    const QSignalBlocker quiet(jobList);
    if (countdownTimer->isActive() || automaticMode_) {
        // The countdown and the run hold the first line.
        if (jobList->count() > 0) {
            jobList->setCurrentRow(0);
        }
        return;
    }
    selectedIndex_ = jobList->currentRow();
}

void MainWindow::keepLineMarked() {
    if (!jobList->selectedItems().isEmpty()) {
        return;
    }
    if (QListWidgetItem* marked = jobList->item(selectedIndex_)) {
        const QSignalBlocker quiet(jobList);
        jobList->setCurrentItem(marked, QItemSelectionModel::ClearAndSelect);
    }
}

void MainWindow::jobLineDoubleClicked() {
    if (automaticMode_) {
        return;
    }
    selectedIndex_ = jobList->currentRow();
    editSelectedJob();
}

void MainWindow::openWebAddress() {
    platform().openUrl(Maker::webAddress);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == webLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openWebAddress();
        return true;
    }
    if (watched == historyLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showHistory();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (automaticMode_) {
        event->ignore();
        return;
    }
    countdownTimer->stop();
    event->accept();
}

// The address in the palette's link colour: blue on a light palette, readable on a dark one.
void MainWindow::showWebLabelAsLink() {
    QPalette link = webLabel->palette();
    link.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    webLabel->setPalette(link);
    if (historyLink != nullptr) {
        historyLink->setPalette(link);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        webLabel != nullptr) {
        showWebLabelAsLink();
    }
    if (Translation::needsRetranslate(event, textsLanguage_)) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
