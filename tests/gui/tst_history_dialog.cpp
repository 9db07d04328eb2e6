// The history window: the recorded runs newest first with what each deleted, freed, failed
// and skipped; a run opens to its files; no record gives a calm message. Both languages.
#include "Controls.h"
#include "ModalDriver.h"
#include "core/ProgramState.h"
#include "core/RunRecord.h"
#include "ui/history/HistoryDialog.h"
#include "ui/history/HistoryModel.h"
#include "ui/preview/PreviewTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <csignal>

namespace {

// A fixed clock reading in seconds that every recorded time in these tests is built from: runs at
// kNow plus minutes times 60, file times 100 hours earlier. Expected date texts are then made with
// PreviewTexts::dateText from the same base, so no check depends on the real clock or on the date
// format.
constexpr std::int64_t kNow = 1'700'000'000;

// One job of a recorded run, as recordRun feeds it. The number and name go to beginJob. The
// deleted names become one batch. failed adds that many onFailed calls named "locked0", "locked1"
// and so on. skipped makes the job report a missing folder and leaves out opening and deleting.
struct RecordedJob {
    int number;
    QString name;
    QList<QByteArray> deleted; // names; each file is 1000 bytes
    int failed = 0;
    bool skipped = false;
};

// The engine's hand-over of one batch: named first, then what became of each (deleted, or with
// tried false not reached; with toTrash moved to the trash as "<name>.2").
void deleteBatch(engine::RunOptions& options, const QList<QByteArray>& names, bool tried = true,
                 bool toTrash = false) {
    // An empty list returns before beforeDeleting, so a job that deletes nothing hands the record
    // no batch and gets no file rows of its own.
    if (names.isEmpty()) {
        return;
    }
    // kept owns the name strings the batch entries are built from. Reserving the full count means
    // kept does not reallocate inside the loop, so the string behind an earlier entry does not
    // move while later ones are added.
    std::vector<std::string> kept;
    kept.reserve(std::size_t(names.size()));
    std::vector<engine::FileToDelete> batch;
    for (const QByteArray& name : names) {
        kept.push_back(name.toStdString());
        // Each entry is 100 hours older than kNow and 1000 bytes long. A two-file batch such as
        // {"a.tmp", "b.tmp"} therefore adds 2000 bytes to the run's freed size, which the tests
        // expect as sizeText(2000).
        batch.push_back(engine::FileToDelete{kept.back(), kNow - 100 * 3600, 1000});
    }
    // The names are handed over before any outcome is set, so the record learns which files are
    // about to go before it learns what became of them. This is the state a run killed mid-batch
    // leaves behind.
    options.beforeDeleting(batch);
    // With tried false the outcomes keep their default, and afterDeleting still gets the batch.
    // The history then lists those names as perhaps deleted, as cutShortRuns and trashedRuns
    // expect.
    if (tried) {
        for (engine::FileToDelete& f : batch) {
            f.outcome = engine::FileToDelete::Outcome::Deleted;
            if (toTrash) {
                // A trashed file carries its trash name, the file name plus ".2". Its file row
                // then shows the moved-to-trash text in place of a size.
                f.trashName = std::string(f.name) + ".2";
            }
        }
    }
    options.afterDeleting(batch);
}

// One run as the program records it, at kNow + minutes.
void recordRun(const QString& path, int minutes, const QList<RecordedJob>& jobs) {
    // The clock lambda fixes this run's time, so the run at minute 9 is stamped kNow + 540.
    // Source::Automatic is what the history shows as the countdown text in the "Started by"
    // column.
    RunRecord record(path, RunRecord::Source::Automatic, [minutes] { return kNow + minutes * 60; });
    for (const RecordedJob& j : jobs) {
        Job job;
        job.name = j.name;
        job.folder = QStringLiteral("/data/") + j.name;
        job.hours = 24;
        // Each job gets a fresh RunOptions. The callbacks called on it below (onOpened,
        // beforeDeleting, afterDeleting, onFailed) are used only after beginJob has been given it.
        engine::RunOptions options;
        record.beginJob(j.number, job, options);
        engine::JobReport report;
        report.skipped = j.skipped;
        // A skipped job reports SkipReason::Missing. The history shows this as its "target folder
        // does not exist" line, with the job's folder in parentheses.
        report.skipReason = j.skipped ? engine::SkipReason::Missing : engine::SkipReason::None;
        if (!j.skipped) {
            // The folder is announced before any batch. A skipped job sends neither this nor any
            // file, so its run gets only the skip line for it.
            options.onOpened(job.folder.toStdString());
            deleteBatch(options, j.deleted);
            // report.deleted counts only the names handed over. Failures are counted apart in
            // report.failed, matching the separate Deleted and Failures columns.
            report.deleted += std::uint64_t(j.deleted.size());
            for (int i = 0; i < j.failed; ++i) {
                // Each failure is named "locked" plus its index and carries the reason "Permission
                // denied". Because it comes after the batch, the failed file row follows the
                // deleted ones.
                options.onFailed("locked" + std::to_string(i), "Permission denied");
                ++report.failed;
            }
        }
        // The job's report closes the job. end(0) then writes the run's closing line; cutShortRuns
        // shows that a run without that line is shown as cut off.
        record.endJob(report);
    }
    record.end(0);
}

// Joins the display text of each row's cells with '|', so a whole row can be compared as one
// string. Empty cells leave adjacent bars, e.g. "a.tmp||Temp||<size>||". With a parent index it
// reads that run's child rows, and only those rows the model has already loaded.
QStringList rowTexts(const QAbstractItemModel* model, const QModelIndex& parent = {}) {
    QStringList rows;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(parent); ++c) {
            cells << model->index(r, c, parent).data().toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Tests the history window. Each test writes runs into a log file through RunRecord, then opens
// the window in one of two ways. showRecord runs it modally while a ModalDriver reads it. load
// fills it without showing it, and the test then reads the tree's model directly.
class TestHistoryDialog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Every test writes to and reads from this one file. init removes it, so each test starts with
    // no record.
    QString logPath() const { return dir.filePath(QStringLiteral("Scythorn.log")); }
    // The window under test: made at its first use in a test function, deleted in cleanup().
    std::unique_ptr<HistoryDialog> window_;
    // The window is created on first use and destroyed in cleanup, so no test sees runs loaded by
    // an earlier one.
    HistoryDialog& window() {
        if (!window_) {
            window_ = std::make_unique<HistoryDialog>();
        }
        return *window_;
    }

  private slots:
    // Closing the last window must not quit the application, because the tests open and close
    // windows one after another inside the same run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // The record file is removed and the program state reset before each test. Each test then sets
    // the language it needs on programState() itself.
    void init() {
        QVERIFY(dir.isValid());
        QFile::remove(logPath());
        resetProgramState();
    }
    void cleanup() { window_.reset(); }

    // Newest run first; one job by its name, several as a count; files, freed size, failures
    // and skipped jobs in the language's numbers. Opening a run lists its files.
    void runsNewestFirst_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("twoJobs");
        QTest::addColumn<QString>("freedFirst");
        QTest::addColumn<QString>("failedFile");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("skippedJob");
        // Language code 1 stands for German and 2 for English, through languageFromCode. The same
        // codes are used in every data table of this file.
        QTest::newRow("de") << 1 << "Verlauf ..."
                            << QStringList{"Zeitpunkt / Datei", "Gestartet durch", "JOB",         "Gelöscht",
                                           "Freigegeben",       "Fehler",          "Übersprungen"}
                            << "2 JOBs"
                            << "2,9 KB"
                            << "locked0||Logs|nicht gelöscht||Permission denied|"
                            << "Die letzten Läufe, der neueste zuerst. Ein Doppelklick zeigt die Dateien."
                            << "Schließen"
                            << "Zeitplan (Countdown)"
                            << "Downloads übersprungen: Der Zielordner existiert nicht. (/data/Downloads)";
        QTest::newRow("en") << 2 << "History ..."
                            << QStringList{"When / file", "Started by", "Job",    "Deleted",
                                           "Freed",       "Failures",   "Skipped"}
                            << "2 jobs"
                            << "2.9 KB"
                            << "locked0||Logs|not deleted||Permission denied|"
                            << "The recent runs, newest first. Double-click a run to see its files."
                            << "Close"
                            << "Schedule (countdown)"
                            << "Downloads skipped: The target folder does not exist. (/data/Downloads)";
    }
    void runsNewestFirst() {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QStringList, headers);
        QFETCH(QString, twoJobs);
        QFETCH(QString, freedFirst);
        QFETCH(QString, failedFile);
        QFETCH(QString, hint);
        QFETCH(QString, close);
        QFETCH(QString, countdown);
        QFETCH(QString, skippedJob);
        programState().options.language = languageFromCode(language);
        // Three runs are appended to the same log at minutes 0, 5 and 9. The window must list them
        // in reverse order: 9, then 5, then 0.
        recordRun(logPath(), 0, {{1, QStringLiteral("Temp"), {"a.tmp", "b.tmp"}}});
        // The minute-5 run deletes nothing. Temp finds no files, and Downloads (job number 3) is
        // skipped. Its row therefore shows 0 deleted, a size of 0 and 1 skipped.
        recordRun(logPath(), 5,
                  {{1, QStringLiteral("Temp"), {}}, {3, QStringLiteral("Downloads"), {}, 0, true}});
        // The newest run deletes three 1000-byte files and fails on one. The expected "2.9 KB" for
        // its 3000 bytes fits 1024-byte kilobytes (3000 / 1024 ≈ 2.93). The names with a line
        // break and with a raw non-ASCII byte check that file names are shown escaped.
        recordRun(logPath(), 9,
                  {{2, QStringLiteral("Logs"), {"x.log", "line\nbreak", "caf\xe9"}, 1},
                   {1, QStringLiteral("Temp"), {}}});

