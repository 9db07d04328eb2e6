#pragma once
// The maker's name and addresses, in one place.

#include <QString>

namespace Maker {
inline const QString name = QStringLiteral("Scythorn Project");
inline const QString supportEmail = QStringLiteral("support@scythorn.example.org");
inline const QString webAddress = QStringLiteral("https://scythorn.example.org");
// Shown in the web label: the address without its scheme.
inline const QString webLabel = QStringLiteral("scythorn.example.org");
inline const QString year = QStringLiteral("2010");
} // namespace Maker
