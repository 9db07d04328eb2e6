#pragma once
// A platform that nobody sits at: messages go to the error stream, every question is
// answered No, no folder is chosen, nothing is opened and nothing waits. For code that must
// run without a person and without a test double: writing fixture files, rendering
// screenshots. Ending the program throws ProgramEnded, so nothing after it runs.

#include "core/Platform.h"

#include <QDateTime>
#include <cstdint>
#include <cstdio>

class NullPlatform : public Platform {
  public:
    // fixedNow: the clock's answer in seconds since 1970; 0 for the real clock.
    explicit NullPlatform(std::int64_t fixedNow = 0) : fixedNow_(fixedNow) {}

    void messageBox(MessageIcon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString browseForFolder(const QString&) override { return QString(); }
    QString systemDirectory() override { return QString(); }
    void openUrl(const QString&) override {}
    std::int64_t nowSeconds() override {
        return fixedNow_ != 0 ? fixedNow_ : QDateTime::currentSecsSinceEpoch();
    }
    void sleepMilliseconds(int) override {}
    [[noreturn]] void endProgram(int status) override { throw ProgramEnded{status}; }
    CopyCheck anotherCopyRunning(const QString&) override { return CopyCheck::Alone; }

  private:
    std::int64_t fixedNow_;
};
