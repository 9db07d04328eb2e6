/*
 * Table model for the preview's list of files a job would delete, with columns for name, last
 * change, age in hours and size. setFiles takes the planned files once, turning names into QString
 * and summing sizes. Rows never move the stored files; they go through order_, a permutation from
 * row to file index that sort rearranges. Texts come from frm_Vorschau's formatting helpers in the
 * language set by setLanguage. Ages are counted from the moment given to setFiles, not the current
 * time.
 */
#include "main/PreviewModel.h"

#include "jobs/EngineStrings.h"
#include "main/frm_Vorschau.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <numeric>

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// names_ and files_ share indices; order_ starts as 0..n-1, load order, until a sort.
void PreviewModel::setFiles(std::vector<engine::PlannedFile> files, std::int64_t nowSeconds) {
    // The reset brackets the swap so views drop all rows and indexes before the vectors change.
    beginResetModel();
    files_ = std::move(files);
    now_ = nowSeconds;
    names_.clear();
    names_.reserve(files_.size());
    totalSize_ = 0;
    for (const engine::PlannedFile& f : files_) {
        names_.push_back(EngineStrings::toQString(f.name));
        totalSize_ += f.size;
    }
    order_.resize(files_.size());
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

void PreviewModel::clear() {
    beginResetModel();
    // Give the memory back: a big folder's list is not kept while the window is closed.
    std::vector<engine::PlannedFile>().swap(files_);
    std::vector<QString>().swap(names_);
    std::vector<int>().swap(order_);
    totalSize_ = 0;
    endResetModel();
}

void PreviewModel::setLanguage(int language, const QStringList& headers) {
    language_ = language;
    headers_ = headers;
    // Headers change text and every display cell depends on language_, so all rows are announced
    // as changed; an empty model has no index to name.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (!order_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::DisplayRole});
    }
}

// row is a view row; at() throws std::out_of_range for a row or file index outside the vectors.
const engine::PlannedFile& PreviewModel::fileAt(int row) const {
    return files_.at(static_cast<std::size_t>(order_.at(static_cast<std::size_t>(row))));
}

std::int64_t PreviewModel::ageHours(std::int64_t mtimeSeconds, std::int64_t nowSeconds) {
    // Clamped like the engine does, so an absurd time stamp cannot overflow.
    std::int64_t age;
    // GCC/Clang builtin: returns true when now minus mtime does not fit in 64 bits; the clamp then
    // takes the sign of the true difference.
    if (__builtin_sub_overflow(nowSeconds, mtimeSeconds, &age)) {
        age = nowSeconds > mtimeSeconds ? INT64_MAX : INT64_MIN;
    }
    return engine::roundedAgeHours(age);
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    // Rows are mapped through order_, so row r shows files_[order_[r]].
    const auto i = static_cast<std::size_t>(order_[static_cast<std::size_t>(index.row())]);
    const engine::PlannedFile& f = files_[i];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kName:
            return names_[i];
        case kLastChange:
            return frm_Vorschau::dateText(f.mtime, language_);
        case kAge:
            // Age is grouped as the language writes numbers, e.g. 1234 hours shows as "1.234" in
            // German.
            return QLocale(language_ == 1 ? QLocale::German : QLocale::English)
                .toString(ageHours(f.mtime, now_));
        case kSize:
            return frm_Vorschau::sizeText(f.size, language_);
        }
        break;
    case Qt::ToolTipRole:
        // The full name, when the column is too narrow for it.
        if (index.column() == kName) {
            return names_[i];
        }
        break;
    case Qt::TextAlignmentRole:
        // Numbers align right so their digits line up.
        if (index.column() == kAge || index.column() == kSize) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        break;
    }
    return QVariant();
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return section < headers_.size() ? headers_.at(section) : QString();
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue((section == kAge || section == kSize ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return QVariant();
}

void PreviewModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount || order_.empty()) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the view's selection and current row, must follow their file, so
    // the file of each is noted before the sort.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> fileOfPersistent;
    fileOfPersistent.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& idx : before) {
        fileOfPersistent.push_back(order_[static_cast<std::size_t>(idx.row())]);
    }

    // Names: letter case aside first, then exactly, so the order is total and stable.
    const auto byName = [this](int a, int b) {
        const QString& x = names_[static_cast<std::size_t>(a)];
        const QString& y = names_[static_cast<std::size_t>(b)];
        if (const int c = x.compare(y, Qt::CaseInsensitive); c != 0) {
            return c < 0;
        }
        if (x != y) {
            return x < y;
        }
        // Names that are not valid text may read alike: their bytes decide.
        return files_[static_cast<std::size_t>(a)].name < files_[static_cast<std::size_t>(b)].name;
    };
    const auto key = [this, column](int i) -> std::int64_t {
        const engine::PlannedFile& f = files_[static_cast<std::size_t>(i)];
        switch (column) {
        case kLastChange:
            return f.mtime;
        case kAge:
            return -f.mtime; // older files have the greater age
        case kSize:
            return f.size;
        default:
            return 0;
        }
    };
    const bool ascending = order == Qt::AscendingOrder;
    // Example with names a, b, c and sizes 5, 5, 2 sorted by size descending: the sizes put a and
    // b before c, and their tie goes to a by name, so rows read a, b, c; ascending gives c, a, b.
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        if (column != kName) {
            const std::int64_t ka = key(a), kb = key(b);
            if (ka != kb) {
                return ascending ? ka < kb : kb < ka;
            }
            // Equal values: by name, always in ascending order.
            return byName(a, b);
        }
        return ascending ? byName(a, b) : byName(b, a);
    });

    // rowOfFile inverts order_ so rowOfFile[file] is its new row. Example: a persistent index on a
    // row showing file 2, which now sits in row 0, moves to row 0 in the same column.
    std::vector<int> rowOfFile(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row) {
        rowOfFile[static_cast<std::size_t>(order_[row])] = static_cast<int>(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        after.append(index(rowOfFile[static_cast<std::size_t>(fileOfPersistent[static_cast<std::size_t>(k)])],
                           before.at(k).column()));
    }
    // Must come before layoutChanged so views read the new rows.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
