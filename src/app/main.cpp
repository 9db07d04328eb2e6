#include "core/Startup.h"
#include "core/Unattended.h"
#include "ui/common/QtPlatform.h"
#include "ui/main/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    Unattended::preparePlatform();
    QApplication app(argc, argv);
    ProgramStart::prepare(app);

    QtPlatform services;
    setPlatform(&services);

    Startup::run(QCoreApplication::applicationDirPath(), ProgramStart::windows(Unattended::noDisplay()));
    if (QApplication::topLevelWidgets().isEmpty()) {
        return 0;
    }
    return app.exec();
}
