#include "core/DataFiles.h"

#include "core/CodePage1252.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"
#include "core/Translation.h"
#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using DataFiles::Damage;
using DataFiles::kMaxFileSize;
using DataFiles::Read;

QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) {
        --n;
    }
    return text.left(n);
}

// Splits the file's bytes into lines; CR LF, LF and CR all end a line.
QStringList splitLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(CodePage1252::decode(QByteArrayView(bytes).sliced(start, i - start)));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(CodePage1252::decode(QByteArrayView(bytes).sliced(start)));
    }
    return lines;
}

// A 32-bit decimal number, blanks around it allowed; nothing when the text is not one.
std::optional<int> toInt32(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> toFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    if (const auto n = toInt32(t)) {
        return *n != 0;
    }
    return std::nullopt;
}

// The word a file holds for "no password".
const QString kNoMasterPassword = QStringLiteral("FRESH");
const QString kNoJobPassword = QStringLiteral("ZeroPw");

QString scrambled(const QString& text, bool encode, int key) {
    const QString source = encode ? withoutTrailingBlanks(text) : text;
    QString result;
    result.reserve(source.size());
    int count250 = 0;
    CodePage1252::forEachChar(source, [&](char32_t c) {
        int code = CodePage1252::byteOf(c);
        if (code < 0) {
            code = '?';
        }
        const char32_t ch = CodePage1252::charOf(static_cast<unsigned char>(code ^ key));
        if (ch == 250) {
            ++count250;
        }
        result.append(QChar(static_cast<char16_t>(ch)));
    });
    if (!encode) {
        if (count250 == 500) {
            return QString();
        }
        return withoutTrailingBlanks(result);
    }
    return result;
}

#ifndef Q_OS_WIN
// Opened without following a link in the file's place (O_NOFOLLOW), and judged by what was
// opened: nothing can swap the file for a link between a check and the open.
Read<QByteArray> readFileBytes(const QString& path) {
    // Non-blocking, so that a pipe planted there does not wait for a writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP: a link. Other systems say EMLINK or EFTYPE for the same.
        if (errno == ELOOP || errno == EMLINK
#ifdef EFTYPE
            || errno == EFTYPE
#endif
        ) {
            return {std::nullopt, Damage::Link};
        }
        return {std::nullopt, errno == ENOENT || errno == ENOTDIR ? Damage::Absent : Damage::Unreadable};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return {std::nullopt, Damage::Unreadable};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {std::nullopt, Damage::NotAFile};
    }
    if (st.st_size > kMaxFileSize) {
        ::close(fd);
        return {std::nullopt, Damage::TooLarge};
    }
    // Read from the descriptor itself (a QFile around it would look the file up twice more),
    // up to one byte past the bound, so that a file that grew since it was measured is caught.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxFileSize) {
                break;
            }
            bytes.resize(kMaxFileSize + 1);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return {std::nullopt, Damage::Unreadable};
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    ::close(fd);
    if (got > kMaxFileSize) {
        return {std::nullopt, Damage::TooLarge};
    }
    bytes.truncate(got);
    return {bytes, Damage::None};
}
#else
// The file's bytes, at most kMaxFileSize + 1 of them (one past the bound: a file that grew
// since it was measured is still caught).
Read<QByteArray> readBounded(QFile& file) {
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        return {std::nullopt, Damage::TooLarge};
    }
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt, Damage::Unreadable};
    }
    return {bytes, Damage::None};
}

Read<QByteArray> readFileBytes(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return {std::nullopt, Damage::Link};
    }
    if (!info.exists()) {
        return {std::nullopt, Damage::Absent};
    }
    if (!info.isFile()) {
        return {std::nullopt, Damage::NotAFile};
    }
    if (info.size() > kMaxFileSize) {
        return {std::nullopt, Damage::TooLarge};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, Damage::Unreadable};
    }
    return readBounded(file);
}
#endif

// The lines of the data file at path; nothing when no ordinary, visible file is there.
// A link is judged as itself, so it is never followed. nul: whether the bytes hold a NUL.
Read<QStringList> readLines(const QString& path, bool* nul = nullptr) {
    if (path.isEmpty() || QFileInfo(path).isHidden()) {
        return {std::nullopt, Damage::Absent};
    }
    const Read<QByteArray> read = readFileBytes(path);
    if (!read.value) {
        return {std::nullopt, read.damage};
    }
    if (nul != nullptr) {
        *nul = read.value->contains('\0');
    }
    return {splitLines(*read.value), Damage::None};
}

