#pragma once
// The one font of every window (the layouts in twips are made for an 8 point face).

#include "ui/common/DeferredIconEngine.h"
#include "ui/common/EnterKey.h"
#include "ui/common/HelpWindow.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace ProgramStyle {

inline QFont windowFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

// Call in every window's constructor, before its controls are made.
inline void apply(QWidget* window) {
    window->setFont(windowFont());
    EnterKey::pressFocusedButtons();
    HelpWindow::openOnF1();
}

// The program icon, decoded only when a window first needs its pixels, not at start-up.
inline QIcon programIcon() {
    return QIcon(new DeferredIconEngine(QStringLiteral(":/resources/scythorn.png"), QSize(256, 256)));
}

// A dialog with a fixed border and a close box, without minimise and maximise buttons.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                         Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint;

// Centres window over the window that opened it (the active one), else over the screen.
inline void centreOnOwner(QWidget* window) {
    const QWidget* owner = QApplication::activeWindow();
    QRect area;
    if (owner != nullptr && owner != window && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (const QScreen* screen = window->screen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        window->move(area.center() - window->rect().center());
    }
}

} // namespace ProgramStyle
