// What a user gave, quoted in messages: control bytes, C1 controls and
// invalid UTF-8 escaped, valid UTF-8 as it is. How each program quotes its
// inputs with it: tool/tool_quoted_test.cpp, editor/editor_names_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "shown_text.h"

using namespace std::string_literals;

namespace {

// One row of the table below: text and max go in, shown is the whole string expected back, and
// what only names the row when it fails.
struct ShownCase {
    const char *what;
    // A std::string and not a char pointer, so that the row with a NUL keeps all four of its
    // bytes.
    std::string text;
    // Counts characters of the input, not bytes of the result: three line breaks with a max of 2
    // give two escapes, four bytes, and then the dots, which are not counted.
    size_t max;
    std::string shown;
};

TEST(ShownText, EscapesWhatATerminalWouldObeyAndKeepsValidText)
{
    // The largest size_t, so no cut can take part in the rows about escaping.
    const size_t all = std::string::npos;
    // The CSI literal is split after \x9B because a hex escape takes in every hex digit that
    // follows, here the 2.
    const ShownCase cases[] = {
        {"plain", "creature.txt", all, "creature.txt"},
        {"empty", "", all, ""},
        {"line breaks and tab", "a\nb\r\tc", all, "a\\nb\\r\\tc"},
        {"escape sequence", "\x1b[2J\x1b]0;x\x07", all, "\\x1b[2J\\x1b]0;x\\x07"},
        {"NUL and DEL", "a\0b\x7F"s, all, "a\\x00b\\x7f"},
        {"backslash doubled", "a\\nb", all, "a\\\\nb"},
        {"valid UTF-8 kept", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89 \xC2\xA0", all,
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89 \xC2\xA0"},
        {"C1 control CSI", "a\xC2\x9B" "2Jb", all, "a\\xc2\\x9b2Jb"},
        {"lone continuation byte", "a\x80z", all, "a\\x80z"},
        {"lone lead byte", "a\xC3(", all, "a\\xc3("},
        {"truncated sequence at the end", "a\xE2\x82", all, "a\\xe2\\x82"},
        {"overlong slash", "\xC0\xAF", all, "\\xc0\\xaf"},
        {"surrogate", "\xED\xA0\x80", all, "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", all, "\\xf4\\x90\\x80\\x80"},
        {"byte 255", "\xFF\xFE", all, "\\xff\\xfe"},
        {"cut after max characters", "abcdef", 3, "abc..."},
        {"not cut at max", "abc", 3, "abc"},
        {"a character counts once", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9..."},
        {"an escape counts once", "\n\n\n", 2, "\\n\\n..."},
        {"an invalid byte counts once", "\xFF\xFF\xFF", 1, "\\xff..."},
    };
    for (const ShownCase &c : cases)
        EXPECT_EQ(shown_text(c.text, c.max), c.shown) << c.what;
}

} // namespace
