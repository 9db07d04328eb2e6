#include "ui/editor/FolderChoice.h"

#include "core/JobRules.h"
#include "core/Platform.h"
#include "ui/editor/JobEditorDialog.h"

#include <QDir>
#include <QLineEdit>

namespace FolderChoice {

// Qt's dialog may answer with "/" on Windows; the guard compares the path as the system
// writes it (C:\WINDOWS).
QString browseForFolder(const QString& title) {
    return QDir::toNativeSeparators(platform().browseForFolder(title));
}

} // namespace FolderChoice

// The editor's name box and the command line take names of the same length.
static_assert(JobEditorDialog::kNameMaxLength == JobRules::kNameMaxLength);

void JobEditorDialog::chooseFolder() {
    const QString previous = folderBox->text();
    folderBox->setText(FolderChoice::browseForFolder(text(Text::BrowseTitle)));

    switch (FolderChoice::judge(folderBox->text(), guardStyle)) {
    case FolderChoice::Verdict::Accepted:
        break;
    case FolderChoice::Verdict::SystemFolder:
        platform().messageBox(MessageIcon::Critical, text(Text::SystemWarningTitle),
                              text(Text::SystemWarningText));
        folderBox->clear();
        break;
    case FolderChoice::Verdict::NotStorable:
        platform().messageBox(MessageIcon::Exclamation, text(Text::FolderNotStorableTitle),
                              text(Text::FolderNotStorableText));
        folderBox->clear();
        break;
    case FolderChoice::Verdict::NotStoredExactly:
        platform().messageBox(MessageIcon::Exclamation, text(Text::FolderNotStorableTitle),
                              text(Text::FolderNotStoredExactlyText));
        folderBox->clear();
        break;
    }

    if (folderBox->text().isEmpty() && !previous.isEmpty()) {
        folderBox->setText(previous);
    }
}
