#include "core/DataFiles.h"

#include "core/CodePage1252.h"
#include "core/Platform.h"
#include "core/ProgramState.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) {
        --n;
    }
    return text.left(n);
}

// Splits the file's bytes into lines; CR LF, LF and CR all end a line.
QStringList splitLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(CodePage1252::decode(QByteArrayView(bytes).sliced(start, i - start)));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(CodePage1252::decode(QByteArrayView(bytes).sliced(start)));
    }
    return lines;
}

// A 32-bit decimal number, blanks around it allowed; nothing when the text is not one.
std::optional<int> toInt32(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> toFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    if (const auto n = toInt32(t)) {
        return *n != 0;
    }
    return std::nullopt;
}

// A line that is missing or unreadable leaves the option at its first-start value, so a
// damaged file never stops the program; a missing language stays 0 ("neither language").
void assignOptions(const QStringList& list) {
    GlobalState& g = idb_GLOBAL;
    // A missing line reads as an empty one, which is no number either.
    auto item = [&list](int i) { return i < list.size() ? list.at(i) : QString(); };
    const std::optional<int> sprache = toInt32(item(0));
    const std::optional<int> zaehler = toInt32(item(1));
    const std::optional<int> autotimer = toInt32(item(2));
    const std::optional<bool> reserve = toFlag(item(3));
    g.l_Sprache = sprache.value_or(0);
    g.l_JobZaehler = zaehler.value_or(1);
    // A negative countdown would never reach 0 and the scheduled run would never happen.
    g.l_Autotimer = (autotimer && *autotimer >= 0) ? *autotimer : 10;
    g.b_Reserve = reserve.value_or(false);
    const QString master = TEXT_SCRAMBLE(item(4), kDecode, ScrambleKey::kMasterPassword);
    // An empty password is never stored: an empty line means none is set.
    g.st_MasterPasswort = master.isEmpty() ? kNoMasterPassword : master;
}

} // namespace

QString TEXT_SCRAMBLE(const QString& text, int direction, int key) {
    const QString source = direction == kEncode ? withoutTrailingBlanks(text) : text;
    QString result;
    result.reserve(source.size());
    int count250 = 0;
    CodePage1252::forEachChar(source, [&](char32_t c) {
        int code = CodePage1252::byteOf(c);
        if (code < 0) {
            code = '?';
        }
        const char32_t ch = CodePage1252::charOf(static_cast<unsigned char>(code ^ key));
        if (ch == 250) {
            ++count250;
        }
        result.append(QChar(static_cast<char16_t>(ch)));
    });
    if (direction == kDecode) {
        if (count250 == 500) {
            return QString();
        }
        return withoutTrailingBlanks(result);
    }
    return result;
}

bool FILE_READ_LINES(const QString& path, QStringList& list, int mode) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QStringList lines = splitLines(file.readAll());
    file.close();
    list.append(lines);

    GlobalState& g = idb_GLOBAL;
    if (mode == kOptionsFile) {
        assignOptions(list);
    } else if (mode == kJobFile) {
        auto item = [&list](int i) { return i < list.size() ? list.at(i) : QString(); };
        g.st_JOB_Name = item(0);
        g.st_JOB_Ordner = item(1);
        g.st_JOB_Zeit = item(2);
        g.st_JOB_Passwort = item(3);
    }
    return true;
}

QStringList recordLines(int mode) {
    const GlobalState& g = idb_GLOBAL;
    if (mode == kOptionsFile) {
        return {QString::number(g.l_Sprache), QString::number(g.l_JobZaehler), QString::number(g.l_Autotimer),
                g.b_Reserve ? QStringLiteral("True") : QStringLiteral("False"),
                TEXT_SCRAMBLE(g.st_MasterPasswort, kEncode, ScrambleKey::kMasterPassword)};
    }
    if (mode == kJobFile) {
        return {g.st_JOB_Name, g.st_JOB_Ordner, g.st_JOB_Zeit, g.st_JOB_Passwort};
    }
    return {};
}

bool FILE_WRITE_LINES(const QString& path, int mode) {
    QByteArray bytes;
    for (const QString& line : recordLines(mode)) {
        if (line.isEmpty()) {
            break;
        }
        bytes += CodePage1252::encode(line);
        bytes += "\r\n";
    }
    // Written beside the old file and renamed over it: a failed save leaves the old file whole.
    // Unbuffered, so a short write (disk full) is seen here: a buffered QSaveFile would
    // commit the truncated file and report success.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                break;
            }
            done += n;
        }
        if (done == bytes.size() && file.commit()) {
            return true;
        }
    }
    const QString reason = file.errorString();
    file.cancelWriting();
    platform().messageBox(MessageIcon::Critical, QStringLiteral("Fehler beim Speichern."), reason);
    return false;
}
