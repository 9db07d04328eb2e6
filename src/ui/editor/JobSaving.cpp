#include "ui/editor/JobSaving.h"

#include "core/DataFiles.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/common/PasswordRepeat.h"
#include "ui/common/Saving.h"
#include "ui/editor/FolderChoice.h"
#include "ui/editor/JobEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

void JobEditorDialog::save() {
    // A name of blanks only would be stored empty and give a job file without lines.
    if (DataFiles::storedEmpty(nameBox->text())) {
        platform().messageBox(MessageIcon::Exclamation, text(Text::NameMissingTitle),
                              text(Text::NameMissingText));
        nameBox->setFocus();
        return;
    }
    if (folderBox->text().isEmpty()) {
        platform().messageBox(MessageIcon::Exclamation, text(Text::FolderMissingTitle),
                              text(Text::FolderMissingText));
        chooseFolder();
        return;
    }
    // A job on a home folder itself would delete the old files the user keeps there.
    if (FolderChoice::isHomeFolder(folderBox->text())) {
        const engine::JobReport report = JobRunner::run(jobFromFields(), true);
        const auto files = static_cast<qulonglong>(report.skipped ? 0 : report.wouldDelete.size());
        if (!platform().askYesNoNoPreselected(
                text(Text::HomeFolderText)
                    .arg(QDir::toNativeSeparators(folderBox->text()), QString::number(files)),
                text(Text::HomeFolderTitle))) {
            folderBox->setFocus();
            return;
        }
    }
    // A password of blanks only would be stored empty, which no prompt can tell from none.
    bool withoutPassword = false;
    if (!passwordCheck->isChecked() || DataFiles::storedEmpty(passwordBox->text())) {
        if (!platform().askYesNo(text(Text::NoPasswordText), text(Text::NoPasswordTitle))) {
            passwordCheck->setChecked(true);
            return;
        }
        withoutPassword = true;
    }

    Job job = jobFromFields();
    if (withoutPassword) {
        job.password.reset();
    }
    // A new password is typed twice before it guards the job.
    const bool newPassword = job.password && (purpose_ != Purpose::EditJob || job.password != job_.password);
    if (newPassword && !PasswordRepeat::confirm(passwordBox->text())) {
        passwordBox->setFocus();
        passwordBox->selectAll();
        return;
    }

    // A job file that cannot be written has been reported by the writer; the window stays
    // open with everything the user typed, and no job number is used up.
    if (purpose_ == Purpose::EditJob) {
        if (Saving::writeJob(jobFilePath(fileName_), job)) {
            accept();
        }
        return;
    }

    Options& options = programState().options;
    const int number = JobSaving::freeJobNumber(options.jobCounter);
    if (!Saving::writeJob(jobFilePath(JobSaving::jobFileName(number)), job)) {
        return;
    }
    options.jobCounter = number + 1;
    Saving::writeOptions(optionsFilePath(), options);

    if (platform().askYesNo(text(Text::FurtherJobText), QString())) {
        clearForFurtherJob();
    } else {
        accept();
    }
}
