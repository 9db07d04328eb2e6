// The main window's run modes (countdown, manual mode, the run of every job) and its job
// commands.
#include "ui/main/MainWindow.h"

#include "core/JobList.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/preview/PreviewDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

bool masterPasswordSet() {
    return idb_GLOBAL.st_MasterPasswort != kNoMasterPassword;
}

// German for language 1, English for 2, nothing otherwise.
QString inLanguage(const QString& german, const QString& english) {
    const int language = idb_GLOBAL.l_Sprache;
    return language == 1 ? german : language == 2 ? english : QString();
}

// Why a job could not run, in the current language.
QString skipText(engine::SkipReason reason) {
    switch (reason) {
    case engine::SkipReason::NoFolder:
        return inLanguage(QStringLiteral("Der JOB nennt keinen Zielordner."),
                          QStringLiteral("The job names no target folder."));
    case engine::SkipReason::NotAbsolute:
        return inLanguage(QStringLiteral("Der Zielordner ist kein vollständiger Pfad."),
                          QStringLiteral("The target folder is not a full path."));
    case engine::SkipReason::Refused:
        return inLanguage(QStringLiteral("Der Zielordner ist ein geschützter Ordner."),
                          QStringLiteral("The target folder is a protected folder."));
    case engine::SkipReason::Missing:
        return inLanguage(QStringLiteral("Der Zielordner existiert nicht."),
                          QStringLiteral("The target folder does not exist."));
    case engine::SkipReason::Unreadable:
        return inLanguage(QStringLiteral("Der Zielordner kann nicht gelesen werden."),
                          QStringLiteral("The target folder cannot be read."));
    case engine::SkipReason::None:
        break;
    }
    return QString();
}

} // namespace

// ---- Run modes ------------------------------------------------------------------------

void frm_MAIN::tr_Start_Automatik_Timer() {
    GlobalState& g = idb_GLOBAL;
    if (l_Autoend != 0) {
        tr_Start_Automatik->stop();
        return;
    }
    // A negative count (a hand-edited options file) has run out as well: it must not count
    // on for ever and keep the window from closing.
    if (l_Interne_Sekunden <= 0) {
        b_Startautomatik = false;
    }
    if (b_Startautomatik) {
        --l_Interne_Sekunden;
        const QString count = QStringLiteral(" (") + QString::number(l_Interne_Sekunden) + QLatin1Char(')');
        const QString caption =
            inLanguage(QStringLiteral("Modus: Automatik"), QStringLiteral("Modus: Automatic"));
        if (!caption.isEmpty()) {
            cmd_Automatik->setText(caption + count);
        }
        return;
    }
    setAutomatikCaption(true);
    cmd_Manuell->setEnabled(false);
    cmd_Automatik->setEnabled(false);
    g.b_Automatikmodus = true;
    tr_Start_Automatik->stop();
    l_Autoend = 1;
    cmd_Automatik_Click();
}

void frm_MAIN::cmd_Automatik_Click() {
    if (l_Autoend == 0) {
        return;
    }
    // 1 tells a scheduler that a job was skipped or a file could not be deleted.
    platform().endProgram(ACTION_DELETE(2) ? 0 : 1);
}

void frm_MAIN::cmd_Manuell_Click() {
    GlobalState& g = idb_GLOBAL;
    if (l_Autoend == 0) {
        tr_Start_Automatik->stop();
        l_Autoend = 1;
    }
    if (masterPasswordSet()) {
        g.b_Zugriff = true;
        g.l_Fenstermodus = kModusNone;
        frm_Passwort::instance().showModal();
        if (!g.b_Zugriff) {
            // One attempt only: the count resumes where it stopped.
            tr_Start_Automatik->start();
            l_Autoend = 0;
            cmd_Manuell->setEnabled(false);
            return;
        }
    }
    g.b_Automatikmodus = false;
    if (list_Temp.isEmpty()) {
        cmd_Einstellungen->setEnabled(true);
        cmd_JOB_New->setEnabled(true);
    } else {
        for (QPushButton* b : {cmd_JOB_New, cmd_JOB_Work, cmd_JOB_Delete, cmd_JOB_ToDo, cmd_Einstellungen}) {
            b->setEnabled(true);
        }
    }
    setAutomatikCaption(true);
    if (b_Startautomatik) {
        cmd_Manuell->setEnabled(false);
        b_Startautomatik = false;
    }
}

