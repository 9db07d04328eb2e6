#include "ui/preview/PreviewDialog.h"

#include "core/EngineStrings.h"
#include "core/JobRunner.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "core/Twips.h"
#include "ui/common/ProgramStyle.h"
#include "ui/preview/PreviewModel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {
using Text = frm_Vorschau::Text;
using PreviewTexts::count;

// The preview speaks English unless German was chosen, so it never shows blank texts.
Language shownLanguage() {
    return language() == Language::German ? Language::German : Language::English;
}
} // namespace

QString frm_Vorschau::commandCaption() {
    return text(Text::Command, shownLanguage());
}

// ---- The window -----------------------------------------------------------------------

frm_Vorschau& frm_Vorschau::instance() {
    // Kept for the whole run and never deleted: widgets must not outlive the application
    // object, which a static object would.
    static frm_Vorschau* window = new frm_Vorschau;
    return *window;
}

frm_Vorschau::frm_Vorschau() : QDialog(nullptr, ProgramStyle::kDialogFlags) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Vorschau"));
    setFixedSize(Twips::rect(0, 0, 9630, 5835).size());

    lbl_Hinweis = new QLabel(this);
    lbl_Hinweis->setObjectName(QStringLiteral("lbl_Hinweis"));
    lbl_Hinweis->setGeometry(Twips::rect(120, 120, 9390, 255));

    lbl_Ordner = new QLabel(this);
    lbl_Ordner->setObjectName(QStringLiteral("lbl_Ordner"));
    lbl_Ordner->setGeometry(Twips::rect(120, 435, 6300, 255));

    lbl_Zeit = new QLabel(this);
    lbl_Zeit->setObjectName(QStringLiteral("lbl_Zeit"));
    lbl_Zeit->setGeometry(Twips::rect(6480, 435, 3030, 255));
    lbl_Zeit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    model_ = new PreviewModel(this);
    list_Dateien = new QTableView(this);
    list_Dateien->setObjectName(QStringLiteral("list_Dateien"));
    list_Dateien->setGeometry(Twips::rect(120, 780, 9390, 3600));
    list_Dateien->setModel(model_);
    list_Dateien->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_Dateien->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_Dateien->setSelectionMode(QAbstractItemView::SingleSelection);
    list_Dateien->setAlternatingRowColors(true);
    list_Dateien->setShowGrid(false);
    list_Dateien->setWordWrap(false);
    list_Dateien->setTextElideMode(Qt::ElideMiddle);
    list_Dateien->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row equally high and never measured: a folder of 100,000 files opens at once.
    QHeaderView* rows = list_Dateien->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QHeaderView* columns = list_Dateien->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(PreviewModel::kName, QHeaderView::Stretch);
    columns->setSortIndicatorShown(true);
    list_Dateien->setSortingEnabled(true);

    lbl_Anzahl = new QLabel(this);
    lbl_Anzahl->setObjectName(QStringLiteral("lbl_Anzahl"));
    lbl_Anzahl->setGeometry(Twips::rect(120, 4500, 9390, 255));

    lbl_Verbleib = new QLabel(this);
    lbl_Verbleib->setObjectName(QStringLiteral("lbl_Verbleib"));
    lbl_Verbleib->setGeometry(Twips::rect(120, 4785, 9390, 450));
    lbl_Verbleib->setWordWrap(true);
    lbl_Verbleib->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmd_Universal = new QPushButton(this);
    cmd_Universal->setObjectName(QStringLiteral("cmd_Universal"));
    cmd_Universal->setGeometry(Twips::rect(7650, 5340, 1860, 375));
    cmd_Universal->setAutoDefault(false);
    cmd_Universal->setDefault(false);

    setTabOrder(list_Dateien, cmd_Universal);
    connect(cmd_Universal, &QPushButton::clicked, this, &frm_Vorschau::cmd_Universal_Click);
}

void frm_Vorschau::showFor(const QString& folder, const QString& zeit) {
    st_Ordner = folder;
    st_Zeit = zeit;
    showModal();
}

void frm_Vorschau::showModal() {
    if (!Form_Load()) {
        return;
    }
    ProgramStyle::centreOnOwner(this);
    list_Dateien->setFocus();
    exec();
}

