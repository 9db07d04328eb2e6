#pragma once
// The password prompt: asks for the master password (purpose code 0) or the password of
// the job last read (any other code) and hands the outcome back in idb_GLOBAL.b_Zugriff.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frm_Passwort : public QDialog {
    Q_OBJECT

  public:
    static frm_Passwort& instance();

    // The caller sets l_Fenstermodus (and b_Zugriff where it needs to) before, and reads
    // b_Zugriff after.
    void showModal();

    QLabel* lbl_Hinweis = nullptr;
    QLineEdit* txt_Passwort = nullptr;
    QPushButton* cmd_Universal = nullptr;
    QPushButton* cmd_Abbrechen = nullptr;
    QLabel* lbl_Passwort = nullptr;

  public slots:
    void Form_Load();
    void Einstellung_Sprache_PASSWORT();
    void cmd_Universal_Click();
    void cmd_Abbrechen_Click();

  protected:
    // Esc and the close box land here: both act as cancel.
    void reject() override;

  private:
    frm_Passwort();
};
