// The main window's run modes (countdown, manual mode, the run of every job) and its job
// commands.
#include "ui/main/MainWindow.h"

#include "core/JobList.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/RunLogReader.h"
#include "core/RunProblems.h"
#include "core/RunRecord.h"
#include "core/Unattended.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/history/HistoryDialog.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/PreviewTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// The job in the job file; an empty one (which the engine skips: no folder) when the file
// vanished since the list was read.
Job jobIn(const QString& fileName) {
    return JobList::readJob(fileName).value_or(Job());
}

// "4 Dateien (1,2 MB) gelöscht." / "4 files (1.2 MB) deleted.": what a run freed.
QString deletedText(std::uint64_t files, std::uint64_t bytes) {
    const QString size = PreviewTexts::sizeText(static_cast<std::int64_t>(bytes), language());
    const QString count = PreviewTexts::count(files, language());
    if (files == 1) {
        return QCoreApplication::translate("MainWindow", "1 Datei (%1) gelöscht.").arg(size);
    }
    return QCoreApplication::translate("MainWindow", "%1 Dateien (%2) gelöscht.").arg(count, size);
}

// "4 Dateien (1,2 MB) in den Papierkorb verschoben." / "4 files (1.2 MB) moved to trash.":
// what a job of the trash way moved.
QString trashedText(std::uint64_t files, std::uint64_t bytes) {
    const QString size = PreviewTexts::sizeText(static_cast<std::int64_t>(bytes), language());
    const QString count = PreviewTexts::count(files, language());
    if (files == 1) {
        return QCoreApplication::translate("MainWindow", "1 Datei (%1) in den Papierkorb verschoben.")
            .arg(size);
    }
    return QCoreApplication::translate("MainWindow", "%1 Dateien (%2) in den Papierkorb verschoben.")
        .arg(count, size);
}

// Why a job could not run, in the current language.
QString skipText(engine::SkipReason reason) {
    switch (reason) {
    case engine::SkipReason::NoFolder:
        return QCoreApplication::translate("MainWindow", "Der JOB nennt keinen Zielordner.");
    case engine::SkipReason::NotAbsolute:
        return QCoreApplication::translate("MainWindow", "Der Zielordner ist kein vollständiger Pfad.");
    case engine::SkipReason::Refused:
        return QCoreApplication::translate("MainWindow", "Der Zielordner ist ein geschützter Ordner.");
    case engine::SkipReason::Missing:
        return QCoreApplication::translate("MainWindow", "Der Zielordner existiert nicht.");
    case engine::SkipReason::Unreadable:
        return QCoreApplication::translate("MainWindow", "Der Zielordner kann nicht gelesen werden.");
    case engine::SkipReason::BadThreshold:
        return QCoreApplication::translate("MainWindow", "Der JOB hat keine gültige Stundenzahl.");
    case engine::SkipReason::UnsafePath:
        return QCoreApplication::translate(
            "MainWindow", "Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers.");
    case engine::SkipReason::DamagedJobFile:
        return QCoreApplication::translate("MainWindow",
                                           "Die JOB-Datei ist beschädigt oder kann nicht gelesen werden.");
    case engine::SkipReason::None:
        break;
    }
    return QString();
}

} // namespace

// ---- The dialogs -----------------------------------------------------------------------

MainWindow::~MainWindow() = default;

PasswordDialog& MainWindow::passwordDialog() {
    if (!passwordDialog_) {
        passwordDialog_ = std::make_unique<PasswordDialog>();
    }
    return *passwordDialog_;
}

PreviewDialog& MainWindow::previewDialog() {
    if (!previewDialog_) {
        previewDialog_ = std::make_unique<PreviewDialog>();
    }
    return *previewDialog_;
}

JobEditorDialog& MainWindow::editorDialog() {
    if (!editorDialog_) {
        editorDialog_ = std::make_unique<JobEditorDialog>(passwordDialog(), previewDialog());
    }
    return *editorDialog_;
}

OptionsDialog& MainWindow::optionsDialog() {
    if (!optionsDialog_) {
        optionsDialog_ = std::make_unique<OptionsDialog>();
    }
    return *optionsDialog_;
}

