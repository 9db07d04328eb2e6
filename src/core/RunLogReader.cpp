#include "core/RunLogReader.h"

#include "core/RunLogFormat.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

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
    const auto nextFile = [this] {
        file_.close();
        ++fileIndex_, position_ = -1, carry_.clear(), pending_.clear(), outcomesAhead_.clear();
        skipsAhead_.clear();
    };
    if (!file_.isOpen()) {
        file_.setFileName(files_[fileIndex_]);
        if (!file_.open(QIODevice::ReadOnly)) {
            nextFile();
            return fileIndex_ < files_.size();
        }
    }
    bool first = false;
    if (position_ < 0) {
        position_ = file_.size();
        first = true;
    }
    const qint64 from = std::max<qint64>(0, position_ - kBlock);
    std::string& data = block_;
    data.resize(std::size_t(position_ - from));
    const qint64 got = file_.seek(from) ? file_.read(data.data(), position_ - from) : -1;
    data.resize(std::size_t(std::max<qint64>(got, 0)));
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
    carry_.assign(data, 0, cut);
    // The line ends found forward (memchr), the lines then taken from the last to the first.
    std::vector<std::size_t> ends;
    for (const char* p = data.data() + cut;
         const void* found = std::memchr(p, '\n', std::size_t(data.data() + data.size() - p));
         p = static_cast<const char*>(found) + 1) {
        ends.push_back(std::size_t(static_cast<const char*>(found) - data.data()));
    }
    for (std::size_t k = ends.size(); k-- > 0;) {
        const std::size_t begin = k > 0 ? ends[k - 1] + 1 : cut;
        takeLine(std::string_view(data).substr(begin, ends[k] - begin), from + qint64(begin),
                 from + qint64(ends[k] + 1));
    }
    if (from == 0) {
        // The start of this file: runs begun in it are complete; the rest are cut off.
        nextFile();
    }
    return true;
}

// A deleted or failed line of a run whose end line was read: the end line has the
// totals, so the line is passed over without being parsed (most lines of a big run).
bool RunLogReader::passOver(std::string_view line) {
    const std::size_t kindStart = line.find('\t');
    const std::size_t kindEnd =
        kindStart == std::string_view::npos ? kindStart : line.find('\t', kindStart + 1);
    if (kindEnd == std::string_view::npos) {
        return false;
    }
    const std::string_view kind = line.substr(kindStart + 1, kindEnd - kindStart - 1);
    constexpr std::string_view key = "\trun=";
    if ((kind != "deleted" && kind != "trashed" && kind != "deleting" && kind != "failed") ||
        line.substr(kindEnd, key.size()) != key) {
        return false;
    }
    const std::size_t idStart = kindEnd + key.size();
    const std::string_view id = line.substr(idStart, line.find('\t', idStart) - idStart);
    const auto it = pending_.find(id); // the escaped id: an id needing escapes is parsed
    return it != pending_.end() && it->second.finished;
}

void RunLogReader::takeLine(std::string_view lineText, qint64 begin, qint64 end) {
    if (passOver(lineText)) {
        return;
    }
    RecordLine line;
    if (!parseRecordLine(lineText, line)) {
        return;
    }
    const std::string id = line.kind == "run" ? line.value("id") : line.value("run");
    if (id.empty()) {
        return;
    }
    const bool known = line.kind == "run" || line.kind == "job" || line.kind == "deleted" ||
                       line.kind == "trashed" || line.kind == "deleting" || line.kind == "failed" ||
                       line.kind == "skipped" || line.kind == "summary" || line.kind == "end";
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
        run.interrupted = line.value("status") == "interrupted";
        run.jobs = numberIn(line, "jobs");
        run.deleted = numberIn(line, "deleted");
        run.bytes = numberIn(line, "bytes");
        run.failed = numberIn(line, "failed");
        run.skipped = numberIn(line, "skipped");
        run.trashed = numberIn(line, "trashed");
        run.trashedBytes = numberIn(line, "trashed_bytes");
    } else if (line.kind == "skipped") {
        // Read from the end: the skips come out last first, and before their job lines.
        RecordedSkip skip;
        skip.number = line.value("job");
        skip.reason = line.value("reason");
        skip.detail = text(line.value("detail"));
        run.skips.insert(run.skips.begin(), std::move(skip));
        std::map<std::string, std::size_t>& ahead = skipsAhead_[id];
        for (auto& [number, place] : ahead) {
            ++place;
        }
        ahead[run.skips.front().number] = 0;
    }
    if (line.kind == "job") {
        run.jobNames.prepend(text(line.value("name")));
        if (const auto ahead = skipsAhead_.find(id); ahead != skipsAhead_.end()) {
            if (const auto skip = ahead->second.find(line.value("number")); skip != ahead->second.end()) {
                run.skips[skip->second].job = text(line.value("name"));
                run.skips[skip->second].folder = text(line.value("folder"));
                ahead->second.erase(skip);
            }
        }
        if (!run.finished) {
            ++run.jobs;
        }
    } else if (!run.finished) {
        // A run without its end line: counted from its own lines. Read from the end, a file's
        // outcome comes before the line that named it as about to go.
        const auto key = [&line] { return line.value("job") + '\t' + line.value("name"); };
        if (line.kind == "deleted") {
            ++run.deleted;
            run.bytes += numberIn(line, "size");
            ++outcomesAhead_[id][key()];
        } else if (line.kind == "trashed") {
            ++run.trashed;
            run.trashedBytes += numberIn(line, "size");
            ++outcomesAhead_[id][key()];
        } else if (line.kind == "failed") {
            ++run.failed;
            ++outcomesAhead_[id][key()];
        } else if (line.kind == "skipped") {
            ++run.skipped;
        } else if (line.kind == "deleting") {
            std::map<std::string, int>& ahead = outcomesAhead_[id];
            const auto found = ahead.find(key());
            if (found == ahead.end()) {
                ++run.mayHaveGone;
            } else if (--found->second == 0) {
                ahead.erase(found);
            }
        }
    }
    if (line.kind == "run") {
        run.begin = begin;
        run.time = text(line.time);
        run.source = text(line.value("source"));
        ready_.push_back(std::move(run));
        pending_.erase(it);
        outcomesAhead_.erase(id);
        skipsAhead_.erase(id);
    }
}

