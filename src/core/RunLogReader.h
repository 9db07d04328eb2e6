#pragma once
// Reads the run record (docs/run-log.md) from its end, in blocks, newest run first: opening
// the history costs the same on a short record and on a full one. Unknown kinds and keys are
// passed over, and so is a last line without its line end (a run that was cut off).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RecordedRun {
    std::string id;
    QString time;   // as recorded: local time with offset
    QString source; // auto, job, cli
    QStringList jobNames;
    std::uint64_t jobs = 0, deleted = 0, bytes = 0, failed = 0, skipped = 0;
    bool finished = false; // its end line was written
    // Where its lines are: the file and the byte range from its run line to its last line.
    QString file;
    qint64 begin = 0, end = 0;
};

struct RecordedFile {
    QByteArray name; // the bytes of the name, unescaped
    QString job;     // the job's name
    std::uint64_t size = 0;
    QString mtime; // ISO 8601 UTC, as recorded
    bool failed = false;
    QString reason; // with failed
};

// One line, split: its time, kind and key=value fields (values unescaped).
struct RecordLine {
    std::string time, kind;
    std::map<std::string, std::string> fields;
    const std::string& value(const std::string& key) const;
};
// False for a line that is not a record line (also one with a raw control byte: cut off).
bool parseRecordLine(std::string_view line, RecordLine& out);

class RunLogReader {
  public:
    // path: the record; its rotated parts (path.1, path.2) follow it, older.
    explicit RunLogReader(const QString& path);

    // The next older runs, at most max, newest first; empty when the record has no more.
    std::vector<RecordedRun> olderRuns(std::size_t max);
    bool atEnd() const { return fileIndex_ >= files_.size() && ready_.empty(); }

    // The files a run deleted or failed to delete, in the order they were recorded.
    static std::vector<RecordedFile> files(const RecordedRun& run);

  private:
    bool readBlock(); // one more block from the end; false when every file is read
    void takeLine(std::string_view line, qint64 begin, qint64 end);
    bool passOver(std::string_view line);

    static constexpr qint64 kBlock = 256 * 1024;
    std::vector<QString> files_;
    std::size_t fileIndex_ = 0;
    QFile file_;           // files_[fileIndex_] while it is read
    qint64 position_ = -1; // in the current file: everything from here on is read
    std::string carry_;    // the start of a line whose beginning lies in an earlier block
    std::string block_;
    // Runs seen from their end, not yet from their start.
    std::map<std::string, RecordedRun, std::less<>> pending_;
    std::vector<RecordedRun> ready_;
};

// The files of one run, read forward from its first line a piece at a time: a run of
// hundreds of thousands of files shows its first ones at once and holds only what was asked.
class RecordedFiles {
  public:
    explicit RecordedFiles(const RecordedRun& run);

    // The next files, at most max, in the order they were recorded; empty at the end.
    std::vector<RecordedFile> next(std::size_t max);
    bool atEnd() const { return position_ >= end_; }

  private:
    QString path_;
    std::string id_;
    qint64 position_, end_;                                // the part of the file still to read
    std::map<std::string, QString, std::less<>> jobNames_; // by number, from the run's job lines
};
