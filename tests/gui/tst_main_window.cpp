// The main window and its run modes, driven as the scheduler and a user would: texts per
// language, the load step, the countdown tick by tick, the state table of the two modes,
// the list clicks, the close rule, the web label and the logo.
//
// The seconds are driven by hand: the test fires the window's timer (tr_Start_Automatik)
// once per second it lets pass, and a stopped timer does not fire. Waiting for the real
// timer would make each case slow, hang on the machine's load and change the counts the
// cases compare. The end of the program is the window's finished signal.
#include "MainWindowFixture.h"
#include "ui/access/PasswordDialog.h"

#include <QScrollBar>

#include "core/Maker.h"
#include "core/Translation.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>

namespace {

const QString kIntroDe = QStringLiteral(
    "Dieses Tool ermöglicht es Ihnen mit einem von Ihnen angelegten sogenannten Job Daten mit bestimmten "
    "Bedingungen löschen zu lassen. Mit dem Windowseigenen Taskmanager können Sie dann in den von Ihnen "
    "eingestellen Zeitraum automatisch abarbeiten lassen.");
const QString kIntroEn = QStringLiteral(
    "This tool give you the chance to make jobs with the data from you to delete the wishes files. With the "
    "Windows-Taskmanager can you startet this tool automatically at the time what you want.");

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Another list with the main window's job lines, size, font, style and scroll bars, drawn
// by the style's own delegate.
void copyJobList(const MainWindow& w, QListWidget& reference) {
    reference.setFont(jobList(w)->font());
    reference.setStyle(jobList(w)->style());
    reference.verticalScrollBar()->setStyle(jobList(w)->verticalScrollBar()->style());
    reference.horizontalScrollBar()->setStyle(jobList(w)->horizontalScrollBar()->style());
    reference.setHorizontalScrollBarPolicy(jobList(w)->horizontalScrollBarPolicy());
    reference.setGeometry(jobList(w)->geometry());
    reference.addItems(lines(w));
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    MainFixture f;

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void controlsAndLayout() {
        f.load(1);
        MainWindow& w = mainWindow();
        QCOMPARE(w.objectName(), QStringLiteral("frm_MAIN"));
        QCOMPARE(w.size(), QSize(642, 294));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        const struct {
            const char* name;
            QRect pixels;
        } controls[] = {
            {"lbl_Grundeinweisung", {8, 16, 617, 49}}, {"cmd_JOB_New", {8, 80, 145, 25}},
            {"cmd_JOB_Work", {168, 80, 145, 25}},      {"cmd_JOB_Delete", {328, 80, 145, 25}},
            {"cmd_JOB_ToDo", {488, 80, 145, 25}},      {"list_JOBS", {8, 120, 625, 108}},
            {"cmd_Einstellungen", {8, 242, 145, 25}},  {"pic_Firmenbild", {160, 227, 46, 62}},
            {"cmd_Manuell", {328, 242, 145, 25}},      {"cmd_Automatik", {488, 240, 145, 25}},
        };
        for (const auto& c : controls) {
            auto* control = w.findChild<QWidget*>(QLatin1String(c.name));
            QVERIFY2(control != nullptr, c.name);
            QCOMPARE(control->geometry(), c.pixels);
        }
        for (const char* name :
             {"lbl_WWW", "lbl_Firma1", "lbl_Firma2", "lbl_Copyright3", "Label1", "lbl_Copyright"}) {
            QVERIFY2(w.findChild<QLabel*>(QLatin1String(name)) != nullptr, name);
        }
        QCOMPARE(child<QTimer>(&w, "tr_Start_Automatik")->objectName(), QStringLiteral("tr_Start_Automatik"));
        QCOMPARE(child<QTimer>(&w, "tr_Start_Automatik")->interval(), 1000);
        // Tab order: the four job commands, the two mode buttons, the list, the settings.
        const QList<QWidget*> order = {button(w, "cmd_JOB_New"),
                                       button(w, "cmd_JOB_Work"),
                                       button(w, "cmd_JOB_Delete"),
                                       button(w, "cmd_JOB_ToDo"),
                                       button(w, "cmd_Automatik"),
                                       button(w, "cmd_Manuell"),
                                       jobList(w),
                                       button(w, "cmd_Einstellungen")};
        QList<QWidget*> chain;
        QWidget* at = order.first();
        do {
            if (order.contains(at)) {
                chain << at;
            }
            at = at->nextInFocusChain();
        } while (at != order.first() && chain.size() < order.size());
        QCOMPARE(chain, order);
        QVERIFY(child<QLabel>(&w, "lbl_Firma1")->font().bold());
        QCOMPARE(child<QLabel>(&w, "lbl_Copyright")->font().pointSize(), 12);
        QCOMPARE(child<QLabel>(&w, "lbl_Copyright3")->font().pointSize(), 8);
    }

    // Every text of the window, per language; an unknown language changes nothing.
    void texts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected"); // caption, intro, 5 commands, manual, mode, maker line
        const QStringList german{QStringLiteral("Scythorn 2010 - Version 1.0.0"),
                                 kIntroDe,
                                 QStringLiteral("Neuen Job erstellen"),
                                 QStringLiteral("Job bearbeiten"),
                                 QStringLiteral("Job löschen"),
                                 QStringLiteral("Job durchführen"),
                                 QStringLiteral("Einstellungen"),
                                 QStringLiteral("Modus: Manuell "),
                                 QStringLiteral("Modus: Automatik"),
                                 QStringLiteral("Altes, nach Regel")};
        QTest::newRow("German") << 1 << german;
        const QStringList english{QStringLiteral("Scythorn 2010 - Version 1.0.0"),
                                  kIntroEn,
                                  QStringLiteral("New Job"),
                                  QStringLiteral("Job working"),
                                  QStringLiteral("Job delete"),
                                  QStringLiteral("Job todo"),
                                  QStringLiteral("Setup"),
                                  QStringLiteral("Modus: Manuell "),
                                  QStringLiteral("Modus: Automatic"),
                                  QStringLiteral("Old files, by rule")};
        QTest::newRow("English") << 2 << english;
        // Set from English first: no language, or a damaged one, shows German.
        QTest::newRow("language 0: German") << 0 << german;
        QTest::newRow("language 3: German") << 3 << german;
    }
    void texts() {
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        f.load(2); // no job: manual, "Modus: Automatic" once the texts are set again
        MainWindow& w = mainWindow();
        retranslateIn(Language::English);
        changeLanguage(languageFromCode(language));
        const QStringList actual{w.windowTitle(),
                                 child<QLabel>(&w, "lbl_Grundeinweisung")->text(),
                                 button(w, "cmd_JOB_New")->text(),
                                 button(w, "cmd_JOB_Work")->text(),
                                 button(w, "cmd_JOB_Delete")->text(),
                                 button(w, "cmd_JOB_ToDo")->text(),
                                 button(w, "cmd_Einstellungen")->text(),
                                 button(w, "cmd_Manuell")->text(),
                                 modeCaption(w),
                                 child<QLabel>(&w, "lbl_Firma2")->text()};
        QCOMPARE(actual, expected);
    }

