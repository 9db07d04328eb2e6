#pragma once
// The run record: every run that deletes appends what it did to Ops/Scythorn.log, one line
// per event (docs/run-log.md). A record that cannot be written never stops the run: the run
// goes on, the failure is named once on the standard error stream, and failed() says so.

#include "core/Model.h"
#include "core/RunLogFormat.h"
#include "engine/Engine.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RunRecord {
  public:
    // Automatic: the countdown's run; Manual: the mode button's run of every job in manual mode.
    enum class Source { Automatic, Job, CommandLine, Manual };

    // Rotation bound: a run that finds the record this large starts a new one.
    static constexpr qint64 kRotateAt = 1 << 20;

    // Ops/Scythorn.log of the program folder.
    static QString defaultPath();

    // Rotates the record when it has reached the bound, opens it for appending and writes the
    // run's first line. clock: seconds since 1970 UTC (empty: the system clock).
    RunRecord(const QString& path, Source source, std::function<std::int64_t()> clock = {});
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // The job line, then the engine's hooks: each batch's files are named (`deleting`) and
    // written before the first of them goes, then what became of them (`deleted`, `failed`).
    // The options also get the flag a signal sets (Interruption). number: N of JobN.svd.
    void beginJob(int jobNumber, const Job& job, engine::RunOptions& options);
    // Skip reason, the job's summary line; the counts are added to the run's totals.
    void endJob(const engine::JobReport& report);
    // The run's last line. Returns status, or 1 instead of 0 when the record could not be
    // written or not be rotated.
    int end(int status);
    // The last line of a run that signal stopped: `end status=interrupted`.
    void endInterrupted(int signal);

    bool failed() const { return failed_; }
    // What the run deleted so far: files and their bytes (counted also when the record fails).
    std::uint64_t deletedFiles() const { return totals_.deleted; }
    std::uint64_t deletedBytes() const { return totals_.bytes; }
    // What the run moved to the trash so far: files and their bytes.
    std::uint64_t trashedFiles() const { return totals_.trashed; }
    std::uint64_t trashedBytes() const { return totals_.trashedBytes; }
    const std::string& runId() const { return id_; }
    // What the run left undone so far: files not deleted, and the jobs it skipped with why.
    std::uint64_t failedFiles() const { return totals_.failed; }
    struct Skip {
        QString job; // the job's name
        engine::SkipReason reason;
    };
    const std::vector<Skip>& skips() const { return skips_; }

  private:
    void line(std::string_view kind); // starts a line: time, kind and run=<id>
    void field(std::string_view key, std::string_view value);
    void number(std::string_view key, std::uint64_t value);
    void finishLine(); // LF, and a write once enough is gathered
    // A deleted line of the job at hand; the name as it stands in the line (escaped).
    void deletedLine(std::uint64_t size, std::int64_t mtime, std::string_view escapedName);
    void flush();
    void fail(const QString& reason);
    const std::string& timeText();

    QFile file_;
    QString path_;
    std::function<std::int64_t()> clock_;
    std::string id_;
    std::string buffer_;
    std::int64_t timeSeconds_ = INT64_MIN;
    std::string timeText_;
    std::string runField_; // "\trun=<id>", escaped once
    RunLogFormat::UtcTimeWriter mtimeWriter_;
    // The parts of a deleted line kept from the line before: "\tjob=<n>" of the job; time,
    // kind, run and job up to the size, of the second deletedStartTime_; mtime and the key
    // of the name, of the time mtimeSeconds_.
    std::string jobField_, deletedStart_, mtimePart_;
    std::int64_t deletedStartTime_ = INT64_MIN, mtimeSeconds_ = 0;
    bool failed_ = false;
    bool troubled_ = false; // rotation failed: the record grows on, and the run says so
    bool ended_ = false;
    bool jobLineWritten_ = false;
    int jobNumber_ = 0;
    Job job_;
    struct Totals {
        std::uint64_t jobs = 0, deleted = 0, bytes = 0, failed = 0, skipped = 0, trashed = 0,
                      trashedBytes = 0;
    } totals_;
    std::uint64_t jobBytes_ = 0;
    std::vector<Skip> skips_;
    void writeJobLine(const std::string& resolved);
    void nameBatch(const std::vector<engine::FileToDelete>& batch);
    void recordBatch(const std::vector<engine::FileToDelete>& batch);
    void endLine(const char* status, int signal);
    std::string jobText_;
    // The escaped names of the batch at hand, one after the other; nameEnds_[i] ends the i-th.
    std::string names_;
    std::vector<std::size_t> nameEnds_;
};
