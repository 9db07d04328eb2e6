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

// German or English as chosen, nothing when no language is set.
QString inLanguage(const QString& german, const QString& english) {
    const Language chosen = language();
    return chosen == Language::German ? german : chosen == Language::English ? english : QString();
}

// The job in the job file; an empty one (which the engine skips: no folder) when the file
// vanished since the list was read.
Job jobIn(const QString& fileName) {
    return JobList::readJob(fileName).value_or(Job());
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
    automaticMode = true;
    tr_Start_Automatik->stop();
    l_Autoend = 1;
    cmd_Automatik_Click();
}

void frm_MAIN::cmd_Automatik_Click() {
    if (l_Autoend == 0) {
        return;
    }
    // 1 tells a scheduler that a job was skipped or a file could not be deleted.
    platform().endProgram(ACTION_DELETE(RunScope::AllJobs) ? 0 : 1);
}

void frm_MAIN::cmd_Manuell_Click() {
    if (l_Autoend == 0) {
        tr_Start_Automatik->stop();
        l_Autoend = 1;
    }
    if (const std::optional<QString>& master = programState().options.masterPassword) {
        if (!frm_Passwort::instance().ask(frm_Passwort::Purpose::MasterPassword, *master)) {
            // One attempt only: the count resumes where it stopped.
            tr_Start_Automatik->start();
            l_Autoend = 0;
            cmd_Manuell->setEnabled(false);
            return;
        }
    }
    automaticMode = false;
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

bool frm_MAIN::ACTION_DELETE(RunScope scope) {
    lastRunReports.clear();
    lastRunHadFailures = false;
    const auto runOne = [this](const QString& fileName) {
        lastRunReports.push_back(JobRunner::run(jobIn(fileName)));
        lastRunHadFailures = lastRunHadFailures || JobRunner::hadFailures(lastRunReports.back());
    };
    if (scope == RunScope::SelectedJob) {
        runOne(selectedJobFile());
    } else {
        const int count = static_cast<int>(list_Temp.size());
        for (int i = 0; i < count; ++i) {
            list_Temp_ListIndex = i;
            runOne(list_Temp.at(i));
        }
    }
    return !lastRunHadFailures;
}

void frm_MAIN::cmd_JOB_ToDo_Click() {
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    if (ACTION_DELETE(RunScope::SelectedJob)) {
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
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    const QString fileName = selectedJobFile();
    const Job job = jobIn(fileName);
    bool granted = false;
    if (job.password) {
        granted = frm_Passwort::instance().ask(frm_Passwort::Purpose::DeleteJob, *job.password);
    }
    const bool languageSet = language() != Language::Unset;
    if (languageSet && job.password && !granted) {
        return;
    }
    if (languageSet) {
        const bool yes = platform().askYesNo(
            inLanguage(QStringLiteral("Wollen Sie den markierten JOB wirklich löschen?"),
                       QStringLiteral("Do you want to really delete the marked JOB?")),
            inLanguage(QStringLiteral("Sicherheitsabfrage"), QStringLiteral("Safety question")));
        if (!yes) {
            return;
        }
        // Only the job file goes; a file that is already gone is no failure.
        QFile file(jobFilePath(fileName));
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
    frm_JOB::instance().showForNewJob();
    reloadJobList();
    if (!list_Temp.isEmpty()) {
        cmd_JOB_Work->setEnabled(true);
        cmd_JOB_Delete->setEnabled(true);
        cmd_JOB_ToDo->setEnabled(true);
    }
}

void frm_MAIN::cmd_JOB_Work_Click() {
    // Without a selected job there is nothing to edit: the editor would save under no name.
    if (l_Autoend == 0 || selectedJobFile().isEmpty()) {
        return;
    }
    // The editor asks for a protected job's password while it loads.
    frm_JOB::instance().showForJob(jobIn(selectedJobFile()), selectedJobFile());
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
    if (l_Autoend == 0 || automaticMode) {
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
    const Job job = jobIn(file);
    frm_Vorschau::instance().showFor(job.folder, QString::number(job.hours));
}
