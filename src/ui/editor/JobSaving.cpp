#include "ui/editor/JobSaving.h"

#include "core/DataFiles.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/editor/JobEditorDialog.h"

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
           QFileInfo::exists(jobFilePath(jobFileName(counter)))) {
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
    // Every step below speaks to the user; without a language nothing can be asked or said,
    // so nothing is stored either.
    if (language() == Language::Unset) {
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

    Job job;
    job.name = txt_JOB_Name->text();
    job.folder = txt_Ordner->text();
    job.hours = cbo_Zeit->currentIndex() + 1;
    if (!withoutPassword) {
        job.password = DataFiles::storedJobPassword(txt_Auswahl_Passwort->text());
    }

    // A job file that cannot be written has been reported by the writer; the window stays
    // open with everything the user typed, and no job number is used up.
    if (purpose_ == Purpose::EditJob) {
        if (DataFiles::writeJob(jobFilePath(fileName_), job)) {
            accept();
        }
        return;
    }

    Options& options = programState().options;
    const int number = JobSaving::freeJobNumber(options.jobCounter);
    if (!DataFiles::writeJob(jobFilePath(JobSaving::jobFileName(number)), job)) {
        return;
    }
    options.jobCounter = number + 1;
    DataFiles::writeOptions(optionsFilePath(), options);

    if (platform().askYesNo(*text(Text::FurtherJobText), QString())) {
        clearForFurtherJob();
    } else {
        accept();
    }
}
