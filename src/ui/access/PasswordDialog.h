#pragma once
// The password prompt: asks for the master password or a job's password and says whether
// the user typed it.

#include "core/Model.h"
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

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
    // giveUpAfterSeconds > 0: the prompt counts as cancelled once that many seconds of the
    // platform's clock have passed without a key in it (the countdown's prompt must not
    // hold the run for ever).
    bool ask(Purpose purpose, const QString& expected, int giveUpAfterSeconds = 0);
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
    // A key anywhere in the prompt starts the time without a key again.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void retranslate();
    void checkPassword();
    void cancel();

  private slots:
    // Once a second while the prompt may give up: cancels it when the time without a key has
    // run out. (A slot so a test can make the second pass at once.)
    void checkIdleTime();

  private:
    QLabel* hintLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* passwordLabel = nullptr;

    Purpose purpose_ = Purpose::MasterPassword;
    QString expected_;
    bool granted_ = false;
    int giveUpAfterSeconds_ = 0;      // 0: waits for an answer however long it takes
    std::int64_t lastKeySeconds_ = 0; // the platform's clock at the opening or the last key
    QTimer* idleTimer_ = nullptr;
    Language textsLanguage_ = Language::Unset; // the language of the texts shown
};
