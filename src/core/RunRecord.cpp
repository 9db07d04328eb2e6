#include "core/RunRecord.h"

#include "core/EngineStrings.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/SystemTools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kWriteAt = 64 * 1024; // one write per batch of lines this large

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

const char* sourceName(RunRecord::Source source) {
    switch (source) {
    case RunRecord::Source::Automatic:
        return "auto";
    case RunRecord::Source::Job:
        return "job";
    case RunRecord::Source::CommandLine:
        return "cli";
    }
    return "auto";
}

// Renames only, so nothing already written is cut: .2 goes, .1 becomes .2, the record .1.
// A rename moves a link itself and never writes through it (QFile::rename could fall back to
// copying).
bool renameEntry(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    return QFile::rename(from, to);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

void rotate(const QString& path) {
    QFile::remove(path + QStringLiteral(".2"));
    renameEntry(path + QStringLiteral(".1"), path + QStringLiteral(".2"));
    renameEntry(path, path + QStringLiteral(".1"));
}

// True when the open record ends in the middle of a line (a run that was cut off).
bool endsWithoutLineEnd(QFile& f) {
    const qint64 size = f.size();
    char last = '\n';
    return size > 0 && f.seek(size - 1) && f.getChar(&last) && last != '\n';
}

// Opens the record for appending (and reading its last byte), creating it. Never through a
// link in its place: O_NOFOLLOW makes the open itself refuse one, so none can be slipped in
// after a check.
bool openForAppend(QFile& file, QString* error) {
#ifdef Q_OS_WIN
    if (file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return true;
    }
    *error = file.errorString();
    return false;
#else
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno == ELOOP ? QStringLiteral("it is a symbolic link; it is not written through")
                                : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("it is not an ordinary file");
        return false;
    }
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return false;
    }
    return true;
#endif
}

} // namespace

QString RunRecord::defaultPath() {
    return dataPath(QStringLiteral("Ops"), QStringLiteral("Scythorn.log"));
}

RunRecord::RunRecord(const QString& path, Source source, std::function<std::int64_t()> clock)
    : file_(path), path_(path), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = []() -> std::int64_t {
#ifdef CLOCK_REALTIME_COARSE
            // Read for every line; seconds need no more than the clock's last tick.
            timespec now{};
            if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0) {
                return now.tv_sec;
            }
#endif
            return QDateTime::currentSecsSinceEpoch();
        };
    }
    id_ = std::to_string(clock_()) + '-' + std::to_string(QCoreApplication::applicationPid());
    runField_ = "\trun=" + RunLogFormat::escape(id_);
    // A link in the record's place is refused before anything is renamed or written.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        fail(QStringLiteral("it is a symbolic link; it is not written through"));
        return;
    }
    if (info.size() >= kRotateAt) {
        rotate(path);
    }
    QString error;
    if (!openForAppend(file_, &error)) {
        fail(error);
        return;
    }
    const bool mendLine = endsWithoutLineEnd(file_);
    if (mendLine) {
        // The cut-off line stays as it is, ended by CAN: no value holds a raw control byte, so
        // readers pass it over; this run starts on a line of its own.
        buffer_ += "\x18\n";
    }
    timeText();
    buffer_ += timeText_;
    buffer_ += "\trun";
    field("id", id_);
    field("source", sourceName(source));
    field("version", SCYTHORN_VERSION_TEXT);
    finishLine();
    flush();
}

RunRecord::~RunRecord() {
    flush();
}

const std::string& RunRecord::timeText() {
    const std::int64_t now = clock_();
    if (now != timeSeconds_) {
        timeSeconds_ = now;
        // Local time with its offset, to the second: 2026-12-12T21:04:05+01:00.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(now);
        const int offset = local.offsetFromUtc();
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        char zone[8];
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60 % 100,
                      minutes % 60);
        timeText_ = utf8(local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) + zone;
    }
    return timeText_;
}

void RunRecord::line(std::string_view kind) {
    buffer_ += timeText();
    buffer_ += '\t';
    buffer_ += kind;
    buffer_ += runField_;
}

