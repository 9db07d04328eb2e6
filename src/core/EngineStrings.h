#pragma once
// Paths between Qt and the engine: the engine's names are the file system's own bytes
// (Linux) or UTF-8 (Windows, where the engine converts to UTF-16 itself).

#include <QFile>
#include <QString>
#include <string>

namespace EngineStrings {

inline std::string fromQString(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

inline QString toQString(const std::string& name) {
#ifdef Q_OS_WIN
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
#else
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
#endif
}

} // namespace EngineStrings
