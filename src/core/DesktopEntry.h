#pragma once
// The menu entry on Linux desktops: the program's .desktop file and its icons, written to
// or removed from the user's data folder. Touches nothing beside the program.

#include <QByteArray>
#include <QString>

namespace DesktopEntry {

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not absolute; empty when HOME
// is not a full path either (install and remove then refuse).
QString dataHome();

// The Exec= value that starts programPath: quoted, then escaped as a desktop file string.
QString execValue(const QString& programPath);

// The files this entry consists of, relative to the data folder.
QStringList relativePaths();

struct Outcome {
    bool ok = false;
    QString message; // one line: what was done, or why not
};

// Writes applications/scythorn.desktop (Exec= programPath), the icons and the manual page
// man/man1/scythorn.1 (manualPage) under dataHome, each whole or not at all and never through
// a link (one in a file's place is replaced, one among the folders refused).
Outcome install(const QString& programPath, const QString& dataHome, const QByteArray& manualPage);
// Removes exactly the files install writes; files already gone are no failure.
Outcome remove(const QString& dataHome);

} // namespace DesktopEntry
