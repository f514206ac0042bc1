// Escaping for the tool's listings. Each returns the field ready to print.
#pragma once

#include <string>
#include <string_view>

namespace tool {

// RFC 4180: quoted when the field holds a comma, a quote, CR or LF, with
// quotes doubled; otherwise as it is.
std::string csv_field(std::string_view text);

// TAB, LF and CR become \t, \n and \r, and a backslash becomes \\, so a
// field never breaks a row and the escaping can be undone.
std::string tsv_field(std::string_view text);

// A JSON string with its quotes. '"' and '\' are escaped with a backslash,
// control characters (below 0x20, and 0x7F) as \u00XX; valid UTF-8 passes
// through, and each byte that does not start a valid UTF-8 sequence becomes
// \ufffd (the replacement character).
std::string json_string(std::string_view text);

} // namespace tool
