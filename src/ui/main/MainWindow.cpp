// The main window itself: layout, texts, the load step, the job list and the close rule.
// The run modes and the commands are in frm_MAIN_commands.cpp.
#include "ui/main/MainWindow.h"

#include "core/JobList.h"
#include "core/Maker.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Twips.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Resources.h"
#include "ui/common/TransparentDraw.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTimer>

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

// Language texts: control, German, English.
struct Text {
    const char* control;
    QString german;
    QString english;
};

const Text kTexts[] = {
    {"lbl_Grundeinweisung",
     QStringLiteral("Dieses Tool ermöglicht es Ihnen ") +
         QStringLiteral("mit einem von Ihnen angelegten sogenannten Job Daten mit ") +
         QStringLiteral("bestimmten Bedingungen löschen zu lassen. ") +
         QStringLiteral("Mit dem Windowseigenen Taskmanager können Sie dann in den ") +
         QStringLiteral("von Ihnen eingestellen Zeitraum automatisch abarbeiten lassen."),
     QStringLiteral("This tool give you the chance to make ") +
         QStringLiteral("jobs with the data from you to delete the wishes files. ") +
         QStringLiteral("With the Windows-Taskmanager can you startet this tool ") +
         QStringLiteral("automatically at the time what you want.")},
    {"cmd_JOB_New", QStringLiteral("Neuen Job erstellen"), QStringLiteral("New Job")},
    {"cmd_JOB_Work", QStringLiteral("Job bearbeiten"), QStringLiteral("Job working")},
    {"cmd_JOB_Delete", QStringLiteral("Job löschen"), QStringLiteral("Job delete")},
    {"cmd_JOB_ToDo", QStringLiteral("Job durchführen"), QStringLiteral("Job todo")},
    {"cmd_Einstellungen", QStringLiteral("Einstellungen"), QStringLiteral("Setup")},
    {"cmd_Manuell", QStringLiteral("Modus: Manuell "), QStringLiteral("Modus: Manuell ")},
    // The mode button: "<mode>" alone, "<mode> " after load and after the count, and
    // "<mode> (<seconds>)" while counting.
    {"cmd_Automatik", QStringLiteral("Modus: Automatik"), QStringLiteral("Modus: Automatic")},
};

const Text& textOf(const char* control) {
    for (const Text& t : kTexts) {
        if (qstrcmp(t.control, control) == 0) {
            return t;
        }
    }
    Q_UNREACHABLE();
}

// The text of control in language; empty when no language is set.
QString text(const char* control, Language language) {
    const Text& t = textOf(control);
    return language == Language::German ? t.german : language == Language::English ? t.english : QString();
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
    auto* button = new QPushButton(textOf(name).german, parent);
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

frm_MAIN& frm_MAIN::instance() {
    // Kept for the whole run and never deleted: widgets must not outlive the application
    // object, which a static object would.
    static frm_MAIN* window = new frm_MAIN;
    return *window;
}

frm_MAIN::frm_MAIN()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_MAIN"));
    setWindowTitle(QStringLiteral("frm_MAIN-Hauptfenster"));
    setFixedSize(Twips::rect(0, 0, 9630, 4410).size());
    buildControls();

    tr_Start_Automatik = new QTimer(this);
    tr_Start_Automatik->setObjectName(QStringLiteral("tr_Start_Automatik"));
    tr_Start_Automatik->setInterval(1000);
    connect(tr_Start_Automatik, &QTimer::timeout, this, &frm_MAIN::tr_Start_Automatik_Timer);

    connect(cmd_JOB_New, &QPushButton::clicked, this, &frm_MAIN::cmd_JOB_New_Click);
    connect(cmd_JOB_Work, &QPushButton::clicked, this, &frm_MAIN::cmd_JOB_Work_Click);
    connect(cmd_Einstellungen, &QPushButton::clicked, this, &frm_MAIN::cmd_Einstellungen_Click);
    connect(cmd_JOB_Delete, &QPushButton::clicked, this, &frm_MAIN::cmd_JOB_Delete_Click);
    connect(cmd_JOB_ToDo, &QPushButton::clicked, this, &frm_MAIN::cmd_JOB_ToDo_Click);
    connect(cmd_Manuell, &QPushButton::clicked, this, &frm_MAIN::cmd_Manuell_Click);
    connect(cmd_Automatik, &QPushButton::clicked, this, &frm_MAIN::cmd_Automatik_Click);
    // A click and a move with the arrow keys both change the selected line.
    connect(list_JOBS, &QListWidget::currentRowChanged, this, &frm_MAIN::list_JOBS_Click);
    connect(list_JOBS, &QListWidget::itemDoubleClicked, this, &frm_MAIN::list_JOBS_DblClick);
    list_JOBS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_JOBS, &QListWidget::customContextMenuRequested, this, &frm_MAIN::list_JOBS_ContextMenu);
}

