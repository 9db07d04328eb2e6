#include "core/RunRecord.h"

#include "core/EngineStrings.h"
#include "core/Interruption.h"
#include "core/ProgramState.h"
#include "core/RunLogFormat.h"
#include "core/SystemTools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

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
    case RunRecord::Source::Manual:
        return "manual";
    }
    return "auto";
}

// Renames only, so nothing already written is cut: .1 becomes .2 (taking the place of the old
// .2), then the record .1. A rename moves a link itself and never writes through it
// (QFile::rename could fall back to copying). The second step is taken only when the first
// worked, so the record never takes the place of an older part that is still there: empty
// when done, else why it stopped.
QString rotate(const QString& path) {
    const QString first = path + QStringLiteral(".1");
    const QString second = path + QStringLiteral(".2");
#ifdef Q_OS_WIN
    const auto moved = [](const QString& from, const QString& to) {
        return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                           reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                           MOVEFILE_REPLACE_EXISTING) != 0;
    };
    const auto there = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
    if (there(first) && !moved(first, second)) {
        return QStringLiteral("%1 cannot take the place of %2")
            .arg(QDir::toNativeSeparators(first), QDir::toNativeSeparators(second));
    }
    if (there(first)) {
        return QStringLiteral("%1 is in the way").arg(QDir::toNativeSeparators(first));
    }
    if (!moved(path, first)) {
        return QStringLiteral("%1 cannot be renamed").arg(QDir::toNativeSeparators(path));
    }
    return {};
#else
    const QByteArray firstName = QFile::encodeName(first);
    const auto failed = [](const QString& what) {
        return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    };
    struct stat st {};
    if (::lstat(firstName.constData(), &st) == 0 &&
        ::rename(firstName.constData(), QFile::encodeName(second).constData()) != 0) {
        return failed(QStringLiteral("%1 cannot take the place of %2").arg(first, second));
    }
    // Nothing may be renamed over an older part that came back meanwhile.
    if (::lstat(firstName.constData(), &st) == 0) {
        return QStringLiteral("%1 is in the way").arg(first);
    }
    if (::rename(QFile::encodeName(path).constData(), firstName.constData()) != 0) {
        return failed(QStringLiteral("%1 cannot be renamed").arg(path));
    }
    return {};
#endif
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
        if (const QString why = rotate(path); !why.isEmpty()) {
            // Nothing already written is given up for the bound: the record grows on.
            troubled_ = true;
            const std::string message = "Scythorn: cannot start a new run record beside " + utf8(path) +
                                        ": " + utf8(why) + "; this run is added to the full one.\n";
            std::fwrite(message.data(), 1, message.size(), stderr);
            std::fflush(stderr);
        }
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
    if (const QString& problem = programState().optionsProblem; !problem.isEmpty()) {
        line("warning");
        field("file", EngineStrings::fromQString(QDir::toNativeSeparators(optionsFilePath())));
        field("problem", utf8(problem + QStringLiteral("; the first-start options apply")));
        finishLine();
    }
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
void RunRecord::deletedLine(std::uint64_t size, std::int64_t mtime, std::string_view escapedName) {
    const std::string& time = timeText();
    if (deletedStartTime_ != timeSeconds_) {
        deletedStartTime_ = timeSeconds_;
        deletedStart_ = time + "\tdeleted" + runField_ + jobField_ + "\tsize=";
    }
    if (mtimePart_.empty() || mtime != mtimeSeconds_) {
        mtimeSeconds_ = mtime;
        mtimePart_ = "\tmtime=" + mtimeWriter_.text(mtime) + "\tname=";
    }
    char digits[20];
    char* const digitsEnd = digits + sizeof digits;
    char* d = digitsEnd;
    do {
        *--d = char('0' + size % 10);
        size /= 10;
    } while (size > 0);
    const std::size_t at = buffer_.size();
    buffer_.resize(at + deletedStart_.size() + sizeof digits + mtimePart_.size() + escapedName.size() + 1);
    char* p = buffer_.data() + at;
    std::memcpy(p, deletedStart_.data(), deletedStart_.size());
    p += deletedStart_.size();
    std::memcpy(p, d, std::size_t(digitsEnd - d));
    p += digitsEnd - d;
    std::memcpy(p, mtimePart_.data(), mtimePart_.size());
    p += mtimePart_.size();
    std::memcpy(p, escapedName.data(), escapedName.size());
    p += escapedName.size();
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
    jobText_ = std::to_string(jobNumber);
    // What is the same on every line of the job is put together once.
    jobField_ = "\tjob=" + RunLogFormat::escape(jobText_);
    deletedStartTime_ = INT64_MIN;
    options.stop = Interruption::flag();
    // The job line waits for the folder the engine opened, so it can say where a link led.
    options.onOpened = [this](const std::string& resolved) { writeJobLine(resolved); };
    options.beforeDeleting = [this](const std::vector<engine::FileToDelete>& batch) { nameBatch(batch); };
    options.afterDeleting = [this](const std::vector<engine::FileToDelete>& batch) { recordBatch(batch); };
    options.onFailed = [this](const std::string& name, const std::string& reason) {
        writeJobLine({});
        line("failed");
        field("job", jobText_);
        field("name", name);
        field("reason", reason);
        finishLine();
    };
}

