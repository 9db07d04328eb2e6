#include "core/JobShell.h"

#include "core/JobCommands.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace JobShell {
namespace {

using JobCommands::Outcome;

// No password file and no jobs file comes near these sizes.
constexpr qint64 kMaxPasswordBytes = 64 * 1024;
constexpr qint64 kMaxJobsFileBytes = 64 * 1024 * 1024;

Outcome refused(const QString& why) {
    return Outcome{JobCommands::kRefused, {}, {why}};
}

// The bytes of a file (at most limit); nothing, with why, when it cannot be read.
std::optional<QByteArray> readFile(const QString& path, qint64 limit, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        *why = QStringLiteral("%1 is larger than %2 bytes.").arg(QDir::toNativeSeparators(path)).arg(limit);
        return std::nullopt;
    }
    return bytes;
}

QByteArray readStandardInput(qint64 limit) {
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() <= limit) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        if (n == 0) {
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

// The export's file, replaced whole: written beside it and renamed over it. With passwords
// it is made readable by its owner alone from its first byte on.
bool writeExport(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* why) {
#ifdef Q_OS_WIN
    Q_UNUSED(ownerOnly);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && SystemTools::writeAll(file, bytes) &&
        file.commit()) {
        return true;
    }
    *why = file.errorString();
    file.cancelWriting();
    return false;
#else
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    int failure = 0;
    if (!ownerOnly) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) {
            failure = errno;
        }
    }
    if (failure == 0) {
        failure = SystemTools::writeAll(fd, bytes.constData(), std::size_t(bytes.size()));
    }
    if (failure == 0 && ::fsync(fd) != 0) {
        failure = errno;
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.constData());
        *why = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    return true;
#endif
}

Outcome runLocked(const Request& request, const JobCommands::Passwords& passwords,
                  const std::optional<QString>& jobPassword, const QByteArray& jobsFile, std::FILE* out) {
    switch (request.kind) {
    case Kind::NewJob: {
        Job job;
        job.name = request.name.value_or(QString());
        job.folder = QDir::toNativeSeparators(request.folder.value_or(QString()));
        job.hours = request.hours.value_or(0);
        job.password = jobPassword;
        job.toTrash = request.toTrash.value_or(false);
        return JobCommands::addJob(job, passwords);
    }
    case Kind::EditJob: {
        JobCommands::Edit edit;
        edit.name = request.name;
        if (request.folder) {
            edit.folder = QDir::toNativeSeparators(*request.folder);
        }
        edit.hours = request.hours;
        edit.toTrash = request.toTrash;
        if (!request.jobPasswordFile.isEmpty()) {
            edit.password = jobPassword;
        }
        return JobCommands::editJob(request.number, edit, passwords);
    }
    case Kind::RemoveJob:
        return JobCommands::removeJob(request.number, passwords);
    case Kind::SetCountdown:
        return JobCommands::setCountdown(request.seconds, passwords);
    case Kind::SetLanguage:
        return JobCommands::setLanguage(request.language, passwords);
    case Kind::Import:
        return JobCommands::importJobs(jobsFile, request.file, passwords, request.quiet);
    case Kind::Export: {
        JobCommands::Exported exported = JobCommands::exportJobs(request.withPasswords, passwords);
        if (exported.outcome.status == JobCommands::kRefused) {
            return exported.outcome;
        }
        if (request.file.isEmpty()) {
            std::fwrite(exported.bytes.constData(), 1, std::size_t(exported.bytes.size()), out);
        } else if (QString why; !writeExport(request.file, exported.bytes, request.withPasswords, &why)) {
            exported.outcome.status = JobCommands::kWriteFailed;
            exported.outcome.errors.append(
                QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(request.file), why));
        }
        return exported.outcome;
    }
    }
    return Outcome{};
}

Outcome prepareAndRun(const Request& request, std::FILE* out) {
    // Passwords only from a file or the standard input.
    JobCommands::Passwords passwords;
    QString why;
    if (!request.passwordFile.isEmpty()) {
        const std::optional<QByteArray> bytes = readFile(request.passwordFile, kMaxPasswordBytes, &why);
        if (!bytes) {
            return refused(why);
        }
        passwords = JobCommands::passwordsFrom(*bytes);
    } else if (request.passwordStdin) {
        passwords = JobCommands::passwordsFrom(readStandardInput(kMaxPasswordBytes));
    }
    // A job's new password: the first line of its file; an empty one takes the password away.
    std::optional<QString> jobPassword;
    if (!request.jobPasswordFile.isEmpty()) {
        const std::optional<QByteArray> bytes = readFile(request.jobPasswordFile, kMaxPasswordBytes, &why);
        if (!bytes) {
            return refused(why);
        }
        const QStringList lines = JobCommands::passwordsFrom(*bytes).offered;
        if (!lines.isEmpty() && !lines.constFirst().isEmpty()) {
            jobPassword = lines.constFirst();
        }
    }
    if (request.kind == Kind::Export && request.withPasswords && request.file.isEmpty()) {
        return refused(QStringLiteral("--with-passwords writes only into a file (--export FILE), which "
                                      "only its owner can read."));
    }
    QByteArray jobsFile;
    if (request.kind == Kind::Import) {
        const std::optional<QByteArray> bytes = readFile(request.file, kMaxJobsFileBytes, &why);
        if (!bytes) {
            return refused(why);
        }
        jobsFile = *bytes;
    }

    const QString ops = dataPath(QStringLiteral("Ops"));
    const bool opsExisted = QFileInfo::exists(ops);
    // Only the language (and an import that names one) sets a folder up; the others would
    // have nothing to work on, and the lock must not make Ops for them.
    const bool mayInstall = request.kind == Kind::SetLanguage || request.kind == Kind::Import;
    if (!mayInstall && !QFileInfo::exists(optionsFilePath()) && !QFileInfo(optionsFilePath()).isSymLink()) {
        return refused(
            QStringLiteral("the program is not set up in %1 yet (no Ops/Option.fda): start it once "
                           "on a desktop, or give the language with --set-language or an imported "
                           "jobs file.")
                .arg(QDir::toNativeSeparators(programState().programFolder)));
    }
    const Outcome outcome =
        JobCommands::locked([&] { return runLocked(request, passwords, jobPassword, jobsFile, out); });
    // A refusal leaves a folder that was not set up as it was: not even the lock stays.
    if (outcome.status != JobCommands::kDone && !opsExisted) {
        QFile::remove(ProgramLock::lockFilePath(programState().programFolder));
        QDir().rmdir(ops);
    }
    return outcome;
}

} // namespace

int run(const Request& request, std::FILE* out, std::FILE* err) {
    const Outcome outcome = prepareAndRun(request, out);
    for (const QString& line : outcome.out) {
        std::fputs(line.toLocal8Bit().constData(), out);
        std::fputc('\n', out);
    }
    std::fflush(out);
    for (const QString& line : outcome.errors) {
        std::fprintf(err, "Scythorn: %s\n", line.toLocal8Bit().constData());
    }
    return outcome.status;
}

} // namespace JobShell
