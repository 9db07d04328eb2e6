#include "core/Unattended.h"

#include "core/CommandLine.h"
#include "core/Interruption.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <cstdio>
#include <utility>

namespace Unattended {
namespace {
bool g_fallbackOffered = false;
bool g_verbose = false;
QtMessageHandler g_qtHandler = nullptr;

// The platform notes held back while the application object is made.
struct HeldNote {
    QtMsgType type;
    QByteArray category;
    QString message;
};
bool g_holding = false;
QList<HeldNote> g_held;

// Qt notes a missing XDG_RUNTIME_DIR on every start under cron; it changes nothing here.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (g_holding && type != QtFatalMsg && context.category != nullptr &&
        qstrncmp(context.category, "qt.qpa.", 7) == 0) {
        g_held.append(HeldNote{type, QByteArray(context.category), message});
        return;
    }
    g_qtHandler(type, context, message);
}
} // namespace

void preparePlatform(bool windowless, const QStringList& qtArguments) {
    if (g_qtHandler == nullptr) {
        g_qtHandler = qInstallMessageHandler(quietHandler);
    }
    if (windowless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_fallbackOffered = true;
        return;
    }
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // Chosen by the user: tried first; where it cannot be used (an unknown name, a
        // display that cannot be reached) the offscreen platform serves instead of an abort.
        const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
        if (!chosen.contains("offscreen") && !chosen.contains("minimal")) {
            qputenv("QT_QPA_PLATFORM", chosen + ";offscreen");
            g_fallbackOffered = true;
        }
        return;
    }
    const bool x11 =
        !qEnvironmentVariableIsEmpty("DISPLAY") || qtArguments.contains(QLatin1String("-display"));
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QByteArray platforms;
    if (wayland) {
        platforms += "wayland;";
    }
    if (x11) {
        platforms += "xcb;";
    }
    // Qt tries the names in turn; offscreen always works.
    platforms += "offscreen";
    qputenv("QT_QPA_PLATFORM", platforms);
    g_fallbackOffered = true;
#endif
}

void holdPlatformNotes() {
    g_holding = true;
}

void releasePlatformNotes(const QString& platformName) {
    g_holding = false;
    const QList<HeldNote> held = std::exchange(g_held, {});
    if (g_fallbackOffered && invisible(platformName)) {
        return;
    }
    for (const HeldNote& note : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, note.category.constData());
        g_qtHandler(note.type, context, note.message);
    }
}

bool fallbackOffered() {
    return g_fallbackOffered;
}

bool noDisplay(const QString& platformName) {
    return g_fallbackOffered && platformName == QLatin1String("offscreen");
}

bool invisible(const QString& platformName) {
    return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
}

void setVerbose(bool on) {
    g_verbose = on;
}

bool verbose() {
    return g_verbose;
}

void reportRun(const QStringList& files, const std::vector<engine::JobReport>& reports) {
    if (!g_verbose) {
        return;
    }
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const QString file =
            i < static_cast<std::size_t>(files.size()) ? files.at(static_cast<qsizetype>(i)) : QString();
        std::fputs(CommandLine::summaryLine(file, reports[i]).c_str(), stdout);
        std::fputc('\n', stdout);
    }
    if (const int signal = Interruption::signal(); signal != 0) {
        std::fprintf(stdout, "interrupted\tsignal=%s\n", Interruption::signalName(signal));
    }
    std::fflush(stdout);
}

} // namespace Unattended
