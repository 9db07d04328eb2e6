#pragma once
// The files of a dry run as a table: name, last change, age in hours, size. Lazy: a row's
// texts are made only when the view asks for them, so a folder of 100,000 files opens at
// once. Sorting reorders an index, never the files themselves.

#include "core/Model.h"
#include "engine/Engine.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class PreviewModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kName, kLastChange, kAge, kSize, kColumnCount };

    explicit PreviewModel(QObject* parent = nullptr);

    // The files that would go, judged at nowSeconds (their ages are counted from it).
    // The rows keep the given order until sort() is called.
    void setFiles(std::vector<engine::PlannedFile> files, std::int64_t nowSeconds);
    void clear();
    // Column titles, and the language of dates and sizes (German, or else English).
    void setLanguage(Language language, const QStringList& headers);

    std::int64_t totalSize() const { return totalSize_; }
    std::int64_t nowSeconds() const { return now_; }
    // The file shown in row (view order).
    const engine::PlannedFile& fileAt(int row) const;
    // The age in whole hours as the age rule counts it (what the age column shows).
    static std::int64_t ageHours(std::int64_t mtimeSeconds, std::int64_t nowSeconds);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    void rankNames();

    std::vector<engine::PlannedFile> files_;
    std::vector<int> nameRank_; // place of each file in name order (letter case aside)
    std::vector<int> order_;    // row -> index into files_
    std::int64_t now_ = 0;
    std::int64_t totalSize_ = 0;
    Language language_ = Language::English;
    QStringList headers_;
};
