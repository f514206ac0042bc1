// What a user gave (a path, a file name, a patch line, a value), made fit
// to quote in a message on a terminal or in a log: the one rule of both
// programs, on the screen as on standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length of the valid UTF-8 sequence at s[i], or 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
size_t utf8_length(std::string_view s, size_t i);

// text with every byte that is not part of a printable character escaped:
// TAB, LF and CR as \t, \n and \r, the other control bytes (below 0x20,
// 0x7F, and the two bytes of a C1 control U+0080..U+009F, which terminals
// obey too) and every byte of invalid UTF-8 as \xNN; a backslash is
// doubled, so that the escape reads back one way. Valid printable UTF-8
// stays as it is. Past max characters of text (a valid sequence or a lone
// byte each) the rest is left out and "..." added, so that a hostile input
// never makes a message as long as itself.
std::string shown_text(std::string_view text, size_t max = std::string_view::npos);
