#pragma once
// The main window: the job list, the job commands, the two mode buttons and the countdown
// that runs every job and ends the program when nobody stops it.

#include "engine/Engine.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QPushButton;
class QTimer;

class frm_MAIN : public QWidget {
    Q_OBJECT

  public:
    static frm_MAIN& instance();

    // Runs the load step and shows the window, not modally (the end of start-up).
    void showMain();

    // Controls, named as their objectName.
    QLabel* lbl_Grundeinweisung = nullptr;
    QPushButton* cmd_JOB_New = nullptr;
    QPushButton* cmd_JOB_Work = nullptr;
    QPushButton* cmd_JOB_Delete = nullptr;
    QPushButton* cmd_JOB_ToDo = nullptr;
    QListWidget* list_JOBS = nullptr;
    QPushButton* cmd_Einstellungen = nullptr;
    QLabel* pic_Firmenbild = nullptr;
    QPushButton* cmd_Manuell = nullptr;
    QPushButton* cmd_Automatik = nullptr;
    QLabel* lbl_WWW = nullptr;
    QLabel* lbl_Firma1 = nullptr;
    QLabel* lbl_Firma2 = nullptr;
    QLabel* lbl_Copyright3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbl_Copyright = nullptr;
    QTimer* tr_Start_Automatik = nullptr;

    // The job file of each line of list_JOBS, line for line; never shown.
    QStringList list_Temp;
    // The line of list_Temp that the job commands act on (-1: none).
    int list_Temp_ListIndex = -1;

    // Window variables.
    bool b_Startautomatik = false; // the countdown is armed
    int l_Interne_Sekunden = 0;    // remaining seconds
    int l_Autoend = 0;             // 0: the countdown may still run; 1: stopped or ended
    bool automaticMode = false;    // the countdown or the run holds the window

    // What the last ACTION_DELETE did: one report per job, and whether any job was skipped
    // or any file could not be deleted.
    std::vector<engine::JobReport> lastRunReports;
    bool lastRunHadFailures = false;

    // The job file of the selected line ("" when the list is empty).
    QString selectedJobFile() const;

  public:
    enum class RunScope { SelectedJob, AllJobs };

  public slots:
    void Form_Load();
    void Einstellung_Sprache_MAIN();
    void START_MANUELL();

    void tr_Start_Automatik_Timer();
    void cmd_Manuell_Click();
    void cmd_Automatik_Click();

    void list_JOBS_Click();
    void list_JOBS_DblClick();
    // The context menu of a job (pos in the list's viewport): "Vorschau ..." / "Preview ...".
    void list_JOBS_ContextMenu(const QPoint& pos);
    // The menu for the job at pos, its line selected; none while the countdown may run, in
    // automatic mode, or off the lines. The caller owns it.
    QMenu* jobContextMenu(const QPoint& pos);
    // What the selected job would delete now; no password, nothing changed.
    void previewSelectedJob();

    void cmd_JOB_ToDo_Click();
    void cmd_JOB_Delete_Click();
    void cmd_JOB_New_Click();
    void cmd_JOB_Work_Click();
    void cmd_Einstellungen_Click();

    void lbl_WWW_Click();

    // Runs the selected job or every job of list_Temp. Returns true when every job ran and
    // every old file went.
    bool ACTION_DELETE(RunScope scope);

    // The job list reload: both lists rebuilt from the job files, the first line selected.
    void reloadJobList();

  protected:
    // Refused while automatic mode holds the window; otherwise the program ends.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    frm_MAIN();
    void buildControls();
    void drawLogo();
    void setAutomatikCaption(bool withBlank);
    void selectFirstLines();
    void enableJobCommands(bool enabled);
    void reportRunProblems();
};
