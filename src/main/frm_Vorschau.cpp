/*
 * Preview dialog that shows which files a job would delete now, without deleting anything.
 * Form_Load runs the job engine in dry-run mode on the job's folder and threshold at one fixed
 * moment. A skipped job or an empty result is reported in a message box and the dialog is not
 * opened. Otherwise the planned files go into a PreviewModel shown in a sortable table, and
 * Einstellung_Sprache_VORSCHAU fills labels, headers and column widths in the current language.
 * All texts come from one German/English table looked up by key; done empties the model whenever
 * the dialog closes.
 */
#include "main/frm_Vorschau.h"

#include "app/Platform.h"
#include "app/ProgramStyle.h"
#include "app/Twips.h"
#include "app/idb_GLOBAL.h"
#include "jobs/EngineStrings.h"
#include "jobs/JobRunner.h"
#include "main/PreviewModel.h"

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

// Language texts: key, German, English. Lines inside a message are joined by "\r".
struct Entry {
    // Key to look up; text() returns the first entry with a matching key.
    Text key;
    // UTF-8 literals, converted by QString::fromUtf8 in text().
    const char* german;
    const char* english;
};

// Texts with %1 or %2 are filled by the callers with QString::arg.
const Entry kTexts[] = {
    {Text::Hinweis, "Diese Dateien würde der JOB jetzt löschen. Die Vorschau selbst löscht nichts.",
     "The job would delete these files now. The preview itself deletes nothing."},
    {Text::Ordner, "Zielordner: %1", "Target folder: %1"},
    {Text::ZeitOne, "Dateien älter als 1 Stunde", "Files older than 1 hour"},
    {Text::ZeitMany, "Dateien älter als %1 Stunden", "Files older than %1 hours"},
    {Text::HeaderName, "Name", "Name"},
    {Text::HeaderLastChange, "Letzte Änderung", "Last change"},
    {Text::HeaderAge, "Alter (Stunden)", "Age (hours)"},
    {Text::HeaderSize, "Größe", "Size"},
    {Text::AnzahlOne, "1 Datei mit %1 würde gelöscht.", "1 file of %1 would be deleted."},
    {Text::AnzahlMany, "%1 Dateien mit zusammen %2 würden gelöscht.",
     "%1 files of %2 in all would be deleted."},
    {Text::VerbleibNone, "Im Zielordner bleibt sonst nichts.", "Nothing else stays in the target folder."},
    {Text::VerbleibOne, "Es bleibt 1 Eintrag: ", "1 entry stays: "},
    {Text::VerbleibMany, "Es bleiben %1 Einträge: ", "%1 entries stay: "},
    {Text::VerbleibNewerOne, "%1 nicht älter als 1 Stunde", "%1 not older than 1 hour"},
    {Text::VerbleibNewerMany, "%1 nicht älter als %2 Stunden", "%1 not older than %2 hours"},
    {Text::VerbleibUntouched, "%1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, Unterordner)",
     "%1 never touched (hidden, read-only, links, sub-folders)"},
    {Text::VerbleibUnreadable, "%1 nicht lesbar", "%1 unreadable"},
    {Text::Universal, "Schließen", "Close"},
    {Text::Command, "Vorschau ...", "Preview ..."},
    {Text::MsgTitle, "JOB-Vorschau", "Job preview"},
    {Text::MsgEmpty, "Der Zielordner ist leer.\rDer JOB würde jetzt nichts löschen.",
     "The target folder is empty.\rThe job would delete nothing now."},
    {Text::MsgNothingOld, "Der JOB würde jetzt keine Datei löschen.\r%1",
     "The job would delete no file now.\r%1"},
    {Text::MsgNoFolder, "Der JOB nennt keinen Zielordner.\rEs würde nichts gelöscht.",
     "The job names no target folder.\rNothing would be deleted."},
    {Text::MsgNotAbsolute, "Der Zielordner ist kein vollständiger Pfad:\r%1\rEs würde nichts gelöscht.",
     "The target folder is not a full path:\r%1\rNothing would be deleted."},
    {Text::MsgRefused, "Der Zielordner ist ein geschützter Ordner:\r%1\rEin JOB löscht dort nie etwas.",
     "The target folder is a protected folder:\r%1\rA job never deletes anything there."},
    {Text::MsgMissing, "Der Zielordner existiert nicht:\r%1\rEs würde nichts gelöscht.",
     "The target folder does not exist:\r%1\rNothing would be deleted."},
    {Text::MsgUnreadable, "Der Zielordner kann nicht gelesen werden:\r%1\rEs würde nichts gelöscht.",
     "The target folder cannot be read:\r%1\rNothing would be deleted."},
    {Text::DateFormat, "dd.MM.yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss"},
    {Text::SizeByteOne, "1 Byte", "1 byte"},
    {Text::SizeBytes, "%1 Byte", "%1 bytes"},
};

