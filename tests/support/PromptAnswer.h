#pragma once
// Answers the password prompt as a user would: types the password and presses OK, or
// presses cancel (no password given).

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <optional>

inline void answerPrompt(QWidget* prompt, const std::optional<QString>& password) {
    if (password) {
        auto* box = prompt->findChild<QLineEdit*>(QStringLiteral("txt_Passwort"));
        box->clear();
        QTest::keyClicks(box, *password);
        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmd_Universal")), Qt::LeftButton);
    } else {
        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmd_Abbrechen")), Qt::LeftButton);
    }
}
