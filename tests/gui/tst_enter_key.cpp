// Enter and Return press the focused button in every window, as Space does; in a text box
// they press no button at all (no window has a default button).

#include "EveryWindow.h"
#include "FakePlatform.h"
#include "WindowTestFolder.h"
#include "core/ProgramState.h"
#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/history/HistoryDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/startup/FirstRunDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

namespace {

// Every push button of window, each cut off from what it does, with a spy on its clicks.
struct Buttons {
    std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> spies;
    explicit Buttons(QWidget* window) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
            b->setEnabled(true);
            spies.emplace_back(b, std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
        }
    }
    // "name:count" of every button that was clicked.
    QStringList clicked() const {
        QStringList all;
        for (const auto& [button, spy] : spies) {
            if (spy->count() > 0) {
                all << button->objectName() + QLatin1Char(':') + QString::number(spy->count());
            }
        }
        return all;
    }
    void clear() {
        for (auto& [button, spy] : spies) {
            spy->clear();
        }
    }
};

} // namespace

class TestEnterKey : public QObject {
    Q_OBJECT
    WindowTestFolder folder;
    std::unique_ptr<EveryWindow> windows;

    QWidget* shown(const QString& name) {
        QWidget* window = windows->byName(name);
        window->show();
        window->activateWindow();
        return window;
    }

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        folder.setUpFolder(1'700'000'000);
        programState().options.language = Language::German;
        windows = std::make_unique<EveryWindow>();
    }
    void cleanup() {
        windows.reset();
        folder.tearDownFolder();
    }

    void windowNames_data() {
        QTest::addColumn<QString>("window");
        for (const char* name : {"frm_MAIN", "frm_Passwort", "frm_JOB", "frm_Optionen", "frm_Vorschau",
                                 "frm_Verlauf", "frm_STARTUP"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    // The table names the windows as the user's tools see them.
    void windowNames() {
        QFETCH(QString, window);
        QVERIFY(windows->byName(window) != nullptr);
        QCOMPARE(windows->byName(window)->objectName(), window);
    }

    // Each button of each window: Return and the keypad's Enter press it once; Return with
    // Ctrl or Alt does not, nor does a button that is disabled.
    void enterPressesTheFocusedButton_data() { windowNames_data(); }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, window);
        QWidget* w = shown(window);
        Buttons buttons(w);
        for (const auto& [button, spy] : buttons.spies) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(buttons.clicked(), QStringList{button->objectName() + QStringLiteral(":2")});
            buttons.clear();
            QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClick(button, Qt::Key_Return, Qt::AltModifier);
            button->setEnabled(false);
            QTest::keyClick(button, Qt::Key_Return);
            button->setEnabled(true);
            QCOMPARE(buttons.clicked(), QStringList{});
            QVERIFY(!button->isDefault());
        }
    }

    // With the focus in a text box Return presses no button of the window.
    void enterInATextBoxPressesNothing_data() { windowNames_data(); }
    void enterInATextBoxPressesNothing() {
        QFETCH(QString, window);
        QWidget* w = shown(window);
        Buttons buttons(w);
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            box->setEnabled(true);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("abc"));
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(buttons.clicked(), QStringList{});
        }
        for (const auto& [button, spy] : buttons.spies) {
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
        }
    }
};

QTEST_MAIN(TestEnterKey)
#include "tst_enter_key.moc"
