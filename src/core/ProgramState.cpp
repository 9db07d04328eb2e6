#include "core/ProgramState.h"

#include <QDir>

ProgramState& programState() {
    static ProgramState state;
    return state;
}

void resetProgramState() {
    programState() = ProgramState{};
}

QString dataPath(const QString& folder, const QString& name) {
    const QChar sep = QDir::separator();
    return programState().programFolder + sep + folder + sep + name;
}

QString optionsFilePath() {
    return dataPath(QStringLiteral("Ops"), QStringLiteral("Option.fda"));
}

QString jobsFolder() {
    return dataPath(QStringLiteral("Jobs"));
}

QString jobFilePath(const QString& fileName) {
    return dataPath(QStringLiteral("Jobs"), fileName);
}
