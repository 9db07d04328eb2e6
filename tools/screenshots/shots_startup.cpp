// The windows of start-up: the first-run window (both languages at once) and the splash.

#include "Screenshots.h"
#include "core/ProgramState.h"
#include "ui/common/Resources.h"
#include "ui/startup/FirstRunDialog.h"
#include "ui/startup/SplashWindow.h"

#include <QFile>

namespace {

const Screenshots::Registration firstRun(QStringLiteral("first-run"), [](Screenshots::Context&) {
    FirstRunDialog window;
    window.show();
    const QImage picture = Screenshots::framed(&window);
    window.hide();
    return picture;
});

const Screenshots::Registration splash(QStringLiteral("splash"), [](Screenshots::Context&) {
    const QString file = dataPath(QStringLiteral("Ops"), QStringLiteral("pic_Splash.gif"));
    writeResource(kResSplash, file);
    SplashWindow window;
    QImage picture;
    if (window.load()) {
        window.show();
        picture = Screenshots::shaped(&window);
        window.hide();
    }
    QFile::remove(file);
    return picture;
});

} // namespace
