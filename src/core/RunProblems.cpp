#include "core/RunProblems.h"

#include "core/ProgramState.h"
#include "core/RunRecord.h"
#include "core/Translation.h"
#include "engine/Engine.h"

#include <QCoreApplication>

#if defined(Q_OS_WIN)
#include <algorithm>
// windows.h first: shellapi.h needs its definitions.
#include <windows.h>

#include <shellapi.h>
#elif defined(SCYTHORN_DBUS_NOTICES)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>
#include <sys/stat.h>
#endif

namespace {

QString text(Language language, const char* source) {
    return Translation::text(language, "RunProblems", source);
}

constexpr engine::SkipReason kReasons[] = {
    engine::SkipReason::NoFolder,   engine::SkipReason::NotAbsolute,    engine::SkipReason::Refused,
    engine::SkipReason::Missing,    engine::SkipReason::Unreadable,     engine::SkipReason::BadThreshold,
    engine::SkipReason::UnsafePath, engine::SkipReason::DamagedJobFile,
};

QString reasonText(engine::SkipReason reason, Language language) {
    switch (reason) {
    case engine::SkipReason::NoFolder:
        return text(language, QT_TRANSLATE_NOOP("RunProblems", "Der JOB nennt keinen Zielordner."));
    case engine::SkipReason::NotAbsolute:
        return text(language,
                    QT_TRANSLATE_NOOP("RunProblems", "Der Zielordner ist kein vollständiger Pfad."));
    case engine::SkipReason::Refused:
        return text(language, QT_TRANSLATE_NOOP("RunProblems", "Der Zielordner ist ein geschützter Ordner."));
    case engine::SkipReason::Missing:
        return text(language, QT_TRANSLATE_NOOP("RunProblems", "Der Zielordner existiert nicht."));
    case engine::SkipReason::Unreadable:
        return text(language, QT_TRANSLATE_NOOP("RunProblems", "Der Zielordner kann nicht gelesen werden."));
    case engine::SkipReason::BadThreshold:
        return text(language, QT_TRANSLATE_NOOP("RunProblems", "Der JOB hat keine gültige Stundenzahl."));
    case engine::SkipReason::UnsafePath:
        return text(language, QT_TRANSLATE_NOOP(
                                  "RunProblems",
                                  "Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers."));
    case engine::SkipReason::DamagedJobFile:
        return text(
            language,
            QT_TRANSLATE_NOOP("RunProblems", "Die JOB-Datei ist beschädigt oder kann nicht gelesen werden."));
    case engine::SkipReason::None:
        break;
    }
    return QString();
}

} // namespace

namespace RunProblems {

QString skipReason(const std::string& recorded, Language language) {
    for (const engine::SkipReason reason : kReasons) {
        if (recorded == engine::skipReasonText(reason)) {
            return reasonText(reason, language);
        }
    }
    return QString::fromStdString(recorded);
}

QString summary(std::uint64_t skippedJobs, std::uint64_t failedFiles, Language language) {
    QStringList parts;
    if (skippedJobs == 1) {
        parts << text(language, QT_TRANSLATE_NOOP("RunProblems", "1 JOB übersprungen"));
    } else if (skippedJobs > 1) {
        parts << text(language, QT_TRANSLATE_NOOP("RunProblems", "%1 JOBs übersprungen")).arg(skippedJobs);
    }
    if (failedFiles == 1) {
        parts << text(language, QT_TRANSLATE_NOOP("RunProblems", "1 Datei nicht gelöscht"));
    } else if (failedFiles > 1) {
        parts
            << text(language, QT_TRANSLATE_NOOP("RunProblems", "%1 Dateien nicht gelöscht")).arg(failedFiles);
    }
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

Notice notice(const RunRecord& record, Language language) {
    Notice n;
    if (record.skips().empty() && record.failedFiles() == 0) {
        return n;
    }
    n.title = text(language, QT_TRANSLATE_NOOP("RunProblems", "Scythorn: Lauf nicht vollständig"));
    QStringList lines{summary(record.skips().size(), record.failedFiles(), language)};
    for (const RunRecord::Skip& skip : record.skips()) {
        lines << skip.job + QStringLiteral(": ") + reasonText(skip.reason, language);
    }
    lines << text(language, QT_TRANSLATE_NOOP("RunProblems",
                                              "Der Verlauf zeigt alles: Scythorn im Modus Manuell öffnen."));
    n.body = lines.join(QLatin1Char('\n'));
    return n;
}

bool tellDesktop(const RunRecord& record) {
    const Notice n = notice(record, shownLanguage(language()));
    return !n.title.isEmpty() && notifyDesktop(n.title, n.body);
}

#if defined(Q_OS_WIN)

bool notifyDesktop(const QString& title, const QString& body) {
    // The tray message needs an icon of the program's own, owned by a window: a hidden one.
    HINSTANCE module = GetModuleHandleW(nullptr);
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"Scythorn", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (owner == nullptr) {
        return false;
    }
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = owner;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
    icon.hIcon = LoadIconW(module, L"IDI_ICON1");
    if (icon.hIcon == nullptr) {
        icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32515)); // IDI_WARNING
    }
    icon.dwInfoFlags = NIIF_WARNING;
    const auto copy = [](const QString& from, wchar_t* to, std::size_t size) {
        const std::wstring wide = from.toStdWString();
        const std::size_t n = std::min(wide.size(), size - 1);
        std::copy_n(wide.data(), n, to);
        to[n] = L'\0';
    };
    copy(QStringLiteral("Scythorn"), icon.szTip, sizeof(icon.szTip) / sizeof(wchar_t));
    copy(title, icon.szInfoTitle, sizeof(icon.szInfoTitle) / sizeof(wchar_t));
    copy(body, icon.szInfo, sizeof(icon.szInfo) / sizeof(wchar_t));
    // Without a desktop (a task run while nobody is logged on) there is no tray: false at once.
    const bool shown = Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
    if (shown) {
        // The message goes with its icon: it stays a while before the program ends.
        Sleep(10000);
        Shell_NotifyIconW(NIM_DELETE, &icon);
    }
    DestroyWindow(owner);
    return shown;
}

#elif defined(SCYTHORN_DBUS_NOTICES)

bool notifyDesktop(const QString& title, const QString& body) {
    // Only a bus the session names. Under cron there is none, and libdbus would otherwise
    // start one of its own for an X display (autolaunch).
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = runtime + QStringLiteral("/bus");
        struct stat st {};
        if (runtime.isEmpty() || ::stat(QFile::encodeName(socket).constData(), &st) != 0 ||
            !S_ISSOCK(st.st_mode)) {
            return false;
        }
        address = QStringLiteral("unix:path=") + socket;
    }
    if (QCoreApplication::instance() == nullptr) {
        return false; // Qt's D-Bus works only inside the application
    }
    const QString name = QStringLiteral("scythorn-notice");
    bool shown = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.Notifications"),
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
            QVariantMap hints;
            hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1))); // normal
            hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("scythorn"));
            call << QStringLiteral("Scythorn") << uint(0) << QStringLiteral("scythorn") << title << body
                 << QStringList() << hints << int(-1);
            // A service that does not answer is not waited for long: the run is over.
            constexpr int kWaitMilliseconds = 5000;
            const QDBusMessage reply = bus.call(call, QDBus::Block, kWaitMilliseconds);
            shown = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return shown;
}

#else

bool notifyDesktop(const QString&, const QString&) {
    return false;
}

#endif

} // namespace RunProblems
