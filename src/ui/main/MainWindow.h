#pragma once
// The main window: the job list, the job commands, the two mode buttons and the countdown
// that runs every job and ends the program when nobody stops it.

#include "core/Model.h"
#include "engine/Engine.h"
#include "ui/main/JobLines.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class HistoryDialog;
class JobEditorDialog;
class LineMeasure;
class OptionsDialog;
class PasswordDialog;
class PreviewDialog;
class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QPushButton;
class QTimer;

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // The master password's prompt opened from the countdown counts as cancelled after this
    // many seconds without a key: the countdown goes on.
    static constexpr int kMasterPromptGivesUpSeconds = 60;

    MainWindow();
    ~MainWindow() override;

    // Runs the load step and shows the window, not modally (the end of start-up).
    void showMain();

    // The job list read again from the job files, the first line selected (start-up's
    // benchmark times it).
    void reloadJobList();

  signals:
    // Every job has run at the end of the countdown or by the mode button: the program ends
    // with status (1 when a job was skipped or a file not deleted). Nothing runs after it.
    void finished(int status);

  private slots:
    void load();
    void retranslate();
    void fillJobList();

    // One second of the countdown; when it has run out, every job runs and the program ends.
    void countdownTick();
    // Stops the countdown for good (behind the master password, when one is set).
    void enterManualMode();
    // Once the countdown has stopped: runs every job and ends the program (status 1 when a
    // job was skipped or a file not deleted).
    void runAllJobsAndEnd();

    void jobLineSelected();
    void jobLineDoubleClicked();
    // Marks the line of selectedIndex_ again when a click cleared every mark.
    void keepLineMarked();
    // The context menu of a job (pos in the list's viewport): "Vorschau ..." / "Preview ...".
    void showJobContextMenu(const QPoint& pos);
    // The menu for the job at pos, its line selected; none while the countdown may run, in
    // automatic mode, or off the lines. The caller owns it.
    QMenu* jobContextMenu(const QPoint& pos);
    // What the selected job would delete now; no password, nothing changed.
    void previewSelectedJob();
    // The history of the recorded runs (manual mode only, like every command).
    void showHistory();

    void runSelectedJob();
    void deleteSelectedJob();
    void createJob();
    void editSelectedJob();
    void openOptions();

    void openWebAddress();

    // Runs every job of the list, as the scheduled run does; the run's exit status
    // (JobRunner::finishRun). The reports are in lastRunReports_.
    int runAllJobs();

  protected:
    // A change of the installed language shows here at once.
    void changeEvent(QEvent* event) override;
    // Refused while automatic mode holds the window; otherwise the program ends.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Controls, named as their objectName.
    QLabel* introLabel = nullptr;
    QPushButton* newJobButton = nullptr;
    QPushButton* editJobButton = nullptr;
    QPushButton* deleteJobButton = nullptr;
    QPushButton* runJobButton = nullptr;
    QListWidget* jobList = nullptr;
    QPushButton* optionsButton = nullptr;
    QLabel* logoLabel = nullptr;
    QPushButton* manualButton = nullptr;
    QPushButton* automaticButton = nullptr;
    QLabel* webLabel = nullptr;
    QLabel* makerNameLabel = nullptr;
    QLabel* makerLineLabel = nullptr;
    QLabel* copyrightWordLabel = nullptr;
    QLabel* makerLabel = nullptr;
    QLabel* copyrightSignLabel = nullptr;
    QTimer* countdownTimer = nullptr;
    // Not one of the window's original controls: the history's link, in the free corner below
    // the mode button, shown while the history can be opened (manual mode).
    QLabel* historyLink = nullptr; // lbl_Verlauf

    enum class RunScope { SelectedJob, AllJobs };
    // Runs the selected job or every job of jobFiles_. Returns the run's exit status
    // (JobRunner::finishRun).
    int runJobs(RunScope scope);

    void buildControls();
    void drawLogo();
    void showWebLabelAsLink();
    void setAutomaticCaption(bool withBlank);
    void selectFirstLines();
    void enableJobCommands(bool enabled);
    void reportRunProblems();
    // The history's link shown while the history can be opened, in the current language.
    void updateHistoryLink();
    // At the start of manual mode: when the newest recorded run was unattended (the countdown's
    // or --run) and skipped a job or left a file, says so and offers the history.
    void offerLastRunProblems();
    // The job file of the selected line ("" when the list is empty).
    QString selectedJobFile() const;

    // Text widths in the job list's font, kept across reloads: the lines are padded and laid
    // out with them.
    std::shared_ptr<LineMeasure> lineWidths_;
    // The lines of jobList, line for line: the job lines first, then the unusable entries.
    QList<JobLines::Line> lines_;
    // The job files of the job lines, the ones a run takes, in their order.
    QStringList jobFiles() const;
    bool hasJobs() const;
    // The line of lines_ that the job commands act on (-1: none).
    int selectedIndex_ = -1;

    bool countdownArmed_ = false;   // the countdown is armed
    int secondsLeft_ = 0;           // remaining seconds
    bool countdownStopped_ = false; // stopped by the user or run out: it never runs again
    bool automaticMode_ = false;    // the countdown or the run holds the window

    // What the last run did: one report per job, and whether any job was skipped
    // or any file could not be deleted.
    std::vector<engine::JobReport> lastRunReports_;
    bool lastRunHadFailures_ = false;
    std::uint64_t lastRunDeletedFiles_ = 0; // in every job of the last run
    std::uint64_t lastRunDeletedBytes_ = 0;
    std::uint64_t lastRunTrashedFiles_ = 0; // moved to the trash by jobs of that way
    std::uint64_t lastRunTrashedBytes_ = 0;

    // The job folder's lines in the stored language, in jobList.
    void showJobs();

    // The dialogs, made at their first use and kept: one window of each kind, kept between
    // showings.
    PasswordDialog& passwordDialog();
    PreviewDialog& previewDialog();
    JobEditorDialog& editorDialog();
    OptionsDialog& optionsDialog();
    HistoryDialog& historyDialog();
    std::unique_ptr<PasswordDialog> passwordDialog_;
    std::unique_ptr<PreviewDialog> previewDialog_;
    std::unique_ptr<JobEditorDialog> editorDialog_;
    std::unique_ptr<OptionsDialog> optionsDialog_;
    std::unique_ptr<HistoryDialog> historyDialog_;

    bool manualGranted_ = false;               // manual mode was granted: it holds for the rest of the run
    Language textsLanguage_ = Language::Unset; // the language of the texts shown
};
