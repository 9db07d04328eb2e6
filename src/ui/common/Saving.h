#pragma once
// The data files written from a window: a failed save is shown to the user in a box titled
// "Fehler beim Speichern." with the reason DataFiles gives, and the previous file stays.

#include "core/Model.h"

#include <QString>

namespace Saving {

// True when written; otherwise the box has been shown.
bool writeOptions(const QString& path, const Options& options);
bool writeJob(const QString& path, const Job& job);

} // namespace Saving
