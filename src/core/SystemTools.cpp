#include "core/SystemTools.h"

#include "core/Platform.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

bool PATH_EXISTS(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())) {
        return info.isDir();
    }
    return info.exists();
}

bool MAKE_PATH(const QString& path) {
    const bool ok = !path.isEmpty() && QDir().mkpath(path);
    idb_GLOBAL.l_Rueckgabe = ok ? 1 : 0;
    return ok;
}

void SLEEP_SECONDS(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    platform().sleepMilliseconds(ms > 0 ? static_cast<int>(ms) : 0);
}
