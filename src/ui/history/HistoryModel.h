#pragma once
// The runs of the run record, newest first, each expandable to the jobs it skipped and its files. Runs are
// read from the record's end as the view scrolls, a run's files only when it is opened, a page at a time as
// the view scrolls through them.

#include "core/Model.h"
#include "core/RunLogReader.h"

#include <QAbstractItemModel>
#include <memory>
#include <vector>

class HistoryModel : public QAbstractItemModel {
    Q_OBJECT

  public:
    enum Column { kWhen, kSource, kJob, kDeleted, kFreed, kFailed, kSkipped, kColumns };

    explicit HistoryModel(QObject* parent = nullptr);

    // Starts over on the record at path (Ops/Scythorn.log), showing texts in language.
    void open(const QString& path, Language language);
    void clear();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The next page of the files of run (a top-level index), as the view reaches its end.
    void moreFiles(const QModelIndex& run);
    // Files read at a run's opening and at each moreFiles.
    static constexpr std::size_t kFilesPerFetch = 1000;

    // The jobs the run (a top-level index) skipped: its first rows, each one line that names
    // the job and why (the view spans them over every column).
    int skipRows(const QModelIndex& run) const;

    // A name's bytes as shown: the text when they are clean UTF-8, else their escaped form.
    static QString nameText(const QByteArray& name);

  private:
    struct Run {
        explicit Run(RecordedRun recorded) : run(std::move(recorded)) {}
        RecordedRun run;
        std::unique_ptr<RecordedFiles> reader; // from the first opening on
        std::vector<RecordedFile> files;       // those read so far
        std::size_t wanted = kFilesPerFetch;   // the files the view asked for
        bool allRead() const { return reader && reader->atEnd(); }
    };
    QVariant runData(const Run& run, int column) const;
    QVariant fileData(const RecordedFile& file, int column) const;
    QVariant skipData(const RecordedSkip& skip, int column) const;
    QString skipText(const RecordedSkip& skip) const;
    QString sourceText(const QString& source) const;

    std::unique_ptr<RunLogReader> reader_;
    std::vector<Run> runs_;
    Language language_ = Language::German;
};
