// Renders the program's windows off screen into PNG files, for the documentation.
//   scythorn_screenshots [output folder] [name ...]
// Without names every registered window is taken.

#include "NullPlatform.h"
#include "Screenshots.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/common/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setWindowIcon(ProgramStyle::programIcon());
    // The windows are only looked at, on a fixed clock (2010-01-01): nothing waits for a person.
    NullPlatform quiet(1'262'304'000);
    setPlatform(&quiet);

    QStringList args = app.arguments().mid(1);
    const QString outDir = args.isEmpty() ? QStringLiteral(SCYTHORN_SCREENSHOT_DIR) : args.takeFirst();
    QDir().mkpath(outDir);

    int failures = 0;
    for (const Screenshots::Entry& entry : Screenshots::registry()) {
        if (!args.isEmpty() && !args.contains(entry.name))
            continue;
        resetProgramState();
        Screenshots::Context context;
        QDir(context.programFolder.path()).mkpath(QStringLiteral("Ops"));
        QDir(context.programFolder.path()).mkpath(QStringLiteral("Jobs"));
        programState().programFolder = QDir::toNativeSeparators(context.programFolder.path());
        QImage picture;
        try {
            picture = entry.take(context);
        } catch (const ProgramEnded& ended) {
            std::fprintf(stderr, "%s: the program ended (status %d)\n", qPrintable(entry.name), ended.status);
        }
        const QString file = QDir(outDir).filePath(entry.name + QStringLiteral(".png"));
        if (picture.isNull() || !picture.save(file, "PNG")) {
            std::fprintf(stderr, "%s: no picture written\n", qPrintable(entry.name));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return failures == 0 ? 0 : 1;
}
