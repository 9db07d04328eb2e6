#include "core/Translation.h"

#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <optional>

namespace {

// Both kept for the whole run, like the windows that use them.
QTranslator& programEnglish() {
    static QTranslator* translator = [] {
        auto* t = new QTranslator;
        if (!t->load(QStringLiteral(":/i18n/scythorn_en.qm"))) {
            qWarning("Scythorn: the English texts are missing; the windows stay German.");
        }
        return t;
    }();
    return *translator;
}

// Qt's own German texts: embedded when the build found them, otherwise shipped beside the
// program (the Windows archive) or installed with Qt.
QTranslator& qtGerman() {
    static QTranslator* translator = [] {
        auto* t = new QTranslator;
        const QString appDir = QCoreApplication::applicationDirPath();
        const QStringList folders{QStringLiteral(":/i18n"), appDir + QStringLiteral("/translations"), appDir,
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
        for (const QString& folder : folders) {
            if (t->load(QStringLiteral("qtbase_de"), folder)) {
                break;
            }
        }
        return t;
    }();
    return *translator;
}

std::optional<Language> installed;

} // namespace

namespace Translation {

void follow(Language stored) {
    const Language shown = shownLanguage(stored);
    if (installed == shown) {
        return;
    }
    installed = shown;
    QCoreApplication::removeTranslator(&programEnglish());
    QCoreApplication::removeTranslator(&qtGerman());
    if (shown == Language::English) {
        QCoreApplication::installTranslator(&programEnglish());
    } else if (!qtGerman().isEmpty()) {
        QCoreApplication::installTranslator(&qtGerman());
    }
}

QString text(Language language, const char* context, const char* source) {
    if (shownLanguage(language) == Language::English) {
        const QString english = programEnglish().translate(context, source);
        if (!english.isEmpty()) {
            return english;
        }
    }
    return QString::fromUtf8(source);
}

bool needsRetranslate(const QEvent* event, Language textsLanguage) {
    return event->type() == QEvent::LanguageChange && textsLanguage != shownLanguage(language());
}

} // namespace Translation
