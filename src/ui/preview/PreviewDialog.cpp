#include "ui/preview/PreviewDialog.h"

#include "core/EngineStrings.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Translation.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Twips.h"
#include "ui/preview/PreviewModel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {
using Text = PreviewDialog::Text;
using PreviewTexts::count;

Language shownLanguage() {
    return ::shownLanguage(language());
}
} // namespace

QString PreviewDialog::commandCaption() {
    return text(Text::Command, shownLanguage());
}

// ---- The window -----------------------------------------------------------------------

PreviewDialog::PreviewDialog(QWidget* parent) : QDialog(parent, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Vorschau"));
    setFixedSize(Twips::rect(0, 0, 9630, 5835).size());

    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("lbl_Hinweis"));
    hintLabel->setGeometry(Twips::rect(120, 120, 9390, 255));

    folderLabel = new QLabel(this);
    folderLabel->setObjectName(QStringLiteral("lbl_Ordner"));
    folderLabel->setGeometry(Twips::rect(120, 435, 6300, 255));

    // Only for a folder that is a link: the list below moves down by one line for it.
    resolvedLabel = new QLabel(this);
    resolvedLabel->setObjectName(QStringLiteral("lbl_Verweis"));
    resolvedLabel->setGeometry(Twips::rect(120, 720, 9390, 255));
    resolvedLabel->hide();

    thresholdLabel = new QLabel(this);
    thresholdLabel->setObjectName(QStringLiteral("lbl_Zeit"));
    thresholdLabel->setGeometry(Twips::rect(6480, 435, 3030, 255));
    thresholdLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    model_ = new PreviewModel(this);
    fileTable = new QTableView(this);
    fileTable->setObjectName(QStringLiteral("list_Dateien"));
    fileTable->setGeometry(Twips::rect(120, 780, 9390, 3600));
    fileTable->setModel(model_);
    fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileTable->setSelectionMode(QAbstractItemView::SingleSelection);
    fileTable->setAlternatingRowColors(true);
    fileTable->setShowGrid(false);
    fileTable->setWordWrap(false);
    fileTable->setTextElideMode(Qt::ElideMiddle);
    fileTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row equally high and never measured: a folder of 100,000 files opens at once.
    QHeaderView* rows = fileTable->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QHeaderView* columns = fileTable->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(PreviewModel::kName, QHeaderView::Stretch);
    columns->setSortIndicatorShown(true);
    fileTable->setSortingEnabled(true);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("lbl_Anzahl"));
    countLabel->setGeometry(Twips::rect(120, 4500, 9390, 255));

    remainderLabel = new QLabel(this);
    remainderLabel->setObjectName(QStringLiteral("lbl_Verbleib"));
    remainderLabel->setGeometry(Twips::rect(120, 4785, 9390, 450));
    remainderLabel->setWordWrap(true);
    remainderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    acceptButton = new QPushButton(this);
    acceptButton->setObjectName(QStringLiteral("cmd_Universal"));
    acceptButton->setGeometry(Twips::rect(7650, 5340, 1860, 375));
    acceptButton->setAutoDefault(false);
    acceptButton->setDefault(false);

    setTabOrder(fileTable, acceptButton);
    connect(acceptButton, &QPushButton::clicked, this, &PreviewDialog::closePreview);
}

void PreviewDialog::showFor(const Job& shown) {
    job = shown;
    showModal();
}

void PreviewDialog::showModal() {
    if (!load()) {
        return;
    }
    ProgramStyle::centreOnOwner(this);
    fileTable->setFocus();
    exec();
}

bool PreviewDialog::load() {
    // Loaded anew each time: nothing of an earlier opening is shown.
    for (QLabel* label :
         {hintLabel, folderLabel, resolvedLabel, thresholdLabel, countLabel, remainderLabel}) {
        label->clear();
        label->setToolTip(QString());
    }
    acceptButton->setText(QString());
    model_->clear();
    lastReport_ = engine::JobReport();
    resolvedFolder = QString();

    // One moment for the whole list: the dry run judges every file at it, and the ages
    // shown are counted from it.
    const std::int64_t now = platform().nowSeconds();
    engine::RunOptions options;
    options.dryRun = true;
    options.now = [now] { return now; };
    lastReport_ =
        engine::runJob(EngineStrings::fromQString(job.folder), job.hours, JobRunner::guardContext(), options);

    const Language language = shownLanguage();
    const QString folder = QDir::toNativeSeparators(job.folder);
    if (lastReport_.skipped) {
        switch (lastReport_.skipReason) {
        case engine::SkipReason::NoFolder:
            showMessage(Text::MsgNoFolder, language);
            break;
        case engine::SkipReason::NotAbsolute:
            showMessage(Text::MsgNotAbsolute, language, folder);
            break;
        case engine::SkipReason::Refused:
            showMessage(Text::MsgRefused, language, folder);
            break;
        case engine::SkipReason::Missing:
            showMessage(Text::MsgMissing, language, folder);
            break;
        case engine::SkipReason::BadThreshold:
            showMessage(Text::MsgBadThreshold, language);
            break;
        case engine::SkipReason::UnsafePath:
            showMessage(Text::MsgUnsafePath, language, folder);
            break;
        case engine::SkipReason::Unreadable:
        case engine::SkipReason::DamagedJobFile:
        case engine::SkipReason::None:
            showMessage(Text::MsgUnreadable, language, folder);
            break;
        }
        return false;
    }
    if (lastReport_.wouldDelete.empty()) {
        if (lastReport_.kept.total() == 0 && lastReport_.failed == 0) {
            showMessage(Text::MsgEmpty, language);
        } else {
            showMessage(Text::MsgNothingOld, language, remainderText(language));
        }
        return false;
    }

    // A folder that is a link: the user sees where the files really are.
    const QString resolved = EngineStrings::toQString(lastReport_.resolvedFolder);
    if (!resolved.isEmpty() && QDir::cleanPath(resolved) != QDir::cleanPath(job.folder)) {
        resolvedFolder = resolved;
    }
    resolvedLabel->setVisible(!resolvedFolder.isEmpty());
    fileTable->setGeometry(resolvedFolder.isEmpty() ? Twips::rect(120, 780, 9390, 3600)
                                                    : Twips::rect(120, 1065, 9390, 3315));

    model_->setFiles(std::move(lastReport_.wouldDelete), now);
    lastReport_.wouldDelete.clear();
    fileTable->sortByColumn(PreviewModel::kName, Qt::AscendingOrder);
    fileTable->scrollToTop();
    retranslate();
    return true;
}