void frm_MAIN::buildControls() {
    lbl_Grundeinweisung = makeLabel(this, "lbl_Grundeinweisung", Twips::rect(120, 240, 9255, 735),
                                    textOf("lbl_Grundeinweisung").german);
    lbl_Grundeinweisung->setWordWrap(true);

    cmd_JOB_New = makeButton(this, "cmd_JOB_New", Twips::rect(120, 1200, 2175, 375));
    cmd_JOB_Work = makeButton(this, "cmd_JOB_Work", Twips::rect(2520, 1200, 2175, 375));
    cmd_JOB_Delete = makeButton(this, "cmd_JOB_Delete", Twips::rect(4920, 1200, 2175, 375));
    cmd_JOB_ToDo = makeButton(this, "cmd_JOB_ToDo", Twips::rect(7320, 1200, 2175, 375));

    list_JOBS = new QListWidget(this);
    list_JOBS->setObjectName(QStringLiteral("list_JOBS"));
    list_JOBS->setGeometry(Twips::rect(120, 1800, 9375, 1620));
    // Half a point smaller than the window: the columns are fixed in twips, and the wider
    // fonts of Linux would otherwise push the end of the longest lines past the list's edge.
    QFont listFont = ProgramStyle::windowFont();
    listFont.setPointSizeF(listFont.pointSizeF() - 0.5);
    list_JOBS->setFont(listFont);
    list_JOBS->setSelectionMode(QAbstractItemView::SingleSelection);
    list_JOBS->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* narrow = new NarrowScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
    narrow->setParent(list_JOBS);
    list_JOBS->setStyle(narrow);
    list_JOBS->verticalScrollBar()->setStyle(narrow);
    list_JOBS->horizontalScrollBar()->setStyle(narrow);

    cmd_Einstellungen = makeButton(this, "cmd_Einstellungen", Twips::rect(120, 3630, 2175, 375));

    pic_Firmenbild = makeLabel(this, "pic_Firmenbild", Twips::rect(2400, 3405, 690, 930), QString());

    cmd_Manuell = makeButton(this, "cmd_Manuell", Twips::rect(4920, 3630, 2175, 375));
    cmd_Automatik = makeButton(this, "cmd_Automatik", Twips::rect(7320, 3600, 2175, 375));

    // The maker's line. Where DejaVu Sans is wider than the face the layout was made for,
    // the labels grow to the right into free space, so every word shows.
    QFont bold = font();
    bold.setBold(true);
    lbl_Firma1 = makeLabel(this, "lbl_Firma1", Twips::rect(3285, 3555, 1575, 255), Maker::name);
    lbl_Firma1->setFont(bold);
    lbl_Firma2 = makeLabel(this, "lbl_Firma2", Twips::rect(3255, 3780, 1605, 255),
                           QStringLiteral("Old files, by rule"));
    // The address is set a point smaller and starts a little further left, right of the
    // logo box, so it ends before the mode button.
    lbl_WWW = makeLabel(this, "lbl_WWW", Twips::rect(3240, 4035, 1620, 255), Maker::webLabel);
    QFont link = font();
    link.setPointSize(7);
    link.setUnderline(true);
    lbl_WWW->setFont(link);
    QPalette blue = lbl_WWW->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lbl_WWW->setPalette(blue);
    lbl_WWW->setCursor(Qt::PointingHandCursor);
    lbl_WWW->installEventFilter(this);

    lbl_Copyright3 =
        makeLabel(this, "lbl_Copyright3", Twips::rect(300, 4095, 870, 195), QStringLiteral("Copyright"));
    QFont large = font();
    large.setPointSize(12);
    lbl_Copyright = makeLabel(this, "lbl_Copyright", Twips::rect(1185, 4035, 240, 300), QStringLiteral("©"));
    lbl_Copyright->setFont(large);
    Label1 = makeLabel(this, "Label1", Twips::rect(1425, 4095, 435, 195), Maker::year);

    // Tab order 1 to 7, then the settings button (11).
    setTabOrder(cmd_JOB_New, cmd_JOB_Work);
    setTabOrder(cmd_JOB_Work, cmd_JOB_Delete);
    setTabOrder(cmd_JOB_Delete, cmd_JOB_ToDo);
    setTabOrder(cmd_JOB_ToDo, cmd_Automatik);
    setTabOrder(cmd_Automatik, cmd_Manuell);
    setTabOrder(cmd_Manuell, list_JOBS);
    setTabOrder(list_JOBS, cmd_Einstellungen);
}