HistoryDialog& MainWindow::historyDialog() {
    if (!historyDialog_) {
        historyDialog_ = std::make_unique<HistoryDialog>();
    }
    return *historyDialog_;
}

// ---- Run modes ------------------------------------------------------------------------

void MainWindow::countdownTick() {
    if (countdownStopped_) {
        countdownTimer->stop();
        return;
    }
    // A negative count (a hand-edited options file) has run out as well: it must not count
    // on for ever and keep the window from closing.
    if (secondsLeft_ <= 0) {
        countdownArmed_ = false;
    }
    if (countdownArmed_) {
        --secondsLeft_;
        const QString count = QStringLiteral(" (") + QString::number(secondsLeft_) + QLatin1Char(')');
        automaticButton->setText(QCoreApplication::translate("MainWindow", "Modus: Automatik") + count);
        return;
    }
    setAutomaticCaption(true);
    manualButton->setEnabled(false);
    automaticButton->setEnabled(false);
    automaticMode_ = true;
    countdownTimer->stop();
    countdownStopped_ = true;
    runAllJobsAndEnd();
}

void MainWindow::runAllJobsAndEnd() {
    if (!countdownStopped_) {
        return;
    }
    // The status as JobRunner::finishRun gives it for every run of every job.
    const int status = runAllJobs();
    if (Unattended::noDisplay(QGuiApplication::platformName())) {
        Unattended::reportRun(jobFiles(), lastRunReports_);
    }
    emit finished(status);
}

void MainWindow::enterManualMode() {
    // Granted once, manual mode holds: a second prompt's cancel must not start the count
    // (and the run of every job) again.
    if (manualGranted_) {
        return;
    }
    if (!countdownStopped_) {
        countdownTimer->stop();
        countdownStopped_ = true;
    }
    if (const std::optional<QString>& master = programState().options.masterPassword) {
        // From the countdown an unanswered prompt gives up after a minute, so the scheduled
        // run still happens; the menu's start has nothing waiting on it.
        const int giveUp = programState().manualStart ? 0 : kMasterPromptGivesUpSeconds;
        if (!passwordDialog().ask(PasswordDialog::Purpose::MasterPassword, *master, giveUp)) {
            if (programState().manualStart) {
                // Started for manual mode only: without it there is nothing to show, and
                // nothing has run.
                emit finished(0);
                return;
            }
            // One attempt only: the count resumes where it stopped.
            countdownTimer->start();
            countdownStopped_ = false;
            manualButton->setEnabled(false);
            return;
        }
    }
    automaticMode_ = false;
    manualGranted_ = true;
    if (!hasJobs()) {
        optionsButton->setEnabled(true);
        newJobButton->setEnabled(true);
    } else {
        for (QPushButton* b : {newJobButton, editJobButton, deleteJobButton, runJobButton, optionsButton}) {
            b->setEnabled(true);
        }
    }
    setAutomaticCaption(true);
    manualButton->setEnabled(false);
    countdownArmed_ = false;
    updateHistoryLink();
    offerLastRunProblems();
}

void MainWindow::offerLastRunProblems() {
    // The newest run only: once a later run went well, or the user ran a job, it is past.
    RunLogReader reader(RunRecord::defaultPath());
    const std::vector<RecordedRun> newest = reader.olderRuns(1);
    if (newest.empty()) {
        return;
    }
    const RecordedRun& run = newest.front();
    const bool unattended = run.source == QLatin1String("auto") || run.source == QLatin1String("cli");
    if (!unattended || (run.skipped == 0 && run.failed == 0)) {
        return;
    }
    const QDateTime when = QDateTime::fromString(run.time, Qt::ISODate);
    const QString time =
        when.isValid() ? PreviewTexts::dateText(when.toSecsSinceEpoch(), language()) : run.time;
    const QString message =
        QCoreApplication::translate("MainWindow",
                                    "Der letzte unbeaufsichtigte Lauf (%1) war nicht vollständig:")
            .arg(time) +
        QLatin1Char('\r') + RunProblems::summary(run.skipped, run.failed, shownLanguage(language())) +
        QLatin1Char('\r') + QCoreApplication::translate("MainWindow", "Den Verlauf jetzt anzeigen?");
    if (platform().askYesNo(message,
                            QCoreApplication::translate("MainWindow", "Letzter Lauf nicht vollständig"))) {
        showHistory();
    }
}

