#include "ui/history/HistoryModel.h"

#include "core/RunLogFormat.h"
#include "core/RunProblems.h"
#include "core/Translation.h"
#include "ui/preview/PreviewTexts.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

constexpr std::size_t kRunsPerFetch = 100;
constexpr quintptr kTopLevel = 0; // internal id of a run; a file's is its run's row + 1

QString text(Language language, const char* source) {
    return Translation::text(language, "HistoryModel", source);
}

} // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractItemModel(parent) {}

void HistoryModel::open(const QString& path, Language language) {
    beginResetModel();
    language_ = language;
    runs_.clear();
    reader_ = std::make_unique<RunLogReader>(path);
    for (RecordedRun& run : reader_->olderRuns(kRunsPerFetch)) {
        runs_.emplace_back(std::move(run));
    }
    endResetModel();
}

void HistoryModel::clear() {
    beginResetModel();
    runs_.clear();
    reader_.reset();
    endResetModel();
}

QModelIndex HistoryModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumns) {
        return {};
    }
    if (!parent.isValid()) {
        return row < int(runs_.size()) ? createIndex(row, column, kTopLevel) : QModelIndex();
    }
    if (parent.internalId() != kTopLevel || parent.row() >= int(runs_.size())) {
        return {};
    }
    const Run& run = runs_[std::size_t(parent.row())];
    return row < int(run.run.skips.size() + run.files.size())
               ? createIndex(row, column, quintptr(parent.row()) + 1)
               : QModelIndex();
}

QModelIndex HistoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel) {
        return {};
    }
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return int(runs_.size());
    }
    if (parent.internalId() != kTopLevel || parent.column() != 0) {
        return 0;
    }
    const Run& run = runs_[std::size_t(parent.row())];
    return int(run.run.skips.size() + run.files.size());
}

int HistoryModel::skipRows(const QModelIndex& run) const {
    if (!run.isValid() || run.internalId() != kTopLevel || run.row() >= int(runs_.size())) {
        return 0;
    }
    return int(runs_[std::size_t(run.row())].run.skips.size());
}

int HistoryModel::columnCount(const QModelIndex&) const {
    return kColumns;
}

bool HistoryModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return !runs_.empty();
    }
    if (parent.internalId() != kTopLevel || parent.column() != 0) {
        return false;
    }
    const Run& run = runs_[std::size_t(parent.row())];
    if (!run.run.skips.empty()) {
        return true;
    }
    return run.allRead() ? !run.files.empty()
                         : run.run.deleted + run.run.trashed + run.run.failed + run.run.mayHaveGone > 0;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return reader_ && !reader_->atEnd();
    }
    if (parent.internalId() != kTopLevel || parent.row() >= int(runs_.size())) {
        return false;
    }
    // A view lays an open run out again and again and fetches at each layout: past the pages
    // asked for (moreFiles), a run's files wait.
    const Run& run = runs_[std::size_t(parent.row())];
    return !run.allRead() && run.files.size() < run.wanted && hasChildren(parent);
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) {
        if (!reader_) {
            return;
        }
        std::vector<RecordedRun> more = reader_->olderRuns(kRunsPerFetch);
        if (more.empty()) {
            return;
        }
        beginInsertRows({}, int(runs_.size()), int(runs_.size() + more.size()) - 1);
        for (RecordedRun& run : more) {
            runs_.emplace_back(std::move(run));
        }
        endInsertRows();
        return;
    }
    if (parent.internalId() != kTopLevel || parent.row() >= int(runs_.size())) {
        return;
    }
    Run& run = runs_[std::size_t(parent.row())];
    if (!run.reader) {
        run.reader = std::make_unique<RecordedFiles>(run.run);
    }
    std::vector<RecordedFile> more = run.reader->next(kFilesPerFetch);
    if (more.empty()) {
        return;
    }
    const int first = int(run.run.skips.size() + run.files.size());
    beginInsertRows(parent, first, first + int(more.size()) - 1);
    run.files.insert(run.files.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    endInsertRows();
}

void HistoryModel::moreFiles(const QModelIndex& run) {
    if (!run.isValid() || run.internalId() != kTopLevel || run.row() >= int(runs_.size())) {
        return;
    }
    Run& entry = runs_[std::size_t(run.row())];
    if (entry.files.size() >= entry.wanted) {
        entry.wanted = entry.files.size() + kFilesPerFetch;
    }
    if (canFetchMore(run)) {
        fetchMore(run);
    }
}

