#include "ui/editor/FolderChoice.h"

#include "core/CodePage1252.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/editor/JobEditorDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace FolderChoice {

// Qt's dialog may answer with "/" on Windows; the guard compares the path as the system
// writes it (C:\WINDOWS).
QString browseForFolder(const QString& title) {
    return QDir::toNativeSeparators(platform().browseForFolder(title));
}

QString systemDirectory() {
    return platform().systemDirectory();
}

std::string engineString(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

Verdict judge(const QString& folder, engine::GuardStyle style) {
    if (folder.isEmpty()) {
        return Verdict::Accepted;
    }
    const engine::GuardContext context{engineString(programState().programFolder),
                                       engineString(systemDirectory())};
    if (engine::guardReason(engineString(folder), context, style) != engine::GuardReason::None) {
        return Verdict::SystemFolder;
    }
    // Stored as "?" instead, the job would later run against another folder or none.
    if (!CodePage1252::representable(folder)) {
        return Verdict::NotStorable;
    }
    return Verdict::Accepted;
}

} // namespace FolderChoice

void JobEditorDialog::chooseFolder() {
    const QString previous = folderBox->text();
    const auto title = text(Text::BrowseTitle);
    if (!title) {
        return; // no language: no dialog
    }
    folderBox->setText(FolderChoice::browseForFolder(*title));

    switch (FolderChoice::judge(folderBox->text(), guardStyle)) {
    case FolderChoice::Verdict::Accepted:
        break;
    case FolderChoice::Verdict::SystemFolder:
        platform().messageBox(MessageIcon::Critical, *text(Text::SystemWarningTitle),
                              *text(Text::SystemWarningText));
        folderBox->clear();
        break;
    case FolderChoice::Verdict::NotStorable:
        platform().messageBox(MessageIcon::Exclamation, *text(Text::FolderNotStorableTitle),
                              *text(Text::FolderNotStorableText));
        folderBox->clear();
        break;
    }

    if (folderBox->text().isEmpty() && !previous.isEmpty()) {
        folderBox->setText(previous);
    }
}
