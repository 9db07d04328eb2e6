// The preview window over a folder of a handful of files, in both languages; and over a
// folder that is a link, with the line that says where it led.

#include "Screenshots.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/preview/PreviewDialog.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// Files of a log folder; ages in hours before the shots' clock, sizes in bytes.
struct Sample {
    const char* name;
    int ageHours;
    qint64 size;
    bool hidden;
};

const Sample kSamples[] = {
    {"backup-2009-12-24.zip", 190, 48'513'024, false},
    {"Bericht Dezember.txt", 30, 12'288, false},
    {"server.log.1", 75, 734'003, false},
    {"server.log.2", 99, 1'288'490, false},
    {"thumbnail-cache.db", 52, 311, false},
    {"server.log", 2, 5'120, false},
    {"upload.tmp", 20, 2'048, false},
    {".lock", 300, 0, true},
};

QImage take(Screenshots::Context& context, int language, bool link = false, bool toTrash = false) {
    const QString folder = context.path(QStringLiteral("Daten/Logs"));
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(platform().nowSeconds());
    for (const Sample& s : kSamples) {
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(s.name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(s.size))
            return {};
        file.setFileTime(now.addSecs(-qint64(s.ageHours) * 3600 - 754), QFileDevice::FileModificationTime);
    }
    QDir(folder).mkpath(QStringLiteral("Archiv"));

    QString shown = folder;
    if (link) {
        shown = context.path(QStringLiteral("Daten/Downloads"));
        if (!QFile::link(folder, shown))
            return {};
    }

    programState().options.language = languageFromCode(language);
    PreviewDialog window;
    Job job;
    job.folder = QDir::toNativeSeparators(shown);
    job.hours = 24;
    job.toTrash = toTrash;
    // Taken as a user sees it: opened for the job, pictured once it is up, closed again.
    QImage picture;
    QTimer::singleShot(0, &window, [&] {
        picture = Screenshots::framed(&window);
        window.done(0);
    });
    window.showFor(job);
    return picture;
}

const Screenshots::Registration german(QStringLiteral("preview-de"),
                                       [](Screenshots::Context& c) { return take(c, 1); });
const Screenshots::Registration english(QStringLiteral("preview-en"),
                                        [](Screenshots::Context& c) { return take(c, 2); });
// A job that moves its files to the trash.
const Screenshots::Registration germanTrash(QStringLiteral("preview-trash-de"),
                                            [](Screenshots::Context& c) { return take(c, 1, false, true); });
const Screenshots::Registration englishTrash(QStringLiteral("preview-trash-en"),
                                             [](Screenshots::Context& c) { return take(c, 2, false, true); });
#ifndef Q_OS_WIN
const Screenshots::Registration germanLink(QStringLiteral("preview-link-de"),
                                           [](Screenshots::Context& c) { return take(c, 1, true); });
const Screenshots::Registration englishLink(QStringLiteral("preview-link-en"),
                                            [](Screenshots::Context& c) { return take(c, 2, true); });
#endif

} // namespace
