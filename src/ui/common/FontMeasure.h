#pragma once
// The job list's text widths in the list's own font.

#include "core/JobList.h"

#include <QFont>

// Width of a text in twips in font, as the job list pads its lines with it.
JobList::TextMeasure measureInFont(const QFont& font);
