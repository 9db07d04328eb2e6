#include "ui/editor/FolderChoice.h"

#include "core/JobRules.h"
#include "core/Platform.h"
#include "ui/editor/JobEditorDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif
#include <QLineEdit>

namespace FolderChoice {

// Qt's dialog may answer with "/" on Windows; the guard compares the path as the system
// writes it (C:\WINDOWS).
QString browseForFolder(const QString& title) {
    return QDir::toNativeSeparators(platform().browseForFolder(title));
}

namespace {

// The folder as the system finds it: links followed, where it exists.
QString resolved(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath(QDir::fromNativeSeparators(canonical.isEmpty() ? path : canonical));
}

} // namespace

bool isHomeFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString path = resolved(folder);
    const QString home = resolved(QDir::homePath());
    QStringList homes{home, QStringLiteral("/root")};
    if (const QString variable = qEnvironmentVariable("HOME"); !variable.isEmpty()) {
        homes.append(resolved(variable));
    }
#ifdef Q_OS_WIN
    // Another account's: beside the user's own in the profiles folder (C:\Users\x).
    const QString profiles = QFileInfo(home).path();
    const QString pathParent = QFileInfo(path).path();
    if (pathParent != path && QFileInfo(profiles).path() != profiles &&
        pathParent.compare(profiles, cs) == 0) {
        return true;
    }
#else
    // The accounts' own: the user's, root's and every person's (the system's service accounts
    // have numbers below 1000 and homes such as /var/lib/x, which hold no one's own files).
    ::setpwent();
    while (const passwd* account = ::getpwent()) {
        if (account->pw_dir != nullptr &&
            (account->pw_uid == 0 || account->pw_uid >= 1000 || account->pw_uid == ::getuid())) {
            const QString dir = resolved(QFile::decodeName(account->pw_dir));
            if (dir != QLatin1String("/")) {
                homes.append(dir);
            }
        }
    }
    ::endpwent();
    // Another account's in the usual place, whether or not this system lists it.
    if (QFileInfo(path).path() == QLatin1String("/home")) {
        return true;
    }
#endif
    return homes.contains(path, cs);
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
