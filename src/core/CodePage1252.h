#pragma once
// Windows-1252, the single-byte code page of the data files, with a table of our own
// so the files are the same bytes on every platform.

#include <QByteArray>
#include <QString>

namespace CodePage1252 {

// The byte of one character, or -1 when the code page cannot represent it.
int byteOf(char32_t ch);
// The character of one byte. The five bytes that Windows-1252 leaves undefined map to the
// control characters of the same number, so every byte survives a decode and an encode.
char32_t charOf(unsigned char byte);

// Text to bytes; a character outside the code page becomes "?" (a surrogate pair counts
// as one character).
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

// Calls f(char32_t) for each character of text; a lone surrogate gives U+FFFD.
template <typename F> void forEachChar(QStringView text, F f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (c.isSurrogate()) {
            f(char32_t(0xFFFD));
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

// True when every character of text can be stored.
bool representable(QStringView text);

} // namespace CodePage1252
