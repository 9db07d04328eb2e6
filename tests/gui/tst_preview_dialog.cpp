// The preview window: it lists exactly what a real run deletes right after it at the same
// clock, deletes nothing itself, and gives a calm message instead of a list where nothing
// would go or the job could not run. Texts in both languages; the model's sorting.
#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "WindowTestFolder.h"
#include "core/EngineStrings.h"
#include "core/JobRunner.h"
#include "core/ProgramState.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/PreviewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Registers RecordedMessage with Qt's meta-type system so that values of it can be held in a
// QVariant, which Qt's generic value handling, test data among it, needs.
Q_DECLARE_METATYPE(RecordedMessage)

namespace {

// The one fixed clock for every file age in this test. Each makeFile age is subtracted from it,
// and the model in sorting() is given it as its "now".
constexpr std::int64_t kNow = 1'700'000'000; // 2023-11-14 23:13:20 in Berlin
constexpr std::int64_t kHour = 3600;

using Names = std::set<std::string>;

// The window under test: made at its first use in a test function, deleted in cleanup().
std::unique_ptr<PreviewDialog> gPreview;
// Creates the window lazily on first call, so each test function starts with a fresh one:
// cleanup() resets gPreview, and the next call builds a new PreviewDialog.
PreviewDialog& preview() {
    if (!gPreview) {
        gPreview = std::make_unique<PreviewDialog>();
    }
    return *gPreview;
}

// A name that is hard for the platform: not valid UTF-8 (Linux), or outside the ANSI code
// page (Windows, where names are UTF-16 and cannot be invalid).
#ifdef Q_OS_WIN
const char* const kOddName = "kaputt-\xe6\x97\xa5\xe6\x9c\xac.log";
#else
// On Linux a single 0xff byte can never start a valid UTF-8 sequence, so this name cannot be
// decoded as text. That is why cleanup() removes the folder itself instead of relying on
// QTemporaryDir.
const char* const kOddName = "kaputt-\xff.log";
#endif

// Turns an engine path (bytes) into a filesystem path. On Windows it goes through QString to
// UTF-16, so names outside the ANSI code page survive. On Linux the bytes pass through unchanged,
// invalid UTF-8 included.
std::filesystem::path fsPath(const std::string& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(EngineStrings::toQString(path).toStdWString());
#else
    return std::filesystem::path(path);
#endif
}

// A file directly in folder, changed ageSeconds before kNow, of size bytes; read-only if
// readOnly.
bool makeFile(const std::string& folder, const std::string& name, std::int64_t ageSeconds, std::int64_t size,
              bool readOnly = false) {
    // The path is built with '/', which both platforms accept. On Windows it is widened before it
    // reaches the file API.
    const std::string path = folder + "/" + name;
#ifdef Q_OS_WIN
    const std::wstring wide = fsPath(path).wstring();
    // CREATE_NEW fails if the name already exists, so a leftover file is reported as a failure
    // instead of being silently reused with other times or sizes.
    const HANDLE h =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Sets the length by moving the pointer to size and cutting the file there, so the file has
    // the exact size without any bytes being written.
    bool ok = ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
    // 100-ns steps since 1601-01-01.
    const auto ticks = static_cast<std::uint64_t>(kNow - ageSeconds + 11644473600LL) * 10000000ULL;
    // Example: for an age of 100 hours the time is kNow - 360000 seconds. Adding 11644473600 moves
    // it from the Unix epoch to the FILETIME epoch, and multiplying by 10^7 gives 100-ns steps,
    // which are split into two 32-bit halves.
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    // Sets last access and last write but leaves the creation time as it is. Each step is written
    // as "step && ok" so that every later step, the close above all, still runs after an earlier
    // one fails.
    ok = ::SetFileTime(h, nullptr, &ft, &ft) && ok;
    ok = ::CloseHandle(h) && ok;
    // The read-only attribute is set only after the handle is closed and the times are written,
    // because a read-only file would refuse those writes.
    return ok && (!readOnly || ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    // O_EXCL makes the call fail on an existing name. Mode 0444 makes a read-only file from the
    // start; it is still writable through this descriptor, because the mode only limits later
    // opens.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, readOnly ? 0444 : 0644);
    if (fd < 0)
        return false;
    // ftruncate extends the new empty file to size bytes without writing data, so even 1.3 MB
    // files cost no write time.
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    struct timespec times[2];
    // Both the access and the modification time are set to the same moment, kNow - ageSeconds. A
    // negative age, as for zukunft.log, puts the file in the future.
    times[0].tv_sec = static_cast<time_t>(kNow - ageSeconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ok = ::futimens(fd, times) == 0 && ok;
    // close runs even when ftruncate or futimens failed, so the descriptor is never leaked, and
    // any of the three failures makes the result false.
    return ::close(fd) == 0 && ok;
#endif
}

// Hidden: a leading dot (Linux) or the hidden attribute (Windows).
bool makeHiddenFile(const std::string& folder, const std::string& name, std::int64_t ageSeconds) {
    // The hidden file is always 5 bytes. Only its age and hidden state matter to the tests that
    // use it.
    if (!makeFile(folder, name, ageSeconds, 5))
        return false;
#ifdef Q_OS_WIN
    return ::SetFileAttributesW(fsPath(folder + "/" + name).wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
    // On Linux nothing beyond the leading dot marks a file as hidden, so success here only
    // confirms that the caller gave such a name.
    return name.front() == '.';
#endif
}

// An entry a job never follows: a symbolic link (Linux); Wine cannot make links, so on
// Windows a system file stands in, which a job never touches either.
bool makeLinkLike(const std::string& folder, const std::string& target, const std::string& name) {
#ifdef Q_OS_WIN
    (void)target;
    // The system file is 100 hours old, well past every threshold the tests use, so only its
    // attribute can keep it out of the list.
    return makeFile(folder, name, 100 * kHour, 5) &&
           ::SetFileAttributesW(fsPath(folder + "/" + name).wstring().c_str(), FILE_ATTRIBUTE_SYSTEM);
#else
    // The link points to the relative target "alt.log" in the same folder, so it resolves to a
    // file the job would delete. The job must still skip the link itself.
    return ::symlink(target.c_str(), (folder + "/" + name).c_str()) == 0;
#endif
}

// The mixed folder: with threshold 24, five files would go; three stay as not old enough and
// four are never touched (hidden, read-only, sub-folder, link).
bool makeMixedFolder(const std::string& folder) {
    // Each step runs only while ok is still true, so the first failure stops the rest and the
    // caller's QVERIFY fails on an incomplete folder.
    bool ok = true;
    std::error_code error;
    ok = ok && makeFile(folder, "alt.log", 100 * kHour, 10);
    ok = ok && makeFile(folder, "Bericht 25h.txt", 25 * kHour, 1'300'000);
    // 88236 s / 3600 = 24.51 h and 88200 s / 3600 = 24.50 h. This pair pins the exact point where
    // the age in whole hours rounds up past a threshold of 24.
    ok = ok && makeFile(folder, "grenze-24.51", 88236, 0); // 24.51 h: H = 25
    ok = ok && makeFile(folder, "grenze-24.50", 88200, 5); // 24.50 h: H = 24, stays
    ok = ok && makeFile(folder, "neu.log", kHour, 5);
    // A file changed 5 hours after kNow has a negative age, so it is never older than any
    // threshold.
    ok = ok && makeFile(folder, "zukunft.log", -5 * kHour, 5);
    ok = ok && makeFile(folder, "Prüfung ä.txt", 48 * kHour, 1536);
    ok = ok && makeFile(folder, kOddName, 72 * kHour, 3);
    ok = ok && makeHiddenFile(folder, ".versteckt", 100 * kHour);
    ok = ok && makeFile(folder, "nurlesen.log", 100 * kHour, 5, true);
    // The sub-folder holds an old file of its own. That file must stay, because a job only looks
    // directly inside the target folder.
    ok = ok && std::filesystem::create_directory(fsPath(folder + "/Unterordner"), error);
    ok = ok && makeFile(folder + "/Unterordner", "alt-innen.log", 100 * kHour, 5);
    ok = ok && makeLinkLike(folder, "alt.log", "verweis");
    return ok;
}

// Every entry below folder (relative paths as bytes): what a run may have removed.
Names entriesBelow(const std::string& folder) {
    // The error_code overloads keep a missing or unreadable folder from throwing. The constructor
    // then returns the end iterator, which yields an empty set.
    Names names;
    std::error_code error;
    const std::filesystem::path root = fsPath(folder);
    // recursive_directory_iterator does not follow directory links by default, so a link is listed
    // as one entry and its target is not walked twice.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
#ifdef Q_OS_WIN
        // generic_wstring gives '/' separators, so Windows names take the same
        // "Unterordner/alt-innen.log" form as the Linux branch and can be compared as the same
        // strings.
        names.insert(EngineStrings::fromQString(
            QString::fromStdWString(std::filesystem::relative(it->path(), root).generic_wstring())));
#else
        names.insert(std::filesystem::relative(it->path(), root).native());
#endif
    }
    return names;
}

Names minus(const Names& a, const Names& b) {
    Names out;
    for (const std::string& n : a)
        if (b.count(n) == 0)
            out.insert(n);
    return out;
}

// Joins the names into one string so that a failing QCOMPARE prints the whole list, not just "sets
// differ".
QString show(const Names& names) {
    QStringList list;
    for (const std::string& n : names)
        list << EngineStrings::toQString(n);
    return list.join(QStringLiteral(" | "));
}

// What the open preview shows, taken while it is open.
struct Shown {
    // Stays false when the window never opens, as when showFor shows a message instead. The other
    // fields then keep their defaults.
    bool appeared = false;
    bool modal = false;
    Names files;
    // A snapshot taken while the window is still open. Comparing it with the snapshot from before
    // shows that opening the preview removed nothing.
    Names onDiskWhileOpen;
    QString title, hint, folderShown, folderTip, threshold, count, stays, close;
    QStringList headers;
    // The Name column read row by row in the view's order, as opposed to files, which is ordered
    // as a set.
    QStringList rows; // names in view order
};

// The driver callback runs while the preview named "frm_Vorschau" is open. It snapshots the disk,
// runs act before anything is read from the model, and reads the model, headers and labels.
// Finally it clicks the universal button to close the window as a user would.
Shown takeWhileOpen(const std::string& folder, int hours, const std::function<void(PreviewDialog&)>& act = {},
                    bool toTrash = false) {
    Shown shown;
    ModalDriver driver(QStringLiteral("frm_Vorschau"), [&](QWidget* w) {
        auto& p = static_cast<PreviewDialog&>(*w);
        shown.appeared = true;
        shown.modal = p.isModal();
        shown.onDiskWhileOpen = entriesBelow(folder);
        // act runs before the list and labels are read, so a click that re-sorts the table also
        // changes the order recorded in rows.
        if (act)
            act(p);
        const PreviewModel* m = p.model();
        for (int row = 0; row < m->rowCount(); ++row) {
            shown.files.insert(m->fileAt(row).name);
            shown.rows << m->data(m->index(row, PreviewModel::kName)).toString();
        }
        for (int c = 0; c < PreviewModel::kColumnCount; ++c)
            shown.headers << m->headerData(c, Qt::Horizontal).toString();
        shown.title = p.windowTitle();
        shown.hint = child<QLabel>(&p, "lbl_Hinweis")->text();
        shown.folderShown = child<QLabel>(&p, "lbl_Ordner")->text();
        shown.folderTip = child<QLabel>(&p, "lbl_Ordner")->toolTip();
        shown.threshold = child<QLabel>(&p, "lbl_Zeit")->text();
        shown.count = child<QLabel>(&p, "lbl_Anzahl")->text();
        shown.stays = child<QLabel>(&p, "lbl_Verbleib")->text();
        shown.close = child<QPushButton>(&p, "cmd_Universal")->text();
        // The click comes after every read, because the test checks elsewhere that closing empties
        // the model.
        QTest::mouseClick(child<QPushButton>(&p, "cmd_Universal"), Qt::LeftButton);
    });
    // Only folder, hours and toTrash are set; every other Job field keeps its default. With
    // toTrash false the texts describe deletion.
    Job job;
    job.folder = EngineStrings::toQString(folder);
    job.hours = hours;
    job.toTrash = toTrash;
    preview().showFor(job);
    return shown;
}

} // namespace

class TestPreviewDialog : public QObject, WindowTestFolder {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> target;
    std::string folder; // the target folder, as the engine names it

  private slots:
    // Runs once before all tests. The zone is set before any window exists, so every local-time
    // date the model formats uses it.
    void initTestCase() {
        // Dates are shown in local time; a fixed zone makes them exact.
#ifdef Q_OS_WIN
        // The C runtime's own notation; these dates in November keep to standard time.
        qputenv("TZ", "CET-1CEST");
        ::_tzset();
#else
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
#endif
    }

    void init() {
        // setUpFolder receives kNow, the same clock the file ages are measured from.
        setUpFolder(kNow);
        target = std::make_unique<QTemporaryDir>();
        QVERIFY(target->isValid());
        // The path is converted once to the engine's byte form. The helpers and JobRunner take
        // that form, and the Qt calls convert back through EngineStrings.
        folder = EngineStrings::fromQString(target->path());
    }

    void cleanup() {
        // A name that is not valid text is beyond QTemporaryDir's removal.
        std::error_code error;
        // remove_all with an error_code does not throw. It removes the invalid-UTF-8 name and the
        // read-only file, which QTemporaryDir could leave behind, before target.reset() runs.
        std::filesystem::remove_all(fsPath(folder), error);
        target.reset();
        tearDownFolder();
        // Destroying the window here means preview() builds a fresh one for the next test, so no
        // list, language or geometry leaks between tests.
        gPreview.reset();
    }

    // ---- The list is what a real run deletes ------------------------------------------

    void listsExactlyWhatARunDeletes_data() {
        // Language codes: 1 is German and 2 is English; codes 0 and 3 appear in texts() to check
        // the fallback.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QList<QByteArray>>("expected");
        // Worked for threshold 24: alt (100 h), Bericht (25 h), grenze-24.51 (25 h), Prüfung (48
        // h) and the odd name (72 h) are older. grenze-24.50 (24 h), neu (1 h) and zukunft (-5 h)
        // are not.
        const QList<QByteArray> at24{"alt.log", "Bericht 25h.txt", "grenze-24.51", "Prüfung ä.txt", kOddName};
        QTest::newRow("German, 24 hours") << 1 << 24 << at24;
        QTest::newRow("English, 24 hours") << 2 << 24 << at24;
        // At 1 hour, grenze-24.50 (24 h) also goes. neu.log at exactly 1 h is not older than 1, so
        // it still stays.
        QTest::newRow("German, 1 hour") << 1 << 1 << (QList<QByteArray>(at24) << "grenze-24.50");
        // At 48 hours only alt.log (100 h) and the odd name (72 h) go. Prüfung ä.txt at exactly 48
        // h is not older, so it stays.
        QTest::newRow("English, 48 hours") << 2 << 48 << QList<QByteArray>{"alt.log", kOddName};
    }
    void listsExactlyWhatARunDeletes() {
        QFETCH(int, language);
        QFETCH(int, threshold);
        QFETCH(QList<QByteArray>, expected);
        // The test builds all the files first, so that a single before snapshot covers every
        // entry.
        QVERIFY(makeMixedFolder(folder));
        const Names before = entriesBelow(folder);
        programState().options.language = languageFromCode(language);

        const Shown shown = takeWhileOpen(folder, threshold);
        QVERIFY(shown.appeared);
        QVERIFY(shown.modal);
        // Empty message and question lists show that a folder with files opens the list directly,
        // with no message box.
        QVERIFY(fake->messages.isEmpty());
        QVERIFY(fake->questions.isEmpty());
        // Both comparisons against before show that nothing vanished, either while the window was
        // open or after it closed.
        QCOMPARE(show(shown.onDiskWhileOpen), show(before));
        QCOMPARE(show(entriesBelow(folder)), show(before));
        Names want;
        for (const QByteArray& name : expected)
            want.insert(name.toStdString());
        QCOMPARE(show(shown.files), show(want));
        // A row count equal to the set size shows that no file was listed twice.
        QCOMPARE(shown.rows.size(), int(want.size()));
        // Closing drops the list.
        QCOMPARE(preview().model()->rowCount(), 0);

        // A real run right after, at the same clock, deletes exactly the listed files.
        Job job;
        // Same folder and threshold, and since the clock set up in init() has not moved, the run
        // must see the same ages the preview saw.
        job.folder = EngineStrings::toQString(folder);
        job.hours = threshold;
        const engine::JobReport report = JobRunner::run(job);
        QVERIFY(!JobRunner::hadFailures(report));
        // The entries that disappeared must be exactly the listed names. Files the preview left
        // out, the link and the sub-folder's content included, must survive the real run.
        QCOMPARE(show(minus(before, entriesBelow(folder))), show(shown.files));
        // The report's count must also match, so the run did not delete anything that later came
        // back or was never listed.
        QCOMPARE(report.deleted, std::uint64_t(shown.files.size()));
    }

    // ---- Texts -------------------------------------------------------------------------

    void texts_data() {
        QTest::addColumn<int>("language");
        // Indexes 0 to 5 in labels follow the order of the comment, which the trash rows below
        // rely on when they overwrite 0 and 3.
        QTest::addColumn<QStringList>("labels"); // hint, folderShown prefix, threshold, count, stays, close
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("toTrash");
        // The odd name goes through the same conversion as the model's Name cell, so the expected
        // row matches whatever text the bytes convert to.
        const QString bad = EngineStrings::toQString(kOddName);
        const QStringList de{
            QStringLiteral("Diese Dateien würde der JOB jetzt löschen. Die Vorschau selbst löscht nichts."),
            QStringLiteral("Zielordner: "),
            QStringLiteral("Dateien älter als 24 Stunden"),
            QStringLiteral("5 Dateien mit zusammen 1,2 MB würden gelöscht."),
            QStringLiteral("Es bleiben 7 Einträge: 3 nicht älter als 24 Stunden, 4 nie berührt (versteckt, "
                           "schreibgeschützt, Verknüpfungen, Unterordner)."),
            QStringLiteral("Schließen")};
        // Worked total: 10 + 1,300,000 + 0 + 1536 + 3 = 1,301,549 bytes, and dividing by 1,048,576
        // gives 1.24, shown as 1.2 MB. Seven entries stay: 3 too new plus 4 never touched.
        const QStringList en{
            QStringLiteral("The job would delete these files now. The preview itself deletes nothing."),
            QStringLiteral("Target folder: "),
            QStringLiteral("Files older than 24 hours"),
            QStringLiteral("5 files of 1.2 MB in all would be deleted."),
            QStringLiteral(
                "7 entries stay: 3 not older than 24 hours, 4 never touched (hidden, read-only, links, "
                "sub-folders)."),
            QStringLiteral("Close")};
        // Four headers, one for each of kName, kLastChange, kAge and kSize, in column order.
        const QStringList headersDe{QStringLiteral("Name"), QStringLiteral("Letzte Änderung"),
                                    QStringLiteral("Alter (Stunden)"), QStringLiteral("Größe")};
        const QStringList headersEn{QStringLiteral("Name"), QStringLiteral("Last change"),
                                    QStringLiteral("Age (hours)"), QStringLiteral("Size")};
        // In name order, letter case aside; dates in Berlin time.
        const QStringList rowsDe{QStringLiteral("alt.log|10.11.2023 19:13:20|100|10 Byte"),
                                 QStringLiteral("Bericht 25h.txt|13.11.2023 22:13:20|25|1,2 MB"),
                                 QStringLiteral("grenze-24.51|13.11.2023 22:42:44|25|0 Byte"),
                                 bad + QStringLiteral("|11.11.2023 23:13:20|72|3 Byte"),
                                 QStringLiteral("Prüfung ä.txt|12.11.2023 23:13:20|48|1,5 KB")};
        // The English rows differ only in date format, decimal point and "bytes". Ages and order
        // are the same, and the 0-byte file still takes the plural.
        const QStringList rowsEn{QStringLiteral("alt.log|2023-11-10 19:13:20|100|10 bytes"),
                                 QStringLiteral("Bericht 25h.txt|2023-11-13 22:13:20|25|1.2 MB"),
                                 QStringLiteral("grenze-24.51|2023-11-13 22:42:44|25|0 bytes"),
                                 bad + QStringLiteral("|2023-11-11 23:13:20|72|3 bytes"),
                                 QStringLiteral("Prüfung ä.txt|2023-11-12 23:13:20|48|1.5 KB")};
        QTest::newRow("German") << 1 << de << headersDe << rowsDe << false;
        QTest::newRow("English") << 2 << en << headersEn << rowsEn << false;
        // No language, or a damaged options line: German, as in every window.
        QTest::newRow("language 0") << 0 << de << headersDe << rowsDe << false;
        // Any code other than 2 gives the German texts, so code 3 and code 0 expect exactly the
        // German lists.
        QTest::newRow("language 3") << 3 << de << headersDe << rowsDe << false;
        // A job that moves its files to the trash: the same files, said as moved.
        QStringList trashDe = de;
        trashDe[0] = QStringLiteral("Diese Dateien würde der JOB jetzt in den Papierkorb verschieben. Die "
                                    "Vorschau selbst verschiebt nichts.");
        // Only the hint and the count line change for the trash. Threshold, stays line, headers
        // and rows stay the same.
        trashDe[3] = QStringLiteral("5 Dateien mit zusammen 1,2 MB würden in den Papierkorb verschoben.");
        QStringList trashEn = en;
        trashEn[0] = QStringLiteral(
            "The job would move these files to the trash now. The preview itself moves nothing.");
        trashEn[3] = QStringLiteral("5 files of 1.2 MB in all would be moved to the trash.");
        QTest::newRow("German, to the trash") << 1 << trashDe << headersDe << rowsDe << true;
        QTest::newRow("English, to the trash") << 2 << trashEn << headersEn << rowsEn << true;
    }
    void texts() {
        QFETCH(int, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rows);
        QFETCH(bool, toTrash);
        // The mixed folder is made before the other folder is opened, so nothing in that first
        // showing can touch it.
        QVERIFY(makeMixedFolder(folder));
        // A German opening of another folder first, so leftovers of it would show.
        QTemporaryDir other;
        // The other folder's one file is 100 hours old, so at threshold 2 it fills the list. If
        // that list leaked, an extra row or wrong counts would show in the second showing.
        QVERIFY(makeFile(EngineStrings::fromQString(other.path()), "anders.log", 100 * kHour, 1));
        programState().options.language = Language::German;
        QVERIFY(takeWhileOpen(EngineStrings::fromQString(other.path()), 2).appeared);

        // The language is changed only after the first window closes, so the texts must be chosen
        // when the window is shown, not when it is built.
        programState().options.language = languageFromCode(language);
        QStringList table;
        const Shown shown = takeWhileOpen(
            folder, 24,
            [&](PreviewDialog& p) {
                const PreviewModel* m = p.model();
                for (int row = 0; row < m->rowCount(); ++row) {
                    QStringList cells;
                    for (int c = 0; c < PreviewModel::kColumnCount; ++c)
                        cells << m->data(m->index(row, c)).toString();
                    table << cells.join(QLatin1Char('|'));
                }
            },
            toTrash);
        QVERIFY(shown.appeared);
        QCOMPARE(shown.title, QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(shown.hint, labels[0]);
        // The folder as the system writes it (\ on Windows).
        const QString shownFolder = QDir::toNativeSeparators(target->path());
        QCOMPARE(shown.folderTip, shownFolder);
        QCOMPARE(shown.folderShown, labels[1] + shownFolder);
        QCOMPARE(shown.threshold, labels[2]);
        QCOMPARE(shown.count, labels[3]);
        QCOMPARE(shown.stays, labels[4]);
        QCOMPARE(shown.close, labels[5]);
        QCOMPARE(shown.headers, headers);
        QCOMPARE(table, rows);
    }

    // A folder that is a link: the line under the folder says where it led, whole in both
    // languages, and the list moves down for it; a plain folder shows no such line.
    void showsWhereALinkLeads_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("German, a link") << 1 << true << QStringLiteral("Der Link führt zu: ");
        QTest::newRow("English, a link") << 2 << true << QStringLiteral("The link leads to: ");
        QTest::newRow("German, a plain folder") << 1 << false << QString();
    }
    // Only the link rows check the text and its fit; the plain-folder row checks just that the
    // label is hidden and the table sits below the folder line.
    void showsWhereALinkLeads() {
        QFETCH(int, language);
        QFETCH(bool, link);
        QFETCH(QString, prefix);
#ifdef Q_OS_WIN
        if (link) {
            QSKIP("QFile::link makes a shortcut here, not a link");
        }
#endif
        // One old file is created so that the list is not empty and the window, not a message,
        // opens.
        QVERIFY(makeFile(folder, "alt.log", 100 * kHour, 1));
        QTemporaryDir links;
        std::string shownFolder = folder;
        if (link) {
            // The link sits in another temporary folder, so the shown folder path and its real
            // target differ.
            const QString at = links.filePath(QStringLiteral("Downloads"));
            QVERIFY(QFile::link(target->path(), at));
            shownFolder = EngineStrings::fromQString(at);
        }
        programState().options.language = languageFromCode(language);
        QString resolvedText, resolvedTip;
        bool visible = false, fits = false, below = false;
        const Shown shown = takeWhileOpen(shownFolder, 24, [&](PreviewDialog& p) {
            visible = child<QLabel>(&p, "lbl_Verweis")->isVisible();
            resolvedText = child<QLabel>(&p, "lbl_Verweis")->text();
            resolvedTip = child<QLabel>(&p, "lbl_Verweis")->toolTip();
            // Fits only if the whole text fits within the label's width and the label's right edge
            // lies inside the dialog, so no part of the line is cut off.
            fits = child<QLabel>(&p, "lbl_Verweis")->fontMetrics().horizontalAdvance(resolvedText) <=
                       child<QLabel>(&p, "lbl_Verweis")->width() &&
                   child<QLabel>(&p, "lbl_Verweis")->geometry().right() <= p.width();
            // The table must start below the folder line, and also below the link line when that
            // line is visible.
            below = child<QTableView>(&p, "list_Dateien")->geometry().top() >
                        child<QLabel>(&p, "lbl_Ordner")->geometry().bottom() &&
                    (!visible || child<QTableView>(&p, "list_Dateien")->geometry().top() >
                                     child<QLabel>(&p, "lbl_Verweis")->geometry().bottom());
        });
        QVERIFY(shown.appeared);
        // Exactly one file is listed, so the list was read through the link and not from an empty
        // or wrong folder.
        QCOMPARE(shown.files.size(), std::size_t(1));
        QCOMPARE(visible, link);
        QVERIFY(below);
        if (link) {
            // canonicalFilePath resolves the link, and the temporary folder's own path if it is
            // itself under a link, so the expected text is the fully resolved folder.
            const QString real = QDir::toNativeSeparators(QFileInfo(target->path()).canonicalFilePath());
            QCOMPARE(resolvedTip, real);
            QCOMPARE(resolvedText, prefix + real);
            QVERIFY(fits);
        }
    }

    void summaryLines_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("thresholdShown");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("stays");
        // 0: one file of 1 byte goes, one newer stays. 1: two files go, nothing stays.
        // 2: one goes, one hidden stays.
        QTest::newRow("German, singular")
            << 1 << 0 << 1 << QStringLiteral("Dateien älter als 1 Stunde")
            << QStringLiteral("1 Datei mit 1 Byte würde gelöscht.")
            << QStringLiteral("Es bleibt 1 Eintrag: 1 nicht älter als 1 Stunde.");
        // Setup 0 at 1 hour: a.log is 3 h old and goes; b.log, half an hour old, stays. A single
        // 1-byte file takes every singular form.
        QTest::newRow("English, singular") << 2 << 0 << 1 << QStringLiteral("Files older than 1 hour")
                                           << QStringLiteral("1 file of 1 byte would be deleted.")
                                           << QStringLiteral("1 entry stays: 1 not older than 1 hour.");
        // Setup 1: 1024 + 1 = 1025 bytes, and 1025/1024 gives 1.001, shown as 1.0 KB. With nothing
        // left, a different stays sentence replaces the counts.
        QTest::newRow("German, nothing stays")
            << 1 << 1 << 2 << QStringLiteral("Dateien älter als 2 Stunden")
            << QStringLiteral("2 Dateien mit zusammen 1,0 KB würden gelöscht.")
            << QStringLiteral("Im Zielordner bleibt sonst nichts.");
        QTest::newRow("English, nothing stays")
            << 2 << 1 << 2 << QStringLiteral("Files older than 2 hours")
            << QStringLiteral("2 files of 1.0 KB in all would be deleted.")
            << QStringLiteral("Nothing else stays in the target folder.");
        // Setup 2: the 999-byte file is below 1024, so it is shown in bytes. The hidden .b.log is
        // older than 12 hours too, yet counts only as never touched.
        QTest::newRow("German, only untouched stay")
            << 1 << 2 << 12 << QStringLiteral("Dateien älter als 12 Stunden")
            << QStringLiteral("1 Datei mit 999 Byte würde gelöscht.")
            << QStringLiteral(
                   "Es bleibt 1 Eintrag: 1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, "
                   "Unterordner).");
        QTest::newRow("English, only untouched stay")
            << 2 << 2 << 12 << QStringLiteral("Files older than 12 hours")
            << QStringLiteral("1 file of 999 bytes would be deleted.")
            << QStringLiteral("1 entry stays: 1 never touched (hidden, read-only, links, sub-folders).");
    }
    void summaryLines() {
        QFETCH(int, language);
        QFETCH(int, setup);
        QFETCH(int, threshold);
        QFETCH(QString, thresholdShown);
        QFETCH(QString, count);
        QFETCH(QString, stays);
        // The cases 0 and 1 set ages on both sides of the row's threshold. The default case covers
        // setup 2.
        switch (setup) {
        case 0:
            QVERIFY(makeFile(folder, "a.log", 3 * kHour, 1));
            // kHour / 2 is 1800 seconds, so b.log is half an hour old, under the threshold of 1
            // hour.
            QVERIFY(makeFile(folder, "b.log", kHour / 2, 5));
            break;
        case 1:
            QVERIFY(makeFile(folder, "a.log", 30 * kHour, 1024));
            QVERIFY(makeFile(folder, "b.log", 30 * kHour, 1));
            break;
        default:
            QVERIFY(makeFile(folder, "a.log", 30 * kHour, 999));
            QVERIFY(makeFile(folder, ".b.log", 30 * kHour, 1));
            break;
        }
        programState().options.language = languageFromCode(language);
        const Shown shown = takeWhileOpen(folder, threshold);
        QVERIFY(shown.appeared);
        QCOMPARE(shown.threshold, thresholdShown);
        QCOMPARE(shown.count, count);
        QCOMPARE(shown.stays, stays);
    }

    // ---- A message instead of a list ---------------------------------------------------

    void messages_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // %1: the folder
        // Every message has the same title for its language, whatever the setup.
        const QString de = QStringLiteral("JOB-Vorschau");
        const QString en = QStringLiteral("Job preview");
        // The message lines are separated by "\r". The rows with %1 get the folder filled in by
        // messages() below.
        QTest::newRow("German, empty folder")
            << 1 << QStringLiteral("empty") << de
            << QStringLiteral("Der Zielordner ist leer.\rDer JOB würde jetzt nichts löschen.");
        QTest::newRow("English, empty folder")
            << 2 << QStringLiteral("empty") << en
            << QStringLiteral("The target folder is empty.\rThe job would delete nothing now.");
        QTest::newRow("German, nothing old enough")
            << 1 << QStringLiteral("newer") << de
            << QStringLiteral(
                   "Der JOB würde jetzt keine Datei löschen.\rEs bleiben 2 Einträge: 1 nicht älter als "
                   "24 Stunden, 1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, "
                   "Unterordner).");
        QTest::newRow("English, nothing old enough")
            << 2 << QStringLiteral("newer") << en
            << QStringLiteral(
                   "The job would delete no file now.\r2 entries stay: 1 not older than 24 hours, 1 "
                   "never touched (hidden, read-only, links, sub-folders).");
        QTest::newRow("German, missing folder")
            << 1 << QStringLiteral("missing") << de
            << QStringLiteral("Der Zielordner existiert nicht:\r%1\rEs würde nichts gelöscht.");
        QTest::newRow("English, missing folder")
            << 2 << QStringLiteral("missing") << en
            << QStringLiteral("The target folder does not exist:\r%1\rNothing would be deleted.");
        // A path that names a regular file gets the same message as a missing folder.
        QTest::newRow("German, a file, not a folder")
            << 1 << QStringLiteral("file") << de
            << QStringLiteral("Der Zielordner existiert nicht:\r%1\rEs würde nichts gelöscht.");
        QTest::newRow("German, the program's Jobs folder")
            << 1 << QStringLiteral("jobs") << de
            << QStringLiteral(
                   "Der Zielordner ist ein geschützter Ordner:\r%1\rEin JOB löscht dort nie etwas.");
        QTest::newRow("English, the program's Jobs folder")
            << 2 << QStringLiteral("jobs") << en
            << QStringLiteral(
                   "The target folder is a protected folder:\r%1\rA job never deletes anything there.");
        QTest::newRow("German, /etc")
            << 1 << QStringLiteral("etc") << de
            << QStringLiteral(
                   "Der Zielordner ist ein geschützter Ordner:\r%1\rEin JOB löscht dort nie etwas.");
        QTest::newRow("English, /etc")
            << 2 << QStringLiteral("etc") << en
            << QStringLiteral(
                   "The target folder is a protected folder:\r%1\rA job never deletes anything there.");
        QTest::newRow("German, no folder")
            << 1 << QStringLiteral("none") << de
            << QStringLiteral("Der JOB nennt keinen Zielordner.\rEs würde nichts gelöscht.");
        QTest::newRow("English, no folder")
            << 2 << QStringLiteral("none") << en
            << QStringLiteral("The job names no target folder.\rNothing would be "
                              "deleted.");
        QTest::newRow("German, not a full path")
            << 1 << QStringLiteral("relative") << de
            << QStringLiteral("Der Zielordner ist kein vollständiger Pfad:\r%1\rEs würde nichts gelöscht.");
        QTest::newRow("English, not a full path")
            << 2 << QStringLiteral("relative") << en
            << QStringLiteral("The target folder is not a full path:\r%1\rNothing would be deleted.");
        QTest::newRow("German, unreadable folder")
            << 1 << QStringLiteral("unreadable") << de
            << QStringLiteral("Der Zielordner kann nicht gelesen werden:\r%1\rEs würde nichts gelöscht.");
        QTest::newRow("English, unreadable folder")
            << 2 << QStringLiteral("unreadable") << en
            << QStringLiteral("The target folder cannot be read:\r%1\rNothing would be deleted.");
    }
    void messages() {
        QFETCH(int, language);
        QFETCH(QString, setup);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The path starts as the valid temporary folder; each setup then changes or replaces it,
        // and "empty" keeps it as it is.
        QString path = target->path();
        if (setup == QLatin1String("newer")) {
            QVERIFY(makeFile(folder, "neu.log", kHour, 5));
            // The hidden .alt is old, but it is never touched. Together with the too-new neu.log,
            // nothing is left to list, which gives the "2 entries stay" text.
            QVERIFY(makeFile(folder, ".alt", 100 * kHour, 5));
        } else if (setup == QLatin1String("missing")) {
            path += QStringLiteral("/fehlt");
        } else if (setup == QLatin1String("file")) {
            QVERIFY(makeFile(folder, "datei", 100 * kHour, 5));
            path += QStringLiteral("/datei");
        } else if (setup == QLatin1String("jobs")) {
            // An old job file that a run there would delete.
            path = QDir::toNativeSeparators(app->path() + QStringLiteral("/Jobs"));
            // Job1.svd is 100 hours old, so a run that failed to honour the protection would
            // delete it.
            QVERIFY(makeFile(EngineStrings::fromQString(path), "Job1.svd", 100 * kHour, 5));
        } else if (setup == QLatin1String("etc")) {
#ifdef Q_OS_WIN
            // The Windows counterpart: the system folder.
            fake->systemDir = EngineStrings::toQString(engine::systemDirectory());
            // The faked system directory is set to the engine's own value, so the window treats it
            // as protected.
            path = fake->systemDir;
#else
            path = QStringLiteral("/etc");
#endif
        } else if (setup == QLatin1String("none")) {
            path.clear();
        } else if (setup == QLatin1String("relative")) {
            // A path without a leading root, which QDir::isRelativePath reports as relative.
            path = QStringLiteral("relativ/folderShown");
        } else if (setup == QLatin1String("unreadable")) {
#ifdef Q_OS_WIN
            QSKIP("an unreadable folder needs access lists, which Wine does not enforce");
#else
            // Permissions do not stop the super-user, so the folder would stay readable and the
            // message could not appear.
            if (::geteuid() == 0)
                QSKIP("the super-user reads every folder");
            QVERIFY(makeFile(folder, "alt.log", 100 * kHour, 5));
            // Mode 0 takes away read and search rights, so the folder cannot be listed. The old
            // file in it is what a run would otherwise delete.
            QVERIFY(::chmod(folder.c_str(), 0) == 0);
#endif
        }
        // With no usable path, and for the protected system folder, the test watches its own
        // temporary folder. That keeps the snapshot on a real, small folder instead of walking
        // /etc or the system directory.
        const std::string watched =
            path.isEmpty() || QDir::isRelativePath(path) || setup == QLatin1String("etc")
                ? folder
                : EngineStrings::fromQString(path);
        const Names before = entriesBelow(watched);
        programState().options.language = languageFromCode(language);
        // Starts as true, so the test fails if the message hook never runs.
        bool visibleDuringMessage = true;
        // The hook records whether the preview was visible at the moment the message appeared.
        fake->onMessage = [&](const RecordedMessage&) { visibleDuringMessage = preview().isVisible(); };

        Job job;
        job.folder = path;
        job.hours = 24;
        // Called directly, without ModalDriver, because in these setups only a message must appear
        // and no preview window should open.
        preview().showFor(job);

#ifndef Q_OS_WIN
        ::chmod(folder.c_str(), 0700);
#endif
        // The %1 rows get the path exactly as given, in native separators. The rows without it are
        // compared as they stand.
        const QString expected =
            text.contains(QLatin1String("%1")) ? text.arg(QDir::toNativeSeparators(path)) : text;
        // Exactly one message, an information icon, the title for the language, and no preview
        // shown before or after it.
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages.first(), (RecordedMessage{MessageIcon::Information, title, expected}));
        QVERIFY(!visibleDuringMessage);
        QVERIFY(!preview().isVisible());
        // Nothing was removed from the watched folder, protected folders and the unreadable folder
        // included, and the model holds no leftover rows.
        QCOMPARE(show(entriesBelow(watched)), show(before));
        QCOMPARE(preview().model()->rowCount(), 0);
    }

    // ---- Showing again -----------------------------------------------------------------

    void showingAgainListsOnlyTheNewFolder() {
        // The first folder, shown in German, leaves five files in the list. The second showing
        // must replace them, not add to them.
        QVERIFY(makeMixedFolder(folder));
        QTemporaryDir other;
        const std::string second = EngineStrings::fromQString(other.path());
        // b-alt.log is 30 hours old, over 24, and 7 bytes, which gives the English count line
        // checked below.
        QVERIFY(makeFile(second, "b-alt.log", 30 * kHour, 7));
        programState().options.language = Language::German;
        QCOMPARE(takeWhileOpen(folder, 24).files.size(), std::size_t(5));
        programState().options.language = Language::English;
        const Shown shown = takeWhileOpen(second, 24);
        QCOMPARE(show(shown.files), show(Names{"b-alt.log"}));
        QCOMPARE(shown.count, QStringLiteral("1 file of 7 bytes would be deleted."));
        QCOMPARE(shown.stays, QStringLiteral("Nothing else stays in the target folder."));
        QCOMPARE(shown.folderTip, QDir::toNativeSeparators(other.path()));
    }

    // ---- The model ---------------------------------------------------------------------

    void sorting_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Wraps four ASCII names into the expected list, so each row stays short.
        const auto list = [](const char* a, const char* b, const char* c, const char* d) {
            return QStringList{QLatin1String(a), QLatin1String(b), QLatin1String(c), QLatin1String(d)};
        };
        // Names sort case-insensitively: "A.log" before "a2.log" because '.' sorts before '2'.
        QTest::newRow("name up") << int(PreviewModel::kName) << int(Qt::AscendingOrder)
                                 << list("A.log", "a2.log", "b.log", "c.log");
        QTest::newRow("name down") << int(PreviewModel::kName) << int(Qt::DescendingOrder)
                                   << list("c.log", "b.log", "a2.log", "A.log");
        // Equal values keep name order in both directions.
        QTest::newRow("last change up") << int(PreviewModel::kLastChange) << int(Qt::AscendingOrder)
                                        << list("A.log", "c.log", "a2.log", "b.log");
        // b.log and a2.log are both 30 hours old. Descending by change puts them first, and the
        // tie still keeps a2 before b, as the name order would.
        QTest::newRow("last change down") << int(PreviewModel::kLastChange) << int(Qt::DescendingOrder)
                                          << list("a2.log", "b.log", "c.log", "A.log");
        QTest::newRow("age up") << int(PreviewModel::kAge) << int(Qt::AscendingOrder)
                                << list("a2.log", "b.log", "c.log", "A.log");
        QTest::newRow("age down") << int(PreviewModel::kAge) << int(Qt::DescendingOrder)
                                  << list("A.log", "c.log", "a2.log", "b.log");
        // A.log and c.log are both 100 bytes, and the tie keeps name order in both directions: A,
        // c going up, and still A, c after b, a2 going down.
        QTest::newRow("size up") << int(PreviewModel::kSize) << int(Qt::AscendingOrder)
                                 << list("A.log", "c.log", "a2.log", "b.log");
        QTest::newRow("size down") << int(PreviewModel::kSize) << int(Qt::DescendingOrder)
                                   << list("b.log", "a2.log", "A.log", "c.log");
    }
    void sorting() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        // A bare model with no window, so only its own sorting is checked.
        PreviewModel model;
        model.setFiles({{"b.log", kNow - 30 * kHour, 300},
                        {"A.log", kNow - 50 * kHour, 100},
                        {"c.log", kNow - 40 * kHour, 100},
                        {"a2.log", kNow - 30 * kHour, 200}},
                       kNow);
        // 300 + 100 + 100 + 200 = 700.
        QCOMPARE(model.totalSize(), std::int64_t(700));
        // Before sorting, row 2 holds c.log. The persistent index must move with c.log to its new
        // row.
        const QPersistentModelIndex cLog = model.index(2, PreviewModel::kSize);
        model.sort(column, Qt::SortOrder(order));
        QStringList got;
        for (int row = 0; row < model.rowCount(); ++row)
            got << model.data(model.index(row, PreviewModel::kName)).toString();
        QCOMPARE(got, names);
        // What the view holds on to (selection, current row) follows its file.
        QVERIFY(cLog.isValid());
        // The index follows c.log to wherever it lands in names, and keeps the Size column.
        QCOMPARE(cLog.row(), int(names.indexOf(QStringLiteral("c.log"))));
        QCOMPARE(cLog.column(), int(PreviewModel::kSize));
    }

    // The default sort order after a header click is not fixed here, so the test reads it back and
    // reverses the expected list when it is descending.
    void clickingAColumnTitleSorts() {
        QVERIFY(makeMixedFolder(folder));
        programState().options.language = Language::English;
        QStringList sizes;
        Qt::SortOrder order = Qt::AscendingOrder;
        int section = -1;
        takeWhileOpen(folder, 24, [&](PreviewDialog& p) {
            QHeaderView* header = child<QTableView>(&p, "list_Dateien")->horizontalHeader();
            // Clicks the middle of the Size title, with its position measured in the header's
            // viewport, not near an edge where the click could resize the column.
            const QPoint at(header->sectionViewportPosition(PreviewModel::kSize) +
                                header->sectionSize(PreviewModel::kSize) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            // The indicator is read while the window is open, since closing it drops the list.
            section = header->sortIndicatorSection();
            order = header->sortIndicatorOrder();
            for (int row = 0; row < p.model()->rowCount(); ++row)
                sizes << p.model()->data(p.model()->index(row, PreviewModel::kSize)).toString();
        });
        QCOMPARE(section, int(PreviewModel::kSize));
        // The mixed folder's five sizes going up: 0, 3, 10, 1536 and 1,300,000 bytes. They must
        // sort by byte count, not as text, in which "1.2 MB" would come first.
        QStringList ascending{QStringLiteral("0 bytes"), QStringLiteral("3 bytes"),
                              QStringLiteral("10 bytes"), QStringLiteral("1.5 KB"), QStringLiteral("1.2 MB")};
        if (order == Qt::DescendingOrder)
            std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(sizes, ascending);
    }

    // Opens no window; preview() only builds it, so layout and settings are checked before any
    // use.
    void viewIsSortableAndLazy() {
        PreviewDialog& p = preview();
        QVERIFY(child<QTableView>(&p, "list_Dateien")->isSortingEnabled());
        QVERIFY(child<QTableView>(&p, "list_Dateien")->verticalHeader()->isHidden());
        // A fixed row height lets the view skip measuring each row to its contents, so long lists
        // stay fast.
        QCOMPARE(child<QTableView>(&p, "list_Dateien")->verticalHeader()->sectionResizeMode(0),
                 QHeaderView::Fixed);
        QCOMPARE(child<QTableView>(&p, "list_Dateien")->model(), static_cast<QAbstractItemModel*>(p.model()));
        // Each named control is one that the other tests reach through child<>, so a renamed one
        // fails here with its name in the message.
        for (const char* name : {"lbl_Hinweis", "lbl_Ordner", "lbl_Zeit", "list_Dateien", "lbl_Anzahl",
                                 "lbl_Verbleib", "cmd_Universal"})
            QVERIFY2(p.findChild<QWidget*>(QLatin1String(name)) != nullptr, name);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(p.minimumSize(), p.maximumSize());
    }

    void sizeText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 Byte") << QStringLiteral("0 bytes");
        // Exactly one byte takes the English singular; the German "Byte" does not change.
        QTest::newRow("1") << qint64(1) << QStringLiteral("1 Byte") << QStringLiteral("1 byte");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 Byte") << QStringLiteral("1023 bytes");
        // From 1024 bytes on, one decimal in KB. German uses a comma, English a point.
        QTest::newRow("1 KB") << qint64(1024) << QStringLiteral("1,0 KB") << QStringLiteral("1.0 KB");
        QTest::newRow("1.5 KB") << qint64(1536) << QStringLiteral("1,5 KB") << QStringLiteral("1.5 KB");
        // The unit changes where one decimal would show 1000.0.
        QTest::newRow("999.9 KB") << qint64(1023948) << QStringLiteral("999,9 KB")
                                  << QStringLiteral("999.9 KB");
        QTest::newRow("1.0 MB") << qint64(1023949) << QStringLiteral("1,0 MB") << QStringLiteral("1.0 MB");
        // 5 << 30 is exactly five times 1024^3, and 3 << 40 exactly three times 1024^4.
        QTest::newRow("5 GB") << (qint64(5) << 30) << QStringLiteral("5,0 GB") << QStringLiteral("5.0 GB");
        QTest::newRow("3 TB") << (qint64(3) << 40) << QStringLiteral("3,0 TB") << QStringLiteral("3.0 TB");
    }
    void sizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // sizeText is static and takes the language as an argument, so it is checked in both
        // languages without any window or program state.
        QCOMPARE(PreviewDialog::sizeText(bytes, Language::German), german);
        QCOMPARE(PreviewDialog::sizeText(bytes, Language::English), english);
    }

    void commandCaption() {
        programState().options.language = Language::German;
        // The caption is read from the program state at each call, so changing the language
        // changes the next result.
        QCOMPARE(PreviewDialog::commandCaption(), QStringLiteral("Vorschau ..."));
        programState().options.language = Language::English;
        QCOMPARE(PreviewDialog::commandCaption(), QStringLiteral("Preview ..."));
    }
};

// Creates the application object and runs every private slot in order, with init and cleanup
// around each test function and each data row.
QTEST_MAIN(TestPreviewDialog)
#include "tst_preview_dialog.moc"