    // Installing the other language's translators alone (no explicit call) retranslates the
    // window through QEvent::LanguageChange.
    void followsLanguageChange_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("newJob");
        QTest::addColumn<QString>("intro");
        QTest::newRow("German to English") << 1 << 2 << QStringLiteral("New Job") << kIntroEn;
        QTest::newRow("English to German") << 2 << 1 << QStringLiteral("Neuen Job erstellen") << kIntroDe;
        QTest::newRow("English to damaged") << 2 << 3 << QStringLiteral("Neuen Job erstellen") << kIntroDe;
    }
    void followsLanguageChange() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, newJob);
        QFETCH(QString, intro);
        f.load(from);
        MainWindow& w = mainWindow();
        programState().options.language = languageFromCode(to);
        Translation::follow(programState().options.language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(button(w, "cmd_JOB_New")->text(), newJob);
        QCOMPARE(child<QLabel>(&w, "lbl_Grundeinweisung")->text(), intro);
    }

    // The mode button while automatic mode holds the window shows the seconds left.
    void textsWhileCounting_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German") << 1 << QStringLiteral("Modus: Automatik (7)");
        QTest::newRow("English") << 2 << QStringLiteral("Modus: Automatic (7)");
    }
    void textsWhileCounting() {
        QFETCH(int, language);
        QFETCH(QString, expected);
        f.twoJobs();
        f.load(language, std::nullopt, 7);
        retranslateIn(languageFromCode(language));
        QCOMPARE(modeCaption(mainWindow()), expected);
    }

    // A damaged options line shows the window as German does, the countdown included.
    void unknownLanguageShowsGerman() {
        f.twoJobs();
        f.load(3);
        MainWindow& w = mainWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(button(w, "cmd_JOB_New")->text(), QStringLiteral("Neuen Job erstellen"));
        QCOMPARE(child<QLabel>(&w, "lbl_Grundeinweisung")->text(), kIntroDe);
        QCOMPARE(jobList(w)->count(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(jobList(w)->item(i)->text().contains(QStringLiteral(" Stunde")),
                     qPrintable(jobList(w)->item(i)->text()));
        }
        // The count shows in German and runs: ten ticks, then every job runs.
        for (int tick = 1; tick <= 10; ++tick) {
            QCOMPARE(nextSecond(), std::nullopt);
            QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (%1)").arg(10 - tick));
        }
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QCOMPARE(nextSecond(), std::optional<int>(0));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
    }

    // The state right after the load step.
    void afterLoad_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("jobs");
        QTest::addColumn<bool>("master");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("commands"); // New, Work, Delete, ToDo, Settings
        QTest::newRow("de, jobs") << 1 << true << false << QStringLiteral("Modus: Automatik ")
                                  << QStringLiteral("11111");
        QTest::newRow("en, jobs") << 2 << true << false << QStringLiteral("Modus: Automatic ")
                                  << QStringLiteral("11111");
        QTest::newRow("de, jobs, master")
            << 1 << true << true << QStringLiteral("Modus: Automatik ") << QStringLiteral("00000");
        QTest::newRow("de, no job") << 1 << false << false << QStringLiteral("Modus: Automatik ")
                                    << QStringLiteral("10001");
        QTest::newRow("en, no job") << 2 << false << false << QStringLiteral("Modus: Automatic ")
                                    << QStringLiteral("10001");
        QTest::newRow("en, no job, master")
            << 2 << false << true << QStringLiteral("Modus: Automatic ") << QStringLiteral("00000");
    }
    void afterLoad() {
        QFETCH(int, language);
        QFETCH(bool, jobs);
        QFETCH(bool, master);
        QFETCH(QString, caption);
        QFETCH(QString, commands);
        if (jobs) {
            f.twoJobs();
        }
        f.load(language, master ? std::optional<QString>(QStringLiteral("Geheim")) : std::nullopt);
        MainWindow& w = mainWindow();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
        QCOMPARE(modeCaption(w), caption);
        QCOMPARE(commandsEnabled(w), commands);
        QVERIFY(button(w, "cmd_Manuell")->isEnabled());
        QVERIFY(button(w, "cmd_Automatik")->isEnabled());
        QCOMPARE(jobList(w)->count(), jobs ? 2 : 0);
        QCOMPARE(jobList(w)->currentRow(), jobs ? 0 : -1);
        QCOMPARE(markedLine(), jobs ? 0 : -1);
        QVERIFY(!QFile::exists(f.path(QStringLiteral("Ops/Logo.bmp"))));
        // One second later the count shows 9 of 10; without a job nothing counts.
        QCOMPARE(nextSecond(), std::nullopt);
        QCOMPARE(modeCaption(w), jobs ? caption.trimmed() + QStringLiteral(" (9)") : caption);
        QCOMPARE(nextSecond(), std::nullopt);
        QCOMPARE(modeCaption(w), jobs ? caption.trimmed() + QStringLiteral(" (8)") : caption);
        // The close box is refused while the count may still run the jobs.
        QCOMPARE(w.close(), !jobs);
    }

    // Each job shows on the line of its own file's contents.
    void listMatchesFiles() {
        f.twoJobs();
        f.load(2);
        MainWindow& w = mainWindow();
        QCOMPARE(jobList(w)->item(f.lineOf(QStringLiteral("Job1.svd")))->text().left(5),
                 QStringLiteral("Alpha"));
        QCOMPARE(jobList(w)->item(f.lineOf(QStringLiteral("Job2.svd")))->text().left(4),
                 QStringLiteral("Beta"));
        QVERIFY(jobList(w)
                    ->item(f.lineOf(QStringLiteral("Job1.svd")))
                    ->text()
                    .endsWith(QStringLiteral("24 hours; unsafety")));
        QVERIFY(jobList(w)
                    ->item(f.lineOf(QStringLiteral("Job2.svd")))
                    ->text()
                    .endsWith(QStringLiteral("2 hours; Safety")));
    }

    // The list follows the job numbers (Job2 before Job10), not the file system's order.
    void jobOrder() {
        const QString a = f.folder(QStringLiteral("A"));
        for (int n : {11, 5, 1, 10, 2, 30}) {
            f.writeJob(QStringLiteral("Job%1.svd").arg(n), QStringLiteral("N%1").arg(n), a,
                       QStringLiteral("3"));
        }
        f.load(1);
        MainWindow& w = mainWindow();
        QStringList names;
        for (int i = 0; i < jobList(w)->count(); ++i) {
            names << jobList(w)->item(i)->text().section(QLatin1Char(' '), 0, 0);
        }
        QCOMPARE(names, (QStringList{"N1", "N2", "N5", "N10", "N11", "N30"}));
    }

    // Tips: a line shows its whole folder (the line cuts a long one short), a protected line
    // what its password guards; the mode button that it runs every job and ends.
    void tips_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("guard");
        QTest::addColumn<QString>("modeTip");
        QTest::newRow("de")
            << 1 << "Das Passwort schützt das Bearbeiten und Löschen dieses JOBs, nicht seine Ausführung."
            << "Führt jetzt jeden JOB aus und beendet danach das Programm.";
        QTest::newRow("en") << 2 << "The password guards editing and deleting this job, not running it."
                            << "Runs every job now and then ends the program.";
    }
    void tips() {
        QFETCH(int, language);
        QFETCH(QString, guard);
        QFETCH(QString, modeTip);
        const QString longFolder =
            f.folder(QStringLiteral("a-rather-long-folder-name/with/several/levels/below"));
        f.writeJob(QStringLiteral("Job1.svd"), QStringLiteral("Lang"), longFolder, QStringLiteral("3"));
        f.writeJob(QStringLiteral("Job2.svd"), QStringLiteral("Sicher"), f.folder(QStringLiteral("S")),
                   QStringLiteral("3"), QStringLiteral("pw"));
        f.load(language);
        MainWindow& w = mainWindow();
        QVERIFY(jobList(w)->item(0)->text().contains(QStringLiteral("...")));
        QCOMPARE(jobList(w)->item(0)->toolTip(), longFolder);
        QCOMPARE(jobList(w)->item(1)->toolTip(),
                 QDir::toNativeSeparators(f.path(QStringLiteral("S"))) + QLatin1Char('\n') + guard);
        QCOMPARE(button(w, "cmd_Automatik")->toolTip(), modeTip);
    }

    // Accented capitals keep their accents: each line is as tall as the text's ink.
    void accentedCapitalsFit() {
        const QString name = QStringLiteral("ÄÖÜ Élan");
        f.writeJob(QStringLiteral("Job1.svd"), name, QStringLiteral("/home/Ärger/Über"), QStringLiteral("3"));
        f.load(1);
        MainWindow& w = mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QFontMetrics metrics(jobList(w)->font());
        const QRect ink = metrics.boundingRect(name);
        const QRect line = jobList(w)->visualItemRect(jobList(w)->item(0));
        QVERIFY2(line.height() >= ink.height(),
                 qPrintable(QStringLiteral("line %1 px, ink %2 px").arg(line.height()).arg(ink.height())));
        QVERIFY(line.height() >= -ink.top() + metrics.descent());
    }

    // The list lays its lines out as the style would lay out their texts: as wide (so a
    // scroll reaches the last letter) and as tall, and never shorter than accented capitals.
    // The widths come from the padding's measure; lines it cannot measure exactly (other
    // fonts, shaping across blanks) are asked of the style.
    void linesLaidOutAsTheStyleWould_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << 1 << "Backup"
                               << "/tmp";
        QTest::newRow("accents, English") << 2 << "Aufräumen Übersicht ß"
                                          << "/home/anna/Téléchargements";
        QTest::newRow("kerning pairs at blanks") << 1 << "AV To Y. P, L' r. T A"
                                                 << "/srv/T V/Y A/Wo Ta";
        QTest::newRow("blanks inside and at the ends") << 2 << "  two   words  "
                                                       << "/tmp/a  b   c ";
        QTest::newRow("CJK (another font, taller)") << 1 << "整理 ファイル"
                                                    << "/home/anna/写真/旧い";
        QTest::newRow("right to left") << 1 << "גיבוי ישן"
                                       << "/home/مرحبا/ملفات";
        QTest::newRow("combining accents") << 2 << "Cafe\u0301 re\u0301sume\u0301"
                                           << "/tmp/e\u0301";
        QTest::newRow("stacked accents")
            << 1 << QStringLiteral("Tiếng Việt ưở Ǖ") << QStringLiteral("/home/Lưu trữ/cũ");
        QTest::newRow("ligature candidates") << 1 << "office fi fl ffi ffl"
                                             << "/srv/affine fjord/fi";
        QTest::newRow("wider than the list") << 1 << QString(60, 'W') << QString(60, 'W');
        QTest::newRow("wide letters, English")
            << 2 << QStringLiteral("ＡＢＣ 全角 ｆｉ") << QStringLiteral("/home/ＡＢＣ/全角 名前");
    }
    void linesLaidOutAsTheStyleWould() {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        f.writeJob(QStringLiteral("Job1.svd"), name, folder, QStringLiteral("1"));
        f.writeJob(QStringLiteral("Job2.svd"), name, folder, QStringLiteral("12"), QStringLiteral("pw"));
        f.writeJob(QStringLiteral("Job3.svd"), QStringLiteral("Kurz"), folder, QStringLiteral("48"));
        f.load(language);
        MainWindow& w = mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(jobList(w)->count(), 3);

        // The same lines in a list of the same size, font and style, as the style lays them out.
        QListWidget reference;
        copyJobList(w, reference);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));

        const QFontMetrics metrics(jobList(w)->font());
        const int accented =
            std::max(-metrics.boundingRect(QStringLiteral("ÄÖÜÉ")).top() + metrics.descent() + 2,
                     metrics.ascent() + metrics.descent() + 2);
        for (int row = 0; row < 3; ++row) {
            const QRect shown = jobList(w)->visualItemRect(jobList(w)->item(row));
            const QRect styled = reference.visualItemRect(reference.item(row));
            QCOMPARE(shown.width(), styled.width());
            QCOMPARE(shown.height(), std::max(styled.height(), accented));
        }
        QCOMPARE(jobList(w)->horizontalScrollBar()->isVisible(),
                 reference.horizontalScrollBar()->isVisible());
        QCOMPARE(jobList(w)->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
    }

    // The lines look as the style draws them: the list draws most lines' texts itself (laid
    // out once), and must not shift, clip or colour them otherwise. Compared with the same
    // lines drawn by the style in a list beside it in the same window, the first line
    // selected in both.
    void linesDrawnAsTheStyleDraws_data() { linesLaidOutAsTheStyleWould_data(); }
    void linesDrawnAsTheStyleDraws() {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        for (int i = 1; i <= 9; ++i) {
            f.writeJob(QStringLiteral("Job%1.svd").arg(i), i % 3 == 0 ? QStringLiteral("Kurz") : name, folder,
                       QString::number(i * 5),
                       i % 2 == 0 ? std::optional<QString>(QStringLiteral("pw")) : std::nullopt);
        }
        f.load(language);
        MainWindow& w = mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        button(w, "cmd_JOB_New")->setFocus();
        auto* reference = new QListWidget(&w);
        copyJobList(w, *reference);
        reference->setFocusPolicy(Qt::NoFocus);
        // The lines as tall as the window's (it keeps room for accents).
        for (int row = 0; row < reference->count(); ++row) {
            reference->item(row)->setSizeHint(jobList(w)->visualItemRect(jobList(w)->item(row)).size());
        }
        reference->setCurrentRow(jobList(w)->currentRow());
        reference->show();
        QCOMPARE(reference->selectedItems().size(), 1);
        QCOMPARE(jobList(w)->selectedItems().size(), 1);
        const QImage shown = jobList(w)->grab().toImage();
        const QImage styled = reference->grab().toImage();
        delete reference;
        QCOMPARE(shown.size(), styled.size());
        QVERIFY(shown == styled);
    }

    // The focused list shows where the keys act: it looks different with the focus than
    // without it.
    void focusedListShowsMark() {
        f.twoJobs();
        f.load(1);
        f.goManual();
        MainWindow& w = mainWindow();
        w.raise();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        button(w, "cmd_JOB_New")->setFocus();
        QVERIFY(!jobList(w)->hasFocus());
        const QImage without = jobList(w)->grab().toImage();
        jobList(w)->setFocus();
        QVERIFY(jobList(w)->hasFocus());
        const QImage with = jobList(w)->grab().toImage();
        QVERIFY(with != without);
        // The mark is on the current line, not elsewhere.
        const QRect line = jobList(w)->visualItemRect(jobList(w)->currentItem());
        const QPoint offset = jobList(w)->viewport()->mapTo(jobList(w), QPoint(0, 0));
        const QRect mark = line.translated(offset);
        bool differsOnLine = false;
        for (int x = mark.left(); x <= mark.right() && !differsOnLine; ++x) {
            for (int y = mark.top(); y <= mark.bottom() && !differsOnLine; ++y) {
                differsOnLine = with.pixel(x, y) != without.pixel(x, y);
            }
        }
        QVERIFY(differsOnLine);
        // The mark is a dotted frame in the text colour: ink on the line's left edge with the
        // focus, none without it (the style alone only recolours the line).
        const QColor ink = jobList(w)->palette().color(QPalette::Text);
        const auto inkOnLeftEdge = [&](const QImage& image) {
            int count = 0;
            for (int y = mark.top(); y <= mark.bottom(); ++y) {
                count += QColor(image.pixel(mark.left(), y)) == ink ? 1 : 0;
            }
            return count;
        };
        QCOMPARE(inkOnLeftEdge(without), 0);
        QVERIFY2(inkOnLeftEdge(with) >= mark.height() / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(inkOnLeftEdge(with)).arg(mark.height())));
        QVERIFY(inkOnLeftEdge(with) < mark.height()); // dotted, not a solid line
    }

    // A countdown of N shows N-1 ... 0 on the first N ticks and runs every job on tick N+1.
    void countdown_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("mode");
        QTest::newRow("de 10") << 1 << 10 << QStringLiteral("Modus: Automatik");
        QTest::newRow("en 10") << 2 << 10 << QStringLiteral("Modus: Automatic");
        QTest::newRow("de 1") << 1 << 1 << QStringLiteral("Modus: Automatik");
        QTest::newRow("en 3") << 2 << 3 << QStringLiteral("Modus: Automatic");
        QTest::newRow("de 59") << 1 << 59 << QStringLiteral("Modus: Automatik");
        QTest::newRow("en 0: first tick runs") << 2 << 0 << QStringLiteral("Modus: Automatic");
    }
    void countdown() {
        QFETCH(int, language);
        QFETCH(int, seconds);
        QFETCH(QString, mode);
        f.twoJobs();
        const QByteArray job1 = f.bytes(QStringLiteral("Jobs/Job1.svd"));
        f.load(language, std::nullopt, seconds);
        MainWindow& w = mainWindow();
        QCOMPARE(modeCaption(w), mode + QLatin1Char(' '));
        for (int tick = 1; tick <= seconds; ++tick) {
            QCOMPARE(nextSecond(), std::nullopt);
            QCOMPARE(modeCaption(w), mode + QStringLiteral(" (%1)").arg(seconds - tick));
            QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        }
        QCOMPARE(nextSecond(), std::optional<int>(0));
        QCOMPARE(modeCaption(w), mode + QLatin1Char(' '));
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QVERIFY(!button(w, "cmd_Automatik")->isEnabled());
        QVERIFY(!tickCountdown(&w));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/young.txt"))));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/young.txt"))));
        QCOMPARE(f.fake->messages, QList<RecordedMessage>{});
        // Nothing is saved: the job files are as they were.
        QCOMPARE(f.bytes(QStringLiteral("Jobs/Job1.svd")), job1);
        // The count has run out for good: a late tick does nothing, and the window stays
        // held until the program has ended.
        QCOMPARE(endStatus([&] { lateCountdownTick(&w); }), std::nullopt);
        QCOMPARE(modeCaption(w), mode + QLatin1Char(' '));
        QVERIFY(!w.close());
    }

    // A negative count from a hand-edited options file runs at once instead of for ever.
    void negativeCountRunsOnFirstTick() {
        f.twoJobs();
        f.load(1, std::nullopt, -5);
        QCOMPARE(nextSecond(), std::optional<int>(0));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
    }

    // A job that cannot run does not stop the others, and the program then ends with
    // status 1.
    void runAllGoesOnAfterAFailingJob() {
        f.twoJobs();
        f.writeJob(QStringLiteral("Job3.svd"), QStringLiteral("Gone"), f.path(QStringLiteral("nowhere")),
                   QStringLiteral("1"));
        f.load(1, std::nullopt, 0);
        MainWindow& w = mainWindow();
        QCOMPARE(jobList(w)->count(), 3);
        QVERIFY(f.lineOf(QStringLiteral("Job3.svd")) >= 0);
        QCOMPARE(nextSecond(), std::optional<int>(1));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("B/old.txt"))));
    }

    // A job file that vanishes after the list was built is passed over; the rest run.
    void runAllPassesOverAVanishedJobFile() {
        f.twoJobs();
        f.load(1, std::nullopt, 0);
        QVERIFY(QFile::remove(f.path(QStringLiteral("Jobs/Job2.svd"))));
        QCOMPARE(nextSecond(), std::optional<int>(1));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
    }

    // The states of the two run modes, row by row: what each state enables and what the
    // mode button and the close box do in it.
    void stateTable_data() {
        QTest::addColumn<bool>("jobs");
        QTest::addColumn<bool>("master");
        QTest::addColumn<QString>("enter"); // how the state is entered
        QTest::addColumn<bool>("timer");
        QTest::addColumn<bool>("manual");      // manualButton enabled
        QTest::addColumn<QString>("commands"); // New, Work, Delete, ToDo, Settings enabled
        QTest::addColumn<bool>("closes");      // refused while the count may still run the jobs
        QTest::addColumn<bool>("modeButtonEnds");
        QTest::newRow("countdown") << true << false << "load" << true << true << "11111" << false << false;
        QTest::newRow("countdown, master")
            << true << true << "load" << true << true << "00000" << false << false;
        QTest::newRow("no job") << false << false << "load" << false << true << "10001" << true << true;
        QTest::newRow("no job, master")
            << false << true << "load" << false << true << "00000" << true << true;
        QTest::newRow("countdown, manual refused (cancel)")
            << true << true << "cancel" << true << false << "00000" << false << false;
        QTest::newRow("countdown, manual refused (wrong)")
            << true << true << "wrong" << true << false << "00000" << false << false;
        QTest::newRow("manual from countdown")
            << true << false << "manual" << false << false << "11111" << true << true;
        QTest::newRow("manual from countdown, master")
            << true << true << "right" << false << false << "11111" << true << true;
        // Granted once, manual mode holds for the rest of the run: the switch goes grey.
        QTest::newRow("manual from no job")
            << false << false << "manual" << false << false << "10001" << true << true;
        QTest::newRow("manual from no job, master")
            << false << true << "right" << false << false << "10001" << true << true;
    }
    void stateTable() {
        QFETCH(bool, jobs);
        QFETCH(bool, master);
        QFETCH(QString, enter);
        QFETCH(bool, timer);
        QFETCH(bool, manual);
        QFETCH(QString, commands);
        QFETCH(bool, closes);
        QFETCH(bool, modeButtonEnds);
        if (jobs) {
            f.twoJobs();
        }
        const QString masterPassword = QStringLiteral("Geheim");
        f.load(1, master ? std::optional<QString>(masterPassword) : std::nullopt);
        MainWindow& w = mainWindow();
        if (enter != QLatin1String("load")) {
            std::optional<QString> typed;
            if (enter == QLatin1String("wrong")) {
                typed = QStringLiteral("geheim");
            } else if (enter == QLatin1String("right")) {
                typed = masterPassword;
            }
            if (master) {
                ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) { answerPrompt(p, typed); });
                QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
            } else {
                QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
            }
        }
        // A second passes: the caption counts only where the count runs.
        const QString before = modeCaption(w);
        QCOMPARE(nextSecond(), std::nullopt);
        QCOMPARE(modeCaption(w) != before, timer);
        QCOMPARE(button(w, "cmd_Manuell")->isEnabled(), manual);
        QVERIFY(button(w, "cmd_Automatik")->isEnabled());
        QCOMPARE(commandsEnabled(w), commands);
        if (enter != QLatin1String("load") && enter != QLatin1String("cancel") &&
            enter != QLatin1String("wrong")) {
            QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik "));
        }
        const bool wrong = enter == QLatin1String("wrong");
        QCOMPARE(f.fake->messages.size(), wrong ? 1 : 0);
        if (wrong) {
            QCOMPARE(f.fake->messages[0].title, QStringLiteral("Zugriff verweigert."));
        }

        const std::optional<int> ended =
            endStatus([&] { QTest::mouseClick(button(w, "cmd_Automatik"), Qt::LeftButton); });
        QCOMPARE(ended.has_value(), modeButtonEnds);
        if (ended) {
            QCOMPARE(*ended, 0);
            QCOMPARE(QFile::exists(f.path(QStringLiteral("A/old.txt"))), false);
            return; // the program has ended: nothing more to close
        }
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QCOMPARE(w.close(), closes);
        QCOMPARE(w.isVisible(), !closes);
    }

    // Manual mode refused at 4 seconds left: the button goes grey, the count goes on with 3,
    // and the jobs run as before.
    void refusedSwitchResumesTheCount_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::newRow("cancel") << std::optional<QString>();
        QTest::newRow("wrong password") << std::optional<QString>(QStringLiteral("falsch"));
    }
    void refusedSwitchResumesTheCount() {
        QFETCH(std::optional<QString>, typed);
        f.twoJobs();
        f.load(1, QStringLiteral("Geheim"), 10);
        MainWindow& w = mainWindow();
        for (int i = 0; i < 6; ++i) {
            nextSecond();
        }
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (4)"));
        bool timerOffWhilePrompting = false;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                timerOffWhilePrompting = !tickCountdown(&w);
                answerPrompt(p, typed);
            });
            QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
        }
        QVERIFY(timerOffWhilePrompting);
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        nextSecond();
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (3)"));
        for (int i = 0; i < 3; ++i) {
            nextSecond();
        }
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (0)"));
        QCOMPARE(nextSecond(), std::optional<int>(0));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
    }

    // No job and a master password: a refused switch starts the timer with the count run
    // out, so the next tick runs the (empty) set of jobs and ends the program.
    void noJobRefusedSwitchEndsOnNextTick() {
        f.load(2, QStringLiteral("Geheim"));
        MainWindow& w = mainWindow();
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [](QWidget* p) { answerPrompt(p, std::nullopt); });
            QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
        }
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QCOMPARE(nextSecond(), std::optional<int>(0));
        QCOMPARE(f.fake->messages, QList<RecordedMessage>{});
    }

    // Manual mode granted with no job at load, then jobs created: switching to manual mode
    // again asks nothing and never starts the count (which would run every job and end).
    void manualModeHoldsOnceGranted_data() {
        QTest::addColumn<bool>("master");
        QTest::newRow("master password") << true;
        QTest::newRow("no master password") << false;
    }
    void manualModeHoldsOnceGranted() {
        QFETCH(bool, master);
        const QString password = QStringLiteral("Geheim");
        f.load(1, master ? std::optional<QString>(password) : std::nullopt);
        MainWindow& w = mainWindow();
        if (master) {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) { answerPrompt(p, password); });
            QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
        } else {
            QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
        }
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        // Jobs made in manual mode, as the editor leaves them.
        f.twoJobs();
        w.reloadJobList();
        {
            NoModal watchdog;
            QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
            button(w, "cmd_Manuell")->setFocus();
            QTest::keyClick(button(w, "cmd_Manuell"), Qt::Key_Space);
            QCOMPARE(watchdog.seen, QStringList{});
        }
        QCOMPARE(nextSecond(), std::nullopt);
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik "));
        QVERIFY(w.close()); // manual mode: the window closes
    }

    // The menu's start (--manual): no countdown ever; the master password, where one is set,
    // is asked for once the window is up, and manual mode follows.
    void manualStartNeverCounts_data() {
        QTest::addColumn<bool>("master");
        QTest::newRow("master password") << true;
        QTest::newRow("no master password") << false;
    }
    void manualStartNeverCounts() {
        QFETCH(bool, master);
        const QString password = QStringLiteral("Geheim");
        f.twoJobs();
        programState().manualStart = true;
        MainWindow& w = mainWindow();
        {
            std::unique_ptr<ModalDriver> prompt;
            std::unique_ptr<NoModal> watchdog;
            if (master) {
                prompt = std::make_unique<ModalDriver>(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                    QCOMPARE(commandsEnabled(w), QStringLiteral("00000"));
                    answerPrompt(p, password);
                });
            } else {
                watchdog = std::make_unique<NoModal>();
            }
            f.load(1, master ? std::optional<QString>(password) : std::nullopt, 3);
            QTRY_COMPARE(commandsEnabled(w), QStringLiteral("11111"));
        }
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik "));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(nextSecond(), std::nullopt);
        }
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QVERIFY(w.close()); // manual mode: the window closes
    }

    // Started for manual mode, Cancel or a wrong master password ends the program with 0 and
    // nothing run: there is no countdown to go back to.
    void manualStartRefusedEnds_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::newRow("cancel") << std::optional<QString>();
        QTest::newRow("wrong password") << std::optional<QString>(QStringLiteral("falsch"));
    }
    void manualStartRefusedEnds() {
        QFETCH(std::optional<QString>, typed);
        f.twoJobs();
        programState().manualStart = true;
        MainWindow& w = mainWindow();
        QSignalSpy ended(&w, &MainWindow::finished);
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) { answerPrompt(p, typed); });
            f.load(1, QStringLiteral("Geheim"), 3);
            QTRY_VERIFY(d.done());
        }
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), 0);
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("Ops/Scythorn.log"))));
        if (typed) {
            f.fake->messages.clear(); // the wrong password's message
        }
    }

    // The master password's prompt from the countdown left unanswered: after 60 s of the
    // clock without a key it counts as cancelled and the count goes on; a key starts the
    // minute again. The prompt of the menu's start (--manual) waits however long it takes.
    void unansweredPromptGivesUp_data() {
        QTest::addColumn<bool>("manualStart");
        QTest::newRow("from the countdown") << false;
        QTest::newRow("menu start") << true;
    }
    void unansweredPromptGivesUp() {
        QFETCH(bool, manualStart);
        f.twoJobs();
        programState().manualStart = manualStart;
        MainWindow& w = mainWindow();
        QStringList seen;
        {
            ModalDriver d(QStringLiteral("frm_Passwort"), [&](QWidget* p) {
                auto* prompt = qobject_cast<PasswordDialog*>(p);
                const auto after = [&](int seconds) {
                    f.fake->now += seconds;
                    QMetaObject::invokeMethod(prompt, "checkIdleTime");
                    seen << QStringLiteral("%1:%2").arg(seconds).arg(p->isVisible() ? "open" : "closed");
                };
                after(59);
                QTest::keyClick(p->findChild<QLineEdit*>(QStringLiteral("txt_Passwort")), Qt::Key_G);
                after(59);
                after(1);
                if (p->isVisible()) {
                    after(10000);
                    answerPrompt(p, QStringLiteral("Geheim"));
                }
            });
            f.load(1, QStringLiteral("Geheim"), 10);
            if (!manualStart) {
                for (int i = 0; i < 6; ++i) {
                    QCOMPARE(nextSecond(), std::nullopt);
                }
                QTest::mouseClick(button(w, "cmd_Manuell"), Qt::LeftButton);
            }
            QTRY_VERIFY(d.done());
        }
        if (manualStart) {
            QCOMPARE(seen, (QStringList{"59:open", "59:open", "1:open", "10000:open"}));
            QTRY_COMPARE(commandsEnabled(w), QStringLiteral("11111"));
            return;
        }
        QCOMPARE(seen, (QStringList{"59:open", "59:open", "1:closed"}));
        // As after Cancel: the count resumes where it stopped, the switch is spent.
        QVERIFY(!button(w, "cmd_Manuell")->isEnabled());
        QCOMPARE(commandsEnabled(w), QStringLiteral("00000"));
        QCOMPARE(nextSecond(), std::nullopt);
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (3)"));
    }

    // Manual mode from the countdown: the count stops where it is; the mode button later
    // runs every job and ends the program.
    void manualThenModeButton() {
        f.twoJobs();
        f.load(2);
        MainWindow& w = mainWindow();
        nextSecond();
        nextSecond();
        f.goManual();
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatic "));
        // A tick that still arrives does nothing, and no other follows.
        QCOMPARE(endStatus([&] { lateCountdownTick(&w); }), std::nullopt);
        QVERIFY(!tickCountdown(&w));
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatic "));
        QCOMPARE(endStatus([&] { QTest::mouseClick(button(w, "cmd_Automatik"), Qt::LeftButton); }),
                 std::optional<int>(0));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("B/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("B/young.txt"))));
    }

    // During the countdown every command but the manual switch does nothing, enabled or not.
    void commandsDoNothingDuringCountdown_data() {
        QTest::addColumn<QString>("command");
        for (const char* c : {"cmd_JOB_New", "cmd_JOB_Work", "cmd_JOB_Delete", "cmd_JOB_ToDo",
                              "cmd_Einstellungen", "cmd_Automatik"}) {
            QTest::newRow(c) << QString::fromLatin1(c);
        }
    }
    void commandsDoNothingDuringCountdown() {
        QFETCH(QString, command);
        f.twoJobs();
        f.load(1);
        MainWindow& w = mainWindow();
        auto* button = w.findChild<QPushButton*>(command);
        QVERIFY(button->isEnabled());
        NoModal watchdog;
        QCOMPARE(endStatus([&] { QTest::mouseClick(button, Qt::LeftButton); }), std::nullopt);
        QCOMPARE(watchdog.seen, QStringList{});
        QCOMPARE(f.fake->messages.size() + f.fake->questions.size(), 0);
        QVERIFY(QFile::exists(f.path(QStringLiteral("A/old.txt"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/Job1.svd"))));
        QVERIFY(QFile::exists(f.path(QStringLiteral("Jobs/Job2.svd"))));
        // The count goes on from where it was.
        QCOMPARE(nextSecond(), std::nullopt);
        QCOMPARE(modeCaption(w), QStringLiteral("Modus: Automatik (9)"));
    }

    // A click on the list: during the countdown the first line stays selected, in manual
    // mode the clicked job becomes the selected one; keys behave like clicks.
    void listClicks_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("useKeys");
        QTest::newRow("countdown, mouse") << false << false;
        QTest::newRow("countdown, keys") << false << true;
        QTest::newRow("manual, mouse") << true << false;
        QTest::newRow("manual, keys") << true << true;
    }
    void listClicks() {
        QFETCH(bool, manual);
        QFETCH(bool, useKeys);
        f.twoJobs();
        f.writeJob(QStringLiteral("Job3.svd"), QStringLiteral("Gamma"), f.folder(QStringLiteral("C")),
                   QStringLiteral("5"));
        f.load(1);
        MainWindow& w = mainWindow();
        if (manual) {
            f.goManual();
        }
        int changes = 0;
        connect(jobList(w), &QListWidget::currentRowChanged, this, [&] { ++changes; });
        if (useKeys) {
            jobList(w)->setFocus();
            QTest::keyClick(jobList(w), Qt::Key_Down);
            QTest::keyClick(jobList(w), Qt::Key_Down);
        } else {
            const QRect third = jobList(w)->visualItemRect(jobList(w)->item(2));
            QTest::mouseClick(jobList(w)->viewport(), Qt::LeftButton, {}, third.center());
        }
        disconnect(jobList(w), nullptr, this, nullptr);
        QCOMPARE(jobList(w)->currentRow(), manual ? 2 : 0);
        QCOMPARE(markedLine(), manual ? 2 : 0);
        // Putting the selection back is not seen as another click.
        QCOMPARE(changes, useKeys ? 2 : 1);
        // Buttons are not touched by a click.
        QCOMPARE(commandsEnabled(w), QStringLiteral("11111"));
    }

    // A double click while automatic mode holds the window does nothing at all.
    void doubleClickDuringCountdown() {
        f.twoJobs();
        f.load(1);
        MainWindow& w = mainWindow();
        NoModal watchdog;
        const QRect second = jobList(w)->visualItemRect(jobList(w)->item(1));
        QTest::mouseDClick(jobList(w)->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(watchdog.seen, QStringList{});
        QCOMPARE(jobList(w)->currentRow(), 0);
    }

    // The web label: in the palette's link colour (blue on a light palette, and it follows a
    // dark one set later), underlined, opens the maker's address.
    void webLabel_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }
    void webLabel() {
        QFETCH(bool, dark);
        f.load(1);
        MainWindow& w = mainWindow();
        const QPalette before = QApplication::palette();
        QColor expected(0, 0, 255);
        if (dark) {
            QPalette night = before;
            night.setColor(QPalette::Window, QColor(40, 40, 40));
            night.setColor(QPalette::WindowText, QColor(230, 230, 230));
            night.setColor(QPalette::Link, QColor(120, 180, 255));
            QApplication::setPalette(night);
            expected = QColor(120, 180, 255);
        }
        // A palette change reaches the windows through the event loop.
        QTRY_COMPARE(child<QLabel>(&w, "lbl_WWW")->palette().color(QPalette::WindowText), expected);
        QApplication::setPalette(before);
        QTRY_COMPARE(child<QLabel>(&w, "lbl_WWW")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(child<QLabel>(&w, "lbl_WWW")->text(), Maker::webLabel);
        QVERIFY(child<QLabel>(&w, "lbl_WWW")->font().underline());
        QVERIFY(!child<QLabel>(&w, "lbl_WWW")->autoFillBackground());
        QTest::mouseClick(child<QLabel>(&w, "lbl_WWW"), Qt::LeftButton);
        QCOMPARE(f.fake->openedUrls, QStringList{Maker::webAddress});
        QTest::mouseClick(child<QLabel>(&w, "lbl_WWW"), Qt::RightButton);
        QCOMPARE(f.fake->openedUrls.size(), 1);
    }

    // The logo: drawn at the box's top-left corner with white left out, cut at the box's
    // edges; the file it was loaded from is gone again.
    void logo() {
        f.load(1);
        MainWindow& w = mainWindow();
        QVERIFY(!QFile::exists(f.path(QStringLiteral("Ops/Logo.bmp"))));
        const QImage drawn =
            child<QLabel>(&w, "pic_Firmenbild")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), child<QLabel>(&w, "pic_Firmenbild")->size());
        const QImage logo =
            QImage(QStringLiteral(":/resources/logo.bmp")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(logo.size(), QSize(64, 64));
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb source = x < 64 && y < 64 ? logo.pixel(x, y) : qRgb(255, 255, 255);
                const QRgb out = drawn.pixel(x, y);
                if ((source & 0xffffff) == 0xffffff) {
                    QCOMPARE(qAlpha(out), 0);
                } else {
                    QCOMPARE(qAlpha(out), 255);
                    QCOMPARE(out & 0xffffff, source & 0xffffff);
                    ++opaque;
                }
            }
        }
        QVERIFY(opaque > 100);
    }

    // Without a writable Ops folder the window still loads, without a logo.
    void logoMissingIsNoFailure() {
        QVERIFY(QDir(f.path(QStringLiteral("Ops"))).removeRecursively());
        f.load(1);
        QVERIFY(mainWindow().isVisible());
        const QImage drawn = child<QLabel>(&mainWindow(), "pic_Firmenbild")
                                 ->pixmap()
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                QCOMPARE(qAlpha(drawn.pixel(x, y)), 0);
            }
        }
    }

    // Every text fits its control with the real fonts, in both languages.
    void textsFit_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }
    void textsFit() {
        QFETCH(int, language);
        f.twoJobs();
        f.load(language, std::nullopt, 59);
        MainWindow& w = mainWindow();
        retranslateIn(languageFromCode(language)); // "(59)" on the mode button
        for (const QPushButton* b : w.findChildren<QPushButton*>()) {
            const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 8;
            QVERIFY2(needed <= b->width(), qPrintable(b->objectName() + QStringLiteral(": ") + b->text()));
        }
        for (const QLabel* l : w.findChildren<QLabel*>()) {
            if (l->text().isEmpty()) {
                continue;
            }
            if (l->wordWrap()) {
                QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->objectName()));
            } else {
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                         qPrintable(l->objectName()));
                QVERIFY2(l->fontMetrics().height() <= l->height(), qPrintable(l->objectName()));
            }
        }
        // The maker's line stays left of the mode buttons.
        for (const QLabel* l : {child<QLabel>(&w, "lbl_Firma1"), child<QLabel>(&w, "lbl_Firma2"),
                                child<QLabel>(&w, "lbl_WWW")}) {
            QVERIFY(l->geometry().right() < button(w, "cmd_Manuell")->geometry().left());
        }
    }

    // With more jobs than the list shows, its scroll bar must not hide the ends of the lines.
    void jobLinesFitBesideTheScrollBar_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }
    void jobLinesFitBesideTheScrollBar() {
        QFETCH(int, language);
        const QString target = f.folder(QStringLiteral("T"));
        for (int i = 1; i <= 12; ++i) {
            // The longest tail: two-digit hours, no password ("; ungeschützt").
            f.writeJob(QStringLiteral("Job%1.svd").arg(i), QStringLiteral("Job %1").arg(i), target,
                       QStringLiteral("48"));
        }
        f.load(language);
        MainWindow& w = mainWindow();
        QApplication::processEvents();
        QVERIFY(jobList(w)->verticalScrollBar()->isVisible());
        // The widest line as the list lays it out, its margins included.
        const int needed = jobList(w)->sizeHintForColumn(0);
        const int room = jobList(w)->viewport()->width();
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(room)));
        QVERIFY(!jobList(w)->horizontalScrollBar()->isVisible());
    }

    // The close box: refused while automatic mode holds the window.
    void closeRule() {
        f.twoJobs();
        f.load(1);
        MainWindow& w = mainWindow();
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        nextSecond();
        QVERIFY(!w.close());
        f.goManual();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
