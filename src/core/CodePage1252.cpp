/*
 * Converts between text and the single bytes of a code page: code points below 0x80 and from 0xA0
 * to 0xFF stand for themselves, and bytes 0x80 to 0x9F go through kHigh. encode, decode and
 * representable are all built on byteOf and charOf, and walk text with forEachChar.
 */
#include "core/CodePage1252.h"

namespace CodePage1252 {
namespace {
// 0x80 to 0x9F; zero marks the bytes left undefined by the code page.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

// Searches the 32 table entries one by one. A zero entry matches only the control character of its
// own number: kHigh[1] is 0, so U+0081 gives 0x81. U+0080 finds no match, since kHigh[0] is not
// zero, and gives -1.
int byteOf(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<int>(ch);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch || (kHigh[i] == 0 && ch == char32_t(0x80 + i))) {
            return 0x80 + i;
        }
    }
    return -1;
}

char32_t charOf(unsigned char byte) {
    // A byte whose entry is zero falls through and comes back as its own number.
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

QByteArray encode(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    forEachChar(text, [&out](char32_t ch) {
        const int b = byteOf(ch);
        // A character with no byte, which byteOf gives as -1, is written as '?'.
        out.append(static_cast<char>(b < 0 ? '?' : b));
    });
    return out;
}

QString decode(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out.append(QChar(static_cast<char16_t>(charOf(static_cast<unsigned char>(c)))));
    }
    return out;
}

bool representable(QStringView text) {
    bool ok = true;
    forEachChar(text, [&ok](char32_t ch) { ok = ok && byteOf(ch) >= 0; });
    return ok;
}

} // namespace CodePage1252
