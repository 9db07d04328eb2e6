#pragma once
// Test double of the platform services: records every message and question exactly and
// answers from queues that the test fills. An unexpected question fails the test at once;
// an answer left unused fails it in verifyAllUsed() (call it in cleanup()).

#include "core/Platform.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

struct RecordedMessage {
    MessageIcon icon;
    QString title;
    QString text;
    bool operator==(const RecordedMessage&) const = default;
};

class FakePlatform : public Platform {
  public:
    FakePlatform();           // installs itself
    ~FakePlatform() override; // uninstalls itself

    // Queues
    void answerYesNo(bool yes) { yesNoAnswers_.push_back(yes); }
    void answerFolder(const QString& folder) { folderAnswers_.push_back(folder); }
    // What is typed when a new password is asked for again (nothing: Cancel). Without a
    // queued answer it is typed the same.
    void answerPasswordRepeat(const std::optional<QString>& typed) { repeatAnswers_.push_back(typed); }
    // Checks that every queued answer was used; reports the rest as a test failure.
    bool verifyAllUsed(const char* file, int line);

    // Records
    QList<RecordedMessage> messages;  // message boxes in order
    QList<RecordedMessage> questions; // yes/no questions (icon None) in order
    QStringList noPreselected;        // the texts of the questions asked with No preselected
    QStringList folderDialogTitles;
    QStringList openedUrls;
    QList<int> sleeps;
    int endCalls = 0;
    int passwordRepeats = 0; // new passwords asked for again

    // Settings
    std::int64_t now = 1'700'000'000; // the clock
    QString systemDir;
    int systemDirCalls = 0;
    bool otherCopy = false;
    QStringList instanceChecks;
    // Called for each message box before it returns (a test can act while it "shows").
    std::function<void(const RecordedMessage&)> onMessage;

    void messageBox(MessageIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& message, const QString& title) override;
    // Recorded in questions too; noPreselected lists their texts.
    bool askYesNoNoPreselected(const QString& message, const QString& title) override {
        noPreselected.append(message);
        return askYesNo(message, title);
    }
    QString browseForFolder(const QString& title) override;
    std::optional<QString> repeatPassword(const QString& password) override {
        ++passwordRepeats;
        if (repeatAnswers_.empty()) {
            return password;
        }
        const std::optional<QString> typed = repeatAnswers_.front();
        repeatAnswers_.pop_front();
        return typed;
    }
    QString systemDirectory() override {
        ++systemDirCalls;
        return systemDir;
    }
    void openUrl(const QString& url) override { openedUrls.append(url); }
    std::int64_t nowSeconds() override { return now; }
    void sleepMilliseconds(int ms) override { sleeps.append(ms); }
    [[noreturn]] void endProgram(int status) override;
    CopyCheck anotherCopyRunning(const QString& appPath) override;

  private:
    std::deque<bool> yesNoAnswers_;
    std::deque<QString> folderAnswers_;
    std::deque<std::optional<QString>> repeatAnswers_;
    Platform* previous_ = nullptr;
};

#define VERIFY_ALL_ANSWERS_USED(fake)                                                                        \
    do {                                                                                                     \
        if (!(fake).verifyAllUsed(__FILE__, __LINE__))                                                       \
            return;                                                                                          \
    } while (false)
