#include "app/QtPlatform.h"
#include "app/pim_MAIN.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scythorn"));
    app.setWindowIcon(QIcon(QStringLiteral(":/resources/scythorn.png")));

    QtPlatform services;
    setPlatform(&services);

    StartupWindows windows;
    pim_MAIN::Main(QCoreApplication::applicationDirPath(), windows);
    if (QApplication::topLevelWidgets().isEmpty()) {
        return 0;
    }
    return app.exec();
}