// Before a batch goes: its names, written out at once (with what the previous batch did), so
// that no file is gone that the record does not name, whenever the program is killed. A
// short line each; each name is escaped once, for this line and the one after it.
void RunRecord::nameBatch(const std::vector<engine::FileToDelete>& batch) {
    names_.clear();
    nameEnds_.clear();
    for (const engine::FileToDelete& file : batch) {
        RunLogFormat::appendEscaped(names_, file.name);
        nameEnds_.push_back(names_.size());
    }
    std::size_t begin = 0;
    for (const std::size_t end : nameEnds_) {
        line("deleting");
        buffer_ += jobField_;
        buffer_ += "\tname=";
        buffer_.append(names_, begin, end - begin);
        buffer_ += '\n';
        begin = end;
    }
    flush();
}

// After a batch: what went. Written with the next batch's names or at the job's end.
void RunRecord::recordBatch(const std::vector<engine::FileToDelete>& batch) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const engine::FileToDelete& file = batch[i];
        const std::size_t end = i < nameEnds_.size() ? nameEnds_[i] : begin;
        if (file.outcome == engine::FileToDelete::Outcome::Deleted) {
            const std::uint64_t size = static_cast<std::uint64_t>(file.size < 0 ? 0 : file.size);
            jobBytes_ += size;
            const std::string_view escapedName = std::string_view(names_).substr(begin, end - begin);
            if (file.trashName.empty()) {
                deletedLine(size, file.mtime, escapedName);
            } else {
                // Moved to the trash: the keys of a deleted line, then its name in the trash.
                line("trashed");
                buffer_ += jobField_;
                number("size", size);
                field("mtime", mtimeWriter_.text(file.mtime));
                buffer_ += "\tname=";
                buffer_ += escapedName;
                field("in_trash", file.trashName);
                finishLine();
            }
        }
        begin = end;
    }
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
    if (report.skipped) {
        skips_.push_back({job_.name, report.skipReason});
    }
}

int RunRecord::end(int status) {
    const int result = (failed_ || troubled_) && status == 0 ? 1 : status;
    endLine(std::to_string(result < 0 ? 0 : result).c_str(), 0);
    return result;
}

void RunRecord::endInterrupted(int signal) {
    endLine("interrupted", signal);
}

void RunRecord::endLine(const char* status, int signal) {
    if (ended_) {
        return;
    }
    ended_ = true;
    line("end");
    field("status", status);
    number("jobs", totals_.jobs);
    number("deleted", totals_.deleted);
    number("bytes", totals_.bytes);
    number("failed", totals_.failed);
    number("skipped", totals_.skipped);
    if (totals_.trashed > 0) {
        number("trashed", totals_.trashed);
        number("trashed_bytes", totals_.trashedBytes);
    }
    if (signal != 0) {
        field("signal", Interruption::signalName(signal));
    }
    finishLine();
    flush();
}
