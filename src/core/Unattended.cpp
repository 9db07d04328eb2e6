#include "core/Unattended.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace Unattended {
namespace {
bool g_fallbackOffered = false;
}

void preparePlatform() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return; // chosen by the user: respected as it is
    }
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QByteArray platforms;
    if (wayland) {
        platforms += "wayland;";
    }
    if (x11) {
        platforms += "xcb;";
    }
    // Qt tries the names in turn; offscreen always works.
    platforms += "offscreen";
    qputenv("QT_QPA_PLATFORM", platforms);
    g_fallbackOffered = true;
#endif
}

bool noDisplay() {
    return g_fallbackOffered && QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace Unattended
