#include "core/DataFiles.h"

#include "core/CodePage1252.h"
#include "core/Platform.h"
#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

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

// The lines of the data file at path; nothing when no ordinary, visible file is there.
// A link is judged as itself (lstat), so it is never followed.
Read<QStringList> readLines(const QString& path) {
    if (path.isEmpty()) {
        return {std::nullopt, Damage::Absent};
    }
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return {std::nullopt, Damage::Link};
    }
    if (!info.isFile() || info.isHidden()) {
        return {std::nullopt, Damage::Absent};
    }
    if (info.size() > kMaxFileSize) {
        return {std::nullopt, Damage::TooLarge};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, Damage::Unreadable};
    }
    // Read one byte past the bound: a file that grew since it was measured is still caught.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        return {std::nullopt, Damage::TooLarge};
    }
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt, Damage::Unreadable};
    }
    return {splitLines(bytes), Damage::None};
}

// Writes lines up to the first empty one, each followed by CR LF.
bool writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            break;
        }
        bytes += CodePage1252::encode(line);
        bytes += "\r\n";
    }
    // QSaveFile would write through a link to the file it points to.
    if (QFileInfo(path).isSymLink()) {
        platform().messageBox(MessageIcon::Critical, QStringLiteral("Fehler beim Speichern."),
                              QStringLiteral("%1 is a symbolic link; it is not written through.")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Written beside the old file and renamed over it: a failed save leaves the old file whole.
    // Unbuffered, so a short write (disk full) is seen here: a buffered QSaveFile would
    // commit the truncated file and report success.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                break;
            }
            done += n;
        }
        if (done == bytes.size() && file.commit()) {
            return true;
        }
    }
    const QString reason = file.errorString();
    file.cancelWriting();
    platform().messageBox(MessageIcon::Critical, QStringLiteral("Fehler beim Speichern."), reason);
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
    }
    return "";
}

// A line that is missing or unreadable leaves the option at its first-start value, so a
// damaged file never stops the program; a missing language stays "neither language".
Read<Options> readOptionsFile(const QString& path) {
    const Read<QStringList> read = readLines(path);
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
    return {options, Damage::None};
}

Read<Job> readJobFile(const QString& path) {
    const Read<QStringList> read = readLines(path);
    if (!read.value) {
        return {std::nullopt, read.damage};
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
    return {job, Damage::None};
}

std::optional<Options> readOptions(const QString& path) {
    return readOptionsFile(path).value;
}

std::optional<Job> readJob(const QString& path) {
    return readJobFile(path).value;
}

bool writeOptions(const QString& path, const Options& options) {
    return writeLines(path, {QString::number(languageCode(options.language)),
                             QString::number(options.jobCounter), QString::number(options.countdownSeconds),
                             options.reserved ? QStringLiteral("True") : QStringLiteral("False"),
                             format::scramble(options.masterPassword.value_or(kNoMasterPassword),
                                              format::kMasterPasswordKey)});
}

bool writeJob(const QString& path, const Job& job) {
    // The record ends before its first empty field.
    return writeLines(path,
                      {format::scramble(job.name, format::kJobNameKey),
                       format::scramble(job.folder, format::kJobFolderKey),
                       job.hours > 0 ? QString::number(job.hours) : QString(),
                       format::scramble(job.password.value_or(kNoJobPassword), format::kJobPasswordKey)});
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
