#include "ui/history/HistoryDialog.h"

#include "core/ProgramState.h"
#include "core/RunRecord.h"
#include "core/Translation.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Twips.h"
#include "ui/history/HistoryModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace {

// source (German) in the shown language: the window opens after the stored language is
// known and is loaded anew at each opening.
QString text(const char* source) {
    return Translation::text(language(), "HistoryDialog", source);
}

} // namespace

QString HistoryDialog::commandCaption() {
    return text(QT_TRANSLATE_NOOP("HistoryDialog", "Verlauf ..."));
}

HistoryDialog::HistoryDialog(QWidget* parent)
    : QDialog(parent, (ProgramStyle::kDialogFlags & ~Qt::MSWindowsFixedSizeDialogHint) |
                          Qt::WindowMaximizeButtonHint) {
    ProgramStyle::apply(this);
    setObjectName(QStringLiteral("frm_Verlauf"));
    // Opens at its first size and may be made larger; a long run's names and reasons need room.
    setMinimumSize(Twips::rect(0, 0, 9630, 5835).size());
    resize(minimumSize());
    setSizeGripEnabled(true);

    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("lbl_Hinweis"));
    hintLabel->setGeometry(Twips::rect(120, 120, 9390, 255));

    model_ = new HistoryModel(this);
    runTree = new QTreeView(this);
    runTree->setObjectName(QStringLiteral("tree_Verlauf"));
    runTree->setGeometry(Twips::rect(120, 435, 9390, 4785));
    runTree->setModel(model_);
    runTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    runTree->setUniformRowHeights(true); // a run with many files opens at once
    runTree->setAlternatingRowColors(true);
    runTree->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* columns = runTree->header();
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(HistoryModel::kWhen, QHeaderView::Stretch);
    for (int c = HistoryModel::kSource; c < HistoryModel::kColumns; ++c) {
        columns->setSectionResizeMode(c, QHeaderView::Interactive);
    }
    // A skipped job's line names the job and why over the whole width.
    const auto spanSkips = [this](int first, int last) {
        for (int r = first; r <= last; ++r) {
            const QModelIndex run = model_->index(r, 0);
            for (int s = 0; s < model_->skipRows(run); ++s) {
                runTree->setFirstColumnSpanned(s, run, true);
            }
        }
    };
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this, spanSkips] { spanSkips(0, model_->rowCount() - 1); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [spanSkips](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid()) {
                    spanSkips(first, last);
                }
            });

    // A big run's files are read a page at a time: the next when its last one read comes into view.
    connect(runTree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        QModelIndex last = runTree->indexAt(QPoint(1, runTree->viewport()->height() - 1));
        if (!last.isValid()) { // below the list's last row
            last = model_->index(model_->rowCount() - 1, 0);
            if (runTree->isExpanded(last) && model_->rowCount(last) > 0) {
                last = model_->index(model_->rowCount(last) - 1, 0, last);
            }
        }
        if (last.parent().isValid() && last.row() + 1 >= model_->rowCount(last.parent())) {
            model_->moreFiles(last.parent());
        }
    });

    emptyLabel = new QLabel(this);
    emptyLabel->setObjectName(QStringLiteral("lbl_Leer"));
    emptyLabel->setGeometry(runTree->geometry());
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    emptyLabel->hide();

    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("cmd_Universal"));
    closeButton->setGeometry(Twips::rect(7650, 5340, 1860, 375));
    layOut();
    // No default button here either: Enter presses the button only when it has the focus.
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void HistoryDialog::load(const QString& path) {
    setWindowTitle(versionCaption());
    const Language shown = shownLanguage(language());
    hintLabel->setText(text(QT_TRANSLATE_NOOP(
        "HistoryDialog", "Die letzten Läufe, der neueste zuerst. Ein Doppelklick zeigt die Dateien.")));
    closeButton->setText(text(QT_TRANSLATE_NOOP("HistoryDialog", "Schließen")));
    model_->open(path, shown);
    // Each number column as wide as its heading (or a six-figure size); the rest for the
    // time and the file names.
    const QFontMetrics metrics(font());
    const int numberWidth = metrics.horizontalAdvance(QStringLiteral("999,9 MB")) + 12;
    runTree->header()->resizeSection(HistoryModel::kJob, metrics.horizontalAdvance(QLatin1Char('M')) * 12);
    for (int c = HistoryModel::kDeleted; c < HistoryModel::kColumns; ++c) {
        const QString heading = model_->headerData(c, Qt::Horizontal).toString();
        runTree->header()->resizeSection(c, std::max(numberWidth, metrics.horizontalAdvance(heading) + 14));
    }
    // Who started the run: as wide as its longest word in this language.
    int sourceWidth =
        metrics.horizontalAdvance(model_->headerData(HistoryModel::kSource, Qt::Horizontal).toString());
    for (int r = 0; r < model_->rowCount(); ++r) {
        sourceWidth =
            std::max(sourceWidth,
                     metrics.horizontalAdvance(model_->index(r, HistoryModel::kSource).data().toString()));
    }
    runTree->header()->resizeSection(HistoryModel::kSource, sourceWidth + 14);
    // Wide enough that the time keeps its whole text beside the other columns: the window opens
    // wider where the language's words need it (never past the screen, never narrower).
    int otherColumns = 0;
    for (int c = HistoryModel::kSource; c < HistoryModel::kColumns; ++c) {
        otherColumns += runTree->header()->sectionSize(c);
    }
    const QString time = model_->rowCount() > 0 ? model_->index(0, HistoryModel::kWhen).data().toString()
                                                : QStringLiteral("00.00.0000 00:00:00");
    const int timeWidth = metrics.horizontalAdvance(time) + runTree->indentation() + 24;
    const int chrome = width() - runTree->width() + 2 * runTree->frameWidth() +
                       runTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, runTree);
    int wanted = otherColumns + timeWidth + chrome;
    if (const QScreen* screen = this->screen()) {
        wanted = std::min(wanted, screen->availableGeometry().width());
    }
    if (wanted > width()) {
        resize(wanted, height());
    }
    const bool empty = model_->rowCount() == 0;
    emptyLabel->setText(
        empty ? text(QT_TRANSLATE_NOOP("HistoryDialog", "Es wurde noch kein Lauf aufgezeichnet."))
              : QString());
    emptyLabel->setVisible(empty);
    runTree->setVisible(!empty);
    if (!empty) {
        runTree->setCurrentIndex(model_->index(0, 0));
    }
}

void HistoryDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

// The list takes what the window grows by; the hint keeps its line, the button its corner.
void HistoryDialog::layOut() {
    if (closeButton == nullptr) {
        return; // still being built
    }
    const QSize grown = size() - minimumSize();
    const QRect hint = Twips::rect(120, 120, 9390, 255);
    hintLabel->setGeometry(hint.adjusted(0, 0, grown.width(), 0));
    const QRect list = Twips::rect(120, 435, 9390, 4785).adjusted(0, 0, grown.width(), grown.height());
    runTree->setGeometry(list);
    emptyLabel->setGeometry(list);
    closeButton->setGeometry(Twips::rect(7650, 5340, 1860, 375).translated(grown.width(), grown.height()));
}

void HistoryDialog::showRecord(const QString& path) {
    load(path.isEmpty() ? RunRecord::defaultPath() : path);
    ProgramStyle::centreOnOwner(this);
    (runTree->isVisible() ? static_cast<QWidget*>(runTree) : closeButton)->setFocus();
    exec();
    model_->clear(); // a big run's files do not stay in memory
}