// ---- Running jobs ---------------------------------------------------------------------

bool frm_MAIN::ACTION_DELETE(int l_Modus) {
    GlobalState& g = idb_GLOBAL;
    lastRunReports.clear();
    lastRunHadFailures = false;
    const auto runOne = [this] {
        list_Target_Files.clear();
        lastRunReports.push_back(JobRunner::runCurrentJob());
        lastRunHadFailures = lastRunHadFailures || JobRunner::hadFailures(lastRunReports.back());
    };
    if (l_Modus == 1) {
        g.l_Fenstermodus = kModusRunning;
        runOne();
    } else if (l_Modus == 2) {
        const int count = static_cast<int>(list_Temp.size());
        for (int i = 0; i < count; ++i) {
            g.l_Fenstermodus = kModusEditJob;
            JobList::Collection_leeren(2);
            list_Temp_ListIndex = i;
            // A job file that vanished leaves the record empty: the engine then skips the
            // job (no folder) and the next one runs.
            JobList::Einlesen_JOBDATEN(list_Temp.at(i));
            g.l_Fenstermodus = kModusRunning;
            runOne();
        }
    }
    return !lastRunHadFailures;
}

void frm_MAIN::cmd_JOB_ToDo_Click() {
    GlobalState& g = idb_GLOBAL;
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    g.l_Fenstermodus = kModusEditJob;
    JobList::Collection_leeren(2);
    JobList::Einlesen_JOBDATEN(selectedJobFile());
    if (ACTION_DELETE(1)) {
        const QString title =
            inLanguage(QStringLiteral("JOB Erfolgreich beendet."), QStringLiteral("JOB has been finished."));
        const QString message =
            inLanguage(QStringLiteral("Der von Ihnen ausgewählte JOB wurde ") + QLatin1Char('\r') +
                           QStringLiteral("erfolgreich durchgeführt.           "),
                       QStringLiteral("The job you are select, has been finished. ") + QLatin1Char('\r') +
                           QStringLiteral(" "));
        if (!title.isEmpty()) {
            platform().messageBox(MessageIcon::Information, title, message);
        }
    } else {
        reportRunProblems();
    }
}

// A run that left something undone is not reported as a success.
void frm_MAIN::reportRunProblems() {
    if (lastRunReports.empty()) {
        return;
    }
    const engine::JobReport& report = lastRunReports.back();
    QString detail;
    if (report.skipped) {
        detail = skipText(report.skipReason);
    } else {
        detail = inLanguage(QStringLiteral("%1 Datei(en) konnte(n) nicht gelöscht werden."),
                            QStringLiteral("%1 file(s) could not be deleted."))
                     .arg(report.failed);
    }
    const QString title = inLanguage(QStringLiteral("JOB nicht vollständig durchgeführt."),
                                     QStringLiteral("Job not completely done."));
    const QString message =
        inLanguage(QStringLiteral("Der von Ihnen ausgewählte JOB wurde nicht vollständig durchgeführt."),
                   QStringLiteral("The job you selected has not been completely done.")) +
        QLatin1Char('\r') + detail;
    if (!title.isEmpty()) {
        platform().messageBox(MessageIcon::Exclamation, title, message);
    }
}