void RunRecord::field(std::string_view key, std::string_view value) {
    char start[40]; // "\t<key>=" in one append
    const std::size_t keyLength = std::min(key.size(), sizeof start - 2);
    start[0] = '\t';
    std::memcpy(start + 1, key.data(), keyLength);
    start[keyLength + 1] = '=';
    buffer_.append(start, keyLength + 2);
    RunLogFormat::appendEscaped(buffer_, value);
}

void RunRecord::number(std::string_view key, std::uint64_t value) {
    // The digits from the end of a field "\t<key>=" of at most 32 bytes, appended at once.
    char text[64];
    char* const end = text + sizeof text;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    *--p = '=';
    const std::size_t keyLength = std::min<std::size_t>(key.size(), 32);
    p -= keyLength;
    std::memcpy(p, key.data(), keyLength);
    *--p = '\t';
    buffer_.append(p, std::size_t(end - p));
}

// The line of every deleted file, the run's most frequent, put together in place: what stays
// the same from line to line (time, kind, run and job; mtime) is kept put together, the size
// written and the name escaped straight into the buffer.
void RunRecord::deletedLine(std::uint64_t size, const engine::PlannedFile& file) {
    const std::string& time = timeText();
    if (deletedStartTime_ != timeSeconds_) {
        deletedStartTime_ = timeSeconds_;
        deletedStart_ = time + "\tdeleted" + runField_ + jobField_ + "\tsize=";
    }
    if (mtimePart_.empty() || file.mtime != mtimeSeconds_) {
        mtimeSeconds_ = file.mtime;
        mtimePart_ = "\tmtime=" + mtimeWriter_.text(file.mtime) + "\tname=";
    }
    char digits[20];
    char* const digitsEnd = digits + sizeof digits;
    char* d = digitsEnd;
    do {
        *--d = char('0' + size % 10);
        size /= 10;
    } while (size > 0);
    const std::size_t at = buffer_.size();
    buffer_.resize(at + deletedStart_.size() + sizeof digits + mtimePart_.size() + 4 * file.name.size() + 1);
    char* p = buffer_.data() + at;
    std::memcpy(p, deletedStart_.data(), deletedStart_.size());
    p += deletedStart_.size();
    std::memcpy(p, d, std::size_t(digitsEnd - d));
    p += digitsEnd - d;
    std::memcpy(p, mtimePart_.data(), mtimePart_.size());
    p = RunLogFormat::escapeInto(p + mtimePart_.size(), file.name);
    *p++ = '\n';
    buffer_.resize(std::size_t(p - buffer_.data()));
    if (buffer_.size() >= kWriteAt) {
        flush();
    }
}

void RunRecord::finishLine() {
    buffer_ += '\n';
    if (buffer_.size() >= kWriteAt) {
        flush();
    }
}

void RunRecord::flush() {
    if (buffer_.empty()) {
        return;
    }
    if (!failed_) {
#ifdef Q_OS_WIN
        const qint64 written = file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
        if (written != static_cast<qint64>(buffer_.size())) {
            fail(file_.errorString());
        }
#else
        // Straight to the descriptor: a QFile opened on one has no name to report errors by.
        const int error = SystemTools::writeAll(file_.handle(), buffer_.data(), buffer_.size());
        if (error != 0) {
            fail(QString::fromLocal8Bit(std::strerror(error)));
        }
#endif
    }
    buffer_.clear();
}

void RunRecord::fail(const QString& reason) {
    if (failed_) {
        return;
    }
    failed_ = true;
    // Nothing more is written: what is there stays as it is (a partial last line is ignored
    // by readers).
    file_.close();
    const std::string message =
        "Scythorn: cannot write the run record " + utf8(path_) + ": " + utf8(reason) + '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
}

