#include "FakePlatform.h"

#include <QTest>

namespace {
Platform* g_installed = nullptr;
}

FakePlatform::FakePlatform() {
    previous_ = g_installed;
    g_installed = this;
    setPlatform(this);
}

FakePlatform::~FakePlatform() {
    g_installed = previous_;
    setPlatform(previous_);
}

bool FakePlatform::verifyAllUsed(const char* file, int line) {
    QStringList left;
    for (bool a : yesNoAnswers_) {
        left << QStringLiteral("yes/no answer %1").arg(a ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    for (const QString& f : folderAnswers_) {
        left << QStringLiteral("folder answer \"%1\"").arg(f);
    }
    for (const std::optional<QString>& typed : repeatAnswers_) {
        left << QStringLiteral("password repeated \"%1\"").arg(typed.value_or(QStringLiteral("(cancel)")));
    }
    if (left.isEmpty()) {
        return true;
    }
    yesNoAnswers_.clear();
    folderAnswers_.clear();
    repeatAnswers_.clear();
    QTest::qFail(qPrintable(QStringLiteral("Answers left unused: ") + left.join(QStringLiteral(", "))), file,
                 line);
    return false;
}

void FakePlatform::messageBox(MessageIcon icon, const QString& title, const QString& text) {
    messages.append({icon, title, text});
    if (onMessage) {
        onMessage(messages.last());
    }
}

bool FakePlatform::askYesNo(const QString& message, const QString& title) {
    questions.append({MessageIcon::None, title, message});
    if (yesNoAnswers_.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected question \"%1\": \"%2\"").arg(title, message)),
                     __FILE__, __LINE__);
        return false;
    }
    const bool a = yesNoAnswers_.front();
    yesNoAnswers_.pop_front();
    return a;
}

QString FakePlatform::browseForFolder(const QString& title) {
    folderDialogTitles.append(title);
    if (folderAnswers_.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected folder dialog \"%1\"").arg(title)), __FILE__,
                     __LINE__);
        return QString();
    }
    const QString a = folderAnswers_.front();
    folderAnswers_.pop_front();
    return a;
}

void FakePlatform::endProgram(int status) {
    ++endCalls;
    throw ProgramEnded{status};
}

CopyCheck FakePlatform::anotherCopyRunning(const QString& appPath) {
    instanceChecks.append(appPath);
    return otherCopy ? CopyCheck::AnotherCopy : CopyCheck::Alone;
}