        // What the window shows, read while it is open; it drops its list when it closes.
        QString title;
        QString hintShown;
        QString closeShown;
        // Both flags start at the opposite of what is expected, so the checks fail if the callback
        // never ran.
        bool treeShown = false;
        bool emptyShown = true;
        QStringList shownHeaders;
        QStringList runs;
        bool newestOpens = false;
        bool secondOpens = false;
        QStringList newestFiles;
        QStringList secondLines;
        // ModalDriver waits for the window named frm_Verlauf and runs this lambda on it while
        // showRecord's modal loop is running. Everything is read here because the window drops its
        // list when it closes. The lambda ends by clicking cmd_Universal to close it.
        ModalDriver driver(QStringLiteral("frm_Verlauf"), [&](QWidget* w) {
            title = w->windowTitle();
            hintShown = child<QLabel>(w, "lbl_Hinweis")->text();
            closeShown = child<QPushButton>(w, "cmd_Universal")->text();
            auto* tree = child<QTreeView>(w, "tree_Verlauf");
            // isVisibleTo(w) asks whether the widget would be visible with the window shown, so
            // the list-or-message choice is checked without depending on the window's own state.
            treeShown = tree->isVisibleTo(w);
            emptyShown = child<QLabel>(w, "lbl_Leer")->isVisibleTo(w);
            const QAbstractItemModel* model = tree->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                shownHeaders << model->headerData(c, Qt::Horizontal).toString();
            }
            runs = rowTexts(model);
            // Opening the newest run lists its files; a run that deleted nothing has nothing
            // to open.
            const QModelIndex newest = model->index(0, 0);
            newestOpens = model->hasChildren(newest);
            secondOpens = model->hasChildren(model->index(1, 0));
            // Each run is expanded before its child rows are read, so a model that loads children
            // on demand has loaded them.
            tree->expand(newest);
            newestFiles = rowTexts(model, newest);
            tree->expand(model->index(1, 0));
            secondLines = rowTexts(model, model->index(1, 0));
            click(w, "cmd_Universal");
        });
        window().showRecord(logPath());
        // done() confirms that the driver found the window and ran its callback, so the values
        // checked below were really read from it.
        QVERIFY(driver.done());
        // The menu caption is static and follows the current language, e.g. "History ..." in
        // English.
        QCOMPARE(HistoryDialog::commandCaption(), caption);
        QCOMPARE(title, QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(hintShown, hint);
        QCOMPARE(closeShown, close);
        QVERIFY(treeShown);
        QVERIFY(!emptyShown);
        QCOMPARE(shownHeaders, headers);

        const Language lang = languageFromCode(language);
        // Expected times come from the same dateText function and the same language, so only the
        // order and the pairing of times with runs is tested, not the date format.
        const auto when = [lang](int minutes) { return PreviewTexts::dateText(kNow + minutes * 60, lang); };
        // All three runs were recorded as Automatic, so the second column of each run row is the
        // countdown text.
        const QString by = QLatin1Char('|') + countdown + QLatin1Char('|');
        // Run rows hold time|started by|job|deleted|freed|failures|skipped. A run of two jobs
        // shows a count ("2 jobs") in place of a name. The minute-0 run of one job shows "Temp", 2
        // deleted and sizeText(2000).
        QCOMPARE(runs,
                 (QStringList{
                     when(9) + by + twoJobs + QStringLiteral("|3|") + freedFirst + QStringLiteral("|1|0"),
                     when(5) + by + twoJobs + QStringLiteral("|0|") + PreviewTexts::sizeText(0, lang) +
                         QStringLiteral("|0|1"),
                     when(0) + by + QStringLiteral("Temp|2|") + PreviewTexts::sizeText(2000, lang) +
                         QStringLiteral("|0|0"),
                 }));

        // The newest run's files as recorded, names escaped where they are not plain text.
        QVERIFY(newestOpens);
        // The run that deleted nothing opens to the job it skipped, and why.
        QVERIFY(secondOpens);
        // The skip line carries the message in the first column and the job name in the third;
        // every other cell is empty.
        QCOMPARE(secondLines, QStringList{skippedJob + QStringLiteral("||Downloads||||")});
        // A deleted file row reads name||job||size||. The failed file's row instead has "not
        // deleted" in the fourth cell and the reason in the sixth, with no size.
        const QString size = PreviewTexts::sizeText(1000, lang);
        QCOMPARE(newestFiles, (QStringList{
                                  QStringLiteral("x.log||Logs||") + size + QStringLiteral("||"),
                                  QStringLiteral("line\\nbreak||Logs||") + size + QStringLiteral("||"),
                                  QStringLiteral("caf\\xe9||Logs||") + size + QStringLiteral("||"),
                                  failedFile,
                              }));
    }

    // A run a signal stopped says so; a run killed before its last line says it was cut off and
    // lists the files it named as about to go without saying what became of them.
    void cutShortRuns_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("interrupted");
        QTest::addColumn<QString>("cutOff");
        QTest::addColumn<QString>("perhaps");
        QTest::addColumn<QString>("mayHaveGone");
        QTest::newRow("de") << 1 << " (unterbrochen)"
                            << " (abgebrochen)"
                            << "1 (+2 vielleicht)"
                            << "vielleicht gelöscht";
        QTest::newRow("en") << 2 << " (interrupted)"
                            << " (cut off)"
                            << "1 (+2 perhaps)"
                            << "may have been deleted";
    }
    void cutShortRuns() {
        QFETCH(int, language);
        QFETCH(QString, interrupted);
        QFETCH(QString, cutOff);
        QFETCH(QString, perhaps);
        QFETCH(QString, mayHaveGone);
        const Language lang = languageFromCode(language);
        programState().options.language = lang;
        Job job;
        job.name = QStringLiteral("Temp");
        job.folder = QStringLiteral("/data/Temp");
        job.hours = 24;
        {
            // Source::CommandLine is shown as "--run". The braces end the record before the window
            // reads the log. This run closes with endInterrupted(SIGTERM) instead of end, which
            // the history marks "(interrupted)".
            RunRecord record(logPath(), RunRecord::Source::CommandLine, [] { return kNow; });
            engine::RunOptions options;
            record.beginJob(1, job, options);
            options.onOpened("/data/Temp");
            deleteBatch(options, {"a.tmp", "b.tmp"});
            engine::JobReport report;
            report.deleted = 2;
            report.interrupted = true;
            record.endJob(report);
            record.endInterrupted(SIGTERM);
        }
        {
            // Killed while deleting its second batch: its names are written, their outcome never.
            RunRecord record(logPath(), RunRecord::Source::CommandLine, [] { return kNow + 300; });
            engine::RunOptions options;
            record.beginJob(1, job, options);
            options.onOpened("/data/Temp");
            // c.tmp is deleted normally. d.tmp and e.tmp are only named (tried is false), so their
            // fate is unknown.
            deleteBatch(options, {"c.tmp"});
            deleteBatch(options, {"d.tmp", "e.tmp"}, false);
        }

        HistoryDialog& w = window();
        // load fills the model without opening the window modally, so the test can read and expand
        // the tree itself.
        w.load(logPath());
        auto* tree = w.findChild<QTreeView*>();
        QVERIFY(tree);
        const QAbstractItemModel* model = tree->model();
        const QString kilobyte = PreviewTexts::sizeText(1000, lang);
        // The cut-off run comes first, being newer by 300 seconds. Its Deleted cell reads "1 (+2
        // perhaps)": c.tmp confirmed, plus the two untried names. Its freed size counts only
        // c.tmp's 1000 bytes.
        QCOMPARE(rowTexts(model),
                 (QStringList{
                     PreviewTexts::dateText(kNow + 300, lang) + cutOff + QStringLiteral("|--run|Temp|") +
                         perhaps + QLatin1Char('|') + kilobyte + QStringLiteral("|0|0"),
                     PreviewTexts::dateText(kNow, lang) + interrupted + QStringLiteral("|--run|Temp|2|") +
                         PreviewTexts::sizeText(2000, lang) + QStringLiteral("|0|0"),
                 }));
        const QModelIndex cut = model->index(0, 0);
        QVERIFY(model->hasChildren(cut));
        // The window is shown and exposed before expanding, so the view loads the run's file rows
        // as it would on screen. It is hidden again before the rows are compared.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        tree->expand(cut);
        w.hide();
        // Only the confirmed file has a size. The two untried names carry the "may have been
        // deleted" text in the fourth cell and leave the size empty.
        QCOMPARE(rowTexts(model, cut),
                 (QStringList{
                     QStringLiteral("c.tmp||Temp||") + kilobyte + QStringLiteral("||"),
                     QStringLiteral("d.tmp||Temp|") + mayHaveGone + QStringLiteral("|||"),
                     QStringLiteral("e.tmp||Temp|") + mayHaveGone + QStringLiteral("|||"),
                 }));
    }

    // A job that moves its files to the trash: the run says how many went there (they free no
    // room), each file says where it went; a run cut off counts what it recorded as moved.
    void trashedRuns_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("movedPerhaps");
        QTest::addColumn<QString>("movedFile");
        QTest::addColumn<QString>("twoJobs");
        QTest::newRow("de") << 1 << "1 (+2 in den Papierkorb verschoben)"
                            << "0 (+1 in den Papierkorb verschoben) (+1 vielleicht)"
                            << "in den Papierkorb verschoben"
                            << "2 JOBs";
        QTest::newRow("en") << 2 << "1 (+2 moved to trash)"
                            << "0 (+1 moved to trash) (+1 perhaps)"
                            << "moved to trash"
                            << "2 jobs";
    }
    void trashedRuns() {
        QFETCH(int, language);
        QFETCH(QString, moved);
        QFETCH(QString, movedPerhaps);
        QFETCH(QString, movedFile);
        QFETCH(QString, twoJobs);
        const Language lang = languageFromCode(language);
        programState().options.language = lang;
        Job job;
        job.name = QStringLiteral("Temp");
        job.folder = QStringLiteral("/data/Temp");
        job.hours = 24;
        // The trashing job is a copy of Temp with its own name and folder and toTrash set.
        Job trashing = job;
        trashing.name = QStringLiteral("Bin");
        trashing.folder = QStringLiteral("/data/Bin");
        trashing.toTrash = true;
        {
            RunRecord record(logPath(), RunRecord::Source::CommandLine, [] { return kNow; });
            engine::RunOptions options;
            record.beginJob(1, job, options);
            options.onOpened("/data/Temp");
            deleteBatch(options, {"a.tmp"});
            engine::JobReport report;
            report.deleted = 1;
            record.endJob(report);
            engine::RunOptions trashOptions;
            record.beginJob(2, trashing, trashOptions);
            trashOptions.onOpened("/data/Bin");
            // b.tmp and c.tmp are moved to the trash under the names "b.tmp.2" and "c.tmp.2". The
            // report counts them in trashed, not in deleted.
            deleteBatch(trashOptions, {"b.tmp", "c.tmp"}, true, true);
            engine::JobReport trashReport;
            trashReport.toTrash = true;
            trashReport.trashed = 2;
            record.endJob(trashReport);
            record.end(0);
        }
        {
            // Killed in its second batch: the first went to the trash, the second's fate is unknown.
            RunRecord record(logPath(), RunRecord::Source::CommandLine, [] { return kNow + 300; });
            engine::RunOptions options;
            record.beginJob(2, trashing, options);
            options.onOpened("/data/Bin");
            deleteBatch(options, {"d.tmp"}, true, true);
            deleteBatch(options, {"e.tmp"}, false, true);
        }

        HistoryDialog& w = window();
        w.load(logPath());
        auto* tree = w.findChild<QTreeView*>();
        QVERIFY(tree);
        const QAbstractItemModel* model = tree->model();
        const QString kilobyte = PreviewTexts::sizeText(1000, lang);
        const QStringList runs = rowTexts(model);
        QCOMPARE(runs.size(), 2);
        // Only the middle of the newest row is checked, leaving out its time and cut-off mark. The
        // Bin job shows 0 deleted, 1 moved and 1 perhaps. Its freed size is sizeText(0), because
        // trashed files free no room. VERIFY2 prints the row if it does not match.
        QVERIFY2(runs.at(0).contains(QStringLiteral("|Bin|") + movedPerhaps + QLatin1Char('|') +
                                     PreviewTexts::sizeText(0, lang) + QStringLiteral("|0|0")),
                 qPrintable(runs.at(0)));
        // The whole run shows "1 (+2 moved to trash)": a.tmp deleted plus b.tmp and c.tmp trashed.
        // Its freed size is only a.tmp's 1000 bytes.
        QCOMPARE(runs.at(1), PreviewTexts::dateText(kNow, lang) + QStringLiteral("|--run|") + twoJobs +
                                 QLatin1Char('|') + moved + QLatin1Char('|') + kilobyte +
                                 QStringLiteral("|0|0"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QModelIndex whole = model->index(1, 0);
        tree->expand(whole);
        w.hide();
        // The file rows follow the recorded order. a.tmp shows its size; the two trashed files
        // show the moved-to-trash text in the fourth cell and no size.
        QCOMPARE(rowTexts(model, whole),
                 (QStringList{
                     QStringLiteral("a.tmp||Temp||") + kilobyte + QStringLiteral("||"),
                     QStringLiteral("b.tmp||Bin|") + movedFile + QStringLiteral("|||"),
                     QStringLiteral("c.tmp||Bin|") + movedFile + QStringLiteral("|||"),
                 }));
    }

    // Who started each run, in the window's language; a failed file's whole reason in its tip.
    void sourcesAndReasons_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("source"); // RunRecord::Source
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tip");
        // The failure reason is long on purpose. The tooltip must carry it whole: file name, a
        // line break, the "not deleted" text, a colon and the full reason.
        const QString reason = QStringLiteral("Operation not permitted: the file is immutable (chattr +i)");
        QTest::newRow("de, countdown") << 1 << int(RunRecord::Source::Automatic) << "Zeitplan (Countdown)"
                                       << "locked0\nnicht gelöscht: " + reason;
        QTest::newRow("de, mode button") << 1 << int(RunRecord::Source::Manual) << "Modus: Automatik"
                                         << "locked0\nnicht gelöscht: " + reason;
        QTest::newRow("de, Job todo") << 1 << int(RunRecord::Source::Job) << "Job durchführen"
                                      << "locked0\nnicht gelöscht: " + reason;
        QTest::newRow("de, --run") << 1 << int(RunRecord::Source::CommandLine) << "--run"
                                   << "locked0\nnicht gelöscht: " + reason;
        QTest::newRow("en, countdown") << 2 << int(RunRecord::Source::Automatic) << "Schedule (countdown)"
                                       << "locked0\nnot deleted: " + reason;
        QTest::newRow("en, mode button") << 2 << int(RunRecord::Source::Manual) << "Modus: Automatic"
                                         << "locked0\nnot deleted: " + reason;
        QTest::newRow("en, Job todo") << 2 << int(RunRecord::Source::Job) << "Job todo"
                                      << "locked0\nnot deleted: " + reason;
    }
    void sourcesAndReasons() {
        QFETCH(int, language);
        QFETCH(int, source);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        programState().options.language = languageFromCode(language);
        {
            // The data table stores the source as an int, and it is cast back to RunRecord::Source
            // here.
            RunRecord record(logPath(), RunRecord::Source(source), [] { return kNow; });
            Job job;
            job.name = QStringLiteral("Logs");
            job.folder = QStringLiteral("/data/Logs");
            job.hours = 24;
            engine::RunOptions options;
            record.beginJob(1, job, options);
            options.onOpened("/data/Logs");
            // The failure comes right after the folder opens, with no batch, so the run's only
            // file row is this failed one.
            options.onFailed("locked0", "Operation not permitted: the file is immutable (chattr +i)");
            engine::JobReport report;
            report.failed = 1;
            record.endJob(report);
            record.end(1);
        }
        HistoryDialog& w = window();
        w.load(logPath());
        auto* tree = child<QTreeView>(&w, "tree_Verlauf");
        const QAbstractItemModel* model = tree->model();
        // The kSource column of the run row must show the start text for the chosen source in the
        // chosen language.
        QCOMPARE(model->index(0, HistoryModel::kSource).data().toString(), shown);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The column is as wide as who started the run.
        QVERIFY(tree->header()->sectionSize(HistoryModel::kSource) >=
                tree->fontMetrics().horizontalAdvance(shown));
        const QModelIndex run = model->index(0, 0);
        tree->expand(run);
        w.hide();
        QCOMPARE(model->rowCount(run), 1);
        // Every column of the failed file's row carries the same tooltip, so hovering anywhere on
        // the row shows the whole reason.
        for (int c = 0; c < HistoryModel::kColumns; ++c) {
            QCOMPARE(model->index(0, c, run).data(Qt::ToolTipRole).toString(), tip);
        }
    }

    // The window opens at its first height, can be made larger (not smaller): the list takes the
    // room, the button keeps its corner; a skipped job's line spans the list.
    void windowGrows() {
        programState().options.language = Language::English;
        // The skipped Downloads job is listed first and the Temp job that deleted "a" second. This
        // fixes the order of the run's two child rows checked below.
        recordRun(logPath(), 0,
                  {{3, QStringLiteral("Downloads"), {}, 0, true}, {1, QStringLiteral("Temp"), {"a"}}});
        HistoryDialog& w = window();
        w.load(logPath());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize first = w.size();
        // The minimum height equals the opening height, so the window cannot be made smaller. The
        // larger maximum width shows that it can be widened.
        QCOMPARE(w.minimumHeight(), first.height());
        QVERIFY(w.maximumWidth() > first.width());
        auto* tree = child<QTreeView>(&w, "tree_Verlauf");
        // It opens wide enough for the whole time beside the other columns.
        const QString time = tree->model()->index(0, HistoryModel::kWhen).data().toString();
        // The time column must fit the time text plus the tree's indentation, since the first
        // column also carries the indent for child rows. The actual width is printed if the check
        // fails.
        QVERIFY2(tree->columnWidth(HistoryModel::kWhen) >=
                     tree->fontMetrics().horizontalAdvance(time) + tree->indentation(),
                 qPrintable(QString::number(tree->columnWidth(HistoryModel::kWhen))));
        auto* close = child<QPushButton>(&w, "cmd_Universal");
        const QRect treeBefore = tree->geometry();
        // The button's distances from the right and bottom edges are measured before the resize.
        // After growing by 300×200 these must be unchanged, while the tree grows by exactly that
        // amount.
        const int rightMargin = w.width() - close->geometry().right();
        const int bottomMargin = w.height() - close->geometry().bottom();
        w.resize(first + QSize(300, 200));
        // QTRY waits because the window system may apply the resize of a shown window only after
        // further events.
        QTRY_COMPARE(w.size(), first + QSize(300, 200));
        QCOMPARE(tree->geometry(), treeBefore.adjusted(0, 0, 300, 200));
        QCOMPARE(w.width() - close->geometry().right(), rightMargin);
        QCOMPARE(w.height() - close->geometry().bottom(), bottomMargin);
        const QModelIndex run = tree->model()->index(0, 0);
        tree->expand(run);
        // Only the skip line (child row 0) spans all columns; the file row below it does not.
        QVERIFY(tree->isFirstColumnSpanned(0, run));
        QVERIFY(!tree->isFirstColumnSpanned(1, run));
        QCOMPARE(tree->model()->index(0, 0, run).data().toString(),
                 QStringLiteral("Downloads skipped: The target folder does not exist. (/data/Downloads)"));
        QCOMPARE(tree->model()->index(1, 0, run).data().toString(), QStringLiteral("a"));
        w.hide();
    }

    // More runs than one page: the view fetches older ones as it needs them, in order.
    void manyRunsArriveInOrder() {
        programState().options.language = Language::English;
        // 250 runs, one per minute, each with a single job named Job0 to Job249 that deletes one
        // file. That is more runs than the window loads at once.
        for (int i = 0; i < 250; ++i) {
            recordRun(logPath(), i, {{1, QStringLiteral("Job%1").arg(i), {"f"}}});
        }
        QStringList jobs;
        ModalDriver driver(QStringLiteral("frm_Verlauf"), [&](QWidget* w) {
            QAbstractItemModel* model = child<QTreeView>(w, "tree_Verlauf")->model();
            // fetchMore is repeated until canFetchMore says no more, so every run is loaded before
            // the rows are read.
            while (model->canFetchMore({})) {
                model->fetchMore({});
            }
            for (int r = 0; r < model->rowCount(); ++r) {
                jobs << model->index(r, HistoryModel::kJob).data().toString();
            }
            click(w, "cmd_Universal");
        });
        window().showRecord(logPath());
        QCOMPARE(jobs.size(), 250);
        for (int r = 0; r < 250; ++r) {
            // Newest first: row r holds Job(249 − r), e.g. row 0 is Job249 and row 249 is Job0.
            QCOMPARE(jobs[r], QStringLiteral("Job%1").arg(249 - r));
        }
    }

    // A big run opens to its first files; the rest follow a page at a time as the view asks,
    // in the order they were recorded.
    void bigRunOpensPageByPage() {
        programState().options.language = Language::English;
        QList<QByteArray> names;
        // 2500 names, f0 to f2499, handed over as one batch of one job.
        for (int i = 0; i < 2500; ++i) {
            names << "f" + QByteArray::number(i);
        }
        recordRun(logPath(), 0, {{1, QStringLiteral("Big"), names}});
        HistoryDialog& w = window();
        w.load(logPath());
        QAbstractItemModel* model = child<QTreeView>(&w, "tree_Verlauf")->model();
        const QModelIndex run = model->index(0, 0);
        // The Deleted column shows the count with an English thousands separator, "2,500".
        QCOMPARE(model->index(0, HistoryModel::kDeleted).data().toString(), QStringLiteral("2,500"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QTreeView>(&w, "tree_Verlauf")->expand(run);
        // processEvents lets the view ask the model for the expanded run's children before they
        // are counted.
        QApplication::processEvents();
        // The first expansion loads exactly one page of files, HistoryModel::kFilesPerFetch rows.
        QCOMPARE(model->rowCount(run), int(HistoryModel::kFilesPerFetch));
        QCOMPARE(model->index(0, 0, run).data().toString(), QStringLiteral("f0"));
        // Scrolled to the end of the list, the next page arrives, and so on to the last.
        QList<int> pages;
        // Each pass scrolls to the bottom and records the new row count. The cap of 10 passes ends
        // the loop if the count stops growing. The expected counts 2000 and 2500 show that two
        // more loads reach the end, the last taking the remainder.
        for (int shown = model->rowCount(run); shown < 2500 && pages.size() < 10;
             shown = model->rowCount(run)) {
            child<QTreeView>(&w, "tree_Verlauf")->scrollToBottom();
            QApplication::processEvents();
            pages << model->rowCount(run);
        }
        w.hide();
        QCOMPARE(pages, (QList<int>{2000, 2500}));
        // Every 499th row (0, 499, 998, …, 2495) must hold f followed by its own index, which
        // shows that the pages arrived in recorded order.
        for (int r = 0; r < 2500; r += 499) {
            QCOMPARE(model->index(r, 0, run).data().toString(), QStringLiteral("f%1").arg(r));
        }
        // The last row's job column shows that rows loaded in later pages carry the job name too.
        QCOMPARE(model->index(2499, HistoryModel::kJob, run).data().toString(), QStringLiteral("Big"));
    }

    // No record, or an empty one: a calm message instead of an empty list.
    void nothingRecorded_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("de, no record") << 1 << false << "Es wurde noch kein Lauf aufgezeichnet.";
        QTest::newRow("en, no record") << 2 << false << "No run has been recorded yet.";
        QTest::newRow("en, empty record") << 2 << true << "No run has been recorded yet.";
    }
    void nothingRecorded() {
        QFETCH(int, language);
        QFETCH(bool, emptyFile);
        QFETCH(QString, message);
        programState().options.language = languageFromCode(language);
        if (emptyFile) {
            // Opening write-only creates a zero-length file, which is closed when f leaves the
            // scope, before the window reads it.
            QFile f(logPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        bool emptyShown = false;
        bool treeShown = true;
        QString shown;
        ModalDriver driver(QStringLiteral("frm_Verlauf"), [&](QWidget* w) {
            emptyShown = child<QLabel>(w, "lbl_Leer")->isVisibleTo(w);
            treeShown = child<QTreeView>(w, "tree_Verlauf")->isVisibleTo(w);
            shown = child<QLabel>(w, "lbl_Leer")->text();
            click(w, "cmd_Universal");
        });
        window().showRecord(logPath());
        QVERIFY(emptyShown);
        QVERIFY(!treeShown);
        QCOMPARE(shown, message);
        // The window neither creates a missing record nor removes an empty one: the file exists
        // afterwards only when the test made it.
        QCOMPARE(QFile::exists(logPath()), emptyFile);
    }
};

// QTEST_MAIN supplies main, which creates the QApplication and runs each private slot of the test
// object in turn.
QTEST_MAIN(TestHistoryDialog)
#include "tst_history_dialog.moc"
