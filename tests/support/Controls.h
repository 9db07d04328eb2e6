#pragma once
// The windows' controls as a user finds them: by their object names.

#include <QAbstractItemModel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

// The control named name inside window; a missing one ends the test program with its name,
// since every later step would act on nothing.
template <typename T> T* child(const QObject* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    if (control == nullptr) {
        qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    }
    return control;
}

// A left click on the button named name.
inline void click(const QWidget* window, const char* name) {
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// The texts of column in every row of view, top to bottom, as shown.
inline QStringList columnTexts(const QTableView* view, int column = 0) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        texts << view->model()->index(row, column).data().toString();
    }
    return texts;
}

// One second of the main window's countdown: its timer (tr_Start_Automatik) fires once, as
// the clock would after a second, without the wait; a stopped timer does not fire. True when
// it fired.
inline bool tickCountdown(const QWidget* mainWindow) {
    auto* timer = child<QTimer>(mainWindow, "tr_Start_Automatik");
    if (!timer->isActive()) {
        return false;
    }
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    return true;
}

// A tick that was already on its way when the timer stopped: it arrives all the same.
inline void lateCountdownTick(const QWidget* mainWindow) {
    QMetaObject::invokeMethod(child<QTimer>(mainWindow, "tr_Start_Automatik"), "timeout",
                              Qt::DirectConnection);
}
