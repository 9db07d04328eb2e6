#include "ui/common/Display.h"

#include "core/Unattended.h"

#include <QGuiApplication>

namespace Unattended {

bool noDisplay() {
    return fallbackOffered() && QGuiApplication::platformName() == QLatin1String("offscreen");
}

bool invisible() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace Unattended
