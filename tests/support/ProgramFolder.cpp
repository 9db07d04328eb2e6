#include "ProgramFolder.h"

#include "core/DataFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
#ifdef Q_OS_WIN
const QString kProgramName = QStringLiteral("scythorn.exe");
// scythorn.exe only starts the program, which is this library beside it.
const QString kProgramLibrary = QStringLiteral("scythorn-program.dll");
#else
const QString kProgramName = QStringLiteral("scythorn");
#endif
} // namespace

QProcessEnvironment ProgramFolder::desktopEnvironment() {
#ifdef Q_OS_WIN
    // Under Wine the windows are drawn offscreen, as on a desktop nobody looks at.
    return environment();
#else
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    static QString display;
    if (display.isEmpty()) {
        // Xvfb picks a free display itself and writes its number to the descriptor given.
        auto* server = new QProcess;
        server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        QByteArray number;
        if (server->waitForStarted(10000)) {
            while (!number.contains('\n') && server->waitForReadyRead(10000)) {
                number += server->readAllStandardOutput();
            }
        }
        if (!number.contains('\n')) {
            server->kill();
            server->waitForFinished(5000);
            delete server;
            return {};
        }
        display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        static QProcess* running = server;
        qAddPostRoutine([] {
            running->kill();
            running->waitForFinished(5000);
        });
    }
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
#endif
}

ProgramFolder::ProgramFolder(const QString& binary) {
    folder_ = dir_.path();
    program_ = dir_.filePath(kProgramName);
    // The windows' library goes with the program, as in the archive.
    const QString library = QFileInfo(binary).dir().filePath(QStringLiteral(SCYTHORN_DESKTOP_FILE));
    ok_ = dir_.isValid() && QFile::copy(binary, program_) &&
          QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
          QFile::copy(library, dir_.filePath(QStringLiteral(SCYTHORN_DESKTOP_FILE)));
#ifdef Q_OS_WIN
    ok_ =
        ok_ && QFile::copy(QFileInfo(binary).dir().filePath(kProgramLibrary), dir_.filePath(kProgramLibrary));
#endif
}

ProgramFolder::ProgramFolder(const QString& folder, InPlace) {
    dir_.remove();
    folder_ = folder;
    program_ = folder + QLatin1Char('/') + kProgramName;
    ok_ = QFileInfo(program_).isExecutable();
}

void ProgramFolder::writeOptions(Language language, int jobCounter, int countdown,
                                 const std::optional<QString>& master) {
    QDir(path()).mkpath(QStringLiteral("Ops"));
    Options options;
    options.language = language;
    options.jobCounter = jobCounter;
    options.countdownSeconds = countdown;
    options.masterPassword = master;
    QString error;
    QVERIFY2(DataFiles::writeOptions(file(QStringLiteral("Ops/Option.fda")), options, &error),
             qPrintable(error));
}

QProcessEnvironment ProgramFolder::environment(bool noDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (noDisplay) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    return env;
}

int ProgramFolder::run(int timeoutMs, QString* stdErr, bool noDisplay) const {
    const Outcome outcome = runWith({}, environment(noDisplay), timeoutMs);
    if (stdErr != nullptr) {
        *stdErr = QString::fromLocal8Bit(outcome.err);
    }
    return outcome.status;
}

ProgramFolder::Outcome ProgramFolder::runWith(const QStringList& arguments, const QProcessEnvironment& env,
                                              int timeoutMs) const {
    Outcome outcome;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(path());
    p.start(program_, arguments);
    if (!p.waitForStarted(5000)) {
        return outcome;
    }
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    outcome.out = p.readAllStandardOutput();
    outcome.err = p.readAllStandardError();
    outcome.status = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return outcome;
}

QStringList ProgramFolder::snapshot() const {
    QStringList entries;
    QDirIterator it(path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

QString ProgramFolder::lineWithoutPrefix(const QString& stdErr) {
    for (const QString& line : stdErr.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("Scythorn: "))) {
            return line;
        }
    }
    return QString();
}
