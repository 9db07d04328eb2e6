// The job editor: a new job and a stored job being changed, in both languages.

#include "Screenshots.h"
#include "core/ProgramState.h"
#include "ui/editor/JobEditorDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QImage newJob(int language) {
    programState().options.language = languageFromCode(language);
    frm_JOB& window = frm_JOB::instance();
    window.prepare(frm_JOB::Purpose::NewJob);
    window.Form_Load();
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
    frm_JOB& window = frm_JOB::instance();
    window.prepare(frm_JOB::Purpose::EditJob, job, QStringLiteral("Job1.svd"));
    window.Form_Load();
    window.chk_Passwort->setChecked(true);
    window.txt_Auswahl_Passwort->setText(QStringLiteral("Geheim"));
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