void RunRecord::writeJobLine(const std::string& resolved) {
    if (jobLineWritten_) {
        return;
    }
    jobLineWritten_ = true;
    line("job");
    number("number", static_cast<std::uint64_t>(jobNumber_ < 0 ? 0 : jobNumber_));
    field("name", utf8(job_.name));
    field("folder", EngineStrings::fromQString(job_.folder));
    field("threshold", std::to_string(job_.hours));
    const std::string folder = EngineStrings::fromQString(job_.folder);
    if (!resolved.empty() && resolved != folder) {
        field("resolved", resolved);
    }
    if (job_.toTrash) {
        field("way", "trash"); // absent: the job deletes, as before the choice existed
    }
    finishLine();
}

void RunRecord::beginJob(int jobNumber, const Job& job, engine::RunOptions& options) {
    jobNumber_ = jobNumber;
    job_ = job;
    jobLineWritten_ = false;
    jobBytes_ = 0;
    const std::string jobText = std::to_string(jobNumber);
    // The job line waits for the folder the engine opened, so it can say where a link led.
    options.onOpened = [this](const std::string& resolved) { writeJobLine(resolved); };
    jobField_ = "\tjob=" + RunLogFormat::escape(jobText);
    deletedStartTime_ = INT64_MIN;
    options.onDeleted = [this](const engine::PlannedFile& file) {
        const auto size = static_cast<std::uint64_t>(file.size < 0 ? 0 : file.size);
        jobBytes_ += size;
        if (file.trashName.empty()) {
            deletedLine(size, file);
            return;
        }
        // Moved to the trash: the keys of a deleted line, then its name in the trash.
        line("trashed");
        buffer_ += jobField_;
        number("size", size);
        field("mtime", mtimeWriter_.text(file.mtime));
        field("name", file.name);
        field("in_trash", file.trashName);
        finishLine();
    };
    options.onFailed = [this, jobText](const std::string& name, const std::string& reason) {
        writeJobLine({});
        line("failed");
        field("job", jobText);
        field("name", name);
        field("reason", reason);
        finishLine();
    };
}

void RunRecord::endJob(const engine::JobReport& report) {
    writeJobLine(report.resolvedFolder);
    const std::string jobText = std::to_string(jobNumber_);
    if (report.skipped) {
        std::string detail = report.skipDetail;
        if (report.skipReason == engine::SkipReason::Refused) {
            detail = engine::guardReasonText(report.guard);
        }
        line("skipped");
        field("job", jobText);
        field("reason", engine::skipReasonText(report.skipReason));
        field("detail", detail);
        finishLine();
    }
    line("summary");
    field("job", jobText);
    number("deleted", report.deleted);
    number("bytes", jobBytes_);
    number("failed", report.failed);
    number("kept_newer", report.kept.newer);
    number("kept_hidden", report.kept.hidden);
    number("kept_readonly", report.kept.readOnly);
    number("kept_system", report.kept.system);
    number("kept_link", report.kept.symlink);
    number("kept_folder", report.kept.subFolder);
    number("kept_other", report.kept.otherKind);
    number("kept_otherfs", report.kept.otherFileSystem);
    number("vanished", report.vanished);
    if (report.toTrash) {
        number("trashed", report.trashed);
        if (!report.trashFolder.empty()) {
            field("trash", report.trashFolder);
        }
    }
    finishLine();
    flush();
    ++totals_.jobs;
    totals_.deleted += report.deleted;
    totals_.trashed += report.trashed;
    (report.toTrash ? totals_.trashedBytes : totals_.bytes) += jobBytes_;
    totals_.failed += report.failed;
    totals_.skipped += report.skipped ? 1 : 0;
}

int RunRecord::end(int status) {
    if (!ended_) {
        ended_ = true;
        const int recorded = failed_ ? 1 : status;
        line("end");
        number("status", static_cast<std::uint64_t>(recorded < 0 ? 0 : recorded));
        number("jobs", totals_.jobs);
        number("deleted", totals_.deleted);
        number("bytes", totals_.bytes);
        number("failed", totals_.failed);
        number("skipped", totals_.skipped);
        if (totals_.trashed > 0) {
            number("trashed", totals_.trashed);
            number("trashed_bytes", totals_.trashedBytes);
        }
        finishLine();
        flush();
    }
    return failed_ && status == 0 ? 1 : status;
}
