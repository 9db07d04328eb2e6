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

class frm_Optionen : public QDialog {
    Q_OBJECT

  public:
    static frm_Optionen& instance();

    void showModal();

    QLabel* lbl_Hinweis = nullptr;
    QComboBox* cbo_Sprache = nullptr;
    QComboBox* cbo_Zeit = nullptr;
    QCheckBox* chk_MasterPasswort = nullptr;
    QLineEdit* txt_MasterPasswort = nullptr;
    QPushButton* cmd_Universal = nullptr;
    QPushButton* cmd_Abbrechen = nullptr;
    QLabel* lbl_Sprache = nullptr;
    QLabel* lbl_AutomatischeZeit = nullptr;
    QLabel* lbl_Zusatz = nullptr;

    QString st_TEMP_PASS; // the box's text while the tick box is unticked

    // Most characters a master password may have.
    static constexpr int kMaxPasswordLength = 30;

  public:
    enum class Field { Language, Countdown, MasterPassword };

  public slots:
    void Form_Load();
    void Einstellung_Sprache_OPTIONEN();
    void cbo_Sprache_Click();
    void cbo_Zeit_Click();
    void chk_MasterPasswort_Click();
    void txt_MasterPasswort_Change();
    void cmd_Universal_Click();
    void cmd_Abbrechen_Click();
    // True when field differs from the stored option.
    bool Verfolgung_OPTIONEN(Field field);
    // Whether field differs from the stored option, as last tracked.
    bool changed(Field field) const { return changed_[static_cast<std::size_t>(field)]; }
    void Aenderungsfreigabe_OPTIONEN();

  public:
    // Key filters; true when the key is discarded.
    bool cbo_Sprache_KeyPress(QKeyEvent* event);
    bool cbo_Zeit_KeyPress(QKeyEvent* event);
    bool txt_MasterPasswort_KeyPress(QKeyEvent* event);
    // The box's grey background: no master password in use, typing discarded.
    bool passwordBoxGrey() const { return grey_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc and the close box land here: both act as cancel.
    void reject() override;

  private:
    frm_Optionen();
    void setPasswordBoxGrey(bool grey);
    // The language the window's texts follow: the choice in cbo_Sprache.
    Language chosenLanguage() const;

    Language chosenLanguage_ = Language::Unset; // chosen in cbo_Sprache
    int chosenCountdown_ = 0;                   // chosen in cbo_Zeit
    std::array<bool, 3> changed_{};             // per Field
    QPalette boxPalette_;
    bool grey_ = false;
};