bool frm_Vorschau::Form_Load() {
    // Loaded anew each time: nothing of an earlier opening is shown.
    for (QLabel* label : {lbl_Hinweis, lbl_Ordner, lbl_Zeit, lbl_Anzahl, lbl_Verbleib}) {
        label->clear();
        label->setToolTip(QString());
    }
    cmd_Universal->setText(QString());
    model_->clear();
    lastReport = engine::JobReport();

    // One moment for the whole list: the dry run judges every file at it, and the ages
    // shown are counted from it.
    const std::int64_t now = platform().nowSeconds();
    engine::RunOptions options;
    options.dryRun = true;
    options.now = [now] { return now; };
    lastReport = engine::runJob(EngineStrings::fromQString(st_Ordner), st_Zeit.toStdString(),
                                JobRunner::guardContext(), options);

    const Language language = shownLanguage();
    const QString folder = QDir::toNativeSeparators(st_Ordner);
    if (lastReport.skipped) {
        switch (lastReport.skipReason) {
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
        case engine::SkipReason::Unreadable:
        case engine::SkipReason::None:
            showMessage(Text::MsgUnreadable, language, folder);
            break;
        }
        return false;
    }
    if (lastReport.wouldDelete.empty()) {
        if (lastReport.kept.total() == 0 && lastReport.failed == 0) {
            showMessage(Text::MsgEmpty, language);
        } else {
            showMessage(Text::MsgNothingOld, language, verbleibText(language));
        }
        return false;
    }

    model_->setFiles(std::move(lastReport.wouldDelete), now);
    lastReport.wouldDelete.clear();
    list_Dateien->sortByColumn(PreviewModel::kName, Qt::AscendingOrder);
    list_Dateien->scrollToTop();
    Einstellung_Sprache_VORSCHAU();
    return true;
}

void frm_Vorschau::Einstellung_Sprache_VORSCHAU() {
    setWindowTitle(versionCaption());
    const Language language = shownLanguage();

    lbl_Hinweis->setText(text(Text::Hinweis, language));
    const QString folder = QDir::toNativeSeparators(st_Ordner);
    const QString prefix = text(Text::Ordner, language).arg(QString());
    const QFontMetrics metrics(lbl_Ordner->font());
    const int room = lbl_Ordner->width() - metrics.horizontalAdvance(prefix);
    lbl_Ordner->setText(prefix + metrics.elidedText(folder, Qt::ElideMiddle, room));
    lbl_Ordner->setToolTip(folder);
    const int threshold = lastReport.threshold;
    lbl_Zeit->setText(threshold == 1 ? text(Text::ZeitOne, language)
                                     : text(Text::ZeitMany, language).arg(threshold));

    const QStringList headers{text(Text::HeaderName, language), text(Text::HeaderLastChange, language),
                              text(Text::HeaderAge, language), text(Text::HeaderSize, language)};
    model_->setLanguage(language, headers);
    // Column widths from the widest text a column can hold, never from the rows: measuring
    // 100,000 rows would freeze the window.
    const QFontMetrics cells(list_Dateien->font());
    const int indicator = 24; // room for the sort arrow and the cell margins
    const auto widthFor = [&](const QString& header, const QString& sample) {
        return std::max(cells.horizontalAdvance(header), cells.horizontalAdvance(sample)) + indicator;
    };
    QHeaderView* columns = list_Dateien->horizontalHeader();
    columns->resizeSection(PreviewModel::kLastChange,
                           widthFor(headers[PreviewModel::kLastChange], dateText(0, language)));
    columns->resizeSection(PreviewModel::kAge,
                           widthFor(headers[PreviewModel::kAge], QStringLiteral("000.000")));
    columns->resizeSection(PreviewModel::kSize,
                           widthFor(headers[PreviewModel::kSize], sizeText(1000 * 1024 - 1, language)));

    const std::int64_t files = model_->rowCount();
    const QString total = sizeText(model_->totalSize(), language);
    lbl_Anzahl->setText(files == 1 ? text(Text::AnzahlOne, language).arg(total)
                                   : text(Text::AnzahlMany, language)
                                         .arg(count(static_cast<std::uint64_t>(files), language), total));
    lbl_Verbleib->setText(verbleibText(language));
    cmd_Universal->setText(text(Text::Universal, language));
}

QString frm_Vorschau::verbleibText(Language language) const {
    const engine::KeptCounts& kept = lastReport.kept;
    const std::uint64_t untouched = kept.total() - kept.newer;
    const std::uint64_t stays = kept.total() + lastReport.failed;
    if (stays == 0) {
        return text(Text::VerbleibNone, language);
    }
    QStringList parts;
    if (kept.newer > 0) {
        parts << (lastReport.threshold == 1
                      ? text(Text::VerbleibNewerOne, language).arg(count(kept.newer, language))
                      : text(Text::VerbleibNewerMany, language)
                            .arg(count(kept.newer, language), QString::number(lastReport.threshold)));
    }
    if (untouched > 0) {
        parts << text(Text::VerbleibUntouched, language).arg(count(untouched, language));
    }
    if (lastReport.failed > 0) {
        parts << text(Text::VerbleibUnreadable, language).arg(count(lastReport.failed, language));
    }
    const QString head = stays == 1 ? text(Text::VerbleibOne, language)
                                    : text(Text::VerbleibMany, language).arg(count(stays, language));
    return head + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

void frm_Vorschau::showMessage(Text key, Language language, const QString& detail) {
    QString message = text(key, language);
    if (message.contains(QLatin1String("%1"))) {
        message = message.arg(detail);
    }
    platform().messageBox(MessageIcon::Information, text(Text::MsgTitle, language), message);
}

void frm_Vorschau::cmd_Universal_Click() {
    accept();
}

void frm_Vorschau::done(int result) {
    model_->clear();
    QDialog::done(result);
}
