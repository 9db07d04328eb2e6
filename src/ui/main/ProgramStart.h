#pragma once
// What the program and its start-up benchmark share: the application's name and icon, and
// the real windows that start-up shows.

#include "core/Startup.h"

#include <memory>

class MainWindow;
class QApplication;

namespace ProgramStart {

// Names the application and gives it the program icon.
void prepare(QApplication& app);

// The windows of one run of the program. Owns the main window, which start-up makes at its
// end; the main window owns its dialogs.
class Windows {
  public:
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The first-run window, the splash and the main window, for Startup::run.
    Startup::Windows forStartup(bool noDisplay, bool invisible = false);

    // The main window once start-up has shown it, else null.
    MainWindow* mainWindow() const { return mainWindow_.get(); }

  private:
    std::unique_ptr<MainWindow> mainWindow_;
};

} // namespace ProgramStart