std::vector<RecordedFile> RunLogReader::files(const RecordedRun& run) {
    return RecordedFiles(run).next(std::numeric_limits<std::size_t>::max());
}

RecordedFiles::RecordedFiles(const RecordedRun& run)
    : path_(run.file), id_(run.id), position_(run.begin), end_(run.end), leftGiven_(run.finished) {}

std::vector<RecordedFile> RecordedFiles::next(std::size_t max) {
    std::vector<RecordedFile> out;
    QFile file(path_);
    if (position_ < end_ && (!file.open(QIODevice::ReadOnly) || !file.seek(position_))) {
        position_ = end_;
    }
    std::string block;
    qint64 size = 64 * 1024; // grows only for a line longer than a block
    RecordLine line;
    while (out.size() < max && position_ < end_) {
        const qint64 want = std::min(size, end_ - position_);
        block.resize(std::size_t(want));
        const qint64 got = file.read(block.data(), want);
        if (got <= 0) {
            position_ = end_;
            break;
        }
        block.resize(std::size_t(got));
        std::size_t start = 0;
        for (std::size_t lineEnd;
             out.size() < max && (lineEnd = block.find('\n', start)) != std::string::npos;
             start = lineEnd + 1) {
            if (!parseRecordLine(std::string_view(block).substr(start, lineEnd - start), line) ||
                line.value("run") != id_) {
                continue;
            }
            if (line.kind == "job") {
                jobNames_[line.value("number")] = text(line.value("name"));
            } else if (line.kind == "deleting") {
                named_[line.value("job") + '\t' + line.value("name")].push_back(place_++);
            } else if (line.kind == "deleted" || line.kind == "trashed" || line.kind == "failed") {
                if (const auto it = named_.find(line.value("job") + '\t' + line.value("name"));
                    it != named_.end()) {
                    it->second.erase(it->second.begin());
                    if (it->second.empty()) {
                        named_.erase(it);
                    }
                }
                RecordedFile f;
                const std::string& name = line.value("name");
                f.name = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
                f.job = jobNames_[line.value("job")];
                f.failed = line.kind == "failed";
                f.trashed = line.kind == "trashed";
                if (f.trashed) {
                    const std::string& inTrash = line.value("in_trash");
                    f.inTrash = QByteArray(inTrash.data(), static_cast<qsizetype>(inTrash.size()));
                }
                f.size = numberIn(line, "size");
                f.mtime = text(line.value("mtime"));
                f.reason = text(line.value("reason"));
                out.push_back(std::move(f));
            }
        }
        if (start == 0) {
            // No whole line in the block: a longer one, or the end without a line end.
            if (got < want || position_ + got >= end_) {
                position_ = end_;
                break;
            }
            size *= 2;
        }
        position_ += qint64(start);
        file.seek(position_);
    }
    if (position_ < end_ || leftGiven_) {
        return out;
    }
    // The end of a run that was cut off: what it named without saying what became of it.
    leftGiven_ = true;
    std::vector<std::pair<std::uint64_t, const std::string*>> left;
    for (const auto& [key, places] : named_) {
        for (const std::uint64_t p : places) {
            left.emplace_back(p, &key);
        }
    }
    std::sort(left.begin(), left.end());
    for (const auto& [p, key] : left) {
        const std::size_t tab = key->find('\t');
        RecordedFile f;
        f.name = QByteArray(key->data() + tab + 1, static_cast<qsizetype>(key->size() - tab - 1));
        f.job = jobNames_[key->substr(0, tab)];
        f.mayHaveGone = true;
        out.push_back(std::move(f));
    }
    return out;
}
