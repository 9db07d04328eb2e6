// The job editor: a new job and a stored job being changed, in both languages.

#include "Screenshots.h"
#include "core/ProgramState.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/preview/PreviewDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QImage newJob(int language) {
    programState().options.language = languageFromCode(language);
    PasswordDialog prompt;
    PreviewDialog preview;
    JobEditorDialog window(prompt, preview);
    window.prepare(JobEditorDialog::Purpose::NewJob);
    window.load();
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

// A stored job without password, opened for a change: the password box has just been ticked.
QImage editJob(int language) {
    programState().options.language = languageFromCode(language);
    Job job;
    job.name = language == 1 ? QStringLiteral("Temporäre Dateien") : QStringLiteral("Temporary files");
    job.folder = QStringLiteral("/home/anna/Downloads/Temp");
    job.hours = 24;
    PasswordDialog prompt;
    PreviewDialog preview;
    JobEditorDialog window(prompt, preview);
    window.prepare(JobEditorDialog::Purpose::EditJob, job, QStringLiteral("Job1.svd"));
    window.load();
    window.passwordCheck->setChecked(true);
    window.passwordBox->setText(QStringLiteral("Geheim"));
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

const Screenshots::Registration newDe(QStringLiteral("editor-new-de"),
                                      [](Screenshots::Context&) { return newJob(1); });
const Screenshots::Registration newEn(QStringLiteral("editor-new-en"),
                                      [](Screenshots::Context&) { return newJob(2); });
const Screenshots::Registration editDe(QStringLiteral("editor-edit-de"),
                                       [](Screenshots::Context&) { return editJob(1); });
const Screenshots::Registration editEn(QStringLiteral("editor-edit-en"),
                                       [](Screenshots::Context&) { return editJob(2); });

} // namespace
