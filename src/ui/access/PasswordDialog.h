#pragma once
// The password prompt: asks for the master password or a job's password and says whether
// the user typed it.

#include "core/Model.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // What the password opens. A job's password for editing keeps the prompt open after a
    // wrong answer; the others allow one attempt.
    enum class Purpose { MasterPassword, EditJob, DeleteJob };

    // Shows the prompt modally until it closes; true when the user typed expected (exactly:
    // letter case counts, nothing trimmed). With neither language stored the prompt speaks
    // German and checks all the same.
    bool ask(Purpose purpose, const QString& expected);
    // What the next showing asks for and compares (ask() does this itself; a test or the
    // screenshot maker shows the prompt without waiting).
    void prepare(Purpose purpose, const QString& expected);

  protected:
    // Each showing starts afresh (the load step).
    void showEvent(QShowEvent* event) override;
    // A change of the installed language shows here at once.
    void changeEvent(QEvent* event) override;
    // Esc and the close box land here: both act as cancel.
    void reject() override;

  private:
    void load();
    void retranslate();
    void checkPassword();
    void cancel();

    QLabel* hintLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* passwordLabel = nullptr;

    Purpose purpose_ = Purpose::MasterPassword;
    QString expected_;
    bool granted_ = false;
    Language textsLanguage_ = Language::Unset; // the language of the texts shown
};
