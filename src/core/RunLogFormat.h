#pragma once
// The run record's line format (docs/run-log.md): the escaping of values, shared by the
// record, its reader and every output that prints file names the same way.

#include <cstdint>
#include <string>
#include <string_view>

namespace RunLogFormat {

// A value as it stands in a line: "\\" for a backslash, \t \n \r, \xHH for any other control
// byte, for every byte that is not part of valid UTF-8 and for each byte of the line breaks
// U+0085, U+2028 and U+2029; everything else as it is.
std::string escape(std::string_view bytes);
// Appends escape(bytes) to out (no temporary string per value).
void appendEscaped(std::string& out, std::string_view bytes);
// Writes escape(bytes) at out, which has room for 4 * bytes.size(); returns the end.
char* escapeInto(char* out, std::string_view bytes);
// The bytes back from an escaped value. An unknown or cut-off escape is taken as it stands.
std::string unescape(std::string_view text);

// "2026-12-10T08:00:00Z" for seconds since 1970 UTC.
std::string utcTime(std::int64_t seconds);

// utcTime for one time after another: the date is worked out again only when the day changes.
class UtcTimeWriter {
  public:
    void append(std::string& out, std::int64_t seconds);
    const std::string& text(std::int64_t seconds); // valid until the next call

  private:
    std::int64_t day_ = INT64_MIN; // the day of text_, when its time of day can be rewritten
    std::int64_t seconds_ = 0;
    std::string text_; // the last time written
};

} // namespace RunLogFormat
