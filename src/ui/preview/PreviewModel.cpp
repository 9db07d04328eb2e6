#include "ui/preview/PreviewModel.h"

#include "core/EngineStrings.h"
#include "ui/preview/PreviewTexts.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <numeric>
#include <string>
#include <string_view>

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewModel::setFiles(std::vector<engine::PlannedFile> files, std::int64_t nowSeconds) {
    beginResetModel();
    files_ = std::move(files);
    now_ = nowSeconds;
    totalSize_ = 0;
    for (const engine::PlannedFile& f : files_) {
        totalSize_ += f.size;
    }
    rankNames();
    order_.resize(files_.size());
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

void PreviewModel::rankNames() {
    // Every sort falls back on the name order, so it is found once here and sorts compare
    // ranks. Names are ordered without regard to the letter case of A to Z, then exactly,
    // on their bytes (for UTF-8 the order of the characters). The folded names lie in one
    // buffer and are compared with memcmp: comparing decoded texts without regard to case
    // took seconds for 100,000 names.
    const std::size_t n = files_.size();
    std::string folded;
    std::size_t bytes = 0;
    for (const engine::PlannedFile& f : files_) {
        bytes += f.name.size();
    }
    folded.reserve(bytes);
    for (const engine::PlannedFile& f : files_) {
        for (const char c : f.name) {
            folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    struct Key {
        std::string_view folded;
        int file;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        keys.push_back({std::string_view(folded).substr(at, files_[i].name.size()), static_cast<int>(i)});
        at += files_[i].name.size();
    }
    std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
        if (const int c = a.folded.compare(b.folded); c != 0) {
            return c < 0;
        }
        return files_[static_cast<std::size_t>(a.file)].name < files_[static_cast<std::size_t>(b.file)].name;
    });
    nameRank_.assign(n, 0);
    for (std::size_t r = 0; r < n; ++r) {
        nameRank_[static_cast<std::size_t>(keys[r].file)] = static_cast<int>(r);
    }
}

void PreviewModel::clear() {
    beginResetModel();
    // Give the memory back: a big folder's list is not kept while the window is closed.
    std::vector<engine::PlannedFile>().swap(files_);
    std::vector<int>().swap(nameRank_);
    std::vector<int>().swap(order_);
    totalSize_ = 0;
    endResetModel();
}

void PreviewModel::setLanguage(Language language, const QStringList& headers) {
    language_ = language;
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (!order_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::DisplayRole});
    }
}

const engine::PlannedFile& PreviewModel::fileAt(int row) const {
    return files_.at(static_cast<std::size_t>(order_.at(static_cast<std::size_t>(row))));
}

std::int64_t PreviewModel::ageHours(std::int64_t mtimeSeconds, std::int64_t nowSeconds) {
    // Clamped like the engine does, so an absurd time stamp cannot overflow.
    std::int64_t age;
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
    const auto i = static_cast<std::size_t>(order_[static_cast<std::size_t>(index.row())]);
    const engine::PlannedFile& f = files_[i];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kName:
            return EngineStrings::toQString(f.name);
        case kLastChange:
            return PreviewTexts::dateText(f.mtime, language_);
        case kAge:
            return QLocale(language_ == Language::German ? QLocale::German : QLocale::English)
                .toString(ageHours(f.mtime, now_));
        case kSize:
            return PreviewTexts::sizeText(f.size, language_);
        }
        break;
    case Qt::ToolTipRole:
        // The full name, when the column is too narrow for it.
        if (index.column() == kName) {
            return EngineStrings::toQString(f.name);
        }
        break;
    case Qt::TextAlignmentRole:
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
    const QModelIndexList before = persistentIndexList();
    std::vector<int> fileOfPersistent;
    fileOfPersistent.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& idx : before) {
        fileOfPersistent.push_back(order_[static_cast<std::size_t>(idx.row())]);
    }

    const auto key = [this, column](int i) -> std::int64_t {
        const engine::PlannedFile& f = files_[static_cast<std::size_t>(i)];
        switch (column) {
        case kLastChange:
        case kAge:
            return f.mtime;
        case kSize:
            return f.size;
        default:
            return 0;
        }
    };
    // Older files have the greater age.
    const bool ascending = (order == Qt::AscendingOrder) != (column == kAge);
    if (column == kName) {
        // The ranks are the order itself.
        const std::size_t n = order_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto rank = static_cast<std::size_t>(nameRank_[i]);
            order_[ascending ? rank : n - 1 - rank] = static_cast<int>(i);
        }
    } else {
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            const std::int64_t ka = key(a), kb = key(b);
            if (ka != kb) {
                return ascending ? ka < kb : kb < ka;
            }
            // Equal values: by name, always from A to Z.
            return nameRank_[static_cast<std::size_t>(a)] < nameRank_[static_cast<std::size_t>(b)];
        });
    }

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
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
