#pragma once
// Fonts chosen so that a text fits its box: the layouts are given for narrow fonts, and
// a wider platform font must not cut words off.

#include <QFont>
#include <QSize>
#include <QString>

namespace FitText {

// True when text, laid out in font (word-wrapped when wrap), fits into box.
bool fits(const QFont& font, const QSize& box, const QString& text, bool wrap);

// font itself when text fits, else the same font made smaller in half-point steps until
// it fits, but never below minimumPointSize.
QFont fittingFont(const QFont& font, const QSize& box, const QString& text, bool wrap,
                  qreal minimumPointSize = 5.0);

} // namespace FitText
