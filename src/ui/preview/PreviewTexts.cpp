#include "ui/preview/PreviewTexts.h"

#include <QDateTime>
#include <QLocale>
#include <iterator>

namespace {

using Text = PreviewText;

// Language texts: key, German, English. Lines inside a message are joined by "\r".
struct Entry {
    Text key;
    const char* german;
    const char* english;
};

const Entry kTexts[] = {
    {Text::Hint, "Diese Dateien würde der JOB jetzt löschen. Die Vorschau selbst löscht nichts.",
     "The job would delete these files now. The preview itself deletes nothing."},
    {Text::Folder, "Zielordner: %1", "Target folder: %1"},
    {Text::ThresholdOne, "Dateien älter als 1 Stunde", "Files older than 1 hour"},
    {Text::ThresholdMany, "Dateien älter als %1 Stunden", "Files older than %1 hours"},
    {Text::HeaderName, "Name", "Name"},
    {Text::HeaderLastChange, "Letzte Änderung", "Last change"},
    {Text::HeaderAge, "Alter (Stunden)", "Age (hours)"},
    {Text::HeaderSize, "Größe", "Size"},
    {Text::CountOne, "1 Datei mit %1 würde gelöscht.", "1 file of %1 would be deleted."},
    {Text::CountMany, "%1 Dateien mit zusammen %2 würden gelöscht.",
     "%1 files of %2 in all would be deleted."},
    {Text::StaysNone, "Im Zielordner bleibt sonst nichts.", "Nothing else stays in the target folder."},
    {Text::StaysOne, "Es bleibt 1 Eintrag: ", "1 entry stays: "},
    {Text::StaysMany, "Es bleiben %1 Einträge: ", "%1 entries stay: "},
    {Text::StaysNewerOne, "%1 nicht älter als 1 Stunde", "%1 not older than 1 hour"},
    {Text::StaysNewerMany, "%1 nicht älter als %2 Stunden", "%1 not older than %2 hours"},
    {Text::StaysUntouched, "%1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, Unterordner)",
     "%1 never touched (hidden, read-only, links, sub-folders)"},
    {Text::StaysUnreadable, "%1 nicht lesbar", "%1 unreadable"},
    {Text::Close, "Schließen", "Close"},
    {Text::Command, "Vorschau ...", "Preview ..."},
    {Text::MsgTitle, "JOB-Vorschau", "Job preview"},
    {Text::MsgEmpty, "Der Zielordner ist leer.\rDer JOB würde jetzt nichts löschen.",
     "The target folder is empty.\rThe job would delete nothing now."},
    {Text::MsgNothingOld, "Der JOB würde jetzt keine Datei löschen.\r%1",
     "The job would delete no file now.\r%1"},
    {Text::MsgNoFolder, "Der JOB nennt keinen Zielordner.\rEs würde nichts gelöscht.",
     "The job names no target folder.\rNothing would be deleted."},
    {Text::MsgNotAbsolute, "Der Zielordner ist kein vollständiger Pfad:\r%1\rEs würde nichts gelöscht.",
     "The target folder is not a full path:\r%1\rNothing would be deleted."},
    {Text::MsgRefused, "Der Zielordner ist ein geschützter Ordner:\r%1\rEin JOB löscht dort nie etwas.",
     "The target folder is a protected folder:\r%1\rA job never deletes anything there."},
    {Text::MsgMissing, "Der Zielordner existiert nicht:\r%1\rEs würde nichts gelöscht.",
     "The target folder does not exist:\r%1\rNothing would be deleted."},
    {Text::MsgUnreadable, "Der Zielordner kann nicht gelesen werden:\r%1\rEs würde nichts gelöscht.",
     "The target folder cannot be read:\r%1\rNothing would be deleted."},
    {Text::MsgBadThreshold, "Der JOB hat keine gültige Stundenzahl.\rEs würde nichts gelöscht.",
     "The job has no valid number of hours.\rNothing would be deleted."},
    {Text::MsgUnsafePath, "Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers:\r%1\rEs würde nichts gelöscht.",
     "The path to the target folder passes through another user's folder:\r%1\rNothing would be deleted."},
    {Text::DateFormat, "dd.MM.yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss"},
    {Text::SizeByteOne, "1 Byte", "1 byte"},
    {Text::SizeBytes, "%1 Byte", "%1 bytes"},
};

QLocale localeFor(Language language) {
    QLocale locale(language == Language::German ? QLocale::German : QLocale::English);
    return locale;
}

} // namespace

namespace PreviewTexts {

QString text(Text key, Language language) {
    for (const Entry& e : kTexts) {
        if (e.key == key) {
            return QString::fromUtf8(language == Language::German ? e.german : e.english);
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
