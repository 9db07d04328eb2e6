#pragma once
// The options window: language, countdown of automatic mode and master password. Works on
// copies, enables OK only while something differs from the stored options, and on OK puts
// the new values into the program state and rewrites the options file.

#include "core/Model.h"

#include <QDialog>
#include <QPalette>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class OptionsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // Loaded from the stored options and shown modally over the active window.
    void showModal();

    // Most characters a master password may have.
    static constexpr int kMaxPasswordLength = 30;

  protected:
    // Each showing starts from the stored options (the load step).
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc and the close box land here: both act as cancel.
    void reject() override;

  private:
    enum class Field { Language, Countdown, MasterPassword };

    void load();
    void retranslate();
    void languageChosen();
    void countdownChosen();
    void masterPasswordTicked();
    void masterPasswordEdited();
    void applyOptions();
    void cancel();
    // Key filters; true when the key is discarded.
    bool filterLanguageKey(QKeyEvent* event);
    bool filterCountdownKey(QKeyEvent* event);
    bool filterMasterPasswordKey(QKeyEvent* event);

    QLabel* hintLabel = nullptr;
    QComboBox* languageBox = nullptr;
    QComboBox* countdownBox = nullptr;
    QCheckBox* masterPasswordCheck = nullptr;
    QLineEdit* masterPasswordBox = nullptr;
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* languageLabel = nullptr;
    QLabel* countdownLabel = nullptr;
    QLabel* warningLabel = nullptr;

    // The box's grey background: no master password in use, typing discarded.
    void setPasswordBoxGrey(bool grey);
    // True when field differs from the stored option.
    bool differsFromStored(Field field);
    void enableOkWhenChanged();
    // The language the window's texts follow: the choice in languageBox.
    Language chosenLanguage() const;

    Language chosenLanguage_ = Language::Unset; // chosen in languageBox
    int chosenCountdown_ = 0;                   // chosen in countdownBox
    std::array<bool, 3> changed_{};             // per Field
    QPalette boxPalette_;
    bool grey_ = false;
    QString heldPassword_; // the box's text while the tick box is unticked
};
