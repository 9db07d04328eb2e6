#pragma once
// The job editor: creates a new job or changes a stored one. The caller re-reads the job
// list afterwards.
//
// Saving lives in JobSaving.cpp, the folder choice in FolderChoice.cpp.

#include "core/Model.h"
#include "engine/Engine.h"

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frm_JOB : public QDialog {
    Q_OBJECT

  public:
    static frm_JOB& instance();

    enum class Purpose { NewJob, EditJob };
    // A new job: shown modally until it closes; saving takes the next free job number.
    void showForNewJob();
    // The job stored in fileName (a bare name in Jobs); a protected job's password is asked
    // first.
    void showForJob(const Job& job, const QString& fileName);
    // What the next load shows (tests load without showing).
    void prepare(Purpose purpose, const Job& job = Job(), const QString& fileName = QString());
    // Form_Load, then shown modally over the active window until it closes.
    void showModal();

    // Controls (objectName = member name).
    QLabel* lbl_Hinweis = nullptr;
    QLabel* lbl_JOB_Name = nullptr;
    QLineEdit* txt_JOB_Name = nullptr;
    QLabel* lbl_Auswahl_Ordner = nullptr;
    QLineEdit* txt_Ordner = nullptr;
    QPushButton* cmd_Ordner = nullptr;
    QLabel* lbl_Auswahl_Zeit = nullptr;
    QComboBox* cbo_Zeit = nullptr;
    QCheckBox* chk_Passwort = nullptr;
    QLineEdit* txt_Auswahl_Passwort = nullptr;
    QPushButton* cmd_Universal = nullptr;
    QPushButton* cmd_Abbrechen = nullptr;
    QPushButton* cmd_Vorschau = nullptr; // what the job would delete now
    QLabel* lbl_Laenge = nullptr;        // never shown: measures the name
    QTimer* timer_UNLOAD = nullptr;

    // Window variables.
    int l_Spezial = 0;        // 99 once the name is as wide as it may get
    QString st_TEMP_Passwort; // the password held while the tick box is cleared
    // Which folder rules the guard applies; tests choose the Windows rules on any system.
    engine::GuardStyle guardStyle = engine::GuardStyle::Native;

    // The name may grow while its width is at most this.
    static constexpr int kNameWidthLimitTwips = 3520;
    static constexpr int kNameMaxLength = 50;

    // Every text of the window and its messages, German and English.
    enum class Text {
        HinweisNew,
        HinweisEdit,
        JobName,
        AuswahlOrdner,
        AuswahlZeit,
        Passwort,
        UniversalNew,
        UniversalEdit,
        Abbrechen,
        HourOne,   // " 1 Stunde"
        HoursMany, // " %1 Stunden"
        NameMissingTitle,
        NameMissingText,
        FolderMissingTitle,
        FolderMissingText,
        NoPasswordTitle,
        NoPasswordText,
        FurtherJobText,
        BrowseTitle,
        SystemWarningTitle,
        SystemWarningText,
        FolderNotStorableTitle,
        FolderNotStorableText,
    };
    // The text for the current language; nothing unless l_Sprache is 1 or 2.
    static std::optional<QString> text(Text id);

    // The character code a key press types, or -1 for keys that type none (arrows, Delete,
    // Tab, modifiers). Ctrl with a letter types its control code (Ctrl+V is 22).
    static int keyAsciiOf(const QKeyEvent* event);

  public:
    // The fields whose changes enable saving a stored job.
    enum class Field { Name, Folder, Hours, Password };

  public slots:
    void Form_Load();
    void Einstellung_Sprache_JOB();

    // Change tracking of fields 1 to 4.
    void txt_JOB_Name_Change();
    void txt_Ordner_Change();
    void cbo_Zeit_Click();
    void txt_Auswahl_Passwort_Change();
    // True when field differs from the stored job.
    bool Verfolgung_JOB(Field field);
    // Whether field differs from the stored job, as last tracked; any field.
    bool changed(Field field) const { return changed_[static_cast<std::size_t>(field)]; }
    bool anyChanged() const;
    void Aenderungsfreigabe_JOB();

    // Key filters: take the typed character code and return it, or 0 to discard it.
    int txt_JOB_Name_KeyPress(int keyAscii);
    void AktuelleLaengeermitteln();
    int txt_Ordner_KeyPress(int keyAscii);
    int cbo_Zeit_KeyPress(int keyAscii);

    void chk_Passwort_Click();
    void cmd_Universal_Click(); // JobSaving.cpp
    void cmd_Ordner_Click();    // FolderChoice.cpp
    void cmd_Abbrechen_Click();
    void cmd_Vorschau_Click();
    void timer_UNLOAD_Timer();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    frm_JOB();
    void buildControls();
    // Back to the state of a freshly made window, without raising any handler.
    void resetControls();
    void setPasswordBackground(bool grey);
    void setTextIfAny(QWidget* control, Text id);
    // The changed-field handlers' common part.
    void trackChange(Field field);
    // The preview needs a folder and a threshold.
    void enablePreview();
    void clearForFurtherJob();

    Purpose purpose_ = Purpose::NewJob;
    Job job_;                       // the job as stored (editing)
    QString fileName_;              // its job file (editing)
    std::array<bool, 4> changed_{}; // per Field
};
