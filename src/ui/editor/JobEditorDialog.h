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

class PasswordDialog;
class PreviewDialog;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class JobEditorDialog : public QDialog {
    Q_OBJECT

  public:
    // The editor asks for a protected job's password and previews through the main window's
    // dialogs, so there is one of each kind.
    JobEditorDialog(PasswordDialog& passwordDialog, PreviewDialog& previewDialog, QWidget* parent = nullptr);

    enum class Purpose { NewJob, EditJob };
    // A new job: shown modally until it closes; saving takes the next free job number.
    void showForNewJob();
    // The job stored in fileName (a bare name in Jobs); a protected job's password is asked
    // first.
    void showForJob(const Job& job, const QString& fileName);
    // What the next load shows (tests load without showing).
    void prepare(Purpose purpose, const Job& job = Job(), const QString& fileName = QString());
    // load, then shown modally over the active window until it closes.
    void showModal();

    // Controls (objectName = member name).
    QLabel* hintLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameBox = nullptr;
    QLabel* folderLabel = nullptr;
    QLineEdit* folderBox = nullptr;
    QPushButton* folderButton = nullptr;
    QLabel* hoursLabel = nullptr;
    QComboBox* hoursBox = nullptr;
    QCheckBox* passwordCheck = nullptr;
    QLineEdit* passwordBox = nullptr;
    QCheckBox* trashCheck = nullptr; // the job's files go to the trash instead of being deleted
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* previewButton = nullptr; // what the job would delete now
    QLabel* widthProbeLabel = nullptr;    // never shown: measures the name
    QTimer* closeTimer = nullptr;

    // Which folder rules the guard applies; tests choose the Windows rules on any system.
    engine::GuardStyle guardStyle = engine::GuardStyle::Native;

    // The name may grow while its width is at most this.
    static constexpr int kNameWidthLimitTwips = 3520;
    static constexpr int kNameMaxLength = 50;

    // Every text of the window and its messages, German and English.
    enum class Text {
        HintNew,
        HintEdit,
        JobName,
        FolderCaption,
        HoursCaption,
        PasswordCaption,
        SaveNew,
        SaveEdit,
        Cancel,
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
        FolderNotStoredExactlyText,
        TrashCaption,
        TrashTip,
        HomeFolderTitle,
        HomeFolderText,
    };
    // The text in the installed language.
    static QString text(Text id);

    // The character code a key press types, or -1 for keys that type none (arrows, Delete,
    // Tab, modifiers). Ctrl with a letter types its control code (Ctrl+V is 22).
    static int typedCharacterCode(const QKeyEvent* event);

  public:
    // The fields whose changes enable saving a stored job.
    enum class Field { Name, Folder, Hours, Password, Trash };

  public slots:
    void load();
    void retranslate();

    // Change tracking of fields 1 to 4.
    void nameEdited();
    void folderEdited();
    void hoursChosen();
    void passwordEdited();
    void trashTicked();

    // Key filters: take the typed character code and return it, or 0 to discard it.
    int filterNameKey(int code);
    void measureName();
    int filterFolderKey(int code);
    int filterHoursKey(int code);

    void passwordTicked();
    void save();         // JobSaving.cpp
    void chooseFolder(); // FolderChoice.cpp
    void cancel();
    void previewJob();
    void closeAfterRefusal();

  protected:
    // A change of the installed language shows here at once.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    // Back to the state of a freshly made window, without raising any handler.
    void resetControls();
    void setPasswordBackground(bool grey);
    void setText(QWidget* control, Text id);
    // The changed-field handlers' common part.
    void trackChange(Field field);
    // True when field differs from the stored job.
    bool differsFromStored(Field field);
    // Whether any field differs from the stored job, as last tracked.
    bool anyChanged() const;
    // The job as the fields show it (the password as the job file would keep it). Load and
    // compare live beside it in this class: a new job field touches Model.h, DataFiles, this
    // window and the English of its caption (see README).
    Job jobFromFields() const;
    void enableSaveWhenChanged();
    // The preview needs a folder and a threshold.
    void enablePreview();
    void clearForFurtherJob();

    PasswordDialog& passwordDialog_;
    PreviewDialog& previewDialog_;
    Purpose purpose_ = Purpose::NewJob;
    Job job_;                                  // the job as stored (editing)
    QString fileName_;                         // its job file (editing)
    std::array<bool, 5> changed_{};            // per Field
    bool nameAtWidthLimit_ = false;            // the name is as wide as it may get
    QString heldPassword_;                     // the password held while the tick box is cleared
    Language textsLanguage_ = Language::Unset; // the language of the texts shown
};