void frm_MAIN::showMain() {
    Form_Load();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    activateWindow();
}

QString frm_MAIN::selectedJobFile() const {
    return list_Temp.value(list_Temp_ListIndex);
}

void frm_MAIN::Form_Load() {
    const Options& options = programState().options;
    // The window loads once a run; starting from the design state lets it load again.
    tr_Start_Automatik->stop();
    setWindowTitle(QStringLiteral("frm_MAIN-Hauptfenster"));
    for (const Text& t : kTexts) {
        setCaption(this, t.control, t.german);
    }
    b_Startautomatik = false;
    l_Autoend = 0;
    for (QPushButton* b : {cmd_JOB_New, cmd_JOB_Work, cmd_JOB_Delete, cmd_JOB_ToDo, cmd_Einstellungen,
                           cmd_Manuell, cmd_Automatik}) {
        b->setEnabled(true);
    }
    {
        const QSignalBlocker quiet(list_JOBS);
        list_JOBS->clear();
    }
    list_Temp.clear();
    list_Temp_ListIndex = -1;

    l_Interne_Sekunden = options.countdownSeconds;
    START_MANUELL();
    drawLogo();
    automaticMode = true;
    Einstellung_Sprache_MAIN();
    if (options.masterPassword) {
        for (QPushButton* b : {cmd_JOB_New, cmd_JOB_Work, cmd_JOB_Delete, cmd_JOB_ToDo, cmd_Einstellungen}) {
            b->setEnabled(false);
        }
    }
    if (!list_Temp.isEmpty()) {
        b_Startautomatik = true;
        tr_Start_Automatik->setInterval(1000);
        tr_Start_Automatik->start();
        l_Autoend = 0;
    } else {
        l_Autoend = 1;
        automaticMode = false;
    }
    setAutomatikCaption(true);
}

// The logo is written out, loaded, drawn with white left out at the box's top-left corner
// and deleted again. The box keeps the drawing and cuts what lies outside it; a logo that
// cannot be written or read leaves the box empty.
void frm_MAIN::drawLogo() {
    const QString file = dataPath(QStringLiteral("Ops"), QStringLiteral("Logo.bmp"));
    RES_TO_DISK(kResLogo, file);
    const QImage logo(file);
    QFile::remove(file);
    QPixmap drawing(pic_Firmenbild->size());
    drawing.fill(Qt::transparent);
    if (!logo.isNull()) {
        TRANSPARENT_DRAW(&drawing, logo, QColor(255, 255, 255), 0, 0);
    }
    pic_Firmenbild->setPixmap(drawing);
}

