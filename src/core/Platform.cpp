#include "core/Platform.h"

#include <QtGlobal>

namespace {
Platform* g_platform = nullptr;
}

Platform& platform() {
    if (g_platform == nullptr) {
        qFatal("No platform service installed");
    }
    return *g_platform;
}

void setPlatform(Platform* service) {
    g_platform = service;
}

Platform* installedPlatform() {
    return g_platform;
}
