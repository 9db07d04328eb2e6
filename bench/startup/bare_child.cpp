// The peer of the start-up benchmark: a bare Qt program that shows one window; with the
// argument "text" the window shows one line of text (so the fonts are loaded, as every
// program with words in its window must).
#include "ShownSignal.h"

#include <QLabel>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(642, 294);
    if (argc > 1 && std::strcmp(argv[argc - 1], "text") == 0) {
        auto* label = new QLabel(QStringLiteral("One line of text"), &window);
        label->move(10, 10);
    }
    window.show();
    reportShownAndExit(&window);
}
