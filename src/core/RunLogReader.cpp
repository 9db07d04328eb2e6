#include "core/RunLogReader.h"

#include "core/RunLogFormat.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

std::uint64_t numberIn(const RecordLine& line, const std::string& key) {
    const std::string& text = line.value(key);
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        n = n * 10 + std::uint64_t(c - '0');
    }
    return n;
}

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

const std::string& RecordLine::value(const std::string& key) const {
    static const std::string none;
    const auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

bool parseRecordLine(std::string_view line, RecordLine& out) {
    out.fields.clear();
    // Values are escaped: a raw control byte marks a line cut off by a run that ended early.
    for (const char c : line) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') {
            return false;
        }
    }
    std::size_t start = 0;
    int column = 0;
    while (start <= line.size()) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            tab = line.size();
        }
        const std::string_view part = line.substr(start, tab - start);
        if (column == 0) {
            out.time = std::string(part);
        } else if (column == 1) {
            out.kind = std::string(part);
        } else if (const std::size_t eq = part.find('='); eq != std::string_view::npos) {
            out.fields[std::string(part.substr(0, eq))] = RunLogFormat::unescape(part.substr(eq + 1));
        }
        ++column;
        start = tab + 1;
    }
    return column >= 2 && !out.time.empty() && !out.kind.empty();
}

RunLogReader::RunLogReader(const QString& path) {
    for (const QString& p : {path, path + QStringLiteral(".1"), path + QStringLiteral(".2")}) {
        if (QFileInfo(p).isFile()) {
            files_.push_back(p);
        }
    }
}

std::vector<RecordedRun> RunLogReader::olderRuns(std::size_t max) {
    while (ready_.size() < max && readBlock()) {
    }
    const std::size_t n = std::min(max, ready_.size());
    std::vector<RecordedRun> out(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

bool RunLogReader::readBlock() {
    if (fileIndex_ >= files_.size()) {
        return false;
    }
    QFile file(files_[fileIndex_]);
    if (!file.open(QIODevice::ReadOnly)) {
        ++fileIndex_, position_ = -1, carry_.clear(), pending_.clear();
        return fileIndex_ < files_.size();
    }
    bool first = false;
    if (position_ < 0) {
        position_ = file.size();
        first = true;
    }
    const qint64 from = std::max<qint64>(0, position_ - kBlock);
    file.seek(from);
    const QByteArray block = file.read(position_ - from);
    std::string data(block.constData(), static_cast<std::size_t>(block.size()));
    data += carry_;
    if (first) {
        // A last line without its line end belongs to a run that was cut off: passed over.
        const std::size_t lastEnd = data.rfind('\n');
        data.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    position_ = from;
    // Whole lines only: what comes before the first line end may continue in the block before.
    std::size_t cut = 0;
    if (from > 0) {
        const std::size_t firstEnd = data.find('\n');
        if (firstEnd == std::string::npos) {
            carry_ = data;
            return true;
        }
        cut = firstEnd + 1;
    }
    carry_ = data.substr(0, cut);
    // Lines from the last to the first, with their place in the file.
    std::size_t end = data.size(); // every line here ends in a line end
    while (end > cut) {
        const std::size_t previous = end >= 2 ? data.rfind('\n', end - 2) : std::string::npos;
        const std::size_t begin = (previous == std::string::npos || previous < cut) ? cut : previous + 1;
        takeLine(std::string_view(data).substr(begin, end - 1 - begin), from + qint64(begin),
                 from + qint64(end));
        end = begin;
    }
    if (from == 0) {
        // The start of this file: runs begun in it are complete; the rest are cut off.
        ++fileIndex_;
        position_ = -1;
        carry_.clear();
        pending_.clear();
    }
    return true;
}

void RunLogReader::takeLine(std::string_view lineText, qint64 begin, qint64 end) {
    RecordLine line;
    if (!parseRecordLine(lineText, line)) {
        return;
    }
    const std::string id = line.kind == "run" ? line.value("id") : line.value("run");
    if (id.empty()) {
        return;
    }
    const bool known = line.kind == "run" || line.kind == "job" || line.kind == "deleted" ||
                       line.kind == "failed" || line.kind == "skipped" || line.kind == "summary" ||
                       line.kind == "end";
    if (!known) {
        return; // a kind of a later version
    }
    auto [it, added] = pending_.try_emplace(id);
    RecordedRun& run = it->second;
    if (added) {
        run.id = id;
        run.file = files_[fileIndex_];
        run.end = end;
    }
    if (line.kind == "end") {
        run.finished = true;
        run.jobs = numberIn(line, "jobs");
        run.deleted = numberIn(line, "deleted");
        run.bytes = numberIn(line, "bytes");
        run.failed = numberIn(line, "failed");
        run.skipped = numberIn(line, "skipped");
    } else if (line.kind == "job") {
        run.jobNames.prepend(text(line.value("name")));
        if (!run.finished) {
            ++run.jobs;
        }
    } else if (!run.finished) {
        // A run without its end line: counted from its own lines.
        if (line.kind == "deleted") {
            ++run.deleted;
            run.bytes += numberIn(line, "size");
        } else if (line.kind == "failed") {
            ++run.failed;
        } else if (line.kind == "skipped") {
            ++run.skipped;
        }
    }
    if (line.kind == "run") {
        run.begin = begin;
        run.time = text(line.time);
        run.source = text(line.value("source"));
        ready_.push_back(std::move(run));
        pending_.erase(it);
    }
}

std::vector<RecordedFile> RunLogReader::files(const RecordedRun& run) {
    std::vector<RecordedFile> out;
    QFile file(run.file);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(run.begin)) {
        return out;
    }
    std::map<std::string, QString> jobNames;
    RecordLine line;
    qint64 at = run.begin;
    while (at < run.end && !file.atEnd()) {
        const QByteArray raw = file.readLine();
        at += raw.size();
        if (!raw.endsWith('\n')) {
            break;
        }
        if (!parseRecordLine(std::string_view(raw.constData(), std::size_t(raw.size() - 1)), line) ||
            line.value("run") != run.id) {
            continue;
        }
        if (line.kind == "job") {
            jobNames[line.value("number")] = text(line.value("name"));
        } else if (line.kind == "deleted" || line.kind == "failed") {
            RecordedFile f;
            const std::string& name = line.value("name");
            f.name = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
            f.job = jobNames[line.value("job")];
            f.failed = line.kind == "failed";
            f.size = numberIn(line, "size");
            f.mtime = text(line.value("mtime"));
            f.reason = text(line.value("reason"));
            out.push_back(std::move(f));
        }
    }
    return out;
}