QLocale localeFor(int language) {
    // Language 1 is German; every other value gets English.
    QLocale locale(language == 1 ? QLocale::German : QLocale::English);
    return locale;
}

// Counts as the language writes them ("100.000" / "100,000").
QString count(std::uint64_t n, int language) {
    return localeFor(language).toString(static_cast<qulonglong>(n));
}

} // namespace

// ---- Texts ----------------------------------------------------------------------------

QString frm_Vorschau::text(Text key, int language) {
    // Linear search; a key missing from the table gives an empty string.
    for (const Entry& e : kTexts) {
        if (e.key == key) {
            return QString::fromUtf8(language == 1 ? e.german : e.english);
        }
    }
    return QString();
}

QString frm_Vorschau::sizeText(std::int64_t bytes, int language) {
    // Exactly 1 takes the singular; 0 and 2..1023 take the plural byte text, e.g. "512 bytes".
    if (bytes == 1) {
        return text(Text::SizeByteOne, language);
    }
    if (bytes < 1024) {
        return text(Text::SizeBytes, language).arg(bytes);
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Units step by 1024, starting at KB.
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Next unit once the value would show as 1000.0 or more.
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        // Example: 1,023,999 bytes is 999.999 KB, past 999.95, so it becomes 0.977 MB and shows as
        // "1.0 MB" rather than "1000.0 KB"; the loop stops at EB.
        value /= 1024.0;
        ++unit;
    }
    QLocale locale = localeFor(language);
    // No group separator keeps the value short; the decimal mark still follows the language, "1.5
    // GB" or "1,5 GB".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString frm_Vorschau::dateText(std::int64_t seconds, int language) {
    // Seconds since the epoch, shown in the local time zone in the language's DateFormat entry.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(text(Text::DateFormat, language));
}

QString frm_Vorschau::commandCaption() {
    // Any language other than 1 uses English.
    return text(Text::Command, idb_GLOBAL.l_Sprache == 1 ? 1 : 2);
}

// ---- The window -----------------------------------------------------------------------

frm_Vorschau& frm_Vorschau::instance() {
    // Kept for the whole run and never deleted: widgets must not outlive the application
    // object, which a static object would.
    static frm_Vorschau* window = new frm_Vorschau;
    return *window;
}

// Sizes and positions are given in twips and turned into pixels by Twips::rect.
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

    // The model is a child of the dialog and lives as long as it; only its contents are cleared
    // between openings.
    model_ = new PreviewModel(this);
    list_Dateien = new QTableView(this);
    list_Dateien->setObjectName(QStringLiteral("list_Dateien"));
    list_Dateien->setGeometry(Twips::rect(120, 780, 9390, 3600));
    list_Dateien->setModel(model_);
    // Read-only list: one row at a time can be selected, none edited.
    list_Dateien->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_Dateien->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_Dateien->setSelectionMode(QAbstractItemView::SingleSelection);
    list_Dateien->setAlternatingRowColors(true);
    list_Dateien->setShowGrid(false);
    list_Dateien->setWordWrap(false);
    // Long names are shortened in the middle so their start and extension stay visible; the
    // tooltip shows the full name.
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
    // Only the name column takes the spare width; the other three get fixed widths in
    // Einstellung_Sprache_VORSCHAU.
    columns->setSectionResizeMode(PreviewModel::kName, QHeaderView::Stretch);
    columns->setSortIndicatorShown(true);
    // Header clicks now call PreviewModel::sort; while the model is empty that returns at once.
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
    // Not a default button, so Enter in the table does not press it.
    cmd_Universal->setAutoDefault(false);
    cmd_Universal->setDefault(false);

    setTabOrder(list_Dateien, cmd_Universal);
    connect(cmd_Universal, &QPushButton::clicked, this, &frm_Vorschau::cmd_Universal_Click);
}

void frm_Vorschau::showFor(const QString& folder, const QString& zeit) {
    // Kept for Form_Load, which reads the folder and hours from these members.
    st_Ordner = folder;
    st_Zeit = zeit;
    showModal();
}

