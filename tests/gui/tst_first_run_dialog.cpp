// The first-run window: the choice of language writes the first options file; leaving
// without a choice ends the program and writes nothing.

#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "core/Maker.h"
#include "core/ProgramState.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/FitText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestFirstRunDialog : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void flagWritesTheFirstOptions_data();
    void flagWritesTheFirstOptions();
    void leavingWithoutChoiceEndsTheProgram_data();
    void leavingWithoutChoiceEndsTheProgram();
    void unwritableFolderEndsNotSetUp_data();
    void unwritableFolderEndsNotSetUp();
    void flagsAreLoadedAndTheirFilesRemoved();
    void labelTexts();
    void windowAndLayout();
    void everyWordIsVisible();

  private:
    QString opsFolder() const { return dir->filePath(QStringLiteral("Ops")); }
    QStringList opsEntries() const {
        return QDir(opsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakePlatform> fake;
};

void TestFirstRunDialog::init() {
    resetProgramState();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Ops")));
    programState().programFolder = QDir::toNativeSeparators(dir->path());
    fake = std::make_unique<FakePlatform>();
}

void TestFirstRunDialog::cleanup() {
    VERIFY_ALL_ANSWERS_USED(*fake);
    QCOMPARE(visibleTopLevelWindows(), QStringList());
    fake.reset();
    dir.reset();
}

void TestFirstRunDialog::flagWritesTheFirstOptions_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("bytes");
    // "FRESH" scrambled with key 29 is "[OXNU".
    QTest::newRow("German flag") << "pic_GERMAN" << false << 1
                                 << QByteArray("1\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
    QTest::newRow("English flag") << "pic_ENGLISH" << false << 2
                                  << QByteArray("2\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
    QTest::newRow("German flag, space key")
        << "pic_GERMAN" << true << 1 << QByteArray("1\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
    QTest::newRow("English flag, return key")
        << "pic_ENGLISH" << true << 2 << QByteArray("2\r\n1\r\n10\r\nFalse\r\n[OXNU\r\n");
}

void TestFirstRunDialog::flagWritesTheFirstOptions() {
    QFETCH(QString, flag);
    QFETCH(bool, byKeyboard);
    QFETCH(int, language);
    QFETCH(QByteArray, bytes);
    // Left over from a damaged earlier file: every value is set anew.
    Options& options = programState().options;
    options.jobCounter = 7;
    options.countdownSeconds = 33;
    options.reserved = true;
    options.masterPassword = QStringLiteral("secret");

    ModalDriver driver(QStringLiteral("frm_STARTUP"), [&](QWidget* window) {
        auto* picture = window->findChild<QLabel*>(flag);
        QVERIFY(picture != nullptr);
        if (byKeyboard) {
            picture->setFocus();
            QTest::keyClick(picture, flag == QLatin1String("pic_GERMAN") ? Qt::Key_Space : Qt::Key_Return);
        } else {
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
    });
    QCOMPARE(runFirstRunWindow(), std::nullopt); // start-up goes on
    QVERIFY(driver.done());

    QCOMPARE(fake->endCalls, 0);
    QCOMPARE(options.language, languageFromCode(language));
    QCOMPARE(options.jobCounter, 1);
    QCOMPARE(options.countdownSeconds, 10);
    QCOMPARE(options.reserved, false);
    QCOMPARE(options.masterPassword, std::nullopt);
    QFile file(optionsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(opsEntries(), QStringList{QStringLiteral("Option.fda")});
    QCOMPARE(fake->messages.size(), 0);
}

void TestFirstRunDialog::leavingWithoutChoiceEndsTheProgram_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape key") << true;
}

void TestFirstRunDialog::leavingWithoutChoiceEndsTheProgram() {
    QFETCH(bool, escape);
    ModalDriver driver(QStringLiteral("frm_STARTUP"), [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
    });
    // Start-up ends the program with this status once the window has closed.
    QCOMPARE(runFirstRunWindow(), std::optional<int>(0));
    QVERIFY(driver.done());
    QCOMPARE(fake->endCalls, 0);           // the window itself ends nothing
    QCOMPARE(opsEntries(), QStringList()); // no options file, no picture
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Ops"});
}

void TestFirstRunDialog::unwritableFolderEndsNotSetUp_data() {
    QTest::addColumn<QString>("blocker"); // what stands in the way
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("saying");    // the message's beginning
    QTest::addColumn<bool>("writerReport"); // the writer's own "Fehler beim Speichern." first
    QTest::newRow("no Ops folder (program folder read-only), German")
        << "Ops is a file"
        << "pic_GERMAN"
        << "Programmordner nicht beschreibbar."
        << "Das Programm kann seine Einstellungen nicht in seinem Ordner speichern:\r" << false;
    QTest::newRow("no Ops folder, English")
        << "Ops is a file"
        << "pic_ENGLISH"
        << "Program folder not writable."
        << "The program cannot save its settings in its folder:\r" << false;
    QTest::newRow("a folder in the options file's place, English")
        << "Option.fda is a folder"
        << "pic_ENGLISH"
        << "Program folder not writable."
        << "The program cannot save its settings in its folder:\r" << true;
}

void TestFirstRunDialog::unwritableFolderEndsNotSetUp() {
    QFETCH(QString, blocker);
    QFETCH(QString, flag);
    QFETCH(QString, title);
    QFETCH(QString, saying);
    QFETCH(bool, writerReport);
    if (blocker == QLatin1String("Ops is a file")) {
        QVERIFY(QDir(dir->path()).rmdir(QStringLiteral("Ops")));
        QFile file(opsFolder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir(opsFolder()).mkdir(QStringLiteral("Option.fda")));
    }
    FirstRunDialog window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The flags show whatever the disk says.
    QCOMPARE(child<QLabel>(&window, "pic_GERMAN")->pixmap().size(), QSize(88, 53));
    QCOMPARE(child<QLabel>(&window, "pic_ENGLISH")->pixmap().size(), QSize(90, 54));
    auto* picture = child<QLabel>(&window, qPrintable(flag));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    // The window has closed; start-up ends the program, not set up.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.endStatus(), std::optional<int>(2));
    QCOMPARE(fake->endCalls, 0);
    QCOMPARE(fake->messages.size(), writerReport ? 2 : 1);
    if (writerReport) {
        QCOMPARE(fake->messages.first().title, QStringLiteral("Fehler beim Speichern."));
    }
    const RecordedMessage& said = fake->messages.last();
    QCOMPARE(said.icon, MessageIcon::Critical);
    QCOMPARE(said.title, title);
    QVERIFY2(said.text.startsWith(saying + QDir::toNativeSeparators(dir->path()) + QLatin1Char('\r')),
             qPrintable(said.text));
    QVERIFY(!QFileInfo(optionsFilePath()).isFile());
}

void TestFirstRunDialog::flagsAreLoadedAndTheirFilesRemoved() {
    FirstRunDialog window;
    window.show();
    QCOMPARE(child<QLabel>(&window, "pic_GERMAN")->pixmap().size(), QSize(88, 53));
    QCOMPARE(child<QLabel>(&window, "pic_ENGLISH")->pixmap().size(), QSize(90, 54));
    QCOMPARE(opsEntries(), QStringList());
    // The flags lie wholly inside their boxes, so a click anywhere on a flag counts.
    for (QLabel* flag : {child<QLabel>(&window, "pic_GERMAN"), child<QLabel>(&window, "pic_ENGLISH")}) {
        QVERIFY(flag->width() >= flag->pixmap().width());
        QVERIFY(flag->height() >= flag->pixmap().height());
    }
    window.hide();
}

void TestFirstRunDialog::labelTexts() {
    FirstRunDialog window;
    window.show();
    QCOMPARE(
        child<QLabel>(&window, "lbl_Warnhinweis")->text(),
        QStringLiteral("WARNUNG: Wir übernehmen keine Verantwortung bei Benutzung dieses Programmes. Die "
                       "Verantwortung liegt ganz auf Ihrer Seite. Beachten Sie, dass das Programm in einer "
                       "Automatik fungiert, die in den angegeben JOB\u00b4s vorhandene Daten löscht. Diese "
                       "werden NICHT zwischengespeichert sondern direkt gelöscht. "));
    QCOMPARE(
        child<QLabel>(&window, "lbl_Einweisung")->text(),
        QStringLiteral("Wählen Sie die von Ihnen gewüschte Sprache. Legen Sie im Anschluß den gewünschten "
                       "JOB an und geben Sie ein Passwort zum Schutz zur Bearbeitung dieses oder aller "
                       "JOB\u00b4s. Sollten Sie Fragen haben, wenden Sie sich mit einer E-Mail unter ") +
            Maker::supportEmail + QStringLiteral(" oder besuchen unsere Webseite ") + Maker::webAddress);
    QCOMPARE(
        child<QLabel>(&window, "lbl_Warnhinweis_ENG")->text(),
        QStringLiteral("WARNING: We do not take responsibility when using this program. The responsibility "
                       "lies completely on your side. Note that the program have a automatic function, "
                       "which deletes existing data in indicated the JOB\u00b4s. This are deleted directly "
                       "not buffered but. "));
    QCOMPARE(
        child<QLabel>(&window, "lbl_Einweisung_ENG")->text(),
        QStringLiteral("Select the language they what you want. Put on in the connection the desired JOB "
                       "and you give a password to the protection for the treatment of this or all "
                       "JOB\u00b4s. You should questions have, turn You with a E-Mail under ") +
            Maker::supportEmail + QStringLiteral(" or visit yourselves our web page ") + Maker::webAddress);
    QCOMPARE(window.windowTitle(), QStringLiteral("Scythorn 2010 - Version 1.0.0"));
    // The maker's line names the maker and the year.
    const QString makerLine = child<QLabel>(&window, "lbl_Copyright3")->text() +
                              child<QLabel>(&window, "lbl_Copyright")->text() +
                              child<QLabel>(&window, "Label1")->text();
    QVERIFY(makerLine.contains(Maker::name));
    QVERIFY(makerLine.contains(QStringLiteral("2010")));
    window.hide();
}

void TestFirstRunDialog::windowAndLayout() {
    FirstRunDialog window;
    window.show();
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), QSize(568, 350)); // 8520 x 5250 twips at 96 dpi
    QVERIFY(!window.windowIcon().isNull());

    QCOMPARE(child<QLabel>(&window, "lbl_Warnhinweis")->geometry(), QRect(16, 16, 529, 49));
    QCOMPARE(child<QLabel>(&window, "lbl_Einweisung")->geometry(), QRect(16, 72, 529, 41));
    QCOMPARE(child<QLabel>(&window, "lbl_Warnhinweis_ENG")->geometry(), QRect(16, 136, 529, 49));
    QCOMPARE(child<QLabel>(&window, "lbl_Einweisung_ENG")->geometry(), QRect(16, 192, 529, 41));
    QCOMPARE(child<QLabel>(&window, "pic_GERMAN")->geometry(), QRect(152, 248, 129, 65));
    QCOMPARE(child<QLabel>(&window, "pic_ENGLISH")->geometry(), QRect(312, 248, 129, 65));
    // The double line between German and English: two lines, apart.
    QCOMPARE(child<QFrame>(&window, "line_1")->geometry().left(), 16);
    QCOMPARE(child<QFrame>(&window, "line_1")->geometry().right(), 551);
    QCOMPARE(child<QFrame>(&window, "line_2")->geometry().width(),
             child<QFrame>(&window, "line_1")->geometry().width());
    QVERIFY(child<QFrame>(&window, "line_2")->geometry().top() >
            child<QFrame>(&window, "line_1")->geometry().bottom() + 1);
    QVERIFY(child<QFrame>(&window, "line_1")->geometry().top() >
            child<QLabel>(&window, "lbl_Einweisung")->geometry().bottom());
    QVERIFY(child<QFrame>(&window, "line_2")->geometry().bottom() <
            child<QLabel>(&window, "lbl_Warnhinweis_ENG")->geometry().top());
    // The maker's line below the flags, inside the window, its parts side by side.
    const QRect maker = child<QLabel>(&window, "lbl_Copyright3")->geometry() |
                        child<QLabel>(&window, "lbl_Copyright")->geometry() |
                        child<QLabel>(&window, "Label1")->geometry();
    QVERIFY(maker.top() > child<QLabel>(&window, "pic_GERMAN")->geometry().bottom());
    QVERIFY(window.rect().contains(maker));
    QVERIFY(child<QLabel>(&window, "lbl_Copyright3")->geometry().right() <
            child<QLabel>(&window, "lbl_Copyright")->geometry().left());
    QVERIFY(child<QLabel>(&window, "lbl_Copyright")->geometry().right() <
            child<QLabel>(&window, "Label1")->geometry().left());

    // Tab order: from the German flag to the English one.
    QCOMPARE(child<QLabel>(&window, "pic_GERMAN")->nextInFocusChain(),
             static_cast<QWidget*>(child<QLabel>(&window, "pic_ENGLISH")));
    QVERIFY(child<QLabel>(&window, "pic_GERMAN")->focusPolicy() & Qt::TabFocus);
    QCOMPARE(child<QLabel>(&window, "lbl_Warnhinweis")->focusPolicy(), Qt::NoFocus);
    window.hide();
}

void TestFirstRunDialog::everyWordIsVisible() {
    FirstRunDialog window;
    window.show();
    const QList<QLabel*> texts = {
        child<QLabel>(&window, "lbl_Warnhinweis"), child<QLabel>(&window, "lbl_Einweisung"),
        child<QLabel>(&window, "lbl_Warnhinweis_ENG"), child<QLabel>(&window, "lbl_Einweisung_ENG")};
    for (QLabel* label : texts) {
        QVERIFY2(FitText::fits(label->font(), label->size(), label->text(), true),
                 qPrintable(label->objectName()));
        QCOMPARE(label->font().pointSizeF(), texts.first()->font().pointSizeF()); // one size for all four
        QVERIFY(label->font().pointSizeF() >= 5.0);
    }
    for (QLabel* label : {child<QLabel>(&window, "lbl_Copyright3"), child<QLabel>(&window, "lbl_Copyright"),
                          child<QLabel>(&window, "Label1")})
        QVERIFY2(FitText::fits(label->font(), label->size(), label->text(), false),
                 qPrintable(label->objectName()));
    window.hide();
}

QTEST_MAIN(TestFirstRunDialog)
#include "tst_first_run_dialog.moc"
