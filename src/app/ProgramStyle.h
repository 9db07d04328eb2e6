#pragma once
// The one font of every window (the layouts in twips are made for an 8 point face).

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace ProgramStyle {

inline QFont windowFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

// Call in every window's constructor, before its controls are made.
inline void apply(QWidget* window) { window->setFont(windowFont()); }

} // namespace ProgramStyle
