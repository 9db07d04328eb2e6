#include "ui/common/Saving.h"

#include "core/DataFiles.h"
#include "core/Platform.h"

namespace Saving {
namespace {

bool shown(bool written, const QString& reason) {
    if (!written) {
        // The title the program has always used for it, in every language.
        platform().messageBox(MessageIcon::Critical, QStringLiteral("Fehler beim Speichern."), reason);
    }
    return written;
}

} // namespace

bool writeOptions(const QString& path, const Options& options) {
    QString reason;
    return shown(DataFiles::writeOptions(path, options, &reason), reason);
}

bool writeJob(const QString& path, const Job& job) {
    QString reason;
    return shown(DataFiles::writeJob(path, job, &reason), reason);
}

} // namespace Saving
