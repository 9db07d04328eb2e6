#include "ui/editor/FolderChoice.h"

#include "core/CodePage1252.h"
#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/JobRunner.h"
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

Verdict judge(const QString& folder, engine::GuardStyle style) {
    if (folder.isEmpty()) {
        return Verdict::Accepted;
    }
    if (engine::guardReason(EngineStrings::fromQString(folder), JobRunner::guardContext(), style) !=
        engine::GuardReason::None) {
        return Verdict::SystemFolder;
    }
    // Stored as "?" instead, the job would later run against another folder or none.
    if (!CodePage1252::representable(folder)) {
        return Verdict::NotStorable;
    }
    // The writer's own rule: a folder that would read back as another is never stored.
    if (!DataFiles::storesExactly(DataFiles::Field::JobFolder, folder)) {
        return Verdict::NotStoredExactly;
    }
    return Verdict::Accepted;
}

} // namespace FolderChoice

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