// ---- Running jobs ---------------------------------------------------------------------

int MainWindow::runAllJobs() {
    return runJobs(RunScope::AllJobs);
}

int MainWindow::runJobs(RunScope scope) {
    lastRunReports_.clear();
    lastRunHadFailures_ = false;
    // Every job: the countdown's run, or the mode button's in manual mode.
    const RunRecord::Source source = scope == RunScope::SelectedJob ? RunRecord::Source::Job
                                     : manualGranted_               ? RunRecord::Source::Manual
                                                                    : RunRecord::Source::Automatic;
    RunRecord record(RunRecord::defaultPath(), source, [] { return platform().nowSeconds(); });
    const engine::GuardContext guard = JobRunner::guardContext();
    const auto runOne = [this, &record, &guard](const QString& fileName) {
        lastRunReports_.push_back(JobRunner::runFile(fileName, record, guard));
        lastRunHadFailures_ = lastRunHadFailures_ || JobRunner::hadFailures(lastRunReports_.back());
    };
    if (scope == RunScope::SelectedJob) {
        runOne(selectedJobFile());
    } else {
        // The job lines come first; the unusable entries after them are never run.
        for (int i = 0; i < lines_.size() && lines_.at(i).isJob() && !JobRunner::stopRequested(); ++i) {
            selectedIndex_ = i;
            runOne(lines_.at(i).file);
        }
    }
    lastRunDeletedFiles_ = record.deletedFiles();
    lastRunDeletedBytes_ = record.deletedBytes();
    lastRunTrashedFiles_ = record.trashedFiles();
    lastRunTrashedBytes_ = record.trashedBytes();
    const int status = JobRunner::finishRun(record, lastRunHadFailures_, scope == RunScope::AllJobs);
    // Nobody watched the countdown's run: what it left undone goes to the desktop's notices.
    if (source == RunRecord::Source::Automatic && !JobRunner::stopRequested()) {
        RunProblems::tellDesktop(record);
    }
    return status;
}

void MainWindow::runSelectedJob() {
    if (!countdownStopped_ || selectedJobFile().isEmpty()) {
        return;
    }
    runJobs(RunScope::SelectedJob);
    if (!lastRunHadFailures_) {
        const QString title = QCoreApplication::translate("MainWindow", "JOB Erfolgreich beendet.");
        const QString message =
            QCoreApplication::translate(
                "MainWindow", "Der von Ihnen ausgewählte JOB wurde \rerfolgreich durchgeführt.           ") +
            QLatin1Char('\n') +
            (!lastRunReports_.empty() && lastRunReports_.back().toTrash
                 ? trashedText(lastRunTrashedFiles_, lastRunTrashedBytes_)
                 : deletedText(lastRunDeletedFiles_, lastRunDeletedBytes_));
        platform().messageBox(MessageIcon::Information, title, message);
    } else {
        reportRunProblems();
    }
}

// A run that left something undone is not reported as a success.
void MainWindow::reportRunProblems() {
    if (lastRunReports_.empty()) {
        return;
    }
    const engine::JobReport& report = lastRunReports_.back();
    QString detail;
    if (report.skipped) {
        detail = skipText(report.skipReason);
    } else {
        detail = QCoreApplication::translate("MainWindow", "%1 Datei(en) konnte(n) nicht gelöscht werden.")
                     .arg(report.failed);
    }
    const QString title = QCoreApplication::translate("MainWindow", "JOB nicht vollständig durchgeführt.");
    const QString message =
        QCoreApplication::translate("MainWindow",
                                    "Der von Ihnen ausgewählte JOB wurde nicht vollständig durchgeführt.") +
        QLatin1Char('\r') + detail;
    platform().messageBox(MessageIcon::Exclamation, title, message);
}

