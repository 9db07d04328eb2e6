#include "ui/preview/PreviewTexts.h"

#include "core/Translation.h"

#include <QDateTime>
#include <QLocale>
#include <iterator>

namespace {

using Text = PreviewText;

// The texts in German; lines inside a message are joined by "\r".
struct Entry {
    Text key;
    const char* german;
};

const Entry kTexts[] = {
    {Text::Hint,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "Diese Dateien würde der JOB jetzt löschen. Die Vorschau selbst löscht nichts.")},
    {Text::HintTrash,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "Diese Dateien würde der JOB jetzt in den Papierkorb verschieben. Die "
                       "Vorschau selbst verschiebt nichts.")},
    {Text::Folder, QT_TRANSLATE_NOOP("PreviewDialog", "Zielordner: %1")},
    {Text::Resolved, QT_TRANSLATE_NOOP("PreviewDialog", "Der Link führt zu: %1")},
    {Text::ThresholdOne, QT_TRANSLATE_NOOP("PreviewDialog", "Dateien älter als 1 Stunde")},
    {Text::ThresholdMany, QT_TRANSLATE_NOOP("PreviewDialog", "Dateien älter als %1 Stunden")},
    {Text::HeaderName, QT_TRANSLATE_NOOP("PreviewDialog", "Name")},
    {Text::HeaderLastChange, QT_TRANSLATE_NOOP("PreviewDialog", "Letzte Änderung")},
    {Text::HeaderAge, QT_TRANSLATE_NOOP("PreviewDialog", "Alter (Stunden)")},
    {Text::HeaderSize, QT_TRANSLATE_NOOP("PreviewDialog", "Größe")},
    {Text::CountOne, QT_TRANSLATE_NOOP("PreviewDialog", "1 Datei mit %1 würde gelöscht.")},
    {Text::CountMany, QT_TRANSLATE_NOOP("PreviewDialog", "%1 Dateien mit zusammen %2 würden gelöscht.")},
    {Text::CountOneTrash,
     QT_TRANSLATE_NOOP("PreviewDialog", "1 Datei mit %1 würde in den Papierkorb verschoben.")},
    {Text::CountManyTrash,
     QT_TRANSLATE_NOOP("PreviewDialog", "%1 Dateien mit zusammen %2 würden in den Papierkorb verschoben.")},
    {Text::StaysNone, QT_TRANSLATE_NOOP("PreviewDialog", "Im Zielordner bleibt sonst nichts.")},
    {Text::StaysOne, QT_TRANSLATE_NOOP("PreviewDialog", "Es bleibt 1 Eintrag: ")},
    {Text::StaysMany, QT_TRANSLATE_NOOP("PreviewDialog", "Es bleiben %1 Einträge: ")},
    {Text::StaysNewerOne, QT_TRANSLATE_NOOP("PreviewDialog", "%1 nicht älter als 1 Stunde")},
    {Text::StaysNewerMany, QT_TRANSLATE_NOOP("PreviewDialog", "%1 nicht älter als %2 Stunden")},
    {Text::StaysUntouched,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "%1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, Unterordner)")},
    {Text::StaysUnreadable, QT_TRANSLATE_NOOP("PreviewDialog", "%1 nicht lesbar")},
    {Text::Close, QT_TRANSLATE_NOOP("PreviewDialog", "Schließen")},
    {Text::Command, QT_TRANSLATE_NOOP("PreviewDialog", "Vorschau ...")},
    {Text::MsgTitle, QT_TRANSLATE_NOOP("PreviewDialog", "JOB-Vorschau")},
    {Text::MsgEmpty,
     QT_TRANSLATE_NOOP("PreviewDialog", "Der Zielordner ist leer.\rDer JOB würde jetzt nichts löschen.")},
    {Text::MsgNothingOld, QT_TRANSLATE_NOOP("PreviewDialog", "Der JOB würde jetzt keine Datei löschen.\r%1")},
    {Text::MsgNoFolder,
     QT_TRANSLATE_NOOP("PreviewDialog", "Der JOB nennt keinen Zielordner.\rEs würde nichts gelöscht.")},
    {Text::MsgNotAbsolute,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "Der Zielordner ist kein vollständiger Pfad:\r%1\rEs würde nichts gelöscht.")},
    {Text::MsgRefused,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "Der Zielordner ist ein geschützter Ordner:\r%1\rEin JOB löscht dort nie etwas.")},
    {Text::MsgMissing,
     QT_TRANSLATE_NOOP("PreviewDialog", "Der Zielordner existiert nicht:\r%1\rEs würde nichts gelöscht.")},
    {Text::MsgUnreadable,
     QT_TRANSLATE_NOOP("PreviewDialog",
                       "Der Zielordner kann nicht gelesen werden:\r%1\rEs würde nichts gelöscht.")},
    {Text::MsgBadThreshold,
     QT_TRANSLATE_NOOP("PreviewDialog", "Der JOB hat keine gültige Stundenzahl.\rEs würde nichts gelöscht.")},
    {Text::MsgUnsafePath,
     QT_TRANSLATE_NOOP("PreviewDialog", "Der Weg zum Zielordner führt über einen Ordner eines anderen "
                                        "Benutzers:\r%1\rEs würde nichts gelöscht.")},
    {Text::DateFormat, QT_TRANSLATE_NOOP("PreviewDialog", "dd.MM.yyyy HH:mm:ss")},
    {Text::SizeByteOne, QT_TRANSLATE_NOOP("PreviewDialog", "1 Byte")},
    {Text::SizeBytes, QT_TRANSLATE_NOOP("PreviewDialog", "%1 Byte")},
};

QLocale localeFor(Language language) {
    QLocale locale(shownLanguage(language) == Language::German ? QLocale::German : QLocale::English);
    return locale;
}

} // namespace

namespace PreviewTexts {

QString text(Text key, Language language) {
    for (const Entry& e : kTexts) {
        if (e.key == key) {
            return Translation::text(language, "PreviewDialog", e.german);
        }
    }
    return QString();
}

QString sizeText(std::int64_t bytes, Language language) {
    if (bytes == 1) {
        return text(Text::SizeByteOne, language);
    }
    if (bytes < 1024) {
        return text(Text::SizeBytes, language).arg(bytes);
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Next unit once the value would show as 1000.0 or more.
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    QLocale locale = localeFor(language);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString dateText(std::int64_t seconds, Language language) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(text(Text::DateFormat, language));
}

QString count(std::uint64_t n, Language language) {
    return localeFor(language).toString(static_cast<qulonglong>(n));
}

} // namespace PreviewTexts
