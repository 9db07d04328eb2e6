// F1 in every window opens the program's help, in the program's language, beside that window.

#include "EveryWindow.h"
#include "FakePlatform.h"
#include "WindowTestFolder.h"
#include "core/ProgramState.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/common/HelpWindow.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/history/HistoryDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/startup/FirstRunDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <map>
#include <memory>

namespace {

QList<HelpWindow*> helpWindowsOf(QWidget* window) {
    return window->findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestHelpKey : public QObject {
    Q_OBJECT
    WindowTestFolder folder;
    std::unique_ptr<EveryWindow> windows;

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { folder.setUpFolder(1'700'000'000); }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<HelpWindow*>(w) != nullptr) {
                w->close();
            }
        }
        windows.reset();
        folder.tearDownFolder();
    }

    void f1OpensTheHelp_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QStringList>("texts");
        const QStringList german{"Optionen",      "Führt jeden JOB sofort aus",
                                 "Rückgabewerte", "F1 öffnet diese Hilfe in jedem Fenster",
                                 "Qt-Argumente",  "--run"};
        const QStringList english{"Options",        "Run every job now",
                                  "Exit status",    "F1 opens this help in every window",
                                  "Qt's arguments", "--run"};
        for (const char* name : {"frm_MAIN", "frm_Passwort", "frm_JOB", "frm_Optionen", "frm_Vorschau",
                                 "frm_Verlauf", "frm_STARTUP"}) {
            QTest::addRow("%s, German", name)
                << QString::fromLatin1(name) << Language::German << QStringLiteral("Scythorn – Hilfe")
                << QStringLiteral("Schließen") << german;
            QTest::addRow("%s, English", name)
                << QString::fromLatin1(name) << Language::English << QStringLiteral("Scythorn – Help")
                << QStringLiteral("Close") << english;
        }
    }
    // F1 wherever the focus is opens one help window beside the window, in its language; F1
    // again brings the same one forward; F1 with Shift or Ctrl opens nothing.
    void f1OpensTheHelp() {
        QFETCH(QString, window);
        QFETCH(Language, language);
        QFETCH(QString, title);
        QFETCH(QString, close);
        QFETCH(QStringList, texts);
        programState().options.language = language;
        windows = std::make_unique<EveryWindow>();
        QWidget* w = windows->byName(window);
        QVERIFY(w != nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QWidget* target = w->focusWidget() != nullptr ? w->focusWidget() : w;

        QTest::keyClick(target, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(helpWindowsOf(w).size(), 0);

        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(helpWindowsOf(w).size(), 1);
        HelpWindow* help = helpWindowsOf(w).constFirst();
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), title);
        auto* closeButton = help->findChild<QPushButton*>(QStringLiteral("helpClose"));
        QVERIFY(closeButton != nullptr);
        QCOMPARE(closeButton->text(), close);
        const QString shown = help->findChild<QTextBrowser*>(QStringLiteral("helpText"))->toPlainText();
        for (const QString& text : texts) {
            QVERIFY2(shown.contains(text), qPrintable(text));
        }
        // The data section names the folder the program keeps its data in.
        QVERIFY(shown.contains(QDir::toNativeSeparators(programState().programFolder)));

        // F1 in the help, or once more in the window: still the one help.
        QTest::keyClick(help->findChild<QTextBrowser*>(QStringLiteral("helpText")), Qt::Key_F1);
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(helpWindowsOf(w).size(), 1);
        QVERIFY(help->findChildren<HelpWindow*>().isEmpty());

        // Closed, it is gone; the window stays.
        closeButton->click();
        QTRY_COMPARE(helpWindowsOf(w).size(), 0);
        QVERIFY(w->isVisible());
    }

    // A modal prompt leaves its help usable: the help is not blocked by it.
    void helpOfAModalPromptIsUsable() {
        windows = std::make_unique<EveryWindow>();
        PasswordDialog& prompt = windows->password;
        prompt.setWindowModality(Qt::ApplicationModal);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QTest::keyClick(prompt.focusWidget() != nullptr ? prompt.focusWidget() : &prompt, Qt::Key_F1);
        QCOMPARE(helpWindowsOf(&prompt).size(), 1);
        HelpWindow* help = helpWindowsOf(&prompt).constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // A click on the help's button reaches it (a blocked window would drop it).
        QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("helpClose")), Qt::LeftButton);
        QTRY_COMPARE(helpWindowsOf(&prompt).size(), 0);
        QVERIFY(prompt.isVisible());
        prompt.close();
    }
};

QTEST_MAIN(TestHelpKey)
#include "tst_help_key.moc"
