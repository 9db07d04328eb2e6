/*
 * Turns any bytes into text that stays on one line, and back again. escape copies printable ASCII
 * and complete valid UTF-8 sequences as they are, writes backslash, tab, newline and carriage
 * return as two-character escapes, and writes every other control byte or stray byte as \xHH.
 * unescape reverses each of those forms. The UTF-8 check is made at each position, so a broken
 * sequence costs only its lead byte, and the bytes after it are checked again on their own.
 */
#include "core/FieldEscape.h"

#include <cstdint>

namespace FieldEscape {
namespace {

// The length of the valid UTF-8 sequence of two or more bytes at text[i], or 0 (no
// overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t multiByteLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = at(i);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be A0 or above, which rules out overlong three-byte forms;
        // after ED it must be 9F or below, which rules out the surrogates. Example: ED A0 80 fails
        // here, and escape writes \xed, then \xa0 and \x80 each on their own.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more, so there are no overlong four-byte forms; F4 allows at most 8F,
        // which caps the value at U+10FFFF. Leads from F5 up fall to the else.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (i + length > text.size()) {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void appendHex(std::string& out, std::uint8_t byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// Accepts both cases, so unescape reads \xAB as well as the \xab that escape writes.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte >= 0x80) {
            if (const std::size_t length = multiByteLength(bytes, i)) {
                out.append(bytes.substr(i, length));
                i += length;
            } else {
                appendHex(out, byte);
                ++i;
            }
            continue;
        }
        switch (byte) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                appendHex(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
        }
        ++i;
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the very last byte has nothing after it and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char kind = text[i + 1];
        if (kind == '\\' || kind == 't' || kind == 'n' || kind == 'r') {
            out += kind == '\\' ? '\\' : kind == 't' ? '\t' : kind == 'n' ? '\n' : '\r';
            ++i;
        } else if (kind == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            // Only the backslash is copied here; the next turn of the loop copies the character
            // after it.
            out += text[i];
        }
    }
    return out;
}

} // namespace FieldEscape
