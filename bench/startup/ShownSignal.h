#pragma once
// Both children end the same way: once their window is on the screen and painted, they say
// "shown" on the standard output and leave at once (the driver times up to that line).

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

[[noreturn]] inline void reportShownAndExit(QWidget* window) {
    while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    window->repaint();
    QApplication::processEvents();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    ::_exit(0);
}
