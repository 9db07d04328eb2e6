#include "core/RunLogFormat.h"

#include <array>
#include <cstring>

namespace RunLogFormat {
namespace {

// The length of the valid UTF-8 sequence starting at s[i] (2 to 4), or 0 when there is none
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t validSequence(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    return length;
}

void appendHex(std::string& out, unsigned char c) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes written as they are without a look at the next: printable ASCII but the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[std::size_t(c)] = c != '\\';
    return plain;
}();

// True when all eight bytes of word are plain. Each test is exact for "any byte of the word":
// a borrow or carry only crosses a byte that is itself out of range.
bool plainWord(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const std::uint64_t control = (word - ones * 0x20) & ~word & highs; // below 0x20
    const std::uint64_t high = ((word + ones) | word) & highs;          // 0x7F and above
    const std::uint64_t other = word ^ (ones * std::uint64_t('\\'));
    const std::uint64_t backslash = (other - ones) & ~other & highs;
    return (control | high | backslash) == 0;
}

// U+0085, U+2028 and U+2029: a reader splitting on Unicode's line breaks would end a line there.
bool isLineBreak(const char* p, std::size_t length) {
    const auto at = [p](std::size_t k) { return static_cast<unsigned char>(p[k]); };
    return (length == 2 && at(0) == 0xC2 && at(1) == 0x85) ||
           (length == 3 && at(0) == 0xE2 && at(1) == 0x80 && (at(2) == 0xA8 || at(2) == 0xA9));
}

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
    case '\\':
        out += "\\\\";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        appendHex(out, c); // other control bytes, DEL, bytes outside valid UTF-8, line breaks
    }
}

} // namespace

namespace {

// The span loop of both escaping functions: plain bytes are found eight at a time; for every
// byte to escape, take(span start, its place, the byte) is called; returns the end of the
// last span of plain bytes.
template <typename Take> const char* forEachEscape(std::string_view bytes, Take take) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* span = p; // the first byte not yet taken
    while (p < end) {
        for (std::uint64_t word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if (!plainWord(word))
                break;
        }
        while (p < end && kPlain[static_cast<unsigned char>(*p)])
            ++p;
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const std::size_t at = std::size_t(p - bytes.data());
            if (const std::size_t n = validSequence(bytes, at); n > 0 && !isLineBreak(p, n)) {
                p += n;
                continue;
            }
        }
        take(span, p, c);
        span = ++p;
    }
    return span;
}

} // namespace

void appendEscaped(std::string& out, std::string_view bytes) {
    const char* const span = forEachEscape(bytes, [&out](const char* from, const char* to, unsigned char c) {
        out.append(from, std::size_t(to - from));
        appendEscape(out, c);
    });
    out.append(span, std::size_t(bytes.data() + bytes.size() - span));
}

char* escapeInto(char* out, std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    const char* const span = forEachEscape(bytes, [&out](const char* from, const char* to, unsigned char c) {
        std::memcpy(out, from, std::size_t(to - from));
        out += to - from;
        *out++ = '\\';
        switch (c) {
        case '\\':
            *out++ = '\\';
            break;
        case '\t':
            *out++ = 't';
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\r':
            *out++ = 'r';
            break;
        default:
            *out++ = 'x';
            *out++ = digits[c >> 4];
            *out++ = digits[c & 15];
        }
    });
    const std::size_t rest = std::size_t(bytes.data() + bytes.size() - span);
    std::memcpy(out, span, rest);
    return out + rest;
}

std::string escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes);
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\' || next == 't' || next == 'n' || next == 'r') {
            out += next == '\\' ? '\\' : next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            out += char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            out += '\\';
        }
    }
    return out;
}

namespace {

// Writes value's last width digits at out[at].
void putDigits(std::string& out, std::size_t at, std::int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[at + std::size_t(i)] = char('0' + value % 10);
}

void putTimeOfDay(std::string& out, std::int64_t secondOfDay) {
    putDigits(out, 11, secondOfDay / 3600, 2);
    putDigits(out, 14, secondOfDay / 60 % 60, 2);
    putDigits(out, 17, secondOfDay % 60, 2);
}

// Days since 1970 and the second of that day (also before 1970).
std::int64_t dayOf(std::int64_t seconds, std::int64_t* secondOfDay) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    *secondOfDay = rest;
    return days;
}

} // namespace

std::string utcTime(std::int64_t seconds) {
    std::int64_t rest = 0;
    std::int64_t days = dayOf(seconds, &rest);
    // Days since 1970 to a civil date (proleptic Gregorian calendar).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::string out = "0000-00-00T00:00:00Z";
    if (year < 0 || year > 9999)
        return std::to_string(year) + out.substr(4); // outside ISO 8601's four digits
    putDigits(out, 0, year, 4);
    putDigits(out, 5, month, 2);
    putDigits(out, 8, day, 2);
    putTimeOfDay(out, rest);
    return out;
}

void UtcTimeWriter::append(std::string& out, std::int64_t seconds) {
    out += text(seconds);
}

const std::string& UtcTimeWriter::text(std::int64_t seconds) {
    if (seconds == seconds_ && day_ != INT64_MIN) {
        return text_; // files of one folder often share their time
    }
    seconds_ = seconds;
    std::int64_t rest = 0;
    const std::int64_t day = dayOf(seconds, &rest);
    if (day != day_) {
        text_ = utcTime(seconds);
        // Only a four-digit year has the time of day in its place to be rewritten.
        const bool fourDigits = text_.size() == 20 && text_[0] != '-';
        day_ = fourDigits ? day : INT64_MIN;
    } else {
        putTimeOfDay(text_, rest);
    }
    return text_;
}

} // namespace RunLogFormat
