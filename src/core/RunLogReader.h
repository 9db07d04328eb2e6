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

// A job a run passed over, and why.
struct RecordedSkip {
    std::string number; // N of JobN.svd
    QString job;        // the job's name
    QString folder;     // as stored
    std::string reason; // as recorded: short, English (engine::skipReasonText)
    QString detail;     // the system's, may be empty
};

struct RecordedRun {
    std::string id;
    QString time;   // as recorded: local time with offset
    QString source; // auto, manual, job, cli
    QStringList jobNames;
    std::vector<RecordedSkip> skips; // in the order of the record
    std::uint64_t jobs = 0, deleted = 0, bytes = 0, failed = 0, skipped = 0;
    // Moved to the trash by jobs that work that way; not in deleted and bytes.
    std::uint64_t trashed = 0, trashedBytes = 0;
    bool finished = false;    // its end line was written; without it the run was cut off (killed)
    bool interrupted = false; // a signal stopped it: its end line says status=interrupted
    // A run that was cut off: files it named as about to go (`deleting`) with no line after
    // saying what became of them. They may be gone.
    std::uint64_t mayHaveGone = 0;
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
    QString reason;       // with failed
    bool trashed = false; // moved to the trash, not deleted
    QByteArray inTrash;   // with trashed: its name in the trash
    // Named as about to go by a run that was cut off before it said what became of it: it
    // may be gone (size and mtime unknown).
    bool mayHaveGone = false;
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

    // The files a run deleted or failed to delete, in the order they were recorded; for a run
    // that was cut off also those it may have deleted (mayHaveGone), after them.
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
    // Per run, the numbers of the jobs it skipped whose job line is not yet read.
    std::map<std::string, std::map<std::string, std::size_t>> skipsAhead_;
    // Runs cut off: per run, the outcomes (job TAB name) seen that no `deleting` line has
    // taken yet; a `deleting` line that finds none of its own is a file that may have gone.
    std::map<std::string, std::map<std::string, int>> outcomesAhead_;
    std::vector<RecordedRun> ready_;
};

// The files of one run, read forward from its first line a piece at a time: a run of
// hundreds of thousands of files shows its first ones at once and holds only what was asked.
class RecordedFiles {
  public:
    explicit RecordedFiles(const RecordedRun& run);

    // The next files, at most max, in the order they were recorded; empty at the end.
    std::vector<RecordedFile> next(std::size_t max);
    bool atEnd() const { return position_ >= end_ && leftGiven_; }

  private:
    QString path_;
    std::string id_;
    qint64 position_, end_;                                // the part of the file still to read
    std::map<std::string, QString, std::less<>> jobNames_; // by number, from the run's job lines
    // Files named as about to go whose outcome is not yet read: job TAB name -> their places in
    // the record. Each batch's outcomes follow its names, so this stays small. What is left at
    // the end of a run that was cut off may have gone; a finished run gives none of them.
    std::map<std::string, std::vector<std::uint64_t>> named_;
    std::uint64_t place_ = 0;
    bool leftGiven_;
};