void frm_MAIN::cmd_JOB_Delete_Click() {
    GlobalState& g = idb_GLOBAL;
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    JobList::Collection_leeren(2);
    JobList::Einlesen_JOBDATEN(selectedJobFile());
    const bool protectedJob = g.st_JOB_Passwort != kNoJobPassword;
    if (protectedJob) {
        g.l_Fenstermodus = kModusDeleteJob;
        frm_Passwort::instance().showModal();
    }
    const int language = g.l_Sprache;
    if ((language == 1 || language == 2) && protectedJob && !g.b_Zugriff) {
        return;
    }
    g.st_JOB_Datei = selectedJobFile();
    if (language == 1 || language == 2) {
        const bool yes = platform().askYesNo(
            inLanguage(QStringLiteral("Wollen Sie den markierten JOB wirklich löschen?"),
                       QStringLiteral("Do you want to really delete the marked JOB?")),
            inLanguage(QStringLiteral("Sicherheitsabfrage"), QStringLiteral("Safety question")));
        if (!yes) {
            return;
        }
        // Only the job file goes; a file that is already gone is no failure.
        QFile file(appDataPath(QStringLiteral("Jobs"), g.st_JOB_Datei));
        if (!file.remove() && QFileInfo::exists(file.fileName())) {
            platform().messageBox(
                MessageIcon::Critical,
                inLanguage(QStringLiteral("Fehler beim Löschen."), QStringLiteral("Error while deleting.")),
                inLanguage(QStringLiteral("Der JOB konnte nicht gelöscht werden:"),
                           QStringLiteral("The job could not be deleted:")) +
                    QLatin1Char('\r') + file.errorString());
        }
    }
    reloadJobList();
    if (list_Temp.isEmpty()) {
        cmd_JOB_Work->setEnabled(false);
        cmd_JOB_Delete->setEnabled(false);
        cmd_JOB_ToDo->setEnabled(false);
    }
}

// ---- The commands that open the editor and the options ---------------------------------

void frm_MAIN::cmd_JOB_New_Click() {
    if (l_Autoend == 0) {
        return;
    }
    idb_GLOBAL.l_Fenstermodus = kModusNewJob;
    frm_JOB::instance().showModal();
    reloadJobList();
    if (!list_Temp.isEmpty()) {
        cmd_JOB_Work->setEnabled(true);
        cmd_JOB_Delete->setEnabled(true);
        cmd_JOB_ToDo->setEnabled(true);
    }
}

void frm_MAIN::cmd_JOB_Work_Click() {
    GlobalState& g = idb_GLOBAL;
    // Without a selected job there is nothing to edit: the editor would save under no name.
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    g.l_Fenstermodus = kModusEditJob;
    JobList::Collection_leeren(2);
    JobList::Einlesen_JOBDATEN(selectedJobFile());
    g.st_JOB_Datei = selectedJobFile();
    // The editor asks for a protected job's password while it loads.
    frm_JOB::instance().showModal();
    reloadJobList();
}

void frm_MAIN::cmd_Einstellungen_Click() {
    if (l_Autoend == 0) {
        return;
    }
    frm_Optionen::instance().showModal();
    // OK or cancel: a language chosen there shows here at once, in the texts and the list.
    Einstellung_Sprache_MAIN();
    reloadJobList();
    if (!list_Temp.isEmpty()) {
        cmd_JOB_Work->setEnabled(true);
        cmd_JOB_Delete->setEnabled(true);
        cmd_JOB_ToDo->setEnabled(true);
    }
}

// ---- Preview ---------------------------------------------------------------------------

QMenu* frm_MAIN::jobContextMenu(const QPoint& pos) {
    // Like every job command: nothing while the countdown may still run or a run holds the window.
    if (l_Autoend == 0 || idb_GLOBAL.b_Automatikmodus) {
        return nullptr;
    }
    const int row = list_JOBS->indexAt(pos).row();
    if (row < 0) {
        return nullptr;
    }
    list_JOBS->setCurrentRow(row);
    auto* menu = new QMenu(list_JOBS);
    menu->setObjectName(QStringLiteral("mnu_JOB"));
    QAction* preview = menu->addAction(frm_Vorschau::commandCaption());
    preview->setObjectName(QStringLiteral("mnu_Vorschau"));
    connect(preview, &QAction::triggered, this, &frm_MAIN::previewSelectedJob);
    return menu;
}

void frm_MAIN::list_JOBS_ContextMenu(const QPoint& pos) {
    if (QMenu* menu = jobContextMenu(pos)) {
        menu->exec(list_JOBS->viewport()->mapToGlobal(pos));
        delete menu;
    }
}

void frm_MAIN::previewSelectedJob() {
    const QString file = selectedJobFile();
    if (file.isEmpty()) {
        return;
    }
    JobList::Collection_leeren(2);
    JobList::Einlesen_JOBDATEN(file);
    frm_Vorschau::instance().showFor(idb_GLOBAL.st_JOB_Ordner, idb_GLOBAL.st_JOB_Zeit);
}
