#pragma once
// The screenshot maker: every window registers one function that builds the window in a
// given state and returns its picture. Add a window by adding a file with
//   static const Screenshots::Registration shot("name", [](Screenshots::Context& c) { ... });
// The picture is written to <output folder>/<name>.png.

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

class QWidget;

namespace Screenshots {

// What a shot may use: a fresh program folder (with Ops and Jobs) that the program state names.
struct Context {
    QTemporaryDir programFolder;
    QString path(const QString& relative) const { return programFolder.filePath(relative); }
};

using Shot = std::function<QImage(Context&)>;

struct Entry {
    QString name;
    Shot take;
};

std::vector<Entry>& registry();

struct Registration {
    Registration(const QString& name, Shot take) { registry().push_back({name, std::move(take)}); }
};

// A window with a title bar: its client area under a plain caption with icon and title,
// as a desktop would show it.
QImage framed(QWidget* window);
// A window without a frame, transparent outside its shape (mask).
QImage shaped(QWidget* window);

} // namespace Screenshots
