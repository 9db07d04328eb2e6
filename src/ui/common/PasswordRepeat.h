#pragma once
// A new password is typed masked, so it is asked for once more before it is stored: a small
// prompt of its own, so that no specified control of the window that asks has to move.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordRepeat : public QDialog {
    Q_OBJECT

  public:
    explicit PasswordRepeat(QWidget* parent = nullptr);

    // Shows the prompt modally: what was typed, or nothing on Cancel or Esc.
    static std::optional<QString> ask(QWidget* owner);
    // Asks for password once more through the platform. True when it was typed the same
    // (exactly); otherwise says so (a mismatch) or nothing (Cancel) and returns false.
    static bool confirm(const QString& password);

  private:
    QLabel* hintLabel_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
