#include "ui/common/QtPlatform.h"

#include "core/DataFiles.h"
#include "core/EngineStrings.h"
#include "core/Startup.h"
#include "core/Translation.h"
#include "engine/Engine.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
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

QString QtPlatform::systemDirectory() {
    return EngineStrings::toQString(engine::systemDirectory());
}

void QtPlatform::openUrl(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

std::int64_t QtPlatform::nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

void QtPlatform::sleepMilliseconds(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

void QtPlatform::endProgram(int status) {
    instance_.release();
    std::fflush(nullptr);
    std::_Exit(status);
}

bool QtPlatform::anotherCopyRunning(const QString& appPath) {
    const SingleInstance::Check check = instance_.check(appPath);
    if (check == SingleInstance::Check::Unknown) {
        const QString lock = QDir::toNativeSeparators(SingleInstance::lockFilePath(appPath));
        std::fprintf(stderr,
                     "Scythorn: cannot take or check the lock %s; another copy may be running. Nothing done.\n",
                     qPrintable(lock));
        // Started on a desktop, the user learns it too, in the stored language: the options
        // are read only for that, since nothing else of this start goes on.
        const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const QString shown = gui != nullptr ? QGuiApplication::platformName() : QString();
        if (!shown.isEmpty() && shown != QLatin1String("offscreen") && shown != QLatin1String("minimal")) {
            const DataFiles::Read<Options> options =
                DataFiles::readOptionsFile(QDir(appPath).filePath(QStringLiteral("Ops/Option.fda")));
            const Language language = options.value ? options.value->language : Language::Unset;
            messageBox(MessageIcon::Critical, QStringLiteral("Scythorn"),
                       Translation::text(language, "Startup",
                                         QT_TRANSLATE_NOOP("Startup",
                                                           "Die Sperrdatei %1 kann weder angelegt noch geprüft "
                                                           "werden; vielleicht läuft schon eine andere Kopie des "
                                                           "Programms. Es wurde nichts getan."))
                           .arg(lock));
        }
        endProgram(Startup::kExitOtherCopy);
    }
    if (check == SingleInstance::Check::NoLock) {
        // Said, but not a reason to stop: no other copy can hold a lock there either, and a
        // scheduled run of a read-only installation still does its jobs (the record it cannot
        // write makes its status 1).
        std::fprintf(stderr,
                     "Scythorn: cannot create the lock %s (the folder cannot be written); this copy runs "
                     "without the check for another copy.\n",
                     qPrintable(QDir::toNativeSeparators(SingleInstance::lockFilePath(appPath))));
    }
    return check == SingleInstance::Check::AnotherCopy;
}