QString linkRefusal(const QString& path) {
    return Translation::text(language(), "DataFiles",
                             QT_TRANSLATE_NOOP("DataFiles", "%1 ist ein symbolischer Link; das Programm "
                                                            "schreibt nicht durch ihn hindurch."))
        .arg(QDir::toNativeSeparators(path));
}

#ifndef Q_OS_WIN
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes bytes into a new file beside path and renames it over path. The new file is created
// exclusively (O_CREAT | O_EXCL never follows a link) and rename() replaces whatever is at
// path, a link too, without writing through it: no link, planted before or during the save,
// leads the bytes anywhere else. The new file's name is path, a dot and six letters or
// digits, which start-up removes when a save was killed half-way.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.';
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    // The replaced file's permissions carry over, as they would with an editor's save.
    struct stat old {};
    if (::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    int failure = SystemTools::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (failure == 0 && ::fsync(fd) != 0) {
        failure = errno;
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.constData());
        *error = systemError(failure);
        return false;
    }
    return true;
}
#else
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    // Unbuffered, so that a short write (disk full) is seen here: a buffered QSaveFile would
    // commit the truncated file and report success.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && SystemTools::writeAll(file, bytes) &&
        file.commit()) {
        return true;
    }
    *error = file.errorString();
    file.cancelWriting();
    return false;
}
#endif

// Writes lines up to the first empty one, each followed by CR LF. Written beside the old
// file and renamed over it: a failed save leaves the old file whole, and error says why.
QByteArray bytesOf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            break;
        }
        bytes += CodePage1252::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
    const QByteArray bytes = bytesOf(lines);
    // The rename would replace a link with the file; the user learns that the link is there
    // instead, and it stays as it is.
    QString reason;
    if (QFileInfo(path).isSymLink()) {
        reason = linkRefusal(path);
    } else if (replaceFile(path, bytes, &reason)) {
        return true;
    }
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

QString lineAt(const QStringList& lines, int i) {
    // A missing line reads as an empty one.
    return i < lines.size() ? lines.at(i) : QString();
}

} // namespace

