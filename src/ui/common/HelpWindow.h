#pragma once
// The program's help: F1 in any window opens the manual (what scythorn.1 and --help say) in
// the program's language, in a window of its own beside the one F1 was pressed in.

#include <QDialog>

class QTextBrowser;
class QPushButton;

class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    // owner: the window F1 was pressed in; the help closes with it, and a modal owner leaves
    // it usable.
    explicit HelpWindow(QWidget* owner);

    // The help of owner's window, opened or brought to the front.
    static HelpWindow* open(QWidget* owner);

    // Watches the application's key presses for F1 from now on; more calls do nothing.
    static void openOnF1();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void fill();

    QTextBrowser* text_;
    QPushButton* close_;
};
