#pragma once
// One line per record: the escaping that keeps a value (a file name is the file system's
// bytes) on its line and lets a reader get the same bytes back.

#include <string>
#include <string_view>

namespace FieldEscape {

// "\\" for a backslash, "\t", "\n", "\r", and "\xHH" (lowercase hex) for any other control
// byte (0x00-0x1F, 0x7F) and for every byte that is not part of valid UTF-8. Valid UTF-8
// other than that stays as it is.
std::string escape(std::string_view bytes);

// The bytes escape() was given; an unknown or cut escape is kept as it stands.
std::string unescape(std::string_view text);

} // namespace FieldEscape
