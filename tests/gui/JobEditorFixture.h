#pragma once
// The job editor's tests share this: a program folder with Ops and Jobs in a temporary
// folder, the editor opened for a new job or for a loaded job, the password prompt answered,
// and the stored bytes computed independently of the program's scrambler.

#include "FakePlatform.h"
#include "ModalDriver.h"
#include "PromptAnswer.h"
#include "TestFiles.h"
#include "WindowTestFolder.h"
#include "core/ProgramState.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/preview/PreviewDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(RecordedMessage)

// The editor under test and the dialogs it uses, as the main window owns them: made at
// their first use in a test function, deleted in the fixture's cleanup().
struct EditorWindows {
    std::unique_ptr<PasswordDialog> password;
    std::unique_ptr<PreviewDialog> preview;
    std::unique_ptr<JobEditorDialog> editor;
};
inline EditorWindows gEditorWindows;
inline JobEditorDialog& editor() {
    EditorWindows& w = gEditorWindows;
    if (!w.editor) {
        w.password = std::make_unique<PasswordDialog>();
        w.preview = std::make_unique<PreviewDialog>();
        w.editor = std::make_unique<JobEditorDialog>(*w.password, *w.preview);
    }
    return *w.editor;
}

inline const QString kCaption = QStringLiteral("Scythorn 2010 - Version 1.0.0");

// One job as the main window loads it before opening the editor (plain texts).
struct LoadedJob {
    QString name = QStringLiteral("Protokolle");
    QString folder = QDir::toNativeSeparators(QStringLiteral("/srv/logs"));
    QString hours = QStringLiteral("24");
    QString password = QStringLiteral("ZeroPw");
    QString file = QStringLiteral("Job3.svd");
    bool toTrash = false;
};

// Bytes each XORed with key, as a job file holds them.
inline QByteArray xorBytes(QByteArray bytes, int key) {
    for (char& c : bytes) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
    }
    return bytes;
}
// The same for a plain ASCII or Latin-1 text.
inline QByteArray scrambledBytes(const QString& plain, int key) {
    return xorBytes(plain.toLatin1(), key);
}

// Types text character by character as key presses (QTest's own typing knows only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct JobEditorFixture : WindowTestFolder {
    void init() {
        setUpFolder();
        programState().options.language = Language::German;
        editor().guardStyle = engine::GuardStyle::Native;
    }

    // Leaves no window open and every queued answer used.
    void cleanup() {
        editor().closeTimer->stop();
        tearDownFolder();
        gEditorWindows = EditorWindows();
    }

    QString jobPath(const QString& file) const { return app->path() + QStringLiteral("/Jobs/") + file; }
    QString optionsPath() const { return app->path() + QStringLiteral("/Ops/Option.fda"); }
    QStringList jobFiles() const {
        return QDir(app->path() + QStringLiteral("/Jobs")).entryList(QDir::Files, QDir::Name);
    }

    // The editor loaded for a new job (not shown).
    void openNew(int language = 1) {
        programState().options.language = languageFromCode(language);
        editor().prepare(JobEditorDialog::Purpose::NewJob);
        editor().load();
    }

    // The editor prepared for job, as the main window opens it (not loaded yet).
    static void loadJob(const LoadedJob& job) {
        Job stored;
        stored.name = job.name;
        stored.folder = job.folder;
        stored.hours = job.hours.toInt();
        stored.toTrash = job.toTrash;
        if (job.password != QStringLiteral("ZeroPw")) {
            stored.password = job.password;
        }
        editor().prepare(JobEditorDialog::Purpose::EditJob, stored, job.file);
    }

    // The editor loaded for job (not shown); a protected job's prompt gets the job's password.
    void openEdit(const LoadedJob& job, int language = 1) {
        programState().options.language = languageFromCode(language);
        loadJob(job);
        if (job.password == QStringLiteral("ZeroPw")) {
            editor().load();
            return;
        }
        ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* w) { answerPrompt(w, job.password); });
        editor().load();
    }
};