QString HistoryModel::nameText(const QByteArray& name) {
    const std::string escaped =
        RunLogFormat::escape(std::string_view(name.constData(), std::size_t(name.size())));
    if (escaped.size() == std::size_t(name.size()) && escaped == name.toStdString()) {
        return QString::fromUtf8(name);
    }
    return QString::fromUtf8(escaped.data(), qsizetype(escaped.size()));
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::TextAlignmentRole)) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() >= kDeleted && index.column() <= kSkipped
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    }
    if (index.internalId() == kTopLevel) {
        return runData(runs_[std::size_t(index.row())], index.column());
    }
    const Run& run = runs_[std::size_t(index.internalId() - 1)];
    const std::size_t skips = run.run.skips.size();
    if (std::size_t(index.row()) < skips) {
        const RecordedSkip& skip = run.run.skips[std::size_t(index.row())];
        return role == Qt::ToolTipRole ? QVariant(skipText(skip)) : skipData(skip, index.column());
    }
    const RecordedFile& file = run.files[std::size_t(index.row()) - skips];
    if (role == Qt::ToolTipRole && file.failed) {
        // The whole reason, however narrow its column.
        return nameText(file.name) + QLatin1Char('\n') +
               text(language_, QT_TRANSLATE_NOOP("HistoryModel", "nicht gelöscht")) + QStringLiteral(": ") +
               file.reason;
    }
    return fileData(file, index.column());
}

QString HistoryModel::skipText(const RecordedSkip& skip) const {
    QString where = skip.folder;
    if (!skip.detail.isEmpty()) {
        where += (where.isEmpty() ? QString() : QStringLiteral(": ")) + skip.detail;
    }
    QString line = text(language_, QT_TRANSLATE_NOOP("HistoryModel", "%1 übersprungen: %2"))
                       .arg(skip.job, RunProblems::skipReason(skip.reason, language_));
    if (!where.isEmpty()) {
        line += QStringLiteral(" (") + where + QLatin1Char(')');
    }
    return line;
}

QVariant HistoryModel::skipData(const RecordedSkip& skip, int column) const {
    switch (column) {
    case kWhen:
        return skipText(skip);
    case kJob:
        return skip.job;
    default:
        return {};
    }
}

QString HistoryModel::sourceText(const QString& source) const {
    if (source == QLatin1String("auto")) {
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Zeitplan (Countdown)"));
    }
    if (source == QLatin1String("manual")) {
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Modus: Automatik"));
    }
    if (source == QLatin1String("job")) {
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Job durchführen"));
    }
    if (source == QLatin1String("cli")) {
        return QStringLiteral("--run");
    }
    return source; // a source of a later version
}

QVariant HistoryModel::runData(const Run& entry, int column) const {
    const RecordedRun& run = entry.run;
    switch (column) {
    case kWhen: {
        const QDateTime when = QDateTime::fromString(run.time, Qt::ISODate);
        const QString time =
            when.isValid() ? PreviewTexts::dateText(when.toSecsSinceEpoch(), language_) : run.time;
        // A run stopped by a signal, or one that ended without its last line (killed, power loss).
        if (run.interrupted) {
            return time + text(language_, QT_TRANSLATE_NOOP("HistoryModel", " (unterbrochen)"));
        }
        if (!run.finished) {
            return time + text(language_, QT_TRANSLATE_NOOP("HistoryModel", " (abgebrochen)"));
        }
        return time;
    }
    case kSource:
        return sourceText(run.source);
    case kJob:
        if (run.jobNames.size() == 1) {
            return run.jobNames.front();
        }
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "%1 JOBs")).arg(run.jobs);
    case kDeleted: {
        QString deleted = PreviewTexts::count(run.deleted, language_);
        if (run.trashed > 0) {
            deleted =
                text(language_, QT_TRANSLATE_NOOP("HistoryModel", "%1 (+%2 in den Papierkorb verschoben)"))
                    .arg(deleted, PreviewTexts::count(run.trashed, language_));
        }
        if (run.mayHaveGone > 0) {
            return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "%1 (+%2 vielleicht)"))
                .arg(deleted, PreviewTexts::count(run.mayHaveGone, language_));
        }
        return deleted;
    }
    case kFreed:
        return PreviewTexts::sizeText(static_cast<std::int64_t>(run.bytes), language_);
    case kFailed:
        return PreviewTexts::count(run.failed, language_);
    case kSkipped:
        return PreviewTexts::count(run.skipped, language_);
    default:
        return {};
    }
}

QVariant HistoryModel::fileData(const RecordedFile& file, int column) const {
    switch (column) {
    case kWhen:
        return nameText(file.name);
    case kJob:
        return file.job;
    case kDeleted:
        if (file.mayHaveGone) {
            return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "vielleicht gelöscht"));
        }
        if (file.trashed) {
            return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "in den Papierkorb verschoben"));
        }
        return file.failed ? text(language_, QT_TRANSLATE_NOOP("HistoryModel", "nicht gelöscht"))
                           : QVariant();
    case kFreed:
        // A file in the trash still takes its room.
        return file.failed || file.mayHaveGone || file.trashed
                   ? QVariant()
                   : PreviewTexts::sizeText(static_cast<std::int64_t>(file.size), language_);
    case kFailed:
        return file.failed ? file.reason : QVariant();
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case kWhen:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Zeitpunkt / Datei"));
    case kSource:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Gestartet durch"));
    case kJob:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "JOB"));
    case kDeleted:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Gelöscht"));
    case kFreed:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Freigegeben"));
    case kFailed:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Fehler"));
    case kSkipped:
        return text(language_, QT_TRANSLATE_NOOP("HistoryModel", "Übersprungen"));
    default:
        return {};
    }
}