void PreviewDialog::retranslate() {
    textsLanguage_ = shownLanguage(language());
    Translation::follow(language());
    setWindowTitle(versionCaption());
    const Language language = shownLanguage();

    hintLabel->setText(text(job.toTrash ? Text::HintTrash : Text::Hint, language));
    // The beginning of a line always shows whole; a long folder gives way in its middle, and
    // the tip shows it whole.
    const auto showFolder = [language](QLabel* label, Text key, const QString& path) {
        const QString folder = QDir::toNativeSeparators(path);
        const QString prefix = text(key, language).arg(QString());
        const QFontMetrics metrics(label->font());
        const int room = label->width() - metrics.horizontalAdvance(prefix);
        label->setText(prefix + metrics.elidedText(folder, Qt::ElideMiddle, room));
        label->setToolTip(folder);
    };
    showFolder(folderLabel, Text::Folder, job.folder);
    if (!resolvedFolder.isEmpty()) {
        showFolder(resolvedLabel, Text::Resolved, resolvedFolder);
    }
    const int threshold = lastReport_.threshold;
    thresholdLabel->setText(threshold == 1 ? text(Text::ThresholdOne, language)
                                           : text(Text::ThresholdMany, language).arg(threshold));

    const QStringList headers{text(Text::HeaderName, language), text(Text::HeaderLastChange, language),
                              text(Text::HeaderAge, language), text(Text::HeaderSize, language)};
    model_->setLanguage(language, headers);
    // Column widths from the widest text a column can hold, never from the rows: measuring
    // 100,000 rows would freeze the window.
    const QFontMetrics cells(fileTable->font());
    const int indicator = 24; // room for the sort arrow and the cell margins
    const auto widthFor = [&](const QString& header, const QString& sample) {
        return std::max(cells.horizontalAdvance(header), cells.horizontalAdvance(sample)) + indicator;
    };
    QHeaderView* columns = fileTable->horizontalHeader();
    columns->resizeSection(PreviewModel::kLastChange,
                           widthFor(headers[PreviewModel::kLastChange], dateText(0, language)));
    columns->resizeSection(PreviewModel::kAge,
                           widthFor(headers[PreviewModel::kAge], QStringLiteral("000.000")));
    columns->resizeSection(PreviewModel::kSize,
                           widthFor(headers[PreviewModel::kSize], sizeText(1000 * 1024 - 1, language)));

    const std::int64_t files = model_->rowCount();
    const QString total = sizeText(model_->totalSize(), language);
    countLabel->setText(files == 1
                            ? text(job.toTrash ? Text::CountOneTrash : Text::CountOne, language).arg(total)
                            : text(job.toTrash ? Text::CountManyTrash : Text::CountMany, language)
                                  .arg(count(static_cast<std::uint64_t>(files), language), total));
    remainderLabel->setText(remainderText(language));
    acceptButton->setText(text(Text::Close, language));
}

QString PreviewDialog::remainderText(Language language) const {
    const engine::KeptCounts& kept = lastReport_.kept;
    const std::uint64_t untouched = kept.total() - kept.newer;
    const std::uint64_t stays = kept.total() + lastReport_.failed;
    if (stays == 0) {
        return text(Text::StaysNone, language);
    }
    QStringList parts;
    if (kept.newer > 0) {
        parts << (lastReport_.threshold == 1
                      ? text(Text::StaysNewerOne, language).arg(count(kept.newer, language))
                      : text(Text::StaysNewerMany, language)
                            .arg(count(kept.newer, language), QString::number(lastReport_.threshold)));
    }
    if (untouched > 0) {
        parts << text(Text::StaysUntouched, language).arg(count(untouched, language));
    }
    if (lastReport_.failed > 0) {
        parts << text(Text::StaysUnreadable, language).arg(count(lastReport_.failed, language));
    }
    const QString head = stays == 1 ? text(Text::StaysOne, language)
                                    : text(Text::StaysMany, language).arg(count(stays, language));
    return head + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

void PreviewDialog::showMessage(Text key, Language language, const QString& detail) {
    QString message = text(key, language);
    if (message.contains(QLatin1String("%1"))) {
        message = message.arg(detail);
    }
    platform().messageBox(MessageIcon::Information, text(Text::MsgTitle, language), message);
}

void PreviewDialog::closePreview() {
    accept();
}

void PreviewDialog::done(int result) {
    model_->clear();
    QDialog::done(result);
}

void PreviewDialog::changeEvent(QEvent* event) {
    if (Translation::needsRetranslate(event, textsLanguage_)) {
        retranslate();
    }
    QDialog::changeEvent(event);
}