namespace DataFiles {

namespace format {
QString scramble(const QString& plain, int key) {
    return scrambled(plain, true, key);
}
QString unscramble(const QString& line, int key) {
    return scrambled(line, false, key);
}
} // namespace format

const char* damageText(Damage damage) {
    switch (damage) {
    case Damage::None:
        break;
    case Damage::Absent:
        return "not there";
    case Damage::Link:
        return "a symbolic link, not followed";
    case Damage::TooLarge:
        return "larger than any data file (64 KiB), damaged";
    case Damage::Unreadable:
        return "cannot be read";
    case Damage::NotAFile:
        return "not an ordinary file (a folder, a pipe or a device)";
    case Damage::BadContent:
        return "damaged (NUL bytes, or a line that is not what the file stores)";
    }
    return "";
}

// A line that is missing or unreadable leaves the option at its first-start value, so a
// damaged file never stops the program; a missing language stays "neither language".
Read<Options> readOptionsFile(const QString& path) {
    bool nul = false;
    const Read<QStringList> read = readLines(path, &nul);
    if (!read.value) {
        return {std::nullopt, read.damage};
    }
    const QStringList* lines = &*read.value;
    Options options;
    const std::optional<int> language = toInt32(lineAt(*lines, 0));
    const std::optional<int> counter = toInt32(lineAt(*lines, 1));
    const std::optional<int> countdown = toInt32(lineAt(*lines, 2));
    options.language = languageFromCode(language.value_or(0));
    options.jobCounter = counter.value_or(1);
    // A negative countdown would never reach 0 and the scheduled run would never happen; a
    // huge one would wait for years. The options window offers up to 59 seconds.
    options.countdownSeconds =
        (countdown && *countdown >= 0) ? std::min(*countdown, kMaxCountdownSeconds) : 10;
    options.reserved = toFlag(lineAt(*lines, 3)).value_or(false);
    // An empty password is never stored: an empty line means none is set.
    const QString master = format::unscramble(lineAt(*lines, 4), format::kMasterPasswordKey);
    if (!master.isEmpty() && master != kNoMasterPassword) {
        options.masterPassword = master;
    }
    // Lines that are there but not what the file stores (a missing line is no damage: it reads
    // as its first-start value): the values stay as read, the damage is named.
    const auto present = [lines](int i) { return i < lines->size(); };
    const bool damaged = nul || (present(0) && !language) || (present(1) && !counter) ||
                         (present(2) && !countdown) || (present(3) && !toFlag(lineAt(*lines, 3)));
    return {options, damaged ? Damage::BadContent : Damage::None};
}

Read<Job> readJobFile(const QString& path) {
    const Read<QStringList> read = readLines(path);
    if (!read.value) {
        // What is no file at all is no job file either, as it always was.
        return {std::nullopt, read.damage == Damage::NotAFile ? Damage::Absent : read.damage};
    }
    const QStringList* lines = &*read.value;
    Job job;
    job.name = format::unscramble(lineAt(*lines, 0), format::kJobNameKey);
    job.folder = format::unscramble(lineAt(*lines, 1), format::kJobFolderKey);
    // Read as the deletion engine reads it: the leading number, blanks before it allowed. One
    // the engine would not run with (a NUL in the line, say) reads as 0 so no run takes it.
    const std::string threshold = lineAt(*lines, 2).toStdString();
    job.hours = engine::thresholdUsable(threshold) ? engine::thresholdFromText(threshold) : 0;
    const QString password = format::unscramble(lineAt(*lines, 3), format::kJobPasswordKey);
    if (password != kNoJobPassword) {
        job.password = password; // a missing line guards the job with an empty password
    }
    // The fifth line, written only when the job's files go to the trash: a file without it
    // reads as before. A flag, plain as the options file's flag is.
    job.toTrash = toFlag(lineAt(*lines, 4)).value_or(false);
    return {job, Damage::None};
}

std::optional<Options> readOptions(const QString& path) {
    return readOptionsFile(path).value;
}

std::optional<Job> readJob(const QString& path) {
    return readJobFile(path).value;
}

bool writeOptions(const QString& path, const Options& options, QString* error) {
    return writeLines(
        path,
        {QString::number(languageCode(options.language)), QString::number(options.jobCounter),
         QString::number(options.countdownSeconds),
         options.reserved ? QStringLiteral("True") : QStringLiteral("False"),
         format::scramble(options.masterPassword.value_or(kNoMasterPassword), format::kMasterPasswordKey)},
        error);
}

namespace {
QStringList jobLines(const Job& job) {
    // The record ends before its first empty field. The fifth line only when the choice is
    // on, so a job that deletes is stored byte for byte as before.
    QStringList lines{format::scramble(job.name, format::kJobNameKey),
                      format::scramble(job.folder, format::kJobFolderKey),
                      job.hours > 0 ? QString::number(job.hours) : QString(),
                      format::scramble(job.password.value_or(kNoJobPassword), format::kJobPasswordKey)};
    if (job.toTrash) {
        lines.append(QStringLiteral("True"));
    }
    return lines;
}
} // namespace

bool writeJob(const QString& path, const Job& job, QString* error) {
    return writeLines(path, jobLines(job), error);
}

QByteArray jobFileBytes(const Job& job) {
    return bytesOf(jobLines(job));
}

bool storesExactly(Field field, const QString& text) {
    int key = 0;
    switch (field) {
    case Field::JobName:
        key = format::kJobNameKey;
        break;
    case Field::JobFolder:
        key = format::kJobFolderKey;
        break;
    case Field::JobPassword:
        key = format::kJobPasswordKey;
        break;
    case Field::MasterPassword:
        key = format::kMasterPasswordKey;
        break;
    }
    if (text.isEmpty()) {
        return true;
    }
    // The writer's bytes and the reader's lines, as a file would hold them.
    const QStringList lines = splitLines(CodePage1252::encode(format::scramble(text, key)) + "\r\n");
    return lines.size() == 1 && format::unscramble(lines.at(0), key) == text;
}

std::optional<QString> storedMasterPassword(const QString& typed) {
    const QString kept = withoutTrailingBlanks(typed);
    if (kept.isEmpty() || kept == kNoMasterPassword) {
        return std::nullopt;
    }
    return kept;
}

std::optional<QString> storedJobPassword(const QString& typed) {
    const QString kept = withoutTrailingBlanks(typed);
    if (kept == kNoJobPassword) {
        return std::nullopt;
    }
    return kept;
}

bool storedEmpty(const QString& field) {
    return withoutTrailingBlanks(field).isEmpty();
}

} // namespace DataFiles