void frm_MAIN::Einstellung_Sprache_MAIN() {
    const Language language = ::language();
    if (language == Language::Unset) {
        return;
    }
    setWindowTitle(versionCaption());
    for (const Text& t : kTexts) {
        setCaption(this, t.control, language == Language::German ? t.german : t.english);
    }
    if (automaticMode) {
        cmd_Automatik->setText(text("cmd_Automatik", language) + QStringLiteral(" (") +
                               QString::number(l_Interne_Sekunden) + QLatin1Char(')'));
    }
}

// "Modus: Automatik " (with the blank) or "Modus: Automatik"; an unknown language keeps the
// caption as it is.
void frm_MAIN::setAutomatikCaption(bool withBlank) {
    if (language() == Language::Unset) {
        return;
    }
    cmd_Automatik->setText(text("cmd_Automatik", language()) + (withBlank ? QStringLiteral(" ") : QString()));
}

void frm_MAIN::START_MANUELL() {
    const JobList::Reload jobs = JobList::reload(language(), JobList::measureIn(list_JOBS->font()));
    list_Temp = jobs.files;
    {
        const QSignalBlocker quiet(list_JOBS);
        list_JOBS->clear();
        list_JOBS->addItems(jobs.lines);
    }
    if (list_Temp.isEmpty()) {
        cmd_JOB_Work->setEnabled(false);
        cmd_JOB_Delete->setEnabled(false);
        cmd_JOB_ToDo->setEnabled(false);
        cmd_JOB_New->setEnabled(true);
        cmd_Einstellungen->setEnabled(true);
    } else {
        selectFirstLines();
    }
}

void frm_MAIN::reloadJobList() {
    {
        const QSignalBlocker quiet(list_JOBS);
        list_JOBS->clear();
    }
    list_Temp.clear();
    list_Temp_ListIndex = -1;
    const JobList::Reload jobs = JobList::reload(language(), JobList::measureIn(list_JOBS->font()));
    list_Temp = jobs.files;
    {
        const QSignalBlocker quiet(list_JOBS);
        list_JOBS->addItems(jobs.lines);
    }
    if (!list_Temp.isEmpty()) {
        selectFirstLines();
    }
}

void frm_MAIN::selectFirstLines() {
    list_Temp_ListIndex = list_Temp.isEmpty() ? -1 : 0;
    {
        const QSignalBlocker quiet(list_JOBS);
        list_JOBS->setCurrentRow(list_Temp.isEmpty() ? -1 : 0);
    }
    list_JOBS_Click();
}

void frm_MAIN::list_JOBS_Click() {
    // Putting the selection back must not land here again.
    const QSignalBlocker quiet(list_JOBS);
    if (tr_Start_Automatik->isActive() || automaticMode) {
        // The countdown and the run hold the first line.
        if (list_JOBS->count() > 0) {
            list_JOBS->setCurrentRow(0);
        }
        return;
    }
    list_Temp_ListIndex = list_JOBS->currentRow();
}

void frm_MAIN::list_JOBS_DblClick() {
    if (automaticMode) {
        return;
    }
    list_Temp_ListIndex = list_JOBS->currentRow();
    cmd_JOB_Work_Click();
}

void frm_MAIN::lbl_WWW_Click() {
    platform().openUrl(Maker::webAddress);
}

bool frm_MAIN::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbl_WWW && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lbl_WWW_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm_MAIN::closeEvent(QCloseEvent* event) {
    if (automaticMode) {
        event->ignore();
        return;
    }
    tr_Start_Automatik->stop();
    event->accept();
}