void frm_Vorschau::showModal() {
    // A false result means a message box has already said why; the dialog is not shown.
    if (!Form_Load()) {
        return;
    }
    ProgramStyle::centreOnOwner(this);
    list_Dateien->setFocus();
    // Blocks until the dialog closes; done then empties the model.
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
    // Reset first so verbleibText never reads a report from an earlier opening.
    lastReport = engine::JobReport();

    // One moment for the whole list: the dry run judges every file at it, and the ages
    // shown are counted from it.
    const std::int64_t now = platform().nowSeconds();
    engine::RunOptions options;
    options.dryRun = true;
    // The engine asks options.now for the time; returning the captured value keeps every file's
    // judgement and the shown ages at the same moment.
    options.now = [now] { return now; };
    lastReport = engine::runJob(EngineStrings::fromQString(st_Ordner), st_Zeit.toStdString(),
                                JobRunner::guardContext(), options);

    const int language = idb_GLOBAL.l_Sprache == 1 ? 1 : 2;
    const QString folder = QDir::toNativeSeparators(st_Ordner);
    // Each skip reason has its own message, except None and Unreadable, which share one; the
    // dialog stays closed.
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
        // Nothing would be deleted: an empty folder, with nothing kept and nothing failed, gets a
        // short message; otherwise the message lists what stays and why.
        if (lastReport.kept.total() == 0 && lastReport.failed == 0) {
            showMessage(Text::MsgEmpty, language);
        } else {
            showMessage(Text::MsgNothingOld, language, verbleibText(language));
        }
        return false;
    }

    // The files are moved into the model; clear() then leaves the moved-from vector in a known
    // empty state.
    model_->setFiles(std::move(lastReport.wouldDelete), now);
    lastReport.wouldDelete.clear();
    // Sorted anew each opening so the list starts by name, ascending, at the top.
    list_Dateien->sortByColumn(PreviewModel::kName, Qt::AscendingOrder);
    list_Dateien->scrollToTop();
    // Called after setFiles, since the count and total size labels read from the model.
    Einstellung_Sprache_VORSCHAU();
    return true;
}

void frm_Vorschau::Einstellung_Sprache_VORSCHAU() {
    setWindowTitle(versionCaption());
    const int language = idb_GLOBAL.l_Sprache == 1 ? 1 : 2;

    lbl_Hinweis->setText(text(Text::Hinweis, language));
    const QString folder = QDir::toNativeSeparators(st_Ordner);
    // The label prefix alone, with %1 filled by nothing, so the folder can be shortened to the
    // room left after it.
    const QString prefix = text(Text::Ordner, language).arg(QString());
    const QFontMetrics metrics(lbl_Ordner->font());
    const int room = lbl_Ordner->width() - metrics.horizontalAdvance(prefix);
    // Middle elision keeps the start and the end of the path visible; the tooltip holds the full
    // path.
    lbl_Ordner->setText(prefix + metrics.elidedText(folder, Qt::ElideMiddle, room));
    lbl_Ordner->setToolTip(folder);
    const int threshold = lastReport.threshold;
    // The threshold the engine reports, not st_Zeit, decides singular or plural.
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
    // One file uses the sentence without a count; otherwise the count is grouped as the language
    // writes it, e.g. "12,345 files of 3.2 GB in all would be deleted."
    lbl_Anzahl->setText(files == 1 ? text(Text::AnzahlOne, language).arg(total)
                                   : text(Text::AnzahlMany, language)
                                         .arg(count(static_cast<std::uint64_t>(files), language), total));
    lbl_Verbleib->setText(verbleibText(language));
    cmd_Universal->setText(text(Text::Universal, language));
}

QString frm_Vorschau::verbleibText(int language) const {
    const engine::KeptCounts& kept = lastReport.kept;
    // kept.total() includes the newer files, so taking them away leaves the entries the text calls
    // never touched.
    const std::uint64_t untouched = kept.total() - kept.newer;
    // Unreadable entries, counted in failed, stay as well. Example: 5 kept with 2 newer, plus 1
    // failed, gives "6 entries stay: 2 not older than N hours, 3 never touched (...), 1
    // unreadable."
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
    // parts is never empty here: stays > 0 means failed > 0 or newer plus untouched > 0.
    const QString head = stays == 1 ? text(Text::VerbleibOne, language)
                                    : text(Text::VerbleibMany, language).arg(count(stays, language));
    return head + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

void frm_Vorschau::showMessage(Text key, int language, const QString& detail) {
    QString message = text(key, language);
    // Only texts with %1 take the detail; messages without one ignore it.
    if (message.contains(QLatin1String("%1"))) {
        message = message.arg(detail);
    }
    platform().messageBox(MessageIcon::Information, text(Text::MsgTitle, language), message);
}

void frm_Vorschau::cmd_Universal_Click() {
    // accept() goes through done, which empties the model.
    accept();
}

void frm_Vorschau::done(int result) {
    // The button, Escape and closing the window all pass through done, so the file list is freed
    // before the dialog hides.
    model_->clear();
    QDialog::done(result);
}
