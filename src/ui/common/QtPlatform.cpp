#include "ui/common/QtPlatform.h"

#include "core/DataFiles.h"
#include "core/Interruption.h"
#include "core/Translation.h"
#include "core/Unattended.h"
#include "ui/common/PasswordRepeat.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

void QtPlatform::messageBox(MessageIcon icon, const QString& title, const QString& text) {
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Information:
        qIcon = QMessageBox::Information;
        break;
    case MessageIcon::Exclamation:
        qIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Critical:
        qIcon = QMessageBox::Critical;
        break;
    case MessageIcon::None:
        break;
    }
    QMessageBox box(qIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool QtPlatform::askYesNo(const QString& message, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtPlatform::askYesNoNoPreselected(const QString& message, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPlatform::repeatPassword(const QString&) {
    return PasswordRepeat::ask(QApplication::activeWindow());
}

QString QtPlatform::folderDialogStart() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) {
        return desktop;
    }
    return QDir::homePath();
}

// Opens at the desktop, not at the working folder: a Return there would otherwise pick the
// program's own folder or whatever folder the program was started from.
QString QtPlatform::browseForFolder(const QString& title) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folderDialogStart(),
                                             QFileDialog::ShowDirsOnly);
}

void QtPlatform::openUrl(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

void QtPlatform::endProgram(int status) {
    releaseFolder();
    std::fflush(nullptr);
    // A signal's status: ended as that signal ends a program, for a shell or systemd to see.
    if (Interruption::isStopStatus(status)) {
        Interruption::endBySignal();
    }
    std::_Exit(status);
}

ProgramLock::Check QtPlatform::takeFolder(const QString& appPath) {
    return instance_.check(appPath);
}

void QtPlatform::releaseFolder() {
    instance_.release();
}

// Started on a desktop, the user learns it too, in the stored language: the options are read
// only for that, since nothing else of this start goes on.
void QtPlatform::tellLockUnusable(const QString& appPath, const QString& lockPath) {
    if (QGuiApplication::platformName().isEmpty() || Unattended::invisible(QGuiApplication::platformName())) {
        return; // no windows at all, or none anybody sees
    }
    const DataFiles::Read<Options> options =
        DataFiles::readOptionsFile(QDir(appPath).filePath(QStringLiteral("Ops/Option.fda")));
    const Language language = options.value ? options.value->language : Language::Unset;
    messageBox(
        MessageIcon::Critical, QStringLiteral("Scythorn"),
        Translation::text(language, "Startup",
                          QT_TRANSLATE_NOOP("Startup", "Die Sperrdatei %1 kann weder angelegt noch geprüft "
                                                       "werden; vielleicht läuft schon eine andere Kopie des "
                                                       "Programms. Es wurde nichts getan."))
            .arg(lockPath));
}
