// The job editor: a new job and a stored job being changed, in both languages.

#include "Screenshots.h"
#include "core/ProgramState.h"
#include "ui/editor/JobEditorDialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QImage newJob(int language) {
    idb_GLOBAL.l_Sprache = language;
    idb_GLOBAL.l_Fenstermodus = kModusNewJob;
    frm_JOB& window = frm_JOB::instance();
    window.Form_Load();
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
}

// A stored job without password, opened for a change: the password box has just been ticked.
QImage editJob(int language) {
    GlobalState& g = idb_GLOBAL;
    g.l_Sprache = language;
    g.l_Fenstermodus = kModusEditJob;
    g.st_JOB_Name = language == 1 ? QStringLiteral("Temporäre Dateien") : QStringLiteral("Temporary files");
    g.st_JOB_Ordner = QStringLiteral("/home/anna/Downloads/Temp");
    g.st_JOB_Zeit = QStringLiteral("24");
    g.st_JOB_Passwort = kNoJobPassword;
    g.st_JOB_Datei = QStringLiteral("Job1.svd");
    frm_JOB& window = frm_JOB::instance();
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
