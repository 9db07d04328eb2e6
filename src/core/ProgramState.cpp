#include "core/ProgramState.h"

#include <QDir>

GlobalState idb_GLOBAL;

void resetGlobalState() {
    idb_GLOBAL = GlobalState{};
}

QString appDataPath(const QString& folder, const QString& name) {
    const QChar sep = QDir::separator();
    return idb_GLOBAL.st_AppPath + sep + folder + sep + name;
}

QString optionsFilePath() {
    return appDataPath(QStringLiteral("Ops"), QStringLiteral("Option.fda"));
}
