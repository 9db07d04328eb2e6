// Renders the program's windows off screen into PNG files, for the documentation.
//   scythorn_screenshots [output folder] [name ...]
// Without names every registered window is taken.

#include "Screenshots.h"
#include "core/Platform.h"
#include "core/ProgramState.h"
#include "ui/common/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>

namespace {

// The windows are only looked at: nothing waits for a person, nothing leaves the program.
class QuietPlatform : public Platform {
  public:
    void messageBox(MessageIcon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString browseForFolder(const QString&) override { return QString(); }
    QString systemDirectory() override { return QString(); }
    void openUrl(const QString&) override {}
    std::int64_t nowSeconds() override { return 1'262'304'000; } // 2010-01-01
    void sleepMilliseconds(int) override {}
    [[noreturn]] void endProgram(int status) override { std::exit(status); }
    bool anotherCopyRunning(const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setWindowIcon(ProgramStyle::programIcon());
    QuietPlatform quiet;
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
        const QImage picture = entry.take(context);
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
