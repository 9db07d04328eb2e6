#pragma once
// What every window test sets up and checks afterwards: a fresh program state whose program
// folder (with Ops and Jobs) is a temporary folder, a FakePlatform installed; at the end
// every window closed, every queued answer used and the folder removed.

#include "FakePlatform.h"
#include "ModalDriver.h"
#include "core/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>

struct WindowTestFolder {
    std::unique_ptr<QTemporaryDir> app;
    FakePlatform* fake = nullptr;

    // Call in init(); now sets the fake clock (else it keeps its own start).
    void setUpFolder(std::optional<std::int64_t> now = std::nullopt) {
        resetProgramState();
        fake = new FakePlatform;
        if (now) {
            fake->now = *now;
        }
        app = std::make_unique<QTemporaryDir>();
        QVERIFY(app->isValid());
        QVERIFY(QDir(app->path()).mkpath(QStringLiteral("Ops")));
        QVERIFY(QDir(app->path()).mkpath(QStringLiteral("Jobs")));
        programState().programFolder = QDir::toNativeSeparators(app->path());
    }

    // Call in cleanup(): fails on a window left open (after closing it, so the next test
    // starts clean) or an answer left unused.
    void tearDownFolder() {
        const QStringList open = visibleTopLevelWindows();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            top->close();
        }
        VERIFY_ALL_ANSWERS_USED(*fake);
        delete fake;
        fake = nullptr;
        app.reset();
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
    }
};