void MainWindow::deleteSelectedJob() {
    if (!countdownStopped_ || selectedJobFile().isEmpty()) {
        return;
    }
    const QString fileName = selectedJobFile();
    const Job job = jobIn(fileName);
    bool granted = false;
    if (job.password) {
        granted = passwordDialog().ask(PasswordDialog::Purpose::DeleteJob, *job.password);
    }
    if (job.password && !granted) {
        return;
    }
    {
        // The job's name below the question: the user sees which job goes.
        const bool yes = platform().askYesNo(
            QCoreApplication::translate("MainWindow", "Wollen Sie den markierten JOB wirklich löschen?") +
                QLatin1Char('\r') + job.name,
            QCoreApplication::translate("MainWindow", "Sicherheitsabfrage"));
        if (!yes) {
            return;
        }
        // Only the job file goes; a file that is already gone is no failure.
        QFile file(jobFilePath(fileName));
        if (!file.remove() && QFileInfo::exists(file.fileName())) {
            platform().messageBox(
                MessageIcon::Critical, QCoreApplication::translate("MainWindow", "Fehler beim Löschen."),
                QCoreApplication::translate("MainWindow", "Der JOB konnte nicht gelöscht werden:") +
                    QLatin1Char('\r') + file.errorString());
        }
    }
    reloadJobList();
    if (!hasJobs()) {
        editJobButton->setEnabled(false);
        deleteJobButton->setEnabled(false);
        runJobButton->setEnabled(false);
    }
}

// ---- The commands that open the editor and the options ---------------------------------

void MainWindow::createJob() {
    if (!countdownStopped_) {
        return;
    }
    editorDialog().showForNewJob();
    reloadJobList();
    if (hasJobs()) {
        editJobButton->setEnabled(true);
        deleteJobButton->setEnabled(true);
        runJobButton->setEnabled(true);
    }
}

void MainWindow::editSelectedJob() {
    // Without a selected job there is nothing to edit: the editor would save under no name.
    if (!countdownStopped_ || selectedJobFile().isEmpty()) {
        return;
    }
    // The editor asks for a protected job's password while it loads.
    editorDialog().showForJob(jobIn(selectedJobFile()), selectedJobFile());
    reloadJobList();
}

void MainWindow::openOptions() {
    if (!countdownStopped_) {
        return;
    }
    optionsDialog().showModal();
    // OK or cancel: a language chosen there shows here at once, in the texts and the list.
    retranslate();
    reloadJobList();
    if (hasJobs()) {
        editJobButton->setEnabled(true);
        deleteJobButton->setEnabled(true);
        runJobButton->setEnabled(true);
    }
}

// ---- Preview ---------------------------------------------------------------------------

QMenu* MainWindow::jobContextMenu(const QPoint& pos) {
    // Like every job command: nothing while the countdown may still run or a run holds the window.
    if (!countdownStopped_ || automaticMode_) {
        return nullptr;
    }
    auto* menu = new QMenu(jobList);
    menu->setObjectName(QStringLiteral("mnu_JOB"));
    // On a job: its preview; anywhere, also on an empty list: the history of every run.
    const int row = jobList->indexAt(pos).row();
    if (row >= 0) {
        jobList->setCurrentRow(row);
        QAction* preview = menu->addAction(PreviewDialog::commandCaption());
        preview->setObjectName(QStringLiteral("mnu_Vorschau"));
        connect(preview, &QAction::triggered, this, &MainWindow::previewSelectedJob);
    }
    QAction* history = menu->addAction(HistoryDialog::commandCaption());
    history->setObjectName(QStringLiteral("mnu_Verlauf"));
    connect(history, &QAction::triggered, this, &MainWindow::showHistory);
    return menu;
}

void MainWindow::showHistory() {
    if (!countdownStopped_ || automaticMode_) {
        return;
    }
    historyDialog().showRecord();
}

void MainWindow::showJobContextMenu(const QPoint& pos) {
    if (QMenu* menu = jobContextMenu(pos)) {
        menu->exec(jobList->viewport()->mapToGlobal(pos));
        delete menu;
    }
}

void MainWindow::previewSelectedJob() {
    const QString file = selectedJobFile();
    if (file.isEmpty()) {
        return;
    }
    previewDialog().showFor(jobIn(file));
}
