#include "ui/editor/JobSaving.h"

#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/editor/JobEditorDialog.h"

#include "core/DataFiles.h"
#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace JobSaving {

QString jobFileName(int number) {
    return QStringLiteral("Job%1.svd").arg(number);
}

int freeJobNumber(int counter) {
    while (counter < std::numeric_limits<int>::max() &&
           QFileInfo::exists(appDataPath(QStringLiteral("Jobs"), jobFileName(counter)))) {
        ++counter;
    }
    return counter;
}

} // namespace JobSaving

namespace {

// The file drops a field's trailing blanks: a field of blanks only is stored empty.
bool emptyWhenStored(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

} // namespace

void frm_JOB::cmd_Universal_Click() {
    GlobalState& g = idb_GLOBAL;
    // Every step below speaks to the user; without a language nothing can be asked or said,
    // so nothing is stored either.
    if (g.l_Sprache != 1 && g.l_Sprache != 2) {
        return;
    }

    // A name of blanks only would be stored empty and give a job file without lines.
    if (emptyWhenStored(txt_JOB_Name->text())) {
        platform().messageBox(MessageIcon::Exclamation, *text(Text::NameMissingTitle),
                              *text(Text::NameMissingText));
        txt_JOB_Name->setFocus();
        return;
    }
    if (txt_Ordner->text().isEmpty()) {
        platform().messageBox(MessageIcon::Exclamation, *text(Text::FolderMissingTitle),
                              *text(Text::FolderMissingText));
        cmd_Ordner_Click();
        return;
    }
    // A password of blanks only would be stored empty, which no prompt can tell from none.
    bool withoutPassword = false;
    if (!chk_Passwort->isChecked() || emptyWhenStored(txt_Auswahl_Passwort->text())) {
        if (!platform().askYesNo(*text(Text::NoPasswordText), *text(Text::NoPasswordTitle))) {
            chk_Passwort->setChecked(true);
            return;
        }
        withoutPassword = true;
    }

    const bool newJob = g.l_Fenstermodus == kModusNewJob;
    const bool editJob = g.l_Fenstermodus == kModusEditJob;
    if (!newJob && !editJob) {
        return;
    }
    // The job record as it was: put back when the job file cannot be written, so the window
    // (still open, nothing lost) goes on comparing against the stored job.
    const std::array<QString, 4> stored{g.st_JOB_Name, g.st_JOB_Ordner, g.st_JOB_Zeit, g.st_JOB_Passwort};
    auto putBack = [&g, &stored] {
        g.st_JOB_Name = stored[0];
        g.st_JOB_Ordner = stored[1];
        g.st_JOB_Zeit = stored[2];
        g.st_JOB_Passwort = stored[3];
    };
    g.st_JOB_Name = TEXT_SCRAMBLE(txt_JOB_Name->text(), kEncode, ScrambleKey::kJobName);
    g.st_JOB_Ordner = TEXT_SCRAMBLE(txt_Ordner->text(), kEncode, ScrambleKey::kJobFolder);
    g.st_JOB_Zeit = QString::number(cbo_Zeit->currentIndex() + 1);
    g.st_JOB_Passwort = TEXT_SCRAMBLE(withoutPassword ? kNoJobPassword : txt_Auswahl_Passwort->text(),
                                      kEncode, ScrambleKey::kJobPassword);

    // A job file that cannot be written has been reported by the writer; the window stays
    // open with everything the user typed, and no job number is used up.
    if (editJob) {
        if (!FILE_WRITE_LINES(appDataPath(QStringLiteral("Jobs"), g.st_JOB_Datei), kJobFile)) {
            putBack();
            return;
        }
        accept();
        return;
    }

    const int number = JobSaving::freeJobNumber(g.l_JobZaehler);
    if (!FILE_WRITE_LINES(appDataPath(QStringLiteral("Jobs"), JobSaving::jobFileName(number)), kJobFile)) {
        putBack();
        return;
    }
    g.l_JobZaehler = number + 1;
    FILE_WRITE_LINES(optionsFilePath(), kOptionsFile);

    if (platform().askYesNo(*text(Text::FurtherJobText), QString())) {
        clearForFurtherJob();
    } else {
        accept();
    }
}
